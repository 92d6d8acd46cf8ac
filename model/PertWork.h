// Base of every element that occupies a row of the network and carries times:
// works, groups and region dividers.
#pragma once

#include <QString>

#include "model/PertCell.h"

class CPertGroup;
class CPertGroupShow;

class CPertWork : public CPertCell {
 public:
  CPertWork() = default;
  explicit CPertWork(CPertDoc* document) : CPertCell(document) {}
  ~CPertWork() override = default;

  int id = 0;
  int group_id = -1;
  QString work_code;
  QString name;
  QString forign_name;
  int pert_predot = 0;   // index of the start node
  int pert_postdot = 0;  // index of the end node
  int pert_row = 0;      // 1-based row, 0 = not placed yet
  LOGFONTW font{};       // own font

  CPertGroup* group = nullptr;            // not owned
  CPertGroupShow* group_show = nullptr;   // not owned
};
