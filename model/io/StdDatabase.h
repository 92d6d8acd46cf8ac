// A standard quota database: a file of resource entries, each with a code, and a classification
// tree over their codes. A document keeps four (the resource, quantity and work dictionaries and
// the component library), loaded from the folders of its display settings. The file is a
// framework archive holding one body record (legacy::Serialize for CStdDatabase in
// LegacyRecords.h); loading is silent for a missing file, reports a damaged one once and keeps
// what was read before the damage. The maintenance operations (save, find, add, remove, build
// the tree) serve a database editor; no command of the program reaches them yet.
#pragma once

#include <QString>
#include <array>

#include "base/OwnerList.h"
#include "model/io/TreeItem.h"

class CPlanContext;
class CPertSource;

class CStdDatabase {
 public:
  explicit CStdDatabase(CPlanContext* owner = nullptr);
  CStdDatabase(const CStdDatabase&) = delete;
  CStdDatabase& operator=(const CStdDatabase&) = delete;
  ~CStdDatabase();

  // Reads the file at `path`; `path` becomes the argument whatever the file carries. A file
  // that cannot be opened leaves the database empty without a word; an error while reading
  // shows the failed-open report for the path once and keeps what was read before it.
  void Load(const QString& path);
  // Writes the database to `path` (which it keeps) through a temporary file and a rename, so a
  // failed save leaves an older file whole; a failure is reported. True when written.
  bool Save(const QString& path);

  // The number of the first tree item with the code, -1 when none.
  int FindNumberByCode(const QString& text) const;
  // Raises `number` to the largest item number of the tree.
  void GetMaxNumber(int& number) const;
  CPertSource* FindEntry(const QString& text) const;
  // Appends the entry unless one with its code is there (then false and the caller keeps it).
  bool AddEntry(std::unique_ptr<CPertSource>& entry);
  // Removes the first entry with the entry's code; false when none.
  bool RemoveEntry(const CPertSource& entry);
  // Appends the item unless one with its code and parent is there (then false).
  bool AddTreeItem(std::unique_ptr<CTreeItem>& item);
  // Removes the item with the item's number; false when none.
  bool RemoveTreeItem(const CTreeItem& item);
  CTreeItem* FindTreeItemByCode(const QString& text) const;
  // Adds a tree item for every prefix of the entry's code, cut at the level widths, that has
  // none yet; each new item's parent is the item of the prefix one level up, its number the one
  // after the largest of the tree. False when the tree holds the largest number there is, so
  // that the prefixes left over get no item.
  bool BuildTreeForItem(const CPertSource& entry);
  // The same for every entry; false when some entry's prefixes were left without an item.
  bool BuildTree();
  // The quota layout: four levels of 2, 2, 2, 3 and 2 characters, and its four roots.
  void SetQuotaLayout();
  void AddQuotaRoots();
  // The component layout: five levels of 2, 2, 2, 3 and 3 characters and its one root.
  void SetComponentLayout();

  CPlanContext* document = nullptr;
  OwnerList<CPertSource> entries;
  QString path;
  std::array<int, 5> level_widths{2, 2, 2, 5, 1};
  int level_count = 5;
  QString remark;
  OwnerList<CTreeItem> tree_items;

 private:
  void AppendRoot(int number, const char* code, const char* name, const char* description);
};
