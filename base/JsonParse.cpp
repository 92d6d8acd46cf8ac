#include "base/JsonParse.h"

#include <sys/mman.h>

#include <cstdint>
#include <utility>

namespace {

// Texts below this size parse into the allocator's ordinary chunks.
constexpr std::size_t kSmallestBlockText = std::size_t{1} << 20;
// The values of a plan take a little over twice the bytes of its text; what does not fit in
// the block goes into ordinary chunks of this size.
constexpr std::size_t kOverflowChunk = std::size_t{1} << 20;
constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t BlockSizeFor(std::size_t textSize) { return textSize * 5 / 2 + kLargePage; }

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

// Memory for the values of one large text, mapped from the system and given back whole. The
// pages are asked for in the large size: the values fill the block front to back, and each large
// page costs one fault where small ones would cost five hundred.
class JsonParsedText::Block {
 public:
  explicit Block(std::size_t size) {
    const std::size_t mapped = size + kLargePage;
    void* start =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) return;
    mapped_ = start;
    mapped_size_ = mapped;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = (at + kLargePage - 1) & ~(std::uintptr_t{kLargePage} - 1);
    base_ = reinterpret_cast<void*>(aligned);
    size_ = size;
#ifdef MADV_HUGEPAGE
    ::madvise(base_, size_, MADV_HUGEPAGE);
#endif
  }
  ~Block() {
    if (mapped_) ::munmap(mapped_, mapped_size_);
  }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  void* base() const { return base_; }
  std::size_t size() const { return size_; }

 private:
  void* mapped_ = nullptr;
  std::size_t mapped_size_ = 0;
  void* base_ = nullptr;
  std::size_t size_ = 0;
};

JsonParsedText::JsonParsedText() { Reset(0); }

// The document goes before the allocator, the allocator before the block it hands out.
JsonParsedText::~JsonParsedText() {
  document_.reset();
  allocator_.reset();
  block_.reset();
}

void JsonParsedText::Reset(std::size_t textSize) {
  document_.reset();
  allocator_.reset();
  block_.reset();
  text_ = QByteArray();
  if (textSize >= kSmallestBlockText) {
    block_ = std::make_unique<Block>(BlockSizeFor(textSize));
    if (block_->base())
      allocator_ = std::make_unique<JsonAllocator>(block_->base(), block_->size(), kOverflowChunk);
  }
  if (!allocator_) allocator_ = std::make_unique<JsonAllocator>();
  document_ = std::make_unique<JsonDocument>(allocator_.get());
}

bool JsonParsedText::ParseInPlace(QByteArray text) {
  Reset(static_cast<std::size_t>(text.size()));
  text_ = std::move(text);
  bool parsed = false;
  auto parse = [this, &parsed](JsonDocument& document) {
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(text_.data());
    DepthBoundedHandler handler(document);
    parsed = !reader.Parse<rapidjson::kParseInsituFlag>(stream, handler).IsError();
    return parsed;
  };
  document_->Populate(parse);
  if (!parsed) Reset(0);
  return parsed;
}

JsonParseOutcome JsonParsedText::ParseChecked(const QByteArray& text) {
  Reset(0);
  document_->Parse<rapidjson::kParseIterativeFlag>(text.constData());
  JsonParseOutcome outcome;
  outcome.ok = !document_->HasParseError();
  outcome.code = static_cast<int>(document_->GetParseError());
  outcome.offset = document_->GetErrorOffset();
  return outcome;
}
