// A little-endian byte archive: stores to or loads from a byte array or an open device. Loading
// never reads out of bounds: a read past the end (or a device error) sets the failed state, and
// every number read from then on (or cut off by the end) is 0, so record readers can read a
// whole record and test IsFailed() once.
#pragma once

#include <QByteArray>
#include <QString>
#include <bit>
#include <cstdint>
#include <type_traits>

class QIODevice;

// The numbers the stream forms of the archive take.
template <class T>
concept ArchiveNumber = std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::uint16_t> ||
    std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::uint64_t> ||
    std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::int16_t> ||
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double>;

// The unsigned integer of a number's width, in which it is stored.
template <class T>
using ArchiveBits = std::conditional_t<
    sizeof(T) == 1, std::uint8_t,
    std::conditional_t<sizeof(T) == 2, std::uint16_t,
                       std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

class CArchive {
 public:
  enum Mode { store = 0, load = 1 };

  // Over a byte array that the caller keeps alive: storing appends to it, loading reads it from
  // its start.
  CArchive(QByteArray* bytes, Mode mode);
  // Over an open device that the caller keeps alive, from its current position.
  CArchive(QIODevice* device, Mode mode);

  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsStoring() const { return m_mode == store; }
  bool IsLoading() const { return m_mode == load; }

  // True after a short read, a failed write or a call in the wrong direction.
  bool IsFailed() const { return m_failed; }
  void SetFailed() { m_failed = true; }

  // Bytes read or written through this archive so far.
  std::int64_t Position() const { return m_position; }

  // True when loading and no byte is left (a device that cannot tell answers false).
  bool AtEnd() const;

  // Reads up to n bytes into buf; the part that cannot be read is filled with zeros, the archive
  // fails, and the number of bytes really read is returned. A failed archive reads nothing.
  std::int64_t Read(void* buf, std::int64_t n);
  // Reads n bytes, in steps, so that a hostile length cannot make a huge allocation before the
  // data runs out; fails (and answers what was read) when fewer bytes are there.
  QByteArray ReadBytes(std::int64_t n);
  // Skips n bytes; fails when fewer are left.
  bool Skip(std::int64_t n);

  // Writes n bytes; a failed archive writes nothing.
  void Write(const void* buf, std::int64_t n);
  void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }

  std::uint8_t ReadU8();
  std::uint16_t ReadU16();
  std::uint32_t ReadU32();
  std::uint64_t ReadU64();
  std::int8_t ReadI8() { return static_cast<std::int8_t>(ReadU8()); }
  std::int16_t ReadI16() { return static_cast<std::int16_t>(ReadU16()); }
  std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
  std::int64_t ReadI64() { return static_cast<std::int64_t>(ReadU64()); }
  float ReadFloat();
  double ReadDouble();

  void WriteU8(std::uint8_t v);
  void WriteU16(std::uint16_t v);
  void WriteU32(std::uint32_t v);
  void WriteU64(std::uint64_t v);
  void WriteI8(std::int8_t v) { WriteU8(static_cast<std::uint8_t>(v)); }
  void WriteI16(std::int16_t v) { WriteU16(static_cast<std::uint16_t>(v)); }
  void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
  void WriteI64(std::int64_t v) { WriteU64(static_cast<std::uint64_t>(v)); }
  void WriteFloat(float v);
  void WriteDouble(double v);

  // Stream forms in the framework's style: each number in its own width, reals as their bits.
  template <ArchiveNumber T>
  CArchive& operator<<(T v) {
    WriteLittleEndian(std::bit_cast<ArchiveBits<T>>(v), sizeof(T));
    return *this;
  }
  template <ArchiveNumber T>
  CArchive& operator>>(T& v) {
    v = std::bit_cast<T>(static_cast<ArchiveBits<T>>(ReadLittleEndian(sizeof(T))));
    return *this;
  }

 private:
  std::uint64_t ReadLittleEndian(int size);
  void WriteLittleEndian(std::uint64_t v, int size);

  Mode m_mode;
  QByteArray* m_bytes = nullptr;
  QIODevice* m_device = nullptr;
  std::int64_t m_position = 0;
  bool m_failed = false;
};

// The marked string record of the legacy archive: marker 0x5821 (16 bits), the payload length n
// in bytes (32 bits), then n bytes of UTF-16LE text. Storing writes the whole text and answers
// true. Loading answers false, reading nothing more, when the marker differs; otherwise the text
// becomes the n / 2 characters of the payload up to the first NUL, and the answer is whether the
// whole record could be read.
bool SerializeCStringMarked(QString& text, CArchive& ar);
