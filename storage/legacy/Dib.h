// A device-independent bitmap kept as one complete BMP file image in one block: the 14-byte file
// header, the 40-byte information header, the colour table and the pixel rows. It reads itself
// from a file or from the legacy archive and writes itself back unchanged, draws itself through
// a device context, and takes the picture a context paints into as a new bitmap. No header
// field is read before the block is known to hold both headers and the offset of the pixel rows
// lies inside it.
#pragma once

#include <QByteArray>
#include <cstdint>

#include "base/PertObject.h"
#include "base/WinTypes.h"

class CDC;
class QIODevice;
class QImage;

namespace legacy {
class CFrameworkArchive;
}

class CDib : public CObject {
 public:
  static constexpr int kFileHeaderSize = 14;
  static constexpr int kInfoHeaderSize = 40;
  static constexpr int kHeaderSize = kFileHeaderSize + kInfoHeaderSize;

  // The largest block a bitmap may take: a picture of 8,192 x 8,192 pixels of 32 bits.
  static constexpr std::uint32_t kMaxLength = 256u << 20;

  CDib() = default;
  // Takes the picture the context paints into (an image) as a bitmap of `bitCount` bits a pixel:
  // 1 (black and white), 4 (the sixteen standard colours), 8 (a table of at most 256 colours)
  // or 24; any other count takes the picture's own depth. The rows are stored uncompressed
  // whatever `compress` asks. A context that paints into no image leaves the bitmap empty
  // (length 0).
  CDib(CDC* dc, int bitCount, bool compress);

  // Reads the rest of the file as the block: false when it is shorter than both headers, does
  // not start with "BM" or names the pixel rows outside it. A failed read keeps what it read.
  bool Read(QIODevice& file);
  // Writes the block; false, after the message "Write error -- Possible disk full condition",
  // when the file takes fewer bytes.
  bool Write(QIODevice& file) const;
  // The bitmap as an object of the legacy archive: the whole BMP image in place. Reading takes
  // the image's length from its file header, after checking both headers fit in what is left.
  void Serialize(legacy::CFrameworkArchive& ar);
  // Takes the bytes as the block after the same checks as Read.
  bool SetBlock(const QByteArray& bytes);
  // Makes the block `length` bytes long: a new zero-filled block, or with `grow` the block kept
  // and resized (new bytes zero). A length past kMaxLength shows "Unable to allocate DIB
  // memory", empties the bitmap (length and bit count 0) and answers false.
  bool AllocateBlock(std::uint32_t length, bool grow);

  // Draws the whole bitmap at the point (logical units) one bitmap pixel a device pixel,
  // whatever the context's zoom; and stretched into the rectangle (logical units), copying over
  // what lies there. False without a bitmap the context can draw.
  bool DrawAt(CDC* dc, int x, int y) const;
  bool DrawStretched(CDC* dc, int x, int y, int width, int height) const;
  // The bitmap as a picture of the context's own kind (the format of the image it paints into;
  // black and white for a 1-bit bitmap, its two colours read as black and white), for drawing
  // into it and copying it; `size` gets its width and height. A null picture, size 0 x 0,
  // without a bitmap that can be read.
  QImage CreateDeviceBitmap(CDC* dc, SIZE& size);

  // Width and height from the information header; 0 x 0 without a block.
  void GetPixelSize(int& width, int& height) const;
  std::uint32_t GetByteLength() const { return length_; }
  int GetBitCount() const { return bit_count_; }
  bool IsLoaded() const { return !block_.isEmpty(); }
  void Clear();
  // The offset of the pixel rows in the block (0 without a block), and the block itself.
  std::uint32_t BitsOffset() const { return bits_offset_; }
  const QByteArray& Block() const { return block_; }
  // The two colour-table entries of a 1-bit bitmap (0x00RRGGBB as stored); false otherwise.
  bool GetTwoColourPalette(std::uint32_t& first, std::uint32_t& second) const;
  bool SetTwoColourPalette(std::uint32_t first, std::uint32_t second);

 private:
  // Checks the block and sets the offsets; false keeps the block with bit count 0.
  bool Settle();
  // The bitmap read as a picture; null when it cannot be.
  QImage ToImage() const;

  QByteArray block_;
  std::uint32_t length_ = 0;
  int bit_count_ = 0;
  std::uint32_t bits_offset_ = 0;
};
