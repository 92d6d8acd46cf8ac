// The bar strip of the bar-chart format: the pane beside the work list, showing the bars of the
// same rows (the document's first visible row and rows per page) over a time window of its own
// that pages sideways, one page of D minutes per N pixels ("gantt_denomi" over `scale_numer`).
// A time band (the ruler's ticks) stands above the rows. The planner drags a bar to move it or
// drags its ends to change its duration (one undo step at the release), and opens the fill
// pattern pop-up on a bar to give it a red solid or hatched fill.
#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <memory>

#include "base/WinTypes.h"
#include "model/document/DocView.h"
#include "model/gantt/BarDrag.h"
#include "model/gantt/RowViews.h"
#include "views/gantt/RowScroll.h"

class CPertDoc;
class CPertJob;
class IUndoSeam;
class QFont;

class CBarView : public QAbstractScrollArea, public IDocView {
  Q_OBJECT

 public:
  using UndoProvider = std::function<IUndoSeam*()>;
  // Opens the fill pattern pop-up owned by `owner` at a screen point and answers the command
  // chosen, 0 for none.
  using PatternMenu = std::function<int(QWidget* owner, const QPoint& screen)>;
  // The pop-up's commands, each with the pattern it shows: solid, then five hatches.
  static constexpr int kPatternSolid = 135;
  static constexpr int kPatternCommands[] = {135, 136, 140, 141, 142, 143};

  CBarView(CPertDoc& doc, UndoProvider undo, QWidget* parent = nullptr);
  ~CBarView() override;

  // ---- IDocView ----
  void OnUpdate(long hint) override;
  void ClearSelection() override {}
  void RemoveFromSelection(CPertWork*) override {}
  void SelectWork(CPertWork*, bool, bool) override {}

  // The 1-based page of the time window, the window it shows now and the page count.
  int Page() const { return page_; }
  gantt::StripWindow Window() const;
  int PageCount() const;
  // Pages the time window by a scroll-bar action; paging past either end beeps and stays there.
  void OnHScroll(RowScroll code, int position);
  // The bar of times start..finish on page row `row` in this window, false when it lies outside.
  bool BarRect(int start, int finish, int row, RECT& bar) const;
  // The drag a press would start where the mouse rests now.
  gantt::BarDragMode DragMode() const { return mode_; }
  // Applies the fill pattern of a pop-up command to the bar under the pop-up's point; false
  // when no work's row lies there or the command is none of the pop-up's.
  bool OnPatternCommand(int id);
  void SetPatternMenu(PatternMenu menu) { menu_ = std::move(menu); }
  // The pop-up of a right click at a client point (`global` on the screen): the fill patterns of
  // the bar under it when the mouse rests on a bar or one of its ends, else nothing; true when it
  // opened.
  bool OnContextMenu(POINT client, const QPoint& global);

 signals:
  void activated();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void scrollContentsBy(int, int) override {}

 private:
  void Settle();
  void OnRefreshRow(int row);
  // The work of the row under y and that row (1-based on the page), null for none.
  CPertJob* WorkAt(int y, int* row) const;
  // The bar of a work's computed span on a page row (a group's through its row's work).
  bool WorkBar(const CPertJob& work, int row, RECT& bar) const;
  void Hover(const CPertJob& work, int row, POINT at);
  void DrawRows(class CDC& dc) const;
  void DrawWorkBars(class CDC& dc, CPertJob& work, int row, const gantt::BarGeometry& where) const;

  CPertDoc& doc_;
  UndoProvider undo_;
  PatternMenu menu_;
  std::unique_ptr<QFont> font_;
  int page_ = 1;
  gantt::BarDragMode mode_ = gantt::BarDragMode::kNone;
  // The drag: the work pressed, its times as dragged so far, the points and the outline drawn.
  bool dragging_ = false;
  CPertJob* drag_work_ = nullptr;
  int drag_row_ = 0;
  int drag_start_ = 0;
  int drag_finish_ = 0;
  POINT press_{};
  POINT last_{};
  bool outline_shown_ = false;
  RECT outline_{};
  RECT band_{};  // the bar's band, which the drag point stays in
  POINT context_{};
};
