// A device-independent bitmap kept as one complete BMP file image in one block: the 14-byte file
// header, the 40-byte information header, the colour table and the pixel rows. It reads itself
// from a file or from the legacy archive and writes itself back unchanged. No header field is
// read before the block is known to hold both headers and the offset of the pixel rows lies
// inside it.
#pragma once

#include <QByteArray>
#include <cstdint>

#include "base/PertObject.h"

class QIODevice;

namespace legacy {
class CFrameworkArchive;
}

class CDib : public CObject {
 public:
  static constexpr int kFileHeaderSize = 14;
  static constexpr int kInfoHeaderSize = 40;
  static constexpr int kHeaderSize = kFileHeaderSize + kInfoHeaderSize;

  CDib() = default;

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

  QByteArray block_;
  std::uint32_t length_ = 0;
  int bit_count_ = 0;
  std::uint32_t bits_offset_ = 0;
};
