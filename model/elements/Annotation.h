// Base of the text and picture annotations that planners place on the diagram of the
// time-scaled forms. An annotation keeps its rectangle in diagram coordinates without the
// drawing origin, so that it stays with the diagram when the page around it changes; the view
// rectangle adds the origin, the device rectangle is the view rectangle in client pixels of the
// view the caller works in (its mapping).
#pragma once

#include <memory>

#include "base/Json.h"
#include "base/PertObject.h"
#include "base/WinTypes.h"
#include "model/elements/ClientMapping.h"

class CDC;
class CPlanContext;
class PlanPictureMemory;

// The eight anchor points of a box, clockwise from the left-top corner: 0 left-top, 1 middle of
// the top, 2 right-top, 3 middle of the right side, 4 right-bottom, 5 middle of the bottom,
// 6 left-bottom, 7 middle of the left side. Any other index gives (0, 0).
POINT GetAnchorPoint(int index, const RECT& rect);

// The anchor a leader towards (x, y) starts from: the smallest |dx × dy|, the first one on a tie.
// An anchor level with the point in x or y gives 0, so leaders tend to run straight across or
// straight down.
int FindNearestAnchor(const RECT& rect, int x, int y);

// The annotation types of the document file ("type").
enum class AnnotationType : int { kText = 0, kPicture = 1 };

class CAnnotation : public CObject {
 public:
  // The largest distance from the diagram's zero, in diagram units, that an annotation's
  // rectangle or leader offset read from a file may have: far beyond any diagram, and small
  // enough that the sums of drawing and tracking stay well inside 32 bits.
  static constexpr int kCoordinateLimit = 100'000'000;

  CAnnotation() = default;
  CAnnotation(CPlanContext* document, const RECT& rectangle) : rect(rectangle), doc(document) {}
  ~CAnnotation() override = default;

  // A new annotation like this one, on the same document; undo snapshots and the copying drag
  // of the annotation tracker keep such copies.
  virtual std::unique_ptr<CAnnotation> Clone() const = 0;
  // The end of the leader line in diagram coordinates with the origin; false when the
  // annotation has no leader.
  virtual bool GetLeaderEndPoint(POINT& end) const;
  // Draws the annotation in diagram coordinates with the origin. Drawing may grow the box to
  // the text it holds.
  virtual void Draw(CDC* dc) { (void)dc; }
  // The annotation's JSON object: the base writes "rect".
  virtual void ToJson(JsonValue& object, JsonAllocator& allocator) const;
  // Reads the object written by ToJson; false when the annotation cannot be made from it. Each
  // side of the rectangle is bounded to ±kCoordinateLimit.
  virtual bool FromJson(const JsonValue& object);

  // The rectangle with the drawing origin: the diagram's logical coordinates. The sums are made
  // in 64 bits and kept at the edges of the 32-bit range, as are those of SetViewRect and
  // FollowRowHeight.
  RECT GetViewRect() const;
  // The view rectangle in client pixels of a view (its mapping), normalised.
  RECT GetDeviceRect(const ClientMapping& view) const;
  // Places the annotation at a client rectangle of a view.
  void SetViewRect(const RECT& client, const ClientMapping& view);

  // Follows the rows when their height changes from `oldHeight` to `newHeight` (both above 0):
  // the annotation's row position y (its leader's end less `originY`, or its top) moves down by
  // RowFollowShift(y, oldHeight, newHeight).
  virtual void FollowRowHeight(int originY, int oldHeight, int newHeight);

  RECT rect{};              // diagram coordinates without the drawing origin
  CPlanContext* doc = nullptr;  // not owned
};

// A coordinate read from a file, bounded to ±CAnnotation::kCoordinateLimit.
int BoundedAnnotationCoordinate(int value);

// y × newHeight / oldHeight − y, the product rounded to the nearest unit (halves away from
// zero); 0 when `oldHeight` is 0 or below.
int RowFollowShift(int y, int oldHeight, int newHeight);

// The annotation of a document-file entry, made by its "type" (0 text, 1 picture) and read by
// its own reader; null for an entry of another type or one its reader refuses. A picture is
// decoded within `memory` when given, else within what the document's pictures leave.
std::unique_ptr<CAnnotation> AnnotationFromJson(CPlanContext* doc, const JsonValue& object,
                                                PlanPictureMemory* memory = nullptr);
