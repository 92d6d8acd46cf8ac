/*
 * Builds, checks, reads, writes and draws a bitmap held as one complete BMP file image in a byte
 * block. Every way in (the constructor from a painted image, SetBlock, Read, Serialize) ends in
 * Settle, which checks the magic and the offset of the pixel rows and sets the bit count. ToImage
 * and the drawing methods work only after Settle has succeeded. AllocateBlock is the one place
 * that sizes the block, and it refuses any length past kMaxLength. The little-endian helpers read
 * and write header fields at fixed offsets, and every caller checks first that the block is long
 * enough.
 */
#include "storage/legacy/Dib.h"

#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "base/ShellServices.h"
#include "base/gdi/DC.h"
#include "storage/legacy/FrameworkArchive.h"

namespace {

// Reads a little-endian 32-bit value at a byte offset; the caller keeps at + 3 inside the array.
std::uint32_t U32At(const QByteArray& b, int at) {
  const auto u = [&](int i) { return std::uint32_t{static_cast<unsigned char>(b[at + i])}; };
  return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}

std::uint16_t U16At(const QByteArray& b, int at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Writes a header field little-endian; the offsets given always lie inside a block that is already
// sized.
void PutU32(QByteArray& b, int at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutU16(QByteArray& b, int at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

constexpr std::uint16_t kMagic = 0x4D42;  // "BM"

// The picture a context paints into, where it paints into an image; null otherwise.
const QImage* PaintedImage(const CDC* dc) {
  const QPainter* painter = dc ? dc->Painter() : nullptr;
  const QPaintDevice* device = painter ? painter->device() : nullptr;
  // Only a painter on an image device yields a picture; any other device gives null, which the
  // constructor takes as an empty bitmap.
  if (!device || device->devType() != QInternal::Image) return nullptr;
  return static_cast<const QImage*>(device);
}

// The sixteen standard colours a 4-bit bitmap is drawn in.
QList<QRgb> SixteenColours() {
  return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
          qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
          qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
          qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// The picture in the colours a bitmap of the bit count holds: an index a pixel (1, 4 and 8
// bits, its colour table beside it) or the colour itself (24 and 32 bits).
QImage InBitCount(const QImage& source, int bits) {
  // Dithering is avoided, so each pixel takes one colour of the table instead of a pattern of
  // several.
  constexpr Qt::ImageConversionFlags kNearest = Qt::ThresholdDither | Qt::AvoidDither;
  switch (bits) {
    case 1:
      return source.convertToFormat(QImage::Format_Indexed8, {qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                    kNearest);
    case 4:
      return source.convertToFormat(QImage::Format_Indexed8, SixteenColours(), kNearest);
    case 8:
      // Qt builds its own table of at most 256 colours here; the constructor writes as many
      // entries as there are and leaves the rest zero.
      return source.convertToFormat(QImage::Format_Indexed8, kNearest);
    default:
      // 24 and 32 bits both take their pixels from RGB32; PutRow keeps three or four bytes of each
      // pixel.
      return source.convertToFormat(QImage::Format_RGB32);
  }
}

// One row of pixels as a bitmap of the bit count stores it, filled up to whole 32-bit words.
void PutRow(const QImage& image, int y, int bits, char* out) {
  // The out bytes must be zero beforehand, because the 1-bit and 4-bit cases OR bits into bytes
  // that neighbouring pixels share.
  const int width = image.width();
  const uchar* indexes = image.constScanLine(y);
  const auto* colours = reinterpret_cast<const QRgb*>(image.constScanLine(y));
  for (int x = 0; x < width; ++x) {
    switch (bits) {
      case 1:
        // The leftmost pixel sits in the top bit, so x = 10 sets 0x20 in byte 1.
        if (indexes[x]) out[x / 8] = static_cast<char>(out[x / 8] | (0x80 >> (x % 8)));
        break;
      case 4:
        // Even pixels fill the high nibble: indexes 5 and 3 at x = 0 and 1 give the byte 0x53.
        out[x / 2] = static_cast<char>(out[x / 2] | (indexes[x] << (x % 2 ? 0 : 4)));
        break;
      case 8:
        out[x] = static_cast<char>(indexes[x]);
        break;
      default: {
        // The bytes go blue, green, red; with 32 bits the fourth byte of each pixel stays zero.
        const int step = bits / 8;
        out[x * step] = static_cast<char>(qBlue(colours[x]));
        out[x * step + 1] = static_cast<char>(qGreen(colours[x]));
        out[x * step + 2] = static_cast<char>(qRed(colours[x]));
      }
    }
  }
}

}  // namespace

CDib::CDib(CDC* dc, int bitCount, bool compress) {
  // Run-length rows are not written: the bitmap stores its rows as they are, which every
  // reader takes, and `compress` changes nothing.
  static_cast<void>(compress);
  const QImage* painted = PaintedImage(dc);
  if (!painted || painted->isNull()) return;
  int bits = bitCount;
  // A count the format cannot take falls back to the picture's depth, and any depth other than 1,
  // 8 and 24 becomes 32.
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) {
    const int depth = painted->depth();
    bits = depth == 1 || depth == 8 || depth == 24 ? depth : 32;
  }
  const QImage image = InBitCount(*painted, bits);
  const int width = image.width();
  const int height = image.height();
  // An indexed count carries a full table of 2^bits entries, so 8 bits gives 54 + 1024 = 1078
  // header bytes.
  const int tableEntries = bits <= 8 ? 1 << bits : 0;
  const std::uint32_t headerLength = kHeaderSize + 4u * static_cast<std::uint32_t>(tableEntries);
  // Each row is padded to whole 32-bit words. For example, width 10 at 24 bits is 240 bits, and
  // (240 + 31) / 32 = 8 words, which is 32 bytes.
  const std::uint32_t rowBytes = ((static_cast<std::uint32_t>(width) * bits + 31) / 32) * 4;
  const std::uint64_t imageSize = std::uint64_t{rowBytes} * static_cast<std::uint64_t>(height);
  // The check runs in 64 bits before any narrowing, so a huge picture cannot wrap round the 32-bit
  // length.
  if (imageSize > kMaxLength - headerLength) {
    AllocateBlock(kMaxLength + 1, false);  // reports the want of memory
    return;
  }
  // The first call makes a fresh zeroed header. The second keeps that header and zero-fills the
  // rows, which PutRow relies on. If either call fails, the bitmap is left empty.
  if (!AllocateBlock(headerLength, false) ||
      !AllocateBlock(headerLength + static_cast<std::uint32_t>(imageSize), true))
    return;
  PutU16(block_, 0, kMagic);
  // length_ now holds the header plus the rows, the whole file size. The compression field at +16
  // stays zero, which marks the rows as uncompressed.
  PutU32(block_, 2, length_);
  PutU32(block_, 10, headerLength);
  PutU32(block_, kFileHeaderSize, kInfoHeaderSize);
  PutU32(block_, kFileHeaderSize + 4, static_cast<std::uint32_t>(width));
  PutU32(block_, kFileHeaderSize + 8, static_cast<std::uint32_t>(height));
  PutU16(block_, kFileHeaderSize + 12, 1);
  PutU16(block_, kFileHeaderSize + 14, static_cast<std::uint16_t>(bits));
  PutU32(block_, kFileHeaderSize + 20, static_cast<std::uint32_t>(imageSize));
  const QList<QRgb> table = image.colorTable();
  // Each entry drops the alpha byte, so 0x00RRGGBB written little-endian lands as blue, green,
  // red, zero.
  for (int i = 0; i < tableEntries && i < table.size(); ++i)
    PutU32(block_, kHeaderSize + 4 * i, table[i] & 0xFFFFFFu);
  // The rows from the bottom of the picture up, as a bitmap of positive height keeps them.
  char* rows = block_.data() + headerLength;
  for (int y = 0; y < height; ++y)
    PutRow(image, height - 1 - y, bits, rows + std::size_t{rowBytes} * static_cast<std::size_t>(y));
  // Sets bit_count_ and bits_offset_ from the header just written.
  Settle();
}

bool CDib::Settle() {
  // Both fields are reset first, so any failure below leaves the bit count 0, which ToImage reads
  // as no bitmap.
  bit_count_ = 0;
  bits_offset_ = 0;
  if (block_.size() < kHeaderSize) return false;
  if (U16At(block_, 0) != kMagic) return false;
  const std::uint32_t offset = U32At(block_, 10);
  // The rows may start at the very end of the block (an empty picture) but not past it.
  if (offset < kHeaderSize || offset > static_cast<std::uint32_t>(block_.size())) return false;
  bits_offset_ = offset;
  bit_count_ = U16At(block_, kFileHeaderSize + 14);
  return true;
}

bool CDib::SetBlock(const QByteArray& bytes) {
  block_ = bytes;
  // length_ follows the bytes even when the checks fail.
  length_ = static_cast<std::uint32_t>(bytes.size());
  return Settle();
}

bool CDib::AllocateBlock(std::uint32_t length, bool grow) {
  if (length > kMaxLength) {
    AfxMessageBox(QStringLiteral("Unable to allocate DIB memory"));
    Clear();
    return false;
  }
  if (grow) {
    // Bytes beyond the old size are zeroed by hand, since resize leaves them uninitialised.
    const qsizetype kept = std::min<qsizetype>(block_.size(), length);
    block_.resize(length);
    std::memset(block_.data() + kept, 0, static_cast<std::size_t>(length - kept));
  } else {
    block_ = QByteArray(static_cast<qsizetype>(length), '\0');
  }
  length_ = length;
  return true;
}

bool CDib::Read(QIODevice& file) {
  // The block is the rest of the file from its position. When the rest is longer than kMaxLength,
  // kMaxLength + 1 is asked for, so AllocateBlock shows its message and refuses.
  const qint64 left = std::max<qint64>(0, file.size() - file.pos());
  const qint64 wanted = std::min<qint64>(left, qint64{kMaxLength} + 1);
  if (!AllocateBlock(static_cast<std::uint32_t>(wanted), false)) return false;
  const qint64 got = left > 0 ? file.read(block_.data(), left) : 0;
  // A short read keeps the bytes it got but clears the bit count and the offset.
  if (got < left) {
    bit_count_ = 0;
    bits_offset_ = 0;
    return false;
  }
  return Settle();
}

bool CDib::Write(QIODevice& file) const {
  // An empty bitmap writes nothing and succeeds.
  if (block_.isEmpty()) return true;
  if (file.write(block_) != block_.size()) {
    AfxMessageBox(QStringLiteral("Write error -- Possible disk full condition"));
    return false;
  }
  return true;
}

void CDib::Serialize(legacy::CFrameworkArchive& ar) {
  if (ar.IsStoring()) {
    // Storing writes the block as it is, with no length before it; loading takes the length from
    // the BMP header instead.
    ar.Write(block_.constData(), block_.size());
    return;
  }
  using legacy::ArchiveError;
  // The header is taken first on its own, so the size it states is checked against what is left
  // before the rest is read.
  if (ar.BytesLeft() < kHeaderSize) throw ArchiveError(ArchiveError::kEndOfFile);
  const QByteArray head = ar.ReadView(kHeaderSize).toByteArray();
  const std::uint32_t size = U32At(head, 2);
  if (U16At(head, 0) != kMagic) throw ArchiveError(ArchiveError::kGeneric);
  // The subtraction runs only after size >= kHeaderSize has held, so it cannot wrap. A size past
  // the end of the archive throws kBadCount.
  if (size < kHeaderSize || size - kHeaderSize > static_cast<std::uint64_t>(ar.BytesLeft()))
    throw ArchiveError(ArchiveError::kBadCount);
  const std::uint32_t offset = U32At(head, 10);
  if (offset < kHeaderSize || offset > size) throw ArchiveError(ArchiveError::kGeneric);
  QByteArray block = head;
  block.append(ar.ReadView(size - kHeaderSize).toByteArray());
  // The checks above match Settle's own, so the answer of SetBlock is not needed here.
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
  // Only a 1-bit bitmap whose two table entries lie inside the block has this palette.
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

QImage CDib::ToImage() const {
  // The image is null when the last Settle failed or the block is empty.
  if (bit_count_ == 0) return QImage();
  // Qt's BMP reader decodes the whole block, headers included.
  return QImage::fromData(block_, "BMP");
}

bool CDib::DrawAt(CDC* dc, int x, int y) const {
  QPainter* painter = dc ? dc->Painter() : nullptr;
  const QImage image = painter ? ToImage() : QImage();
  if (image.isNull()) return false;
  // The point goes through the context's mapping; the pixels do not.
  const QPointF at = dc->LogicalToDevice().map(QPointF(x, y));
  painter->save();
  // The transform is dropped for the drawing, so the image is not scaled, and restore brings it
  // back afterwards.
  painter->resetTransform();
  // Source mode copies the pixels over what lies below instead of blending them with it.
  painter->setCompositionMode(QPainter::CompositionMode_Source);
  painter->drawImage(at.toPoint(), image);
  painter->restore();
  return true;
}

bool CDib::DrawStretched(CDC* dc, int x, int y, int width, int height) const {
  QPainter* painter = dc ? dc->Painter() : nullptr;
  const QImage image = painter ? ToImage() : QImage();
  if (image.isNull()) return false;
  painter->save();
  painter->setCompositionMode(QPainter::CompositionMode_Source);
  // Here the painter's transform stays, so the rectangle is in logical units and the image
  // stretches to fill it.
  painter->drawImage(QRectF(x, y, width, height), image);
  painter->restore();
  return true;
}

QImage CDib::CreateDeviceBitmap(CDC* dc, SIZE& size) {
  size = SIZE{};
  QImage bitmap;
  std::uint32_t first = 0, second = 0;
  // The palette is swapped for black and white only while the picture is decoded; the stored
  // colours are then put back.
  if (GetTwoColourPalette(first, second)) {
    // A 1-bit bitmap becomes a black and white picture whatever its two colours are.
    SetTwoColourPalette(0x000000u, 0xFFFFFFu);
    bitmap = ToImage();
    SetTwoColourPalette(first, second);
    if (!bitmap.isNull()) bitmap = bitmap.convertToFormat(QImage::Format_Mono);
  } else {
    bitmap = ToImage();
    const QImage* painted = PaintedImage(dc);
    // Without an image context the picture becomes RGB32.
    const QImage::Format format = painted ? painted->format() : QImage::Format_RGB32;
    if (!bitmap.isNull() && format != QImage::Format_Invalid)
      bitmap = bitmap.convertToFormat(format);
  }
  // size stays 0 x 0 for a bitmap that cannot be read.
  if (bitmap.isNull()) return QImage();
  size = SIZE{bitmap.width(), bitmap.height()};
  return bitmap;
}
