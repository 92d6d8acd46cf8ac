#include "model/elements/ImageAnnotation.h"

#include "model/elements/TextAnnotation.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "base/ShellServices.h"
#include "model/ModelTexts.h"
#include "model/elements/PlanContext.h"

namespace {

// The picture's size as its header gives it, read without decoding the pixels; an invalid size
// when the bytes hold no picture the readers know. `pixels` is the pixel format the header
// announces, Format_Invalid when it announces none.
QSize HeaderSize(const QByteArray& bytes, QByteArray* format = nullptr,
                 QImage::Format* pixels = nullptr) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (format) *format = reader.format().toLower();
  if (pixels) *pixels = reader.imageFormat();
  return size;
}

// Bytes a pixel of the format takes decoded; 4 where the header announces no format (the
// decoders then give 32-bit pixels; the decoded picture is measured again anyway).
std::int64_t BytesPerPixel(QImage::Format format) {
  if (format == QImage::Format_Invalid) return 4;
  const int bits = static_cast<int>(QImage::toPixelFormat(format).bitsPerPixel());
  return std::max(1, (bits + 7) / 8);
}

// The decoders' allocation limit for one decoding, put back afterwards. The limit is one for
// the whole program, so it holds for the readers a decoder runs itself as well (the PNG inside
// an icon file).
class DecodeAllocationLimit {
 public:
  explicit DecodeAllocationLimit(int megabytes) : previous_(QImageReader::allocationLimit()) {
    QImageReader::setAllocationLimit(megabytes);
  }
  ~DecodeAllocationLimit() { QImageReader::setAllocationLimit(previous_); }
  DecodeAllocationLimit(const DecodeAllocationLimit&) = delete;
  DecodeAllocationLimit& operator=(const DecodeAllocationLimit&) = delete;

 private:
  int previous_;
};

// Decodes the bytes under the decoders' allocation limit; a null image when they do not decode.
QImage Decode(const QByteArray& bytes) {
  const DecodeAllocationLimit limit(CImageAnnotation::kDecodeLimitMegabytes);
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return reader.read();
}

// What decoding picture bytes came to.
enum class Decoding { kDecoded, kUndecodable, kTooLarge, kOverBudget };

// Decodes picture bytes within the pixel limit and `budget` bytes of memory. Both are checked
// on the header before a single pixel is decoded, and again on what the decoder produced: a
// header may tell a smaller size than the pixels behind it (an icon file's directory does not
// bind the picture it holds), and the decoders' allocation limit keeps such a picture from
// taking more than one picture of the largest size. `size` is the size found (the one found
// too large), `format` the reader's name of the format.
Decoding DecodePicture(const QByteArray& bytes, std::int64_t budget, QImage& image, QSize& size,
                       QByteArray& format) {
  QImage::Format pixels = QImage::Format_Invalid;
  size = HeaderSize(bytes, &format, &pixels);
  if (!size.isValid() || size.isEmpty()) return Decoding::kUndecodable;
  if (!CImageAnnotation::PixelCountAllowed(size.width(), size.height())) return Decoding::kTooLarge;
  if (std::int64_t{size.width()} * size.height() * BytesPerPixel(pixels) > budget)
    return Decoding::kOverBudget;
  QImage decoded = Decode(bytes);
  if (decoded.isNull()) return Decoding::kUndecodable;
  size = decoded.size();
  if (!CImageAnnotation::PixelCountAllowed(size.width(), size.height())) return Decoding::kTooLarge;
  if (decoded.sizeInBytes() > budget) return Decoding::kOverBudget;
  image = std::move(decoded);
  return Decoding::kDecoded;
}

bool ReadWholeFile(const QString& path, QByteArray& bytes, int& error) {
  std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
  if (!file) {
    error = errno;
    return false;
  }
  char chunk[1 << 16];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    bytes.append(chunk, static_cast<qsizetype>(n));
  error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  return error == 0;
}

}  // namespace

CImageAnnotation::CImageAnnotation(CPlanContext* document, const RECT& rectangle)
    : CAnnotation(document, rectangle) {}

CImageAnnotation::CImageAnnotation(CPlanContext* document, const QString& path, const RECT& visible,
                                   LoadResult* result)
    : CAnnotation(document, RECT{}), loaded(0) {
  const LoadResult outcome = LoadFile(path, visible);
  if (result) *result = outcome;
}

