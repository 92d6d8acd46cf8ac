// The bar of sheet tabs at the bottom left of the grid: at most 64 slanted tabs, each with a
// label, an ID chosen by the application and its own colours, one of them current. Two scroll
// arrows at the left move the tabs when they do not fit; the grip at the right end widens the
// bar. Clicking a tab makes it current and tells the control, which tells the application;
// switching the sheet is the application's task.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "grid/ctrl/SGSection.h"

class QScrollBar;

class CSGTab : public QWidget, public CSGSection {
 public:
  static constexpr int kMaxTabs = 64;
  // The grip is the last few pixels of the bar.
  static constexpr int kGripWidth = 7;
  // The bar is never made narrower than this by the grip.
  static constexpr int kMinBarWidth = 40;
  // Scroll arrow directions of OnHScroll.
  enum { kScrollLeft = 0, kScrollRight = 1 };

  CSGTab();
  ~CSGTab() override;

  // 0 added; 1 when the bar is full.
  virtual int AddTab(const QString& label, long id);
  // 0 inserted before position `index` (at the end when it equals the count); 1 when the index
  // is out of range or the bar is full.
  virtual int InsertTab(int index, const QString& label, long id);
  // 0 deleted; 1 when no tab has the ID.
  virtual int DeleteTab(long id);
  // 0 made current and scrolled into view; 1 when no tab has the ID. Nobody is told.
  virtual int SetCurrentTab(long id);
  // The position of the current tab (0 while there is none).
  int GetCurrentTab() const { return current_; }
  int GetTabCount() const { return int(tabs_.size()); }
  // -1 out of range.
  long GetTabID(int index) const;
  // -1 when no tab has the ID.
  int GetTabIndex(long id) const;
  // Empty out of range.
  QString GetTabLabel(int index) const;
  // 0, or 1 when no tab has the ID (the text is then emptied).
  int GetTabLabelByID(long id, QString* label) const;
  int SetTabName(long id, const QString& label);
  // The tabs' font; none gives back the bar's own.
  int SetTabFont(const QFont* font);
  // The colours a tab shows while it is current; 1 when no tab has the ID.
  int SetTabBackColor(long id, const QColor& color);
  int SetTabTextColor(long id, const QColor& color);
  QColor GetTabBackColor(int index) const;
  QColor GetTabTextColor(int index) const;
  // Computes the scroll range from the tab widths; 1 when there are no tabs.
  int AdjustScrollBars();
  // Label extent + 10 in the tab font.
  int GetTabWidth(const QString& label) const;
  // The grip was dragged to `x`: the bar becomes that wide (at least 40) and the control lays
  // out the tab bar and the horizontal scroll bar again.
  virtual void OnTabSizing(int x);
  void Update() override;

  // A press of a scroll arrow: 5 pixels to the left or right.
  void OnHScroll(int direction);
  int ScrollPos() const { return pos_; }
  int ScrollRange() const { return range_; }
  // Width of the scroll-arrow area at the left.
  int ArrowWidth() const { return arrow_width_; }
  // The left edge of a tab in the bar's coordinates at the present scroll position.
  int TabLeft(int index) const;
  int TabWidthAt(int index) const;
  // The tab at `x`: the last whose slanted outline reaches x; -1 none. `first` answers the first
  // one instead.
  int TabAt(int x, bool first = false) const;
  QScrollBar* Arrows() const { return arrows_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // What's This on the bar shows the help of the current cell.
  bool event(QEvent* event) override;

 private:
  struct Tab {
    QString label;
    int width = 0;
    long id = 0;
    QColor text;
    QColor back;
    QColor current_text;
    QColor current_back;
  };
  int Find(long id) const { return GetTabIndex(id); }
  const QFont& TabFont() const { return font_ ? *font_ : own_font_; }
  void Remeasure();
  void OnLButtonDown(int x);
  void OnRButtonDown(const QPoint& at);

  std::vector<Tab> tabs_;
  int current_ = 0;
  int pos_ = 0;
  int range_ = 0;
  int arrow_width_ = 34;
  QFont own_font_;
  std::optional<QFont> font_;
  QScrollBar* arrows_ = nullptr;
  bool over_grip_ = false;
  bool dragging_ = false;
};
