// Settings of one resource curve.
#pragma once

#include "base/PertObject.h"

class CSrcGraph : public CObject {
 public:
  CSrcGraph() = default;
  ~CSrcGraph() override = default;
};
