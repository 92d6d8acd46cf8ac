// Base of the text and picture annotations placed on the diagram.
#pragma once

#include <memory>

#include "base/PertObject.h"

class CAnnotation : public CObject {
 public:
  CAnnotation() = default;
  ~CAnnotation() override = default;

  // A new annotation like this one, on the same document; undo snapshots and the copying drag
  // of the annotation tracker keep such copies.
  virtual std::unique_ptr<CAnnotation> Clone() const = 0;

  // Follows the rows when their height changes from `oldHeight` to `newHeight` (both above 0):
  // the annotation's row position y (its leader's end less `originY`, or its top) moves down by
  // RowFollowShift(y, oldHeight, newHeight). Annotations without geometry stay.
  virtual void FollowRowHeight(int originY, int oldHeight, int newHeight) {
    (void)originY, (void)oldHeight, (void)newHeight;
  }
};

// y × newHeight / oldHeight − y, the product rounded to the nearest unit (halves away from
// zero); 0 when `oldHeight` is 0 or below.
int RowFollowShift(int y, int oldHeight, int newHeight);
