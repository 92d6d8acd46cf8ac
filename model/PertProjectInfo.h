// Descriptive information of one plan: chart titles, people, passwords, cloud binding and the
// path used by autosave.
#pragma once

#include <QString>

class CPertProjectInfo {
 public:
  CPertProjectInfo() = default;
  QString file_path;  // project file path in the per-user data folder (autosave, recovery index)
};
