// A region description: a divider row with a caption across the diagram.
#pragma once

#include "model/elements/PertWork.h"

class CPertJobType : public CPertWork {
 public:
  CPertJobType() : CPertJobType(nullptr) {}
  explicit CPertJobType(CPertDoc* document);
  ~CPertJobType() override = default;

  // The work part (CPertWork::CopyFrom) and the line-shown flag; the document, the kind and the
  // rectangles stay.
  void CopyFrom(const CPertJobType& other);

  using CPertWork::ReadJson;
  void WriteJson(JsonValue& object, JsonAllocator& allocator) const override;
  void ReadJson(const JsonValue& object) override;

  int is_addsplid = 1;  // the divider line is shown
};
