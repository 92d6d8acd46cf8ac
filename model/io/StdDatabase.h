// A standard quota database (component library, resource, quantity or work dictionary).
#pragma once

#include <QString>

class CStdDatabase {
 public:
  explicit CStdDatabase(const QString& fileName) : file_name(fileName) {}
  // Loads the database from a file; a missing file leaves it empty.
  bool Load(const QString& path);
  QString file_name;
};
