// One class of the classification tree of a standard quota database: the code prefix a class
// of entries shares, its name and description, its number and the number of its parent (0 for
// a root). The tree is stored with the database; the kind, the spare value and the mark are
// kept in memory only.
#pragma once

#include <QString>
#include <cstdint>

#include "base/PertObject.h"

class CTreeItem : public CObject {
 public:
  CTreeItem() = default;
  CTreeItem(const CTreeItem&) = delete;
  // Copies the stored fields: flag, number, parent, code, name and description.
  CTreeItem& operator=(const CTreeItem& other);

  int kind = 0;                      // resource kind of the entry the item was made for; not stored
  int flag = 1;                      // 1 in every item this program makes
  int value = 0;                     // 0 in the class roots
  int number = 0;                    // unique in the tree
  int parent = 0;                    // number of the parent item, 0 for a root
  int spare = 0;                     // not stored
  QString code;                      // the code prefix of the class
  QString name;                      // the class's name
  QString description;               // its description
  std::uint32_t mark = 0xFFFF0000u;  // not stored
};