CImageAnnotation::LoadResult CImageAnnotation::LoadFile(const QString& path, const RECT& visible) {
  CPlanContext* document = doc;
  QByteArray bytes;
  int error = 0;
  if (!ReadWholeFile(path, bytes, error)) {
    AfxMessageBox(QString::fromUtf8(kPictureOpenFailedText).arg(path).arg(error));
    return LoadResult::kOpenFailed;
  }
  // The pixel count and the memory come from the header first: a picture too large to place
  // is refused before a single pixel of it is decoded.
  QByteArray format;
  QSize size;
  const std::int64_t budget = PlanPictureMemory(document).Left();
  switch (DecodePicture(bytes, budget, picture, size, format)) {
    case Decoding::kDecoded:
      break;
    case Decoding::kUndecodable:
      return LoadResult::kUndecodable;
    case Decoding::kTooLarge: {
      // The largest size of the same shape that may be placed, in floating point: a narrow
      // picture would make the integer width 0.
      const double w = size.width();
      const double h = size.height();
      const double s = std::sqrt(static_cast<double>(kMaxPixels) / (w * h));
      const double width = w * s;
      AfxMessageBox(QString::fromUtf8(kPictureTooLargeText)
                        .arg(path)
                        .arg(static_cast<qint64>(width))
                        .arg(static_cast<qint64>(static_cast<double>(kMaxPixels) / width)));
      return LoadResult::kTooLarge;
    }
    case Decoding::kOverBudget:
      AfxMessageBox(QString::fromUtf8(kPictureOverBudgetText)
                        .arg(path)
                        .arg(static_cast<qint64>(kMaxPlanPictureBytes >> 20)));
      return LoadResult::kOverBudget;
  }
  if (format == "png") png = bytes;
  loaded = 1;

  RECT placed = PlaceInVisibleArea(picture.width(), picture.height(), visible);
  const POINT o = document ? document->page.draw_origin : POINT{};
  rect = RECT{placed.left - o.x, placed.top - o.y, placed.right - o.x, placed.bottom - o.y};
  return LoadResult::kLoaded;
}

bool CImageAnnotation::PixelCountAllowed(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return false;
  // Both sides are at most 2^31, so the product fits 64 bits.
  return width * height <= kMaxPixels;
}

RECT CImageAnnotation::PlaceInVisibleArea(int width, int height, const RECT& visible) {
  const double cw = static_cast<double>(visible.right) - visible.left;
  const double ch = static_cast<double>(visible.bottom) - visible.top;
  double w = width;
  double h = height;
  if (cw > 0 && ch > 0) {
    const double quarter = cw * ch / 4;
    if (w * h > quarter) {
      const double s = std::sqrt(quarter / (w * h));
      w *= s;
      h *= s;
    }
    if (w > 0.8 * cw) {
      h = h * (0.8 * cw) / w;
      w = 0.8 * cw;
    }
    if (h > 0.8 * ch) {
      w = w * (0.8 * ch) / h;
      h = 0.8 * ch;
    }
  }
  const int iw = static_cast<int>(w);
  const int ih = static_cast<int>(h);
  const int cx = static_cast<int>((static_cast<std::int64_t>(visible.left) + visible.right) / 2);
  const int cy = static_cast<int>((static_cast<std::int64_t>(visible.top) + visible.bottom) / 2);
  if (cw <= 0 || ch <= 0)
    return RECT{visible.left, visible.top, visible.left + iw, visible.top + ih};
  return RECT{cx - iw / 2, cy - ih / 2, cx - iw / 2 + iw, cy - ih / 2 + ih};
}

std::unique_ptr<CAnnotation> CImageAnnotation::Clone() const {
  auto copy = std::make_unique<CImageAnnotation>(doc, rect);
  copy->loaded = loaded;
  if (loaded) {
    copy->picture = picture;
    copy->png = png;
  }
  return copy;
}

bool CImageAnnotation::PngText(QByteArray& text) const {
  text.clear();
  QByteArray bytes = png;
  if (bytes.isEmpty()) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (picture.isNull() || !writer.write(picture)) return false;
  }
  text = EncodeBase64Lines(bytes);
  return true;
}

int CImageAnnotation::EncodePng(QByteArray& text) const {
  if (!PngText(text)) {
    AfxMessageBox(QString::fromUtf8(kPictureEncodeFailedText));
    return -1;
  }
  return static_cast<int>(text.size());
}

void CImageAnnotation::ToJson(JsonValue& object, JsonAllocator& a) const {
  CAnnotation::ToJson(object, a);
  object.AddMember("type", static_cast<int>(AnnotationType::kPicture), a);
  QByteArray text;
  if (picture.isNull() && png.isEmpty()) {
    // No picture to lose: still a valid text, after the message.
    if (EncodePng(text) < 0) text.clear();
  } else if (!PngText(text)) {
    // A picture that is there but cannot be encoded (no memory for it) would be lost from the
    // text: the text is not made at all.
    throw std::bad_alloc();
  }
  // Copied into the allocator's memory here, where a failed allocation is seen: the text of a
  // large picture is the one large allocation of the value.
  const auto length = static_cast<rapidjson::SizeType>(text.size());
  char* copy = static_cast<char*>(a.Malloc(std::size_t{length} + 1));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, text.constData(), length);
  copy[length] = '\0';
  object.AddMember("file", JsonValue(rapidjson::StringRef(copy, length)), a);
}

