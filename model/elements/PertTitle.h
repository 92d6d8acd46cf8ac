// The title block cell of a document.
#pragma once

#include "model/elements/PertCell.h"

class CDC;

class CPertTitle : public CPertCell {
 public:
  CPertTitle() = default;
  explicit CPertTitle(CPlanContext* document) : CPertCell(document) {}
  ~CPertTitle() override = default;

  // The page frame and the title band.
  void Draw(CDC* dc);
};
