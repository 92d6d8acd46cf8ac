#include "storage/legacy/Dib.h"

#include <QIODevice>

#include "base/ShellServices.h"
#include "storage/legacy/FrameworkArchive.h"

namespace {

std::uint32_t U32At(const QByteArray& b, int at) {
  const auto u = [&](int i) { return std::uint32_t{static_cast<unsigned char>(b[at + i])}; };
  return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}

std::uint16_t U16At(const QByteArray& b, int at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}

void PutU32(QByteArray& b, int at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

constexpr std::uint16_t kMagic = 0x4D42;  // "BM"

}  // namespace

bool CDib::Settle() {
  bit_count_ = 0;
  bits_offset_ = 0;
  if (block_.size() < kHeaderSize) return false;
  if (U16At(block_, 0) != kMagic) return false;
  const std::uint32_t offset = U32At(block_, 10);
  if (offset < kHeaderSize || offset > static_cast<std::uint32_t>(block_.size())) return false;
  bits_offset_ = offset;
  bit_count_ = U16At(block_, kFileHeaderSize + 14);
  return true;
}

bool CDib::SetBlock(const QByteArray& bytes) {
  block_ = bytes;
  length_ = static_cast<std::uint32_t>(bytes.size());
  return Settle();
}

bool CDib::Read(QIODevice& file) {
  const qint64 left = file.size() - file.pos();
  const QByteArray bytes = file.read(left > 0 ? left : 0);
  block_ = bytes;
  length_ = static_cast<std::uint32_t>(bytes.size());
  if (bytes.size() < left) {
    bit_count_ = 0;
    return false;
  }
  return Settle();
}

bool CDib::Write(QIODevice& file) const {
  if (block_.isEmpty()) return true;
  if (file.write(block_) != block_.size()) {
    AfxMessageBox(QStringLiteral("Write error -- Possible disk full condition"));
    return false;
  }
  return true;
}

void CDib::Serialize(legacy::CFrameworkArchive& ar) {
  if (ar.IsStoring()) {
    ar.Write(block_.constData(), block_.size());
    return;
  }
  using legacy::ArchiveError;
  if (ar.BytesLeft() < kHeaderSize) throw ArchiveError(ArchiveError::kEndOfFile);
  const QByteArray head = ar.ReadView(kHeaderSize).toByteArray();
  const std::uint32_t size = U32At(head, 2);
  if (U16At(head, 0) != kMagic) throw ArchiveError(ArchiveError::kGeneric);
  if (size < kHeaderSize || size - kHeaderSize > static_cast<std::uint64_t>(ar.BytesLeft()))
    throw ArchiveError(ArchiveError::kBadCount);
  const std::uint32_t offset = U32At(head, 10);
  if (offset < kHeaderSize || offset > size) throw ArchiveError(ArchiveError::kGeneric);
  QByteArray block = head;
  block.append(ar.ReadView(size - kHeaderSize).toByteArray());
  SetBlock(block);
}

void CDib::GetPixelSize(int& width, int& height) const {
  width = height = 0;
  if (block_.size() < kHeaderSize) return;
  width = static_cast<int>(U32At(block_, kFileHeaderSize + 4));
  height = static_cast<int>(U32At(block_, kFileHeaderSize + 8));
}

void CDib::Clear() {
  block_.clear();
  length_ = 0;
  bit_count_ = 0;
  bits_offset_ = 0;
}

bool CDib::GetTwoColourPalette(std::uint32_t& first, std::uint32_t& second) const {
  if (bit_count_ != 1 || block_.size() < kHeaderSize + 8) return false;
  first = U32At(block_, kHeaderSize);
  second = U32At(block_, kHeaderSize + 4);
  return true;
}

bool CDib::SetTwoColourPalette(std::uint32_t first, std::uint32_t second) {
  if (bit_count_ != 1 || block_.size() < kHeaderSize + 8) return false;
  PutU32(block_, kHeaderSize, first);
  PutU32(block_, kHeaderSize + 4, second);
  return true;
}
