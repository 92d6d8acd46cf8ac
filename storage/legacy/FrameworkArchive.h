// The framework archive of the older program generation (.pet files and their records): little-
// endian scalars, the framework's strings, times, counts, class-tagged objects and object arrays.
// It reads from a block of bytes held in memory and writes into a growing byte array. Every
// count and length read is checked against the bytes left before anything is made, so a damaged
// or hostile file ends with an ArchiveError, never with a large allocation or a read past the
// end, and a list entry that the file holds only in name (its record skipped for another version
// word, or reading no byte) is dropped at once, so a list costs memory in proportion to the
// records it really holds. The version words of the file being read are held by the archive (its
// read context), so a failed read leaves no process-wide value changed. What the objects and
// texts made from a file take in memory is counted as they are made: past a budget of a few
// times the file's own size (the records of a real plan take far less) the file is refused, so
// a file packed with the smallest records a class has cannot take ten times its size.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/OwnerList.h"
#include "base/PertObject.h"

namespace legacy {

// The archive version and layout version the program writes.
constexpr int kCurrentSubVersion = 52379;
constexpr int kCurrentPertVersion = 512;

// An error of the archive. The kinds follow the framework's: a file that ends inside a field, a
// generic format error, a bad schema (the second failed attempt), a class that is unknown or not
// the one a list takes, a count or length past the bytes left.
class ArchiveError : public std::exception {
 public:
  enum Kind { kEndOfFile, kGeneric, kBadSchema, kBadClass, kBadCount };
  explicit ArchiveError(Kind kind) : kind_(kind) {}
  Kind kind() const { return kind_; }
  const char* what() const noexcept override;

 private:
  Kind kind_;
};

class CFrameworkArchive;

// A serial class: the name stored in the file, how to make one and how to read or write its
// record. The table of the serial classes is the archive's factory by class name.
struct SerialClass {
  const char* name;
  const std::type_info* type;
  std::unique_ptr<CObject> (*create)();
  void (*serialize)(CObject& object, CFrameworkArchive& ar);
  std::size_t bytes;  // the size of one object, which its reading counts against the budget
};

class SerialClassTable {
 public:
  void Add(const SerialClass& serial);
  const SerialClass* FindByName(std::string_view name) const;
  const SerialClass* FindByType(const std::type_info& type) const;

 private:
  std::vector<SerialClass> classes_;
};

class CFrameworkArchive {
 public:
  // Reading the bytes, which the caller keeps alive.
  CFrameworkArchive(QByteArrayView bytes, const SerialClassTable* classes);
  // Writing: appends to `out`.
  CFrameworkArchive(QByteArray* out, const SerialClassTable* classes);

  CFrameworkArchive(const CFrameworkArchive&) = delete;
  CFrameworkArchive& operator=(const CFrameworkArchive&) = delete;

  bool IsLoading() const { return out_ == nullptr; }
  bool IsStoring() const { return out_ != nullptr; }

  // The read context: the archive version and layout version of the file (the program's own
  // when writing), and a pointer its owner hands to the record readers.
  int sub_version = kCurrentSubVersion;
  int pert_version = kCurrentPertVersion;
  void* user = nullptr;
  // The layouts from 257 to 512 that carry the version words; 256 the oldest; any other value
  // is none the record readers know.
  bool IsLayoutWithWords() const {
    return pert_version == 257 || pert_version == 258 || pert_version == 259 || pert_version == 512;
  }
  bool IsKnownLayout() const { return pert_version == 256 || IsLayoutWithWords(); }

  // The memory the objects and texts read from a file may take: this many times the file's size,
  // never less than the floor, which every small file stays under.
  static constexpr std::int64_t kMemoryPerFileByte = 7;
  static constexpr std::int64_t kMemoryFloor = std::int64_t{64} << 20;
  // The budget and what the objects and texts read took so far; reading past the budget fails
  // with kBadCount.
  std::int64_t MemoryBudget() const { return budget_; }
  void SetMemoryBudget(std::int64_t bytes) { budget_ = bytes; }
  std::int64_t MemoryCharged() const { return charged_; }

  // Bytes read so far and bytes left to read.
  std::int64_t Position() const { return pos_; }
  std::int64_t BytesLeft() const { return static_cast<std::int64_t>(in_.size()) - pos_; }
  // Fails with kBadCount when `count` items of at least `bytesEach` bytes cannot fit in what is
  // left; answers the count as a size.
  std::size_t CheckCount(std::uint64_t count, std::int64_t bytesEach) const;

