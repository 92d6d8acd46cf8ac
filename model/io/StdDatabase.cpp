// The standard quota database: its load, its save and the maintenance of its entries and its
// classification tree. The body record itself is read and written by the legacy records
// (LegacyRecords.cpp); this file owns the files and the reports.
#include "model/io/StdDatabase.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <limits>

#include "base/ShellServices.h"
#include "model/ModelTexts.h"
#include "model/io/LegacyRecords.h"
#include "model/resources/PertSource.h"

using legacy::ArchiveError;
using legacy::CFrameworkArchive;

CStdDatabase::CStdDatabase(CPlanContext* owner) : document(owner) {}

CStdDatabase::~CStdDatabase() = default;

void CStdDatabase::Load(const QString& file) {
  path = file;
  entries.clear();
  tree_items.clear();
  QFile in(file);
  // A database the user never installed is no fault: the document opens without it.
  if (!in.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = in.readAll();
  in.close();
  legacy::RecordContext context{document};
  CFrameworkArchive ar(QByteArrayView(bytes), &legacy::ModelClasses());
  ar.user = &context;
  try {
    legacy::Serialize(*this, ar);
  } catch (const ArchiveError&) {
    AfxMessageBox(QString::fromUtf8(kDocumentOpenFailedText).arg(file), win::MB_ICONERROR);
  } catch (const std::bad_alloc&) {
    AfxMessageBox(QString::fromUtf8(kDocumentOpenFailedText).arg(file), win::MB_ICONERROR);
  }
  path = file;
}

bool CStdDatabase::Save(const QString& file) {
  path = file;
  QByteArray bytes;
  {
    legacy::RecordContext context{document};
    CFrameworkArchive ar(&bytes, &legacy::ModelClasses());
    ar.user = &context;
    legacy::Serialize(*this, ar);
  }
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    AfxMessageBox(QString::fromUtf8(kInvalidFileNameText).arg(file), win::MB_ICONERROR);
    return false;
  }
  if (out.write(bytes) != bytes.size() || !out.commit()) {
    AfxMessageBox(QString::fromUtf8(kDocumentSaveFailedText).arg(file), win::MB_ICONERROR);
    return false;
  }
  return true;
}

int CStdDatabase::FindNumberByCode(const QString& text) const {
  const CTreeItem* item = FindTreeItemByCode(text);
  return item ? item->number : -1;
}

void CStdDatabase::GetMaxNumber(int& number) const {
  for (const CTreeItem* item : tree_items)
    if (item->number > number) number = item->number;
}

CPertSource* CStdDatabase::FindEntry(const QString& text) const {
  for (CPertSource* entry : entries)
    if (entry->code == text) return entry;
  return nullptr;
}

bool CStdDatabase::AddEntry(std::unique_ptr<CPertSource>& entry) {
  if (!entry || FindEntry(entry->code)) return false;
  entries.push_back(std::move(entry));
  return true;
}

bool CStdDatabase::RemoveEntry(const CPertSource& entry) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i]->code == entry.code) {
      entries.Erase(i);
      return true;
    }
  }
  return false;
}

bool CStdDatabase::AddTreeItem(std::unique_ptr<CTreeItem>& item) {
  if (!item) return false;
  for (const CTreeItem* held : tree_items)
    if (held->code == item->code && held->parent == item->parent) return false;
  tree_items.push_back(std::move(item));
  return true;
}

bool CStdDatabase::RemoveTreeItem(const CTreeItem& item) {
  for (std::size_t i = 0; i < tree_items.size(); ++i) {
    if (tree_items[i]->number == item.number) {
      tree_items.Erase(i);
      return true;
    }
  }
  return false;
}

CTreeItem* CStdDatabase::FindTreeItemByCode(const QString& text) const {
  for (CTreeItem* item : tree_items)
    if (item->code == text) return item;
  return nullptr;
}

bool CStdDatabase::BuildTreeForItem(const CPertSource& entry) {
  // The parent of the first level is a root whose code starts the entry's code (the kind
  // letter of the quota layout, "Z" of the component layout), when there is one.
  int parent = 0;
  for (const CTreeItem* item : tree_items) {
    if (item->parent == 0 && !item->code.isEmpty() && entry.code.startsWith(item->code)) {
      parent = item->number;
      break;
    }
  }
  const int levels = std::clamp(level_count, 0, static_cast<int>(level_widths.size()));
  qsizetype end = 0;
  for (int level = 0; level < levels; ++level) {
    if (level_widths[static_cast<std::size_t>(level)] <= 0) break;
    end += level_widths[static_cast<std::size_t>(level)];
    if (end > entry.code.size()) break;
    const QString prefix = entry.code.left(end);
    if (CTreeItem* held = FindTreeItemByCode(prefix)) {
      parent = held->number;
      continue;
    }
    int number = 0;
    GetMaxNumber(number);
    // Every new class takes the number after the largest of the tree, so that numbers stay
    // unique; past the largest number an int holds there is none, and neither this class nor
    // the ones below it can be made.
    if (number == std::numeric_limits<int>::max()) return false;
    auto item = std::make_unique<CTreeItem>();
    item->kind = entry.kind;
    item->number = number + 1;
    item->parent = parent;
    item->code = prefix;
    if (end == entry.code.size()) item->name = entry.name;
    parent = item->number;
    tree_items.push_back(std::move(item));
  }
  return true;
}

bool CStdDatabase::BuildTree() {
  bool whole = true;
  for (const CPertSource* entry : entries) whole = BuildTreeForItem(*entry) && whole;
  return whole;
}

void CStdDatabase::SetQuotaLayout() {
  level_count = 4;
  level_widths = {2, 2, 2, 3, 2};
}

void CStdDatabase::AppendRoot(int number, const char* code, const char* name,
                              const char* description) {
  auto root = std::make_unique<CTreeItem>();
  root->number = number;
  root->code = QString::fromUtf8(code);
  root->name = QString::fromUtf8(name);
  root->description = QString::fromUtf8(description);
  tree_items.push_back(std::move(root));
}

void CStdDatabase::AddQuotaRoots() {
  AppendRoot(1, "R", "人力定额库", "以下为人力资源类");
  AppendRoot(2, "J", "机具定额库", "以下为机具资源类");
  AppendRoot(3, "C", "材料定额库", "以下为材料资源类");
  AppendRoot(4, "Q", "其他定额库", "以下为其他资源类");
}

void CStdDatabase::SetComponentLayout() {
  level_count = 5;
  level_widths = {2, 2, 2, 3, 3};
  AppendRoot(1, "Z", "组件库", "以下为网络图组件");
}

CTreeItem& CTreeItem::operator=(const CTreeItem& other) {
  if (this == &other) return *this;
  flag = other.flag;
  number = other.number;
  parent = other.parent;
  code = other.code;
  name = other.name;
  description = other.description;
  return *this;
}
