#include "base/JsonParse.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Hands a parse on to a document while nesting stays within kMaxDepth levels; deeper input
// stops the parse. Watching a bracket in the text, it calls `reached` once when an object ends
// just before the bracket (before the parse reads it), and notes which member of the outermost
// object holds the list that the bracket closes.
class DepthBoundedHandler {
 public:
  explicit DepthBoundedHandler(JsonDocument& document, int depth = 0)
      : document_(document), depth_(depth) {}
  void Watch(const rapidjson::InsituStringStream* stream, const char* bracket,
             const std::function<void()>* reached) {
    stream_ = stream;
    bracket_ = bracket;
    reached_ = reached;
  }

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
    if (depth_ == 1) outer_key_ = str;
    return document_.Key(str, length, copy);
  }
  bool StartObject() { return ++depth_ <= JsonParsedText::kMaxDepth && document_.StartObject(); }
  bool EndObject(rapidjson::SizeType count) {
    if (reached_ && stream_->src_ == bracket_) std::exchange(reached_, nullptr)->operator()();
    --depth_;
    return document_.EndObject(count);
  }
  bool StartArray() { return ++depth_ <= JsonParsedText::kMaxDepth && document_.StartArray(); }
  bool EndArray(rapidjson::SizeType count) {
    if (stream_ && stream_->src_ == bracket_ + 1) closed_key_ = depth_ == 2 ? outer_key_ : nullptr;
    --depth_;
    return document_.EndArray(count);
  }

  // The name (in the text) of the member of the outermost object whose list the watched
  // bracket closed; null when it closed none of them.
  const char* ClosedKey() const { return closed_key_; }

 private:
  JsonDocument& document_;
  int depth_ = 0;
  const rapidjson::InsituStringStream* stream_ = nullptr;
  const char* bracket_ = nullptr;
  const std::function<void()>* reached_ = nullptr;
  const char* outer_key_ = nullptr;
  const char* closed_key_ = nullptr;
};

bool ParseWith(char* text, DepthBoundedHandler& handler, JsonDocument& document,
               const char* watchedBracket = nullptr,
               const std::function<void()>* reached = nullptr) {
  bool parsed = false;
  auto parse = [&](JsonDocument&) {
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(text);
    if (watchedBracket) handler.Watch(&stream, watchedBracket, reached);
    parsed = !reader.Parse<rapidjson::kParseInsituFlag>(stream, handler).IsError();
    return parsed;
  };
  document.Populate(parse);
  return parsed;
}

// Where a plan's text may be cut in two: between two works of the list "tasks", which the list
// "dots" follows. The second half runs from the work after `cut` to the list's end `end`.
constexpr std::string_view kBetweenWorks = "},{\"position\":";
constexpr std::string_view kEndOfWorks = "],\"dots\":[";

// The first place of `what` between `from` and `to`, or null.
const char* Search(const char* from, const char* to, std::string_view what) {
  if (to - from < static_cast<std::ptrdiff_t>(what.size())) return nullptr;
  return static_cast<const char*>(
      memmem(from, static_cast<std::size_t>(to - from), what.data(), what.size()));
}

// The last place of `what` between `from` and `to`, or null: the end of the works lies near the
// end of the text, after the few nodes and settings.
const char* SearchBack(const char* from, const char* to, std::string_view what) {
  if (to - from < static_cast<std::ptrdiff_t>(what.size())) return nullptr;
  const char* before = to - what.size() + 1;  // a place starts before this
  while (before > from) {
    const auto* at = static_cast<const char*>(
        memrchr(from, what.front(), static_cast<std::size_t>(before - from)));
    if (!at) return nullptr;
    if (std::memcmp(at, what.data(), what.size()) == 0) return at;
    before = at;
  }
  return nullptr;
}

// The rooms of the last parse in halves on this thread, kept for the next one: their pages are
// in and cleared already. They are marked free meanwhile, so the system may take them back
// should it run short.
struct SpareRooms {
  largepages::Block copy;
  largepages::Block values;
};
thread_local SpareRooms t_spare;

largepages::Block TakeRoom(largepages::Block& spare, std::size_t size) {
  if (spare.size() >= size) return std::move(spare);
  spare = largepages::Block();
  return largepages::Block(size);
}

// Keeps the larger of the two rooms.
void KeepRoom(largepages::Block& spare, largepages::Block&& room) {
  if (room.size() == 0 || room.size() < spare.size()) return;
  room.MarkFree();
  spare = std::move(room);
}

}  // namespace

JsonParsedText::~JsonParsedText() {
  document_ = JsonDocument();
  second_ = JsonDocument();
  second_pool_.reset();
  MakeRooms(0);
}

void JsonParsedText::Prepare(std::size_t textSize) {
  document_ = JsonDocument();
  second_ = JsonDocument();
  second_pool_.reset();
  text_ = QByteArray();
  MakeRooms(textSize);
  if (copy_room_.size() > 0) copy_prefault_.emplace(copy_room_.data(), copy_room_.size());
  if (values_room_.size() > 0) values_prefault_.emplace(values_room_.data(), values_room_.size());
}

