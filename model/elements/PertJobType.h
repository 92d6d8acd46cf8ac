// A region description: a divider that closes a region of rows, drawing a line above its row
// across the diagram and the region's caption in the column at the diagram's left edge, over the
// rows from the divider above it down to its own.
#pragma once

#include "model/elements/PertWork.h"

class CPertJobType : public CPertWork {
 public:
  CPertJobType() : CPertJobType(nullptr) {}
  explicit CPertJobType(CPlanContext* document);
  // A new divider placed by the add tool; the rectangle stays empty until it is computed.
  CPertJobType(CPlanContext* document, POINT from, POINT to);
  ~CPertJobType() override = default;

  // The work part (CPertWork::CopyFrom) and the line-shown flag; the document, the kind and the
  // rectangles stay.
  void CopyFrom(const CPertJobType& other);

  // The caption's box in the region column: from the divider above (or the first row) down to
  // one unit above this divider's row line, as wide as the column when it is shown. A row
  // below 1 becomes 1 first.
  void CalcRect() override;
  // The divider line (when shown) and the caption, aligned as the column settings say;
  // FALSE only when the line's pen cannot be had.
  bool DrawElement(CDC* dc, const RECT& clip, int plain) override;

  using CPertWork::ReadJson;
  void WriteJson(JsonValue& object, JsonAllocator& allocator) const override;
  void ReadJson(const JsonValue& object) override;

  int is_addsplid = 1;  // the divider line is shown
};
