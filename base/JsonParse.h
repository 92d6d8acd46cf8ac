// A whole document text parsed into values. Plans run to tens of megabytes of text, so the
// ordinary parse is built for speed: it parses the text in place, the strings of the values
// pointing into its bytes (the parse rewrites them: escapes resolved, each string's end marked),
// so no string is copied.
//
// The in-place parse refuses text that nests deeper than kMaxDepth levels, so that the recursive
// parser never runs deep into the stack. Text it refuses is spoilt: a caller that wants the
// verdict parses a fresh copy with ParseChecked, the iterative parser, which takes any depth and
// reports the error and its offset.
#pragma once

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "base/Json.h"
#include "base/LargePages.h"

// Where a parse stopped: its error code (0 when it parsed) and the byte offset of the error.
struct JsonParseOutcome {
  bool ok = false;
  int code = 0;
  std::size_t offset = 0;
};

class JsonParsedText {
 public:
  static constexpr int kMaxDepth = 512;

  JsonParsedText() = default;
  ~JsonParsedText();
  JsonParsedText(const JsonParsedText&) = delete;
  JsonParsedText& operator=(const JsonParsedText&) = delete;

  // Makes ready, before the text is there, what a parse of a text of about `textSize` bytes in
  // parts at once needs (see ParseInPlace), and has a helper thread take in the pages of that
  // memory meanwhile: the open road calls it while the archive is unpacked. What was parsed
  // before is dropped.
  void Prepare(std::size_t textSize);
  // Parses `text` (strict JSON, ending at its first zero byte) in place. The values are valid as
  // long as this object lives; it keeps the bytes. False (the values null, the text spoilt) when
  // the text does not parse or nests too deeply.
  //
  // A plan's text of megabytes is parsed in parts at once (up to kMostParts, one per core): the
  // works of its "tasks" list after the first part are cut into parts between two works, each
  // parsed on a thread of its own (from a copy of its bytes, into memory of its own, the
  // prepared one when there is) while this thread parses the first part and the rest of the
  // text, and they join the list after its own works in their order. The values are the same as
  // those of one parse of the whole; a text whose parts do not fit together as a plan's do
  // fails, and the open road reads it again.
  bool ParseInPlace(QByteArray text);
  // Parses `text` with the iterative parser; the values own copies of their strings.
  JsonParseOutcome ParseChecked(const QByteArray& text);

  const JsonValue& Root() const { return document_; }

 private:
  static constexpr std::size_t kMostParts = 4;
  // The parts a plan's text is parsed in: one per core, at least two.
  static std::size_t Parts() {
    static const std::size_t parts =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, kMostParts);
    return parts;
  }
  // The memory a text of `textSize` bytes parsed in parts needs beside its own: the copy of the
  // works of the parts after the first, and the values made of them (a little more than twice
  // their text).
  static std::size_t CopyRoom(std::size_t textSize) {
    return textSize / Parts() * (Parts() - 1) + (1u << 20);
  }
  static std::size_t ValuesRoom(std::size_t textSize) {
    return textSize / (4 * Parts()) * 9 * (Parts() - 1) + (1u << 20);
  }
  // Texts smaller than this are parsed whole.
  static constexpr std::size_t kSplitFrom = std::size_t{4} << 20;
  // Values of a part that do not fit into its share of the room come from the heap in pieces
  // of this size.
  static constexpr std::size_t kOverflowPiece = std::size_t{1} << 20;

  // Makes the rooms for a text of `textSize` bytes (none for a small text), taking the ones a
  // parse before left on this thread when they are large enough; gives back the rooms held.
  void MakeRooms(std::size_t textSize);
  bool ParseWhole();
  // Parses in parts when the text has the shape of a plan's; nullopt when it has not (nothing
  // is changed then).
  std::optional<bool> ParseInParts();

  // Each member is declared after what it uses, so it goes first.
  largepages::Block copy_room_;    // the copies of the works of the parts after the first
  largepages::Block values_room_;  // their values
  std::optional<largepages::Prefault> copy_prefault_;
  std::optional<largepages::Prefault> values_prefault_;
  std::unique_ptr<char[]> copy_heap_;  // the copies when they do not fit into their room
  // The values of one part after the first until they join the list, in its share of the room.
  struct Part {
    Part(char* room, std::size_t size) : pool(room, size, kOverflowPiece), values(&pool) {}
    JsonAllocator pool;
    JsonDocument values;
  };
  std::vector<std::unique_ptr<Part>> parts_;
  QByteArray text_;
  JsonDocument document_;  // declared after the bytes it points into, so it goes first
};
