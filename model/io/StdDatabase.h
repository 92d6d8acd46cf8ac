// A standard quota database (component library, resource, quantity or work dictionary).
#pragma once

#include <QString>

class CStdDatabase {
 public:
  explicit CStdDatabase(const QString& fileName) : file_name(fileName) {}
  QString file_name;
};
