// Resource lines and cost accounts.
#pragma once

#include <QString>

#include "model/PertObject.h"

// Shared fields of resource entries; kind starts at 0 and the strings start empty.
class CPertSource : public CObject {
 public:
  CPertSource() = default;
  ~CPertSource() override = default;
  int kind = 0;
  QString code;
  QString name;
  QString unit;
};

class CSrcAccount : public CPertSource {
 public:
  CSrcAccount() = default;
  // The base is default-built first, so kind stays 0 while code, name and unit take the given
  // values.
  CSrcAccount(const QString& accountCode, const QString& accountName, const QString& accountUnit) {
    code = accountCode;
    name = accountName;
    unit = accountUnit;
  }
};
