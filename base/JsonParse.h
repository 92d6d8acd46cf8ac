// A whole document text parsed into values. Plans run to tens of megabytes of text, so the
// ordinary parse is built for speed: it parses the text in place, the strings of the values
// pointing into its bytes (the parse rewrites them: escapes resolved, each string's end marked),
// so no string is copied; and the values go into one block of memory set aside by the size of
// the text, handed out by the system in large pages, so that filling it costs few page faults.
//
// The in-place parse refuses text that nests deeper than kMaxDepth levels, so that the recursive
// parser never runs deep into the stack. Text it refuses is spoilt: a caller that wants the
// verdict parses a fresh copy with ParseChecked, the iterative parser, which takes any depth and
// reports the error and its offset.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <memory>

#include "base/Json.h"

// Where a parse stopped: its error code (0 when it parsed) and the byte offset of the error.
struct JsonParseOutcome {
  bool ok = false;
  int code = 0;
  std::size_t offset = 0;
};

class JsonParsedText {
 public:
  static constexpr int kMaxDepth = 512;

  JsonParsedText();
  ~JsonParsedText();
  JsonParsedText(const JsonParsedText&) = delete;
  JsonParsedText& operator=(const JsonParsedText&) = delete;

  // Parses `text` (strict JSON, ending at its first zero byte) in place. The values are valid as
  // long as this object lives; it keeps the bytes. False (the values null, the text spoilt) when
  // the text does not parse or nests too deeply.
  bool ParseInPlace(QByteArray text);
  // Parses `text` with the iterative parser; the values own copies of their strings.
  JsonParseOutcome ParseChecked(const QByteArray& text);

  const JsonValue& Root() const { return *document_; }

 private:
  class Block;
  // Drops the values of an earlier parse and makes an empty document over `block_`.
  void Reset(std::size_t textSize);

  QByteArray text_;
  std::unique_ptr<Block> block_;
  std::unique_ptr<JsonAllocator> allocator_;
  std::unique_ptr<JsonDocument> document_;
};
