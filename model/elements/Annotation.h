// Base of the text and picture annotations placed on the diagram.
#pragma once

#include "base/PertObject.h"

class CAnnotation : public CObject {
 public:
  CAnnotation() = default;
  ~CAnnotation() override = default;
};
