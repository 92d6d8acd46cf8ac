// A picture annotation: a site photo or a sketch shown on the diagram, stretched into its
// rectangle. It keeps the PNG bytes it was read as, so that a plan saved again carries the very
// same picture; a picture loaded from another format is encoded as PNG once.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <unordered_set>

#include "model/elements/Annotation.h"

// What the pictures of one plan take of memory decoded, counted as pictures are read or added:
// the pixels of a picture that several annotations share (copies of one QImage) count once.
class PlanPictureMemory {
 public:
  // Starts with the pictures the document holds already (none without a document).
  explicit PlanPictureMemory(const CPlanContext* document = nullptr);

  // The bytes still free under CImageAnnotation::kMaxPlanPictureBytes.
  std::int64_t Left() const;
  // Counts the picture, unless its pixels were counted already.
  void Add(const QImage& image);

  int refused = 0;  // pictures left undecoded because the memory was used up

 private:
  std::int64_t used_ = 0;
  std::unordered_set<qint64> counted_;  // QImage::cacheKey of the pictures counted
};

class CImageAnnotation : public CAnnotation {
 public:
  // The largest picture a planner may place, in pixels.
  static constexpr std::int64_t kMaxPixels = 10'000'000;
  // What the decoder may allocate for one picture, in megabytes: enough for a picture of
  // kMaxPixels at 8 bytes a pixel (16 bits a channel), so no picture that may be placed is
  // refused, and no picture whose header lies about its size takes more.
  static constexpr int kDecodeLimitMegabytes =
      static_cast<int>((kMaxPixels * 8 + (std::int64_t{1} << 20) - 1) >> 20);
  // The most memory the pictures of one plan may take together, decoded: a dozen pictures of
  // the full ten million pixels fit. A picture beyond it is not decoded.
  static constexpr std::int64_t kMaxPlanPictureBytes = std::int64_t{512} << 20;

  // What loading a picture file came to.
  enum class LoadResult { kLoaded, kOpenFailed, kTooLarge, kUndecodable, kOverBudget };

  // No picture, loaded.
  CImageAnnotation(CPlanContext* document, const RECT& rectangle);
  // Loads a picture file and places it in the middle of `visible` (the area a view shows, in
  // diagram coordinates with the drawing origin; empty for no view), at most a quarter of that
  // area and eight tenths of its width and height. A file that cannot be opened, holds too many
  // pixels or would take the plan's pictures beyond their memory is reported to the planner and
  // leaves the annotation unloaded; `result` tells which.
  CImageAnnotation(CPlanContext* document, const QString& path, const RECT& visible,
                   LoadResult* result = nullptr);

  std::unique_ptr<CAnnotation> Clone() const override;
  void Draw(CDC* dc) override;
  void ToJson(JsonValue& object, JsonAllocator& allocator) const override;
  // Reads "file"; false when it holds no picture that can be decoded within the pixel limit
  // and the memory the document's pictures leave.
  bool FromJson(const JsonValue& object) override;
  // The same within `memory`, which counts the picture decoded; a picture refused for the
  // memory alone is counted in `memory.refused`.
  bool FromJson(const JsonValue& object, PlanPictureMemory& memory);

  // The picture as Base64 text of its PNG encoding in lines of 76 characters; its length, or
  // -1 when there is no picture or it cannot be encoded.
  int EncodePng(QByteArray& text) const;

  // Whether a picture of w × h pixels may be placed (computed in 64 bits).
  static bool PixelCountAllowed(std::int64_t width, std::int64_t height);
  // The rectangle of a picture of w × h pixels centred on a visible area of the diagram.
  static RECT PlaceInVisibleArea(int width, int height, const RECT& visible);

  QImage picture;           // null when none
  QByteArray png;           // the PNG bytes of the picture, empty until known
  std::uint8_t loaded = 1;  // 1 when the picture is usable

 private:
  LoadResult LoadFile(const QString& path, const RECT& visible);
  // EncodePng without the message: false when there is no picture or it cannot be encoded.
  bool PngText(QByteArray& text) const;
};

// Base64 (standard alphabet, "=" padding) broken into lines of 76 characters by CR LF. When the
// characters of the complete three-byte groups fill whole lines, a CR LF follows the last full
// line as well (before the final group, or at the very end).
QByteArray EncodeBase64Lines(const QByteArray& bytes);
// The bytes of Base64 text, whitespace skipped; false for any other character out of place.
bool DecodeBase64Text(const QByteArray& text, QByteArray& bytes);

// The insert-picture command: one picture annotation per file, each placed in `visible` as the
// constructor places it, the loaded ones appended to the plan's annotations. A file the decoder
// cannot read ends the insertion. Answers the number of annotations added.
int InsertPictureAnnotations(CPlanContext& doc, const QStringList& paths, const RECT& visible);
