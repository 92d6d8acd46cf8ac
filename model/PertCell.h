// Base of every element placed on the diagram and stored as its own JSON object.
#pragma once

#include "model/Json.h"
#include "model/PertObject.h"
#include "model/WinTypes.h"

class CPertDoc;

class CPertCell : public CObject {
 public:
  CPertCell() = default;
  explicit CPertCell(CPertDoc* document) : doc(document) {}
  CPertCell(CPertDoc* document, POINT topLeft, POINT bottomRight);
  CPertCell(const CPertCell& other) = default;
  // Copies kind, rectangle and drag rectangle; the document stays.
  CPertCell& operator=(const CPertCell& other);
  ~CPertCell() override = default;

  virtual void WriteJson(JsonValue& object, JsonAllocator& allocator) const;
  virtual void ReadJson(const JsonValue& object);

  CPertDoc* doc = nullptr;  // the owning document
  int job_type = 0;         // kind of element
  RECT position{};          // place on the diagram, diagram units
  RECT drag_rect{};         // outline drawn while the element is dragged
};
