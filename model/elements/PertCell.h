// Base of every element that is placed on the diagram and stored as its own JSON object.
#pragma once

#include "base/Json.h"
#include "base/JsonWriter.h"
#include "base/PertObject.h"
#include "base/WinTypes.h"

class CPlanContext;

class CPertCell : public CObject {
 public:
  CPertCell() = default;
  explicit CPertCell(CPlanContext* document) : doc(document) {}
  // The two points become the rectangle's top-left and bottom-right corners.
  CPertCell(CPlanContext* document, POINT topLeft, POINT bottomRight);
  CPertCell(const CPertCell& other) = default;
  // Copies kind, rectangle and drag rectangle; the document stays.
  CPertCell& operator=(const CPertCell& other);
  ~CPertCell() override = default;

  // Factory of the serial-class registry: a cell without a document.
  static std::unique_ptr<CObject> CreateObject();

  // Recomputes the rectangle from the model; a plain cell has nothing to compute.
  virtual void CalcRect() {}
  // Kept for the subclasses that answer it; every element answers TRUE.
  virtual bool IsCellValid() const { return true; }
  // Adds "position" (the rectangle) to a JSON object.
  virtual void WriteJson(JsonValue& object, JsonAllocator& allocator) const;
  // Writes the same member into the object `out` has open.
  void WriteJsonMembers(JsonWriter& out) const;
  // Reads "position" into the rectangle.
  virtual void ReadJson(const JsonValue& object);

  // The band in which a point or rectangle hits the element's line: the rectangle widened by 10
  // units on both sides, 10 units tall around its middle. The rectangle counts at least one
  // unit long and high; an empty one (no length and no height, as an invisible work has) has
  // no band and answers false.
  bool LineBand(RECT& band) const;
  // Whether the line band meets the rectangle or, with `contain`, lies wholly inside it. The
  // rectangle is normalised first and counts at least one unit wide and high.
  bool HitsRect(const RECT& rect, bool contain) const;

  CPlanContext* doc = nullptr;  // the owning document; null until a loader sets it
  int job_type = 0;         // kind of element, a WorkKind ("job_type" for works)
  RECT position{};          // place on the diagram in diagram units
  RECT drag_rect{};         // outline drawn while the element is dragged
};
