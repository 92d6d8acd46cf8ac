// A display group: a translucent area with a frame around a set of works.
#pragma once

#include <QString>
#include <vector>

#include "model/PertCell.h"

class CPertWork;

class CPertGroupShow : public CPertCell {
 public:
  CPertGroupShow(CPertDoc* document, const QString& groupName);
  ~CPertGroupShow() override = default;

  CPertDoc* owner = nullptr;
  std::vector<CPertWork*> works;
  LOGPEN pen{PS_SOLID, POINT{1, 1}, 0};
  COLORREF font_color = 0xFF0000;
  QString name;
};
