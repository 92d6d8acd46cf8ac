/*
 * Implements the little-endian archive. Read and Write move bytes through the byte array (reading
 * at m_position, appending when storing) or through the device, and every number is built on them
 * by ReadLittleEndian and WriteLittleEndian. A short read zero-fills the rest of the caller's
 * buffer and sets m_failed, after which Read moves nothing, so later numbers read as 0.
 * SerializeCStringMarked builds the legacy string record from these primitives.
 */
#include "base/Archive.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

CArchive::CArchive(QByteArray* bytes, Mode mode) : m_mode(mode), m_bytes(bytes) {
  if (!m_bytes) m_failed = true;
}

CArchive::CArchive(QIODevice* device, Mode mode) : m_mode(mode), m_device(device) {
  // A null array, or a null or closed device, fails the archive at once, so every later read and
  // write moves nothing.
  if (!m_device || !m_device->isOpen()) m_failed = true;
}

bool CArchive::AtEnd() const {
  // A storing archive answers false unless it has failed; a failed archive answers true, so a loop
  // that tests AtEnd stops.
  if (!IsLoading() || m_failed) return m_failed;
  if (m_bytes) return m_position >= m_bytes->size();
  return m_device->atEnd();
}

std::int64_t CArchive::Read(void* buf, std::int64_t n) {
  if (n <= 0) return 0;
  auto* out = static_cast<char*>(buf);
  std::int64_t got = 0;
  if (!m_failed && IsLoading()) {
    if (m_bytes) {
      // Copies at most n of the bytes left; a position past the end gives 0, not a negative count.
      got = std::clamp<std::int64_t>(m_bytes->size() - m_position, 0, n);
      if (got > 0) std::memcpy(out, m_bytes->constData() + m_position, static_cast<size_t>(got));
    } else {
      // A device may return fewer bytes than asked, so reading goes on until n bytes arrive or
      // read returns 0 or an error.
      while (got < n) {
        const qint64 r = m_device->read(out + got, n - got);
        if (r <= 0) break;
        got += r;
      }
    }
  }
  m_position += got;
  if (got < n) {
    m_failed = true;
    std::memset(out + got, 0, static_cast<size_t>(n - got));
  }
  return got;
}

QByteArray CArchive::ReadBytes(std::int64_t n) {
  QByteArray result;
  // Grows the result 64 KB at a time: a length of 4 GB over a 10-byte array allocates one 64 KB
  // step before the short read stops the loop.
  constexpr std::int64_t kStep = 64 * 1024;
  while (n > 0 && !m_failed) {
    const std::int64_t step = std::min(n, kStep);
    const qsizetype old = result.size();
    result.resize(old + step);
    const std::int64_t got = Read(result.data() + old, step);
    if (got < step) {
      result.resize(old + got);
      break;
    }
    n -= step;
  }
  if (n > 0) m_failed = true;
  return result;
}

bool CArchive::Skip(std::int64_t n) {
  if (n <= 0) return !m_failed;
  // Only a loading byte array can move its cursor directly; every other case reads the bytes
  // through ReadBytes and drops them.
  if (m_bytes && IsLoading() && !m_failed) {
    if (m_bytes->size() - m_position >= n) {
      m_position += n;
      return true;
    }
    // Moves to the end, so AtEnd also answers true.
    m_position = m_bytes->size();
    m_failed = true;
    return false;
  }
  ReadBytes(n);
  return !m_failed;
}

void CArchive::Write(const void* buf, std::int64_t n) {
  if (n <= 0) return;
  if (m_failed || !IsStoring()) {
    m_failed = true;
    return;
  }
  if (m_bytes) {
    m_bytes->append(static_cast<const char*>(buf), static_cast<qsizetype>(n));
    m_position += n;
    return;
  }
  const qint64 written = m_device->write(static_cast<const char*>(buf), n);
  // A partial write still counts the bytes that went out.
  if (written > 0) m_position += written;
  if (written != n) m_failed = true;
}

std::uint64_t CArchive::ReadLittleEndian(int size) {
  unsigned char b[8] = {};
  if (Read(b, size) < size) return 0;  // a number cut off by the end reads as 0
  std::uint64_t v = 0;
  // Assembles the number from the last byte down: bytes 34 12 with size 2 give 0x1234.
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

void CArchive::WriteLittleEndian(std::uint64_t v, int size) {
  unsigned char b[8];
  for (int i = 0; i < size; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
  Write(b, size);
}

std::uint8_t CArchive::ReadU8() { return static_cast<std::uint8_t>(ReadLittleEndian(1)); }
std::uint16_t CArchive::ReadU16() { return static_cast<std::uint16_t>(ReadLittleEndian(2)); }
std::uint32_t CArchive::ReadU32() { return static_cast<std::uint32_t>(ReadLittleEndian(4)); }
std::uint64_t CArchive::ReadU64() { return ReadLittleEndian(8); }

float CArchive::ReadFloat() {
  const std::uint32_t bits = ReadU32();
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

double CArchive::ReadDouble() {
  const std::uint64_t bits = ReadU64();
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void CArchive::WriteU8(std::uint8_t v) { WriteLittleEndian(v, 1); }
void CArchive::WriteU16(std::uint16_t v) { WriteLittleEndian(v, 2); }
void CArchive::WriteU32(std::uint32_t v) { WriteLittleEndian(v, 4); }
void CArchive::WriteU64(std::uint64_t v) { WriteLittleEndian(v, 8); }

void CArchive::WriteFloat(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  WriteU32(bits);
}

void CArchive::WriteDouble(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  WriteU64(bits);
}

namespace {
constexpr std::uint16_t kStringMarker = 0x5821;
}

bool SerializeCStringMarked(QString& text, CArchive& ar) {
  if (ar.IsStoring()) {
    // The length field counts the payload bytes, so the whole text is kept.
    ar.WriteU16(kStringMarker);
    ar.WriteU32(static_cast<std::uint32_t>(text.size() * 2));
    QByteArray payload;
    payload.reserve(text.size() * 2);
    // Writes each UTF-16 unit low byte first: 'A' (0x41) becomes 41 00.
    for (const QChar c : text) {
      payload.append(static_cast<char>(c.unicode() & 0xFF));
      payload.append(static_cast<char>(c.unicode() >> 8));
    }
    ar.Write(payload);
    return true;
  }
  if (ar.ReadU16() != kStringMarker) return false;
  const std::uint32_t n = ar.ReadU32();
  const QByteArray payload = ar.ReadBytes(n);
  QString result;
  // An odd payload drops its lone last byte: n = 5 gives 2 characters. A short payload fails the
  // archive, but its complete characters still load.
  const qsizetype chars = payload.size() / 2;
  result.reserve(chars);
  for (qsizetype i = 0; i < chars; ++i) {
    const char16_t unit =
        static_cast<char16_t>(static_cast<unsigned char>(payload[2 * i]) |
                              (static_cast<unsigned char>(payload[2 * i + 1]) << 8));
    // The text stops at the first NUL unit, but the bytes after it have already been consumed.
    if (unit == 0) break;
    result.append(QChar(unit));
  }
  text = result;
  return !ar.IsFailed();
}
