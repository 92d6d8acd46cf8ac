/*
 * Keeps the tabs in a vector in display order, plus the position of the current tab. The ID-based
 * setters find a tab by linear search and answer 0 on success or 1 on failure. The position-based
 * getters answer -1, an empty text or an invalid colour when the position is out of range. Every
 * change asks for a repaint.
 */
#include "grid/windows/SGTab.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "grid/ctrl/SGCtrl.h"
#include "grid/sheet/SGGridInfo.h"

CSGTab::CSGTab() : CSGSection(7) { setAttribute(Qt::WA_OpaquePaintEvent); }

int CSGTab::Find(long id) const {
  for (int i = 0; i < int(tabs_.size()); ++i)
    if (tabs_[i].id == id) return i;
  return -1;
}

int CSGTab::AddTab(const QString& label, long id) {
  return InsertTab(int(tabs_.size()), label, id);
}

int CSGTab::InsertTab(int index, const QString& label, long id) {
  // A full bar changes nothing.
  if (int(tabs_.size()) >= kMaxTabs) return 1;
  const QPalette palette = QGuiApplication::palette();
  Tab tab{label, id, palette.color(QPalette::Button), palette.color(QPalette::WindowText)};
  // A position past the end appends and a negative one prepends: with 3 tabs, 10 becomes 3.
  index = std::clamp(index, 0, int(tabs_.size()));
  tabs_.insert(tabs_.begin() + index, tab);
  // The first tab added becomes current. An insert at or before the current position shifts it, so
  // the same tab stays current: with current 2, an insert at 1 makes current 3.
  if (current_ < 0)
    current_ = 0;
  else if (index <= current_)
    ++current_;
  update();
  return 0;
}

int CSGTab::DeleteTab(long id) {
  const int index = Find(id);
  if (index < 0) return 1;
  tabs_.erase(tabs_.begin() + index);
  // Deleting a tab before the current one, or deleting the current tab when it is last, moves
  // current back one: with 3 tabs and current 2, deleting position 2 makes current 1.
  if (tabs_.empty())
    current_ = -1;
  else if (index < current_ || current_ >= int(tabs_.size()))
    --current_;
  update();
  return 0;
}

int CSGTab::SetCurrentTab(long id) {
  const int index = Find(id);
  if (index < 0) return 1;
  current_ = index;
  update();
  return 0;
}

long CSGTab::GetTabID(int index) const {
  return index >= 0 && index < int(tabs_.size()) ? tabs_[index].id : -1;
}

QString CSGTab::GetTabLabel(int index) const {
  return index >= 0 && index < int(tabs_.size()) ? tabs_[index].label : QString();
}

int CSGTab::SetTabBackColor(long id, const QColor& color) {
  const int index = Find(id);
  if (index < 0) return 1;
  tabs_[index].back = color;
  update();
  return 0;
}

int CSGTab::SetTabTextColor(long id, const QColor& color) {
  const int index = Find(id);
  if (index < 0) return 1;
  tabs_[index].text = color;
  update();
  return 0;
}

QColor CSGTab::GetTabBackColor(int index) const {
  return index >= 0 && index < int(tabs_.size()) ? tabs_[index].back : QColor();
}

QColor CSGTab::GetTabTextColor(int index) const {
  return index >= 0 && index < int(tabs_.size()) ? tabs_[index].text : QColor();
}

void CSGTab::paintEvent(QPaintEvent*) {
  // Draws only the section background colour over the whole bar.
  if (!Ctrl() || !Sheet() || !Sheet()->painting) return;
  QPainter painter(this);
  painter.fillRect(rect(), Ctrl()->GetSectionBackColor(Section()));
}
