/*
 * Reads and writes the legacy framework's archive: a little-endian byte stream of fixed-size
 * values, escaped counts and text lengths, times and tagged objects. A loading archive reads from
 * a byte view at a position and checks every length against the bytes left before taking them. It
 * also charges what it builds against a budget tied to the input size. A storing archive appends
 * to a byte array instead. An object is written with a class tag that names the class by string
 * the first time and by index afterwards, and the reading side rebuilds the same indexes from the
 * same order of tags.
 */
#include "storage/legacy/FrameworkArchive.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/TextConv.h"

namespace legacy {

namespace {

// Object tags: 0 is null, 0xFFFF a class named in full, 0x8000 | index a class read before, and
// 0x7FFF a 32-bit index with kBigClassTag set.
constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
// A 32-bit time equal to this marker is followed by the 64-bit time.
constexpr std::uint32_t kTimeMarker = 0x8000000Au;
// Objects hold lists of objects; a hostile file could nest them until the stack runs out.
constexpr int kMaxDepth = 64;
// A class name longer than this is no class of these files.
constexpr std::uint16_t kMaxClassName = 64;
// Texts read again are shared up to this length in bytes and this many different texts per
// kind, which keeps the table small when most texts of a plan are its own.
constexpr qsizetype kMaxSharedTextBytes = 64;
constexpr std::size_t kMaxSharedTexts = 4096;
// An object is counted with its allocation and its place in a list; a text with its characters
// and header, and a text kept for sharing with its table entry.
constexpr std::int64_t kObjectOverhead = 24;
constexpr std::int64_t kTextOverhead = 32;
constexpr std::int64_t kSharedTextEntry = 64;

}  // namespace

const char* ArchiveError::what() const noexcept {
  // kGeneric and any value outside the enumeration share the general text.
  switch (kind_) {
    case kEndOfFile:
      return "Unexpected end of archive";
    case kBadSchema:
      return "Unexpected object schema";
    case kBadClass:
      return "Unexpected object class";
    case kBadCount:
      return "Count past the end of the archive";
    case kGeneric:
      break;
  }
  return "Bad archive format";
}

// Appends without looking for an earlier entry of the same name or type; both finders search in
// order and return the first match.
void SerialClassTable::Add(const SerialClass& serial) { classes_.push_back(serial); }

const SerialClass* SerialClassTable::FindByName(std::string_view name) const {
  for (const SerialClass& c : classes_)
    if (name == c.name) return &c;
  return nullptr;
}

const SerialClass* SerialClassTable::FindByType(const std::type_info& type) const {
  for (const SerialClass& c : classes_)
    if (*c.type == type) return &c;
  return nullptr;
}

// The loading budget is kMemoryPerFileByte for each byte of input, but never below kMemoryFloor.
CFrameworkArchive::CFrameworkArchive(QByteArrayView bytes, const SerialClassTable* classes)
    : in_(bytes),
      budget_(std::max(kMemoryFloor, kMemoryPerFileByte * static_cast<std::int64_t>(bytes.size()))),
      classes_(classes) {}

// A storing archive appends to out, which must stay valid for as long as the archive writes.
CFrameworkArchive::CFrameworkArchive(QByteArray* out, const SerialClassTable* classes)
    : out_(out), classes_(classes) {}

std::size_t CFrameworkArchive::CheckCount(std::uint64_t count, std::int64_t bytesEach) const {
  const std::uint64_t left = static_cast<std::uint64_t>(BytesLeft());
  // Division keeps count * bytesEach from overflowing. For example, 1000 two-byte items with 1500
  // bytes left fail, since 1000 > 750. A bytesEach of 0 or less checks nothing.
  if (bytesEach > 0 && count > left / static_cast<std::uint64_t>(bytesEach))
    throw ArchiveError(ArchiveError::kBadCount);
  return static_cast<std::size_t>(count);
}

void CFrameworkArchive::Read(void* buf, std::int64_t n) {
  // When n is negative or past the end, nothing is copied and the position stays where it was.
  if (n < 0 || n > BytesLeft()) throw ArchiveError(ArchiveError::kEndOfFile);
  // An n of 0 skips memcpy, so buf may then be null.
  if (n > 0) std::memcpy(buf, in_.data() + pos_, static_cast<std::size_t>(n));
  pos_ += n;
}

QByteArrayView CFrameworkArchive::ReadView(std::int64_t n) {
  if (n < 0 || n > BytesLeft()) throw ArchiveError(ArchiveError::kEndOfFile);
  // The view points into the input rather than a copy, and stays valid only as long as the input
  // bytes do.
  const QByteArrayView view = in_.sliced(pos_, n);
  pos_ += n;
  return view;
}

void CFrameworkArchive::Write(const void* buf, std::int64_t n) {
  out_->append(static_cast<const char*>(buf), n);
  // The position counts written bytes too.
  pos_ += n;
}

std::uint8_t CFrameworkArchive::ReadU8() {
  if (BytesLeft() < 1) throw ArchiveError(ArchiveError::kEndOfFile);
  return static_cast<std::uint8_t>(in_[pos_++]);
}

std::uint16_t CFrameworkArchive::ReadU16() {
  unsigned char b[2];
  Read(b, 2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t CFrameworkArchive::ReadU32() {
  unsigned char b[4];
  Read(b, 4);
  return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
         (std::uint32_t{b[3]} << 24);
}

std::uint64_t CFrameworkArchive::ReadU64() {
  // Two statements fix the order so the low word is read first; one expression holding both calls
  // would not ensure that.
  const std::uint64_t low = ReadU32();
  return low | (std::uint64_t{ReadU32()} << 32);
}

// The bits are taken as they are, as an IEEE single or double.
float CFrameworkArchive::ReadF32() { return std::bit_cast<float>(ReadU32()); }
double CFrameworkArchive::ReadF64() { return std::bit_cast<double>(ReadU64()); }

void CFrameworkArchive::WriteU16(std::uint16_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  Write(b, 2);
}

void CFrameworkArchive::WriteU32(std::uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
  Write(b, 4);
}

void CFrameworkArchive::WriteU64(std::uint64_t v) {
  WriteU32(static_cast<std::uint32_t>(v));
  WriteU32(static_cast<std::uint32_t>(v >> 32));
}

void CFrameworkArchive::WriteF32(float v) { WriteU32(std::bit_cast<std::uint32_t>(v)); }
void CFrameworkArchive::WriteF64(double v) { WriteU64(std::bit_cast<std::uint64_t>(v)); }

QString CFrameworkArchive::ReadString() {
  // The length in the framework's escapes; the first 0xFF 0xFFFE says UTF-16 and starts again.
  int charSize = 1;
  std::uint64_t length = ReadU8();
  if (length == 0xFF) {
    length = ReadU16();
    if (length == 0xFFFE) {
      charSize = 2;
      length = ReadU8();
      if (length == 0xFF) length = ReadU16();
    }
    // Either branch can arrive at 0xFFFF, the escape to a 32-bit length, and 0xFFFFFFFF there
    // escapes to a 64-bit one. For example, FF, 0xFFFE, 05 is a UTF-16 text of five characters,
    // ten bytes.
    if (length == 0xFFFF) {
      length = ReadU32();
      if (length == 0xFFFFFFFFu) length = ReadU64();
    }
  }
  // A length past the bytes left throws kBadCount before anything is taken.
  const std::size_t n = CheckCount(length, charSize);
  const QByteArrayView bytes = ReadView(static_cast<std::int64_t>(n) * charSize);
  if (n == 0) return DecodeText(bytes, charSize);
  // A text is charged two bytes per character plus kTextOverhead, whatever width it is stored in.
  const std::int64_t made = static_cast<std::int64_t>(n) * 2 + kTextOverhead;
  if (bytes.size() > kMaxSharedTextBytes) {
    Charge(made);
    return DecodeText(bytes, charSize);
  }
  // A plan repeats the same short texts in every work (the cost accounts' codes, names and
  // units): the text read before is handed out again, sharing its characters, so a large plan
  // makes one copy of each instead of one per record.
  auto& known = charSize == 1 ? narrow_texts_ : wide_texts_;
  // The key is the raw bytes and views the input. Narrow and wide texts keep separate tables,
  // since the same bytes decode differently in each.
  const std::string_view key(bytes.data(), static_cast<std::size_t>(bytes.size()));
  if (const auto found = known.find(key); found != known.end()) return found->second;
  QString text = DecodeText(bytes, charSize);
  // Once kMaxSharedTexts entries exist, new texts are still read and charged but are no longer
  // kept.
  const bool kept = known.size() < kMaxSharedTexts;
  Charge(made + (kept ? kSharedTextEntry : 0));
  if (kept) known.emplace(key, text);
  return text;
}

QString CFrameworkArchive::DecodeText(QByteArrayView bytes, int charSize) {
  const std::size_t n = static_cast<std::size_t>(bytes.size() / charSize);
  if (charSize == 1) {
    bool ascii = true;
    // Pure ASCII is taken as Latin-1 directly; any byte from 0x80 up sends the text through
    // AnsiToWide.
    for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return QString::fromLatin1(bytes);
    return AnsiToWide(bytes.toByteArray());
  }
  QString text(static_cast<qsizetype>(n), Qt::Uninitialized);
  char16_t* chars = reinterpret_cast<char16_t*>(text.data());
  // Each UTF-16 unit is put together low byte first.
  for (std::size_t i = 0; i < n; ++i)
    chars[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return text;
}

void CFrameworkArchive::WriteString(const QString& text) {
  const std::uint64_t n = static_cast<std::uint64_t>(text.size());
  // Every text is written as UTF-16: the 0xFF, 0xFFFE marker, then the length in the shortest
  // escape. For example, a 300-character text writes 0xFF and 0x012C after the marker, then 600
  // bytes.
  WriteU8(0xFF);
  WriteU16(0xFFFE);
  if (n < 0xFF) {
    WriteU8(static_cast<std::uint8_t>(n));
  } else if (n < 0xFFFE) {
    WriteU8(0xFF);
    WriteU16(static_cast<std::uint16_t>(n));
  } else {
    WriteU8(0xFF);
    WriteU16(0xFFFF);
    WriteU32(static_cast<std::uint32_t>(n));
  }
  QByteArray bytes(static_cast<qsizetype>(n * 2), Qt::Uninitialized);
  const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
  for (std::uint64_t i = 0; i < n; ++i) {
    bytes[static_cast<qsizetype>(2 * i)] = static_cast<char>(chars[i] & 0xFF);
    bytes[static_cast<qsizetype>(2 * i + 1)] = static_cast<char>(chars[i] >> 8);
  }
  Write(bytes.constData(), bytes.size());
}

std::int64_t CFrameworkArchive::ReadTime() {
  const std::uint32_t first = ReadU32();
  // Without the marker the word is itself a 32-bit time, sign-extended.
  if (first == kTimeMarker) return ReadI64();
  return static_cast<std::int32_t>(first);
}

void CFrameworkArchive::WriteTime(std::int64_t seconds) {
  // Writing always uses the 64-bit form.
  WriteU32(kTimeMarker);
  WriteI64(seconds);
}

std::uint64_t CFrameworkArchive::ReadCount() {
  const std::uint16_t small = ReadU16();
  // 0xFFFF escapes to a 32-bit count, and 0xFFFFFFFF there to a 64-bit one. For example, 70000 is
  // written as 0xFFFF followed by 70000 in 32 bits.
  if (small != 0xFFFF) return small;
  const std::uint32_t big = ReadU32();
  if (big != 0xFFFFFFFFu) return big;
  return ReadU64();
}

void CFrameworkArchive::WriteCount(std::uint64_t count) {
  if (count < 0xFFFF) {
    WriteU16(static_cast<std::uint16_t>(count));
    return;
  }
  WriteU16(0xFFFF);
  if (count < 0xFFFFFFFFu) {
    WriteU32(static_cast<std::uint32_t>(count));
    return;
  }
  WriteU32(0xFFFFFFFFu);
  WriteU64(count);
}

void CFrameworkArchive::ExpectBytes(QByteArrayView bytes) {
  // Input that is too short throws kEndOfFile from ReadView; bytes that differ throw kGeneric.
  if (ReadView(bytes.size()) != bytes) throw ArchiveError(ArchiveError::kGeneric);
}

std::unique_ptr<CObject> CFrameworkArchive::ReadObject() {
  // The hook does nothing with each object made, and the value ReadObjectHooked leaves in held is
  // dropped.
  struct Nothing : ObjectHook {
    void Made(CObject&) override {}
  } nothing;
  bool held = true;
  return ReadObjectHooked(nothing, held);
}

std::unique_ptr<CObject> CFrameworkArchive::ReadObjectHooked(ObjectHook& hook, bool& held) {
  const std::uint16_t tag = ReadU16();
  if (tag == kNullTag) return nullptr;
  const SerialClass* serial = nullptr;
  if (tag == kNewClassTag) {
    const std::uint16_t schema = ReadU16();
    const std::uint16_t nameLength = ReadU16();
    // The name length is capped before its bytes are taken. The schema is checked only afterwards,
    // so the name is read in either case.
    if (nameLength > kMaxClassName) throw ArchiveError(ArchiveError::kBadClass);
    const QByteArrayView name = ReadView(nameLength);
    if (schema != 0) throw ArchiveError(ArchiveError::kBadSchema);
    serial = classes_ ? classes_->FindByName(std::string_view(name.data(), name.size())) : nullptr;
    if (!serial) throw ArchiveError(ArchiveError::kBadClass);
    // The new class takes the next index and its object the one after, so the indexes count
    // classes and objects together: the first class is 0 and its object 1.
    load_classes_.emplace_back(load_count_++, serial);
  } else {
    std::uint32_t index = tag;
    if (tag == kBigObjectTag) {
      index = ReadU32();
    } else {
      // The class bit moves to the top of 32 bits: tag 0x8002 gives 0x80000002, which is index 2.
      index = (std::uint32_t{tag} & kClassTag) << 16 | (tag & 0x7FFF);
    }
    // Without the class bit the tag names an object already read: each object here has one
    // owner, so a second reference to it is refused.
    if (!(index & kBigClassTag)) throw ArchiveError(ArchiveError::kBadClass);
    index &= ~kBigClassTag;
    // load_classes_ grows in index order, so a binary search finds the class.
    const auto known = std::lower_bound(load_classes_.begin(), load_classes_.end(), index,
                                        [](const std::pair<std::uint32_t, const SerialClass*>& c,
                                           std::uint32_t i) { return c.first < i; });
    if (known == load_classes_.end() || known->first != index)
      throw ArchiveError(ArchiveError::kBadClass);
    serial = known->second;
  }
  // The depth is checked before the object is charged or made.
  if (depth_ >= kMaxDepth) throw ArchiveError(ArchiveError::kGeneric);
  const std::int64_t size = static_cast<std::int64_t>(serial->bytes) + kObjectOverhead;
  Charge(size);
  std::unique_ptr<CObject> object = serial->create();
  ++load_count_;  // the object takes the next index
  // The hook sees the object before its contents are read.
  hook.Made(*object);
  ++depth_;
  try {
    held = ReadEntry([&] { serial->serialize(*object, *this); });
  } catch (...) {
    --depth_;
    throw;
  }
  --depth_;
  // This is set only after the object and everything it holds have been read.
  last_object_charge_ = size;
  return object;
}

const SerialClass& CFrameworkArchive::ClassOf(const CObject& object) const {
  // The lookup uses the object's dynamic type, not its static one.
  const SerialClass* serial = classes_ ? classes_->FindByType(typeid(object)) : nullptr;
  if (!serial) throw ArchiveError(ArchiveError::kBadClass);
  return *serial;
}

void CFrameworkArchive::WriteObject(CObject* object) {
  if (!object) {
    WriteU16(kNullTag);
    return;
  }
  const SerialClass& serial = ClassOf(*object);
  // store_map_ numbers classes the same way the reading side does: the class takes store_count_
  // and its object the next number.
  const auto known = store_map_.find(&serial);
  if (known == store_map_.end()) {
    WriteU16(kNewClassTag);
    WriteU16(0);
    const std::size_t n = std::strlen(serial.name);
    WriteU16(static_cast<std::uint16_t>(n));
    Write(serial.name, static_cast<std::int64_t>(n));
    store_map_.emplace(&serial, store_count_++);
  } else if (known->second < kBigObjectTag) {
    WriteU16(static_cast<std::uint16_t>(kClassTag | known->second));
  } else {
    WriteU16(kBigObjectTag);
    WriteU32(kBigClassTag | known->second);
  }
  ++store_count_;  // the object takes the next index
  serial.serialize(*object, *this);
}

}  // namespace legacy