bool CImageAnnotation::FromJson(const JsonValue& object) {
  PlanPictureMemory memory(doc);
  return FromJson(object, memory);
}

bool CImageAnnotation::FromJson(const JsonValue& object, PlanPictureMemory& memory) {
  CAnnotation::FromJson(object);
  const JsonValue* file = JsonFindMember(object, "file");
  if (!file || !file->IsString() || file->GetStringLength() == 0) return false;
  QByteArray bytes;
  if (!DecodeBase64Text(QByteArray::fromRawData(file->GetString(),
                                                static_cast<qsizetype>(file->GetStringLength())),
                        bytes))
    return false;
  QByteArray format;
  QSize size;
  QImage decoded;
  const Decoding outcome = DecodePicture(bytes, memory.Left(), decoded, size, format);
  if (outcome == Decoding::kOverBudget) ++memory.refused;
  if (outcome != Decoding::kDecoded) return false;
  picture = std::move(decoded);
  png = format == "png" ? bytes : QByteArray();
  memory.Add(picture);
  return true;
}

PlanPictureMemory::PlanPictureMemory(const CPlanContext* document) {
  if (!document) return;
  for (const CAnnotation* annotation : document->annotations)
    if (const auto* picture = dynamic_cast<const CImageAnnotation*>(annotation))
      Add(picture->picture);
}

std::int64_t PlanPictureMemory::Left() const {
  return CImageAnnotation::kMaxPlanPictureBytes - used_;
}

void PlanPictureMemory::Add(const QImage& image) {
  if (image.isNull() || !counted_.insert(image.cacheKey()).second) return;
  used_ += image.sizeInBytes();
}

QByteArray EncodeBase64Lines(const QByteArray& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  constexpr int kGroupsPerLine = 76 / 4;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype groups = bytes.size() / 3;
  QByteArray out;
  out.reserve(bytes.size() / 3 * 4 + bytes.size() / 57 * 2 + 8);
  for (qsizetype g = 0; g < groups; ++g) {
    const unsigned v = (unsigned{in[3 * g]} << 16) | (unsigned{in[3 * g + 1]} << 8) | in[3 * g + 2];
    out.append(kAlphabet[(v >> 18) & 63]);
    out.append(kAlphabet[(v >> 12) & 63]);
    out.append(kAlphabet[(v >> 6) & 63]);
    out.append(kAlphabet[v & 63]);
    if ((g + 1) % kGroupsPerLine == 0) out.append("\r\n");
  }
  const qsizetype rest = bytes.size() - groups * 3;
  if (rest > 0) {
    const unsigned b0 = in[3 * groups];
    const unsigned b1 = rest > 1 ? in[3 * groups + 1] : 0;
    const unsigned v = (b0 << 16) | (b1 << 8);
    out.append(kAlphabet[(v >> 18) & 63]);
    out.append(kAlphabet[(v >> 12) & 63]);
    out.append(rest > 1 ? kAlphabet[(v >> 6) & 63] : '=');
    out.append('=');
  }
  return out;
}

bool DecodeBase64Text(const QByteArray& text, QByteArray& bytes) {
  QByteArray compact;
  compact.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v')
      compact.append(c);
  auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return false;
  bytes = std::move(*decoded);
  return true;
}

int InsertPictureAnnotations(CPlanContext& doc, const QStringList& paths, const RECT& visible) {
  int added = 0;
  for (const QString& path : paths) {
    CImageAnnotation::LoadResult result;
    auto annotation = std::make_unique<CImageAnnotation>(&doc, path, visible, &result);
    if (result == CImageAnnotation::LoadResult::kUndecodable) break;
    if (result != CImageAnnotation::LoadResult::kLoaded) continue;
    doc.annotations.push_back(std::move(annotation));
    ++added;
  }
  return added;
}

std::unique_ptr<CAnnotation> AnnotationFromJson(CPlanContext* doc, const JsonValue& object,
                                                PlanPictureMemory* memory) {
  if (!object.IsObject()) return nullptr;
  const JsonValue* type = JsonFindMember(object, "type");
  if (!type || !type->IsNumber()) return nullptr;
  std::unique_ptr<CAnnotation> made;
  switch (static_cast<AnnotationType>(JsonNumberToInt32(*type))) {
    case AnnotationType::kText:
      made = std::make_unique<CTextAnnotation>(doc, RECT{});
      break;
    case AnnotationType::kPicture: {
      auto picture = std::make_unique<CImageAnnotation>(doc, RECT{});
      if (!(memory ? picture->FromJson(object, *memory) : picture->FromJson(object)))
        return nullptr;
      return picture;
    }
    default:
      return nullptr;
  }
  if (!made->FromJson(object)) return nullptr;
  return made;
}