  // ---- scalars ----
  void Read(void* buf, std::int64_t n);  // the framework's exact read: fails at the end
  QByteArrayView ReadView(std::int64_t n);
  void Write(const void* buf, std::int64_t n);
  std::uint8_t ReadU8();
  std::uint16_t ReadU16();
  std::uint32_t ReadU32();
  std::uint64_t ReadU64();
  std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
  std::int64_t ReadI64() { return static_cast<std::int64_t>(ReadU64()); }
  float ReadF32();
  double ReadF64();
  void WriteU8(std::uint8_t v) { Write(&v, 1); }
  void WriteU16(std::uint16_t v);
  void WriteU32(std::uint32_t v);
  void WriteU64(std::uint64_t v);
  void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
  void WriteI64(std::int64_t v) { WriteU64(static_cast<std::uint64_t>(v)); }
  void WriteF32(float v);
  void WriteF64(double v);

  // Both directions of one field: reads into the value or writes it. An 8- or 16-bit field is
  // widened to an int on reading.
  void I32(int& v) { IsLoading() ? void(v = ReadI32()) : WriteI32(v); }
  void U16(int& v) { IsLoading() ? void(v = ReadU16()) : WriteU16(static_cast<std::uint16_t>(v)); }
  void U8(int& v) { IsLoading() ? void(v = ReadU8()) : WriteU8(static_cast<std::uint8_t>(v)); }
  void U8(std::uint8_t& v) { IsLoading() ? void(v = ReadU8()) : WriteU8(v); }
  void U32(std::uint32_t& v) { IsLoading() ? void(v = ReadU32()) : WriteU32(v); }
  void F64(double& v) { IsLoading() ? void(v = ReadF64()) : WriteF64(v); }
  void Text(QString& v) { IsLoading() ? void(v = ReadString()) : WriteString(v); }
  void Time(std::int64_t& v) { IsLoading() ? void(v = ReadTime()) : WriteTime(v); }

  // A framework string: a length of one byte, 0xFF escaping to 16 bits and 0xFFFF to 32 bits;
  // the prefix 0xFF 0xFFFE marks UTF-16 text, whose length follows in the same form. 8-bit text
  // is Chinese Windows text (GBK). Writing writes UTF-16.
  QString ReadString();
  void WriteString(const QString& text);

  // A framework time: the marker 0x8000000A and 64-bit seconds since 1970, or, without the
  // marker, the first 32-bit value itself as signed seconds.
  std::int64_t ReadTime();
  void WriteTime(std::int64_t seconds);

  // The element count of an object array: 16 bits, 0xFFFF escaping to 32 bits (and 0xFFFFFFFF
  // to 64 bits).
  std::uint64_t ReadCount();
  void WriteCount(std::uint64_t count);

  // A signature or marker word: fails with kGeneric when the bytes differ.
  void ExpectBytes(QByteArrayView bytes);

  // ---- list entries ----
  // Record readers report every version word they check; the first one reported while an entry
  // is read tells whether the entry's record is its class's.
  void NoteVersionWord(bool matches) {
    if (entry_word_ == EntryWord::kUnseen)
      entry_word_ = matches ? EntryWord::kMatches : EntryWord::kDiffers;
  }
  // Reads one entry of a list with `read` and answers whether it holds a record: false when its
  // first version word was another class's or it read no byte at all. Such an entry carries
  // nothing of the plan (a file holds them only when damaged, two to six bytes each), so the
  // caller drops it instead of keeping a whole object of defaults for it.
  template <class F>
  bool ReadEntry(F read) {
    const EntryWord outer = entry_word_;
    const std::int64_t start = pos_;
    entry_word_ = EntryWord::kUnseen;
    try {
      read();
    } catch (...) {
      entry_word_ = outer;
      throw;
    }
    const bool held = entry_word_ != EntryWord::kDiffers && pos_ != start;
    entry_word_ = outer;
    return held;
  }

  // ---- objects ----
  // Reads one class-tagged object: a new class (tag 0xFFFF, schema, name), a class reference
  // (0x8000 | index, or the big tag 0x7FFF with 32 bits), or a null tag. Classes and objects
  // share one index counter from 1. A back-reference to an object already read is refused: every
  // object of these files has one owner. The object's record is read before it is returned.
  std::unique_ptr<CObject> ReadObject();
  // Writes one object with its class tag; a null object writes the null tag.
  void WriteObject(CObject* object);

