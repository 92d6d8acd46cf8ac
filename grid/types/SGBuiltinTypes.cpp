#include "grid/types/SGArrowType.h"
#include "grid/types/SGCheckBoxType.h"
#include "grid/types/SGDropListType.h"

CSGDropListType::CSGDropListType() = default;

// Check boxes and arrows are not edited as text; a check box's cell never overflows.
CSGCheckBoxType::CSGCheckBoxType() {
  editable_ = 0;
  overflow_ = 0;
}

CSGArrowType::CSGArrowType() { editable_ = 0; }
