#include "base/JsonParse.h"

#include <cstdint>
#include <utility>

namespace {

// Hands a parse on to a document while nesting stays within kMaxDepth levels; deeper input
// stops the parse.
class DepthBoundedHandler {
 public:
  explicit DepthBoundedHandler(JsonDocument& document) : document_(document) {}

  bool Null() { return document_.Null(); }
  bool Bool(bool b) { return document_.Bool(b); }
  bool Int(int i) { return document_.Int(i); }
  bool Uint(unsigned u) { return document_.Uint(u); }
  bool Int64(std::int64_t i) { return document_.Int64(i); }
  bool Uint64(std::uint64_t u) { return document_.Uint64(u); }
  bool Double(double d) { return document_.Double(d); }
  bool RawNumber(const char* str, rapidjson::SizeType length, bool copy) {
    return document_.RawNumber(str, length, copy);
  }
  bool String(const char* str, rapidjson::SizeType length, bool copy) {
    return document_.String(str, length, copy);
  }
  bool Key(const char* str, rapidjson::SizeType length, bool copy) {
    return document_.Key(str, length, copy);
  }
  bool StartObject() { return ++depth_ <= JsonParsedText::kMaxDepth && document_.StartObject(); }
  bool EndObject(rapidjson::SizeType count) {
    --depth_;
    return document_.EndObject(count);
  }
  bool StartArray() { return ++depth_ <= JsonParsedText::kMaxDepth && document_.StartArray(); }
  bool EndArray(rapidjson::SizeType count) {
    --depth_;
    return document_.EndArray(count);
  }

 private:
  JsonDocument& document_;
  int depth_ = 0;
};

}  // namespace

bool JsonParsedText::ParseInPlace(QByteArray text) {
  document_ = JsonDocument();
  text_ = std::move(text);
  bool parsed = false;
  auto parse = [this, &parsed](JsonDocument& document) {
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(text_.data());
    DepthBoundedHandler handler(document);
    parsed = !reader.Parse<rapidjson::kParseInsituFlag>(stream, handler).IsError();
    return parsed;
  };
  document_.Populate(parse);
  if (!parsed) {
    document_ = JsonDocument();
    text_ = QByteArray();
  }
  return parsed;
}

JsonParseOutcome JsonParsedText::ParseChecked(const QByteArray& text) {
  document_ = JsonDocument();
  text_ = QByteArray();
  document_.Parse<rapidjson::kParseIterativeFlag>(text.constData());
  JsonParseOutcome outcome;
  outcome.ok = !document_.HasParseError();
  outcome.code = static_cast<int>(document_.GetParseError());
  outcome.offset = document_.GetErrorOffset();
  return outcome;
}