void JsonParsedText::MakeRooms(std::size_t textSize) {
  copy_prefault_.reset();
  values_prefault_.reset();
  KeepRoom(t_spare.copy, std::move(copy_room_));
  KeepRoom(t_spare.values, std::move(values_room_));
  copy_room_ = largepages::Block();
  values_room_ = largepages::Block();
  if (textSize < kSplitFrom) return;
  copy_room_ = TakeRoom(t_spare.copy, CopyRoom(textSize));
  values_room_ = TakeRoom(t_spare.values, ValuesRoom(textSize));
}

bool JsonParsedText::ParseInPlace(QByteArray text) {
  document_ = JsonDocument();
  second_ = JsonDocument();
  second_pool_.reset();
  copy_heap_.reset();
  text_ = std::move(text);
  std::optional<bool> parsed;
  const auto size = static_cast<std::size_t>(text_.size());
  if (copy_room_.size() == 0 && size >= kSplitFrom) MakeRooms(size);
  if (copy_room_.size() > 0 && values_room_.size() > 0) parsed = ParseInHalves();
  copy_prefault_.reset();
  values_prefault_.reset();
  if (!parsed) parsed = ParseWhole();
  if (!*parsed) {
    document_ = JsonDocument();
    second_ = JsonDocument();
    text_ = QByteArray();
  }
  return *parsed;
}

bool JsonParsedText::ParseWhole() {
  DepthBoundedHandler handler(document_);
  return ParseWith(text_.data(), handler, document_);
}

std::optional<bool> JsonParsedText::ParseInHalves() {
  char* const data = text_.data();
  const std::size_t size = static_cast<std::size_t>(text_.size());
  if (size < kSplitFrom) return std::nullopt;
  const char* end = SearchBack(data + size / 2, data + size, kEndOfWorks);
  const char* cut = end ? Search(data + size / 2, end, kBetweenWorks) : nullptr;
  if (!cut) return std::nullopt;
  // The copy: "[" and the works after the cut, then "]" and the end of the text.
  const char* const first = cut + 2;
  const auto length = static_cast<std::size_t>(end - first);
  char* copy = copy_room_.data();
  if (length + 3 > copy_room_.size()) {
    copy_heap_.reset(new (std::nothrow) char[length + 3]);
    copy = copy_heap_.get();
    if (!copy) return std::nullopt;
  }
  second_pool_.emplace(values_room_.data(), values_room_.size(), kOverflowPiece);
  second_ = JsonDocument(&*second_pool_);

  // The helper copies the works after the cut while this thread parses the text up to them.
  // Until the copy is made, the byte after the cut stops this thread's parse should it get
  // there; once this parse reaches the end of the work before the cut, it waits for the copy,
  // lets the list end after that work and moves the rest of the text up behind it.
  char* const bracket = data + (cut - data) + 1;
  std::atomic<bool> copied{false};
  const std::function<void()> reached = [&] {
    copied.wait(false, std::memory_order_acquire);
    *bracket = ']';
    const std::size_t rest = size - static_cast<std::size_t>(end + 1 - data) + 1;  // with its end
    std::memmove(bracket + 1, data + (end - data) + 1, rest);
  };
  *bracket = '\0';
  bool secondParsed = false;
  std::thread helper;
  try {
    helper = std::thread([&] {
      copy[0] = '[';
      std::memcpy(copy + 1, first, length);
      copy[length + 1] = ']';
      copy[length + 2] = '\0';
      copied.store(true, std::memory_order_release);
      copied.notify_one();
      try {
        // The list stands one level deeper in the whole text.
        DepthBoundedHandler handler(second_, 1);
        secondParsed = ParseWith(copy, handler, second_);
      } catch (...) {
        secondParsed = false;
      }
    });
  } catch (const std::system_error&) {
    *bracket = ',';
    second_ = JsonDocument();
    second_pool_.reset();
    return std::nullopt;
  }
  DepthBoundedHandler handler(document_);
  bool parsed = false;
  try {
    parsed = ParseWith(data, handler, document_, bracket, &reached);
  } catch (...) {
    helper.join();
    throw;
  }
  helper.join();
  if (!parsed || !secondParsed || !handler.ClosedKey() || !second_.IsArray()) return false;

  // The works of the second half join the list after those of the first.
  JsonValue* list = nullptr;
  for (auto& member : document_.GetObject())
    if (member.name.GetString() == handler.ClosedKey()) list = &member.value;
  if (!list || !list->IsArray()) return false;
  JsonAllocator& allocator = document_.GetAllocator();
  list->Reserve(list->Size() + second_.Size(), allocator);
  for (JsonValue& work : second_.GetArray()) list->PushBack(work, allocator);
  return true;
}

JsonParseOutcome JsonParsedText::ParseChecked(const QByteArray& text) {
  document_ = JsonDocument();
  second_ = JsonDocument();
  text_ = QByteArray();
  document_.Parse<rapidjson::kParseIterativeFlag>(text.constData());
  JsonParseOutcome outcome;
  outcome.ok = !document_.HasParseError();
  outcome.code = static_cast<int>(document_.GetParseError());
  outcome.offset = document_.GetErrorOffset();
  return outcome;
}
