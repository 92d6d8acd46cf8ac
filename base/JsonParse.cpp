#include "base/JsonParse.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

// Where a plan's text may be cut into parts: between two works of the list "tasks", which the
// list "dots" follows. A part runs from the work after its cut to the next cut or to the list's
// end.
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

// The rooms of the last parse in parts on this thread, kept for the next one: their pages are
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
  parts_.clear();
  MakeRooms(0);
}

void JsonParsedText::Prepare(std::size_t textSize) {
  document_ = JsonDocument();
  parts_.clear();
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
  parts_.clear();
  copy_heap_.reset();
  text_ = std::move(text);
  std::optional<bool> parsed;
  const auto size = static_cast<std::size_t>(text_.size());
  if (copy_room_.size() == 0 && size >= kSplitFrom) MakeRooms(size);
  if (copy_room_.size() > 0 && values_room_.size() > 0) parsed = ParseInParts();
  copy_prefault_.reset();
  values_prefault_.reset();
  if (!parsed) parsed = ParseWhole();
  if (!*parsed) {
    document_ = JsonDocument();
    parts_.clear();
    text_ = QByteArray();
  }
  return *parsed;
}

bool JsonParsedText::ParseWhole() {
  DepthBoundedHandler handler(document_);
  return ParseWith(text_.data(), handler, document_);
}

std::optional<bool> JsonParsedText::ParseInParts() {
  char* const data = text_.data();
  const std::size_t size = static_cast<std::size_t>(text_.size());
  if (size < kSplitFrom) return std::nullopt;
  const char* end = SearchBack(data + size / 2, data + size, kEndOfWorks);
  if (!end) return std::nullopt;
  // The cuts: each the first place between two works past its share of the text.
  std::vector<const char*> cuts;
  const auto before = static_cast<std::size_t>(end - data);
  for (std::size_t k = 1; k < Parts(); ++k) {
    const char* from = data + before / Parts() * k;
    if (!cuts.empty() && from <= cuts.back()) from = cuts.back() + 1;
    const char* cut = Search(from, end, kBetweenWorks);
    if (!cut) break;
    cuts.push_back(cut);
  }
  if (cuts.empty()) return std::nullopt;

  // The copy of each part after the first: "[", its works, "]" and the end of a text; the copies
  // lie one after the other, and each part's values take a share of their room by its length.
  struct Slice {
    const char* first;
    std::size_t length;
    char* copy;
  };
  const std::size_t helpers = cuts.size();
  std::vector<Slice> slices;
  std::size_t copied_length = 0;
  for (std::size_t k = 0; k < helpers; ++k) {
    const char* first = cuts[k] + 2;
    const char* last = k + 1 < helpers ? cuts[k + 1] + 1 : end;
    slices.push_back(Slice{first, static_cast<std::size_t>(last - first), nullptr});
    copied_length += slices.back().length + 3;
  }
  char* copy = copy_room_.data();
  if (copied_length > copy_room_.size()) {
    copy_heap_.reset(new (std::nothrow) char[copied_length]);
    copy = copy_heap_.get();
    if (!copy) return std::nullopt;
  }
  // Every share starts on a cache line and holds at least kLeastShare bytes.
  constexpr std::size_t kAlign = 64;
  constexpr std::size_t kLeastShare = std::size_t{1} << 16;
  std::size_t room_left = values_room_.size() / kAlign * kAlign;
  if (room_left < kLeastShare * helpers) return std::nullopt;
  char* room = values_room_.data();
  parts_.reserve(helpers);
  for (std::size_t k = 0; k < helpers; ++k) {
    slices[k].copy = copy;
    copy += slices[k].length + 3;
    const std::size_t later = kLeastShare * (helpers - k - 1);  // kept for the later parts
    const std::size_t share = k + 1 < helpers
                                  ? std::clamp(values_room_.size() / kAlign *
                                                   (slices[k].length + 3) / copied_length * kAlign,
                                               kLeastShare, room_left - later)
                                  : room_left;
    parts_.push_back(std::make_unique<Part>(room, share));
    room += share;
    room_left -= share;
  }

  // The helpers copy their works while this thread parses the text up to them. Until every copy
  // is made, the byte after the first cut stops this thread's parse should it get there; once
  // this parse reaches the end of the work before that cut, it waits for the copies, lets the
  // list end after that work and moves the rest of the text up behind it.
  char* const bracket = data + (cuts[0] - data) + 1;
  std::atomic<std::size_t> copies{0};
  const std::function<void()> reached = [&] {
    for (std::size_t made = copies.load(std::memory_order_acquire); made < helpers;
         made = copies.load(std::memory_order_acquire))
      copies.wait(made, std::memory_order_acquire);
    *bracket = ']';
    const std::size_t rest = size - static_cast<std::size_t>(end + 1 - data) + 1;  // with its end
    std::memmove(bracket + 1, data + (end - data) + 1, rest);
  };
  *bracket = '\0';
  std::vector<char> partParsed(helpers, 0);
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  const auto joinAll = [&threads] {
    for (std::thread& thread : threads) thread.join();
  };
  try {
    for (std::size_t k = 0; k < helpers; ++k) {
      threads.emplace_back([&, k] {
        const Slice& slice = slices[k];
        slice.copy[0] = '[';
        std::memcpy(slice.copy + 1, slice.first, slice.length);
        slice.copy[slice.length + 1] = ']';
        slice.copy[slice.length + 2] = '\0';
        copies.fetch_add(1, std::memory_order_release);
        copies.notify_all();
        try {
          // The list stands one level deeper in the whole text.
          JsonDocument& values = parts_[k]->values;
          DepthBoundedHandler handler(values, 1);
          partParsed[k] = ParseWith(slice.copy, handler, values) && values.IsArray();
        } catch (...) {
          partParsed[k] = 0;
        }
      });
    }
  } catch (const std::system_error&) {
    joinAll();
    *bracket = ',';
    parts_.clear();
    return std::nullopt;
  }
  DepthBoundedHandler handler(document_);
  bool parsed = false;
  try {
    parsed = ParseWith(data, handler, document_, bracket, &reached);
  } catch (...) {
    joinAll();
    throw;
  }
  joinAll();
  if (!parsed || !handler.ClosedKey()) return false;
  for (char partOk : partParsed)
    if (!partOk) return false;

  // The works of the other parts join the list after those of the first, in their order.
  JsonValue* list = nullptr;
  for (auto& member : document_.GetObject())
    if (member.name.GetString() == handler.ClosedKey()) list = &member.value;
  if (!list || !list->IsArray()) return false;
  JsonAllocator& allocator = document_.GetAllocator();
  rapidjson::SizeType count = list->Size();
  for (const auto& part : parts_) count += part->values.Size();
  list->Reserve(count, allocator);
  for (const auto& part : parts_)
    for (JsonValue& work : part->values.GetArray()) list->PushBack(work, allocator);
  return true;
}

JsonParseOutcome JsonParsedText::ParseChecked(const QByteArray& text) {
  document_ = JsonDocument();
  parts_.clear();
  text_ = QByteArray();
  document_.Parse<rapidjson::kParseIterativeFlag>(text.constData());
  JsonParseOutcome outcome;
  outcome.ok = !document_.HasParseError();
  outcome.code = static_cast<int>(document_.GetParseError());
  outcome.offset = document_.GetErrorOffset();
  return outcome;
}
