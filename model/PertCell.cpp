/*
 * Builds a diagram element from its top-left and bottom-right points. Assignment leaves doc
 * untouched, and the JSON hooks write and read nothing.
 */
#include "model/PertCell.h"

CPertCell::CPertCell(CPertDoc* document, POINT topLeft, POINT bottomRight) : doc(document) {
  position = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

CPertCell& CPertCell::operator=(const CPertCell& other) {
  if (this != &other) {
    job_type = other.job_type;
    position = other.position;
    drag_rect = other.drag_rect;
  }
  return *this;
}

void CPertCell::WriteJson(JsonValue&, JsonAllocator&) const {}

void CPertCell::ReadJson(const JsonValue&) {}