  // An object array. Reading checks the count against the bytes left (a tag takes at least two
  // bytes), and each object against the list's class: another class is a kBadClass error.
  // `prepare` is called on each new object before its record is read (to set its document). An
  // entry without a record (ReadEntry) is deleted as soon as it is read and takes no place.
  template <class T, class Prepare>
  void ReadArray(OwnerList<T>& list, Prepare prepare) {
    const std::size_t n = CheckCount(ReadCount(), 2);
    // Room for the entries up front only as far as a count is cheap to trust: the list grows
    // beyond it with the entries that turn out to hold records.
    list.reserve(list.size() + std::min(n, kEntriesReservedAhead));
    for (std::size_t i = 0; i < n; ++i) {
      bool held = true;
      std::unique_ptr<CObject> object = ReadObjectWith(
          [&](CObject& made) {
            T* typed = dynamic_cast<T*>(&made);
            if (!typed) throw ArchiveError(ArchiveError::kBadClass);
            prepare(*typed);
          },
          held);
      if (!object) throw ArchiveError(ArchiveError::kBadClass);
      if (!held) {
        charged_ -= last_object_charge_;  // dropped at once, it keeps no memory
        continue;
      }
      list.push_back(std::unique_ptr<T>(static_cast<T*>(object.release())));
    }
  }
  template <class T>
  void ReadArray(OwnerList<T>& list) {
    ReadArray(list, [](T&) {});
  }
  template <class T>
  void WriteArray(const OwnerList<T>& list) {
    WriteCount(list.size());
    for (T* item : list) WriteObject(item);
  }
  template <class T, class Prepare>
  void Array(OwnerList<T>& list, Prepare prepare) {
    IsLoading() ? ReadArray(list, prepare) : WriteArray(list);
  }
  template <class T>
  void Array(OwnerList<T>& list) {
    IsLoading() ? ReadArray(list) : WriteArray(list);
  }

 private:
  static constexpr std::size_t kEntriesReservedAhead = 4096;
  enum class EntryWord : std::uint8_t { kUnseen, kMatches, kDiffers };

  template <class F>
  std::unique_ptr<CObject> ReadObjectWith(F check, bool& held) {
    struct Hook : ObjectHook {
      F& f;
      explicit Hook(F& fn) : f(fn) {}
      void Made(CObject& o) override { f(o); }
    } hook(check);
    return ReadObjectHooked(hook, held);
  }
  struct ObjectHook {
    virtual void Made(CObject& object) = 0;

   protected:
    ~ObjectHook() = default;
  };
  // Reads a tagged object; `held` answers whether its record was there (ReadEntry).
  std::unique_ptr<CObject> ReadObjectHooked(ObjectHook& hook, bool& held);
  // Counts `bytes` of memory made from the file against the budget.
  void Charge(std::int64_t bytes) {
    charged_ += bytes;
    if (charged_ > budget_) throw ArchiveError(ArchiveError::kBadCount);
  }
  // The text of a string's bytes: 8-bit (ASCII or GBK) when `charSize` is 1, else UTF-16.
  static QString DecodeText(QByteArrayView bytes, int charSize);
  const SerialClass& ClassOf(const CObject& object) const;

  QByteArrayView in_;
  QByteArray* out_ = nullptr;
  std::int64_t pos_ = 0;
  std::int64_t budget_ = 0;
  std::int64_t charged_ = 0;
  std::int64_t last_object_charge_ = 0;  // what the object read last was counted
  const SerialClassTable* classes_;
  // Reading: the classes with the index each took, in rising order, and the next index to
  // give; the objects take indices too but need no place, so the map grows with the classes
  // only. Writing: the index of each class written.
  std::vector<std::pair<std::uint32_t, const SerialClass*>> load_classes_;
  std::uint32_t load_count_ = 1;
  std::unordered_map<const SerialClass*, std::uint32_t> store_map_;
  std::uint32_t store_count_ = 1;
  // Reading: the short texts read so far by their bytes in the file (8-bit and UTF-16 apart),
  // handed out again when the same bytes come back.
  std::unordered_map<std::string_view, QString> narrow_texts_;
  std::unordered_map<std::string_view, QString> wide_texts_;
  int depth_ = 0;
  // The first version word of the entry being read; outside an entry nothing is noted.
  EntryWord entry_word_ = EntryWord::kMatches;
};

}  // namespace legacy
