#include "automation/PngFile.h"

#include <zlib.h>

#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/SweepCrew.h"

namespace pngfile {
namespace {

// Rows compressed as one strip: enough to keep the strips' joins (a few bytes each) and their
// start-up negligible, few enough that a large picture gives every thread several strips.
constexpr int kStripRows = 128;
// The fastest level: on a diagram the filtered rows are mostly runs of zeros, which every level
// packs alike; the higher ones spend their time on the texts for a few per cent of the file.
constexpr int kLevel = 1;
// The "Up" filter: each byte less the byte above it. The background, the ruler's columns and
// the rest-day shades repeat from row to row and become zeros.
constexpr unsigned char kFilterUp = 2;

struct Strip {
  QByteArray deflated;  // raw deflate data, ending on a byte boundary (the last strip: finished)
  uLong adler = 1;      // of the strip's filtered rows
  uLong length = 0;     // the filtered rows' length
  bool failed = false;
};

// The row `y` of the image, "Up"-filtered against the row above it (zeros above the first), as
// red, green, blue bytes after the filter byte. A row the same as the one above (the empty
// stretches of a diagram) is all zeros at once.
void FilteredRow(const QImage& image, int width, int y, unsigned char* out) {
  const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
  const QRgb* above = y > 0 ? reinterpret_cast<const QRgb*>(image.constScanLine(y - 1)) : nullptr;
  out[0] = kFilterUp;
  unsigned char* bytes = out + 1;
  if (above && std::memcmp(row, above, sizeof(QRgb) * static_cast<size_t>(width)) == 0) {
    std::memset(bytes, 0, 3 * static_cast<size_t>(width));
    return;
  }
  for (int x = 0; x < width; ++x) {
    const QRgb up = above ? above[x] : 0;
    bytes[3 * x] = static_cast<unsigned char>(qRed(row[x]) - qRed(up));
    bytes[3 * x + 1] = static_cast<unsigned char>(qGreen(row[x]) - qGreen(up));
    bytes[3 * x + 2] = static_cast<unsigned char>(qBlue(row[x]) - qBlue(up));
  }
}

// Rows first..last-1 filtered and compressed as a piece of one stream.
void CompressStrip(const QImage& image, int first, int last, bool final, Strip& strip) {
  const int width = image.width();
  std::vector<unsigned char> filtered(3 * static_cast<size_t>(width) + 1);
  z_stream z{};
  if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    strip.failed = true;
    return;
  }
  constexpr size_t kOut = 1 << 16;
  unsigned char out[kOut];
  const auto pump = [&](int flush) {
    do {
      z.next_out = out;
      z.avail_out = kOut;
      if (deflate(&z, flush) == Z_STREAM_ERROR) strip.failed = true;
      strip.deflated.append(reinterpret_cast<const char*>(out),
                            static_cast<qsizetype>(kOut - z.avail_out));
    } while (z.avail_out == 0);
  };
  for (int y = first; y < last && !strip.failed; ++y) {
    FilteredRow(image, width, y, filtered.data());
    strip.adler = adler32(strip.adler, filtered.data(), static_cast<uInt>(filtered.size()));
    strip.length += static_cast<uLong>(filtered.size());
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(filtered.size());
    pump(Z_NO_FLUSH);
  }
  // A strip that is not the last ends on a byte boundary, so that the next one follows it.
  pump(final ? Z_FINISH : Z_SYNC_FLUSH);
  deflateEnd(&z);
}

void AppendChunk(QByteArray& file, const char* type, const QByteArray& data) {
  char length[4];
  qToBigEndian<quint32>(static_cast<quint32>(data.size()), length);
  file.append(length, 4);
  const qsizetype start = file.size();
  file.append(type, 4);
  file.append(data);
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(file.constData() + start),
                          static_cast<uInt>(file.size() - start));
  char sum[4];
  qToBigEndian<quint32>(static_cast<quint32>(crc), sum);
  file.append(sum, 4);
}

}  // namespace

QByteArray Encode(const QImage& source) {
  if (source.isNull()) return {};
  const QImage image =
      source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
          ? source
          : source.convertToFormat(QImage::Format_RGB32);
  const int height = image.height();
  const int count = (height + kStripRows - 1) / kStripRows;
  std::vector<Strip> strips(static_cast<size_t>(count));
  sweep::Run(count, [&](int k) {
    const int first = k * kStripRows;
    CompressStrip(image, first, std::min(height, first + kStripRows), k == count - 1,
                  strips[static_cast<size_t>(k)]);
  });

  QByteArray stream("\x78\x01", 2);  // a deflate stream, 32 KB window, fastest level
  uLong adler = 1;
  for (const Strip& strip : strips) {
    if (strip.failed) return {};
    stream.append(strip.deflated);
    adler = adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.length));
  }
  char sum[4];
  qToBigEndian<quint32>(static_cast<quint32>(adler), sum);
  stream.append(sum, 4);

  QByteArray header(13, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(image.width()), header.data());
  qToBigEndian<quint32>(static_cast<quint32>(height), header.data() + 4);
  header[8] = 8;  // bits a channel
  header[9] = 2;  // red, green, blue
  QByteArray file("\x89PNG\r\n\x1a\n", 8);
  AppendChunk(file, "IHDR", header);
  // The stream in chunks of a size every reader takes.
  constexpr qsizetype kChunk = 1 << 24;
  for (qsizetype at = 0; at < stream.size(); at += kChunk)
    AppendChunk(file, "IDAT", stream.mid(at, kChunk));
  AppendChunk(file, "IEND", QByteArray());
  return file;
}

}  // namespace pngfile
