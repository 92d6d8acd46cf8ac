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
};
