// The title block cell of a document.
#pragma once

#include "base/WinTypes.h"
#include "model/elements/PertCell.h"

class CDC;

class CPertTitle : public CPertCell {
 public:
  CPertTitle() = default;
  explicit CPertTitle(CPlanContext* document) : CPertCell(document) {}
  ~CPertTitle() override = default;

  // The page frame and the title band. `within`, where given, is the part of the page a band of
  // a shared pass draws: the titles are left out where they set no pixel in it.
  void Draw(CDC* dc, const RECT* within = nullptr);
};
