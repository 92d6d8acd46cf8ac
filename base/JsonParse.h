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
#include <cstddef>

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

  JsonParsedText() = default;
  JsonParsedText(const JsonParsedText&) = delete;
  JsonParsedText& operator=(const JsonParsedText&) = delete;

  // Parses `text` (strict JSON, ending at its first zero byte) in place. The values are valid as
  // long as this object lives; it keeps the bytes. False (the values null, the text spoilt) when
  // the text does not parse or nests too deeply.
  bool ParseInPlace(QByteArray text);
  // Parses `text` with the iterative parser; the values own copies of their strings.
  JsonParseOutcome ParseChecked(const QByteArray& text);

  const JsonValue& Root() const { return document_; }

 private:
  QByteArray text_;
  JsonDocument document_;  // declared after the bytes it points into, so it goes first
};
