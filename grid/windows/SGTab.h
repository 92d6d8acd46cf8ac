// The bar of sheet tabs at the bottom left of the grid: at most 64 tabs, each with a label, an
// ID chosen by the application and its own colours, one of them current. Clicking a tab tells
// the control, which tells the application; switching the sheet is the application's task.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

#include "grid/windows/SGSection.h"

class CSGTab : public QWidget, public CSGSection {
 public:
  static constexpr int kMaxTabs = 64;

  CSGTab();

  // 0 added; 1 when the bar is full.
  virtual int AddTab(const QString& label, long id);
  // 0 inserted before position `index` (at the end when past it); 1 when full.
  virtual int InsertTab(int index, const QString& label, long id);
  // 0 deleted; 1 when no tab has the ID.
  virtual int DeleteTab(long id);
  // 0 made current; 1 when no tab has the ID.
  virtual int SetCurrentTab(long id);
  // The position of the current tab, -1 when there is none.
  int GetCurrentTab() const { return current_; }
  int GetTabCount() const { return int(tabs_.size()); }
  long GetTabID(int index) const;
  QString GetTabLabel(int index) const;
  int SetTabBackColor(long id, const QColor& color);
  int SetTabTextColor(long id, const QColor& color);
  QColor GetTabBackColor(int index) const;
  QColor GetTabTextColor(int index) const;
  void Update() override { update(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Tab {
    QString label;
    long id = 0;
    QColor back;
    QColor text;
  };
  int Find(long id) const;

  std::vector<Tab> tabs_;
  int current_ = -1;
};
