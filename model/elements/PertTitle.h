// The title block cell of a document.
#pragma once

#include "model/elements/PertCell.h"

class CPertTitle : public CPertCell {
 public:
  CPertTitle() = default;
  explicit CPertTitle(CPertDoc* document) : CPertCell(document) {}
  ~CPertTitle() override = default;
};
