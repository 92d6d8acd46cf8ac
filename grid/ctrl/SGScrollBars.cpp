#include "grid/ctrl/SGScrollBars.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <algorithm>

#include "grid/ctrl/SGCtrl.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/ctrl/SGHint.h"
#include "grid/ctrl/SGSideHdg.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

// The scroll code of an action of the Qt bar; -1 for the thumb, which reports itself.
int CodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return 0;
    case QAbstractSlider::SliderSingleStepAdd:
      return 1;
    case QAbstractSlider::SliderPageStepSub:
      return 2;
    case QAbstractSlider::SliderPageStepAdd:
      return 3;
    case QAbstractSlider::SliderToMinimum:
      return 6;
    case QAbstractSlider::SliderToMaximum:
      return 7;
    default:
      return -1;
  }
}

void FocusCells(CSGCtrl* ctrl) {
  if (ctrl && ctrl->GridWindow() && !ctrl->GridWindow()->hasFocus()) ctrl->GridWindow()->setFocus();
}

// Sets the Qt bar from the classic triple without sending its own signals back to us.
void Apply(QScrollBar* bar, int min, int max, int page) {
  const QSignalBlocker block(bar);
  bar->setPageStep(std::max(page, 1));
  bar->setRange(min, std::max(min, max - std::max(page, 1) + 1));
}

// The hint of a thumb drag: where the view will land, next to the bar (`at` in the control's
// coordinates), at least `width` wide.
void ShowScrollHint(CSGCtrl* ctrl, const QString& text, int align, const QPoint& at, int width) {
  CSGHint* hint = ctrl->HintWindow();
  if (!hint) return;
  hint->SetAlign(align);
  hint->SetText(text, 0);
  hint->MoveHintWindow(at.x(), at.y(), width);
  hint->ShowHint();
}

// A right press on a bar with the sheet's pop-up menu on opens the control's menu; the bar's
// own menu (and any menu of the windows behind it) stays shut, so one menu opens. With the
// switch off the bar keeps its own menu.
bool OpenControlMenu(CSGCtrl* ctrl, const CSGGridInfo* sheet, QMouseEvent* event, int section) {
  if (event->button() != Qt::RightButton || !sheet || !ctrl || !sheet->popup_menu) return false;
  ctrl->ShowPopupMenu(0, 0, event->globalPosition().toPoint(), section);
  event->accept();
  return true;
}

bool KeepsOwnMenu(const CSGGridInfo* sheet, QContextMenuEvent* event) {
  if (!sheet || !sheet->popup_menu || event->reason() != QContextMenuEvent::Mouse) return true;
  event->accept();
  return false;
}
}  // namespace

// --- horizontal -----------------------------------------------------------------------------

CSGHScroll::CSGHScroll() : QScrollBar(Qt::Horizontal), CSGSection(5) {
  QObject::connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
    const int code = CodeOf(action);
    if (code < 0 || !Sheet()) return;
    OnScroll(code, sliderPosition());
    // The bar shows where the view went, not where the action alone would put it.
    setSliderPosition(Sheet()->left_col - Sheet()->locked_cols);
  });
  QObject::connect(this, &QAbstractSlider::sliderMoved, this, [this](int position) {
    if (!updating_) OnScroll(5, position);
  });
  QObject::connect(this, &QAbstractSlider::sliderReleased, this, [this] {
    OnScroll(4, sliderPosition());
    OnScroll(8, 0);
    // A move the application refused leaves the thumb where the view is.
    if (!Sheet()) return;
    updating_ = true;
    setValue(Sheet()->left_col - Sheet()->locked_cols);
    updating_ = false;
  });
}

void CSGHScroll::UpdateRange() {
  if (!Sheet() || !Ctrl() || !Sheet()->painting) return;
  CSGGridInfo& s = *Sheet();
  if (s.max_left_col != last_max_left_ || s.locked_cols != last_locked_) {
    last_max_left_ = s.max_left_col;
    last_locked_ = s.locked_cols;
    const int area_w = s.grid_width - s.locked_width;
    page_ = std::max(0, area_w) / std::max(1, s.def_col_width);
    range_min_ = 0;
    range_max_ = page_ + s.max_left_col - s.locked_cols - 1;
    Apply(this, range_min_, range_max_, page_);
    if (s.rects[CSGGridInfo::kHScroll].height() == 0) Ctrl()->AdjustComponentSizes();
  }
  if (s.left_col == s.last_left_col) return;
  updating_ = true;
  setValue(s.left_col - s.locked_cols);
  updating_ = false;
  Ctrl()->OnViewScrolled(5, s.last_left_col, s.left_col);
}

void CSGHScroll::OnScroll(int code, int position) {
  if (!Sheet() || !Ctrl()) return;
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  FocusCells(ctrl);
  s.selection_gesture = 4;
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
      ctrl->MoveLeftCol(code);
      break;
    case 6:
      ctrl->MoveLeftCol(4);
      break;
    case 7:
      ctrl->MoveLeftCol(5);
      break;
    case 4:
      if (s.hscroll_hints && ctrl->HintWindow()) ctrl->HintWindow()->Hide();
      ctrl->SetLeftCol(position + s.locked_cols);
      break;
    case 5: {
      if (s.hscroll_mode == 1) ctrl->SetLeftCol(position + s.locked_cols);
      drag_col_ = position + s.locked_cols;
      if (s.hscroll_hints) {
        QString text;
        ctrl->GetHScrollHintText(drag_col_, &text);
        // Centred on the mouse, just above the bar.
        ShowScrollHint(ctrl, text, CSGHint::kAlignCenter | CSGHint::kAlignBottom,
                       QPoint(ctrl->mapFromGlobal(QCursor::pos()).x(), geometry().top() - 1), 20);
      }
      break;
    }
    default:
      break;
  }
  s.selection_gesture = 0;
}

void CSGHScroll::mousePressEvent(QMouseEvent* event) {
  if (!OpenControlMenu(Ctrl(), Sheet(), event, 5)) QScrollBar::mousePressEvent(event);
}

void CSGHScroll::contextMenuEvent(QContextMenuEvent* event) {
  if (KeepsOwnMenu(Sheet(), event)) QScrollBar::contextMenuEvent(event);
}

// --- vertical -------------------------------------------------------------------------------

CSGVScroll::CSGVScroll() : QScrollBar(Qt::Vertical), CSGSection(6) {
  QObject::connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
    const int code = CodeOf(action);
    if (code < 0 || !Sheet()) return;
    OnScroll(code, sliderPosition());
    if (Sheet()->vscroll_mode == 2)
      setSliderPosition(1);
    else
      setSliderPosition(int(Sheet()->top_row * scale_));
  });
  QObject::connect(this, &QAbstractSlider::sliderMoved, this, [this](int position) {
    if (!updating_) OnScroll(5, position);
  });
  QObject::connect(this, &QAbstractSlider::sliderReleased, this, [this] {
    OnScroll(4, sliderPosition());
    OnScroll(8, 0);
    if (!Sheet()) return;
    updating_ = true;
    setValue(Sheet()->vscroll_mode == 2 ? 1 : int(Sheet()->top_row * scale_));
    updating_ = false;
  });
}

void CSGVScroll::UpdateRange() {
  if (!Sheet() || !Ctrl() || !Sheet()->painting) return;
  CSGGridInfo& s = *Sheet();
  bool changed = false;
  if (s.max_top_row != last_max_top_ || s.vscroll_mode != last_mode_ ||
      s.locked_rows != last_locked_) {
    last_max_top_ = s.max_top_row;
    last_mode_ = s.vscroll_mode;
    last_locked_ = s.locked_rows;
    changed = true;
    if (s.vscroll_mode == 2) {
      // Three positions with the thumb in the middle: the bar only steps and pages.
      range_min_ = 0;
      range_max_ = 2;
      page_ = 0;
      const QSignalBlocker block(this);
      setPageStep(1);
      setRange(0, 2);
      setValue(1);
    } else {
      if (s.def_row_height < 1) s.def_row_height = 1;
      page_ = std::max(0, s.grid_height) / s.def_row_height;
      range_min_ = s.locked_rows;
      range_max_ = page_ + s.max_top_row - 1;
      Apply(this, range_min_, range_max_, page_);
    }
    update();
    scale_ = 1.0;
  }
  if (s.top_row == s.last_top_row && !changed) return;
  updating_ = true;
  if (s.vscroll_mode == 2)
    setValue(1);
  else
    setValue(int(s.top_row * scale_));
  updating_ = false;
  Ctrl()->OnViewScrolled(6, s.last_top_row, s.top_row);
}

void CSGVScroll::OnScroll(int code, int position) {
  if (!Sheet() || !Ctrl()) return;
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  FocusCells(ctrl);
  s.selection_gesture = 4;
  const unsigned unsigned_position = unsigned(position);
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
      ctrl->MoveTopRow(code);
      break;
    case 6:
      ctrl->MoveTopRow(4);
      break;
    case 7:
      ctrl->MoveTopRow(5);
      break;
    case 4:
      if (s.vscroll_hints && ctrl->HintWindow()) ctrl->HintWindow()->Hide();
      if (s.vscroll_mode != 2) ctrl->SetTopRow(int(unsigned_position * scale_));
      break;
    case 5: {
      if (s.vscroll_mode == 1) ctrl->SetTopRow(int(unsigned_position * scale_));
      drag_row_ = int(unsigned_position * scale_) + s.locked_rows;
      if (s.vscroll_hints) {
        QString text;
        ctrl->GetVScrollHintText(drag_row_, &text);
        // Left of the bar, centred on the mouse.
        ShowScrollHint(ctrl, text, CSGHint::kAlignRight | CSGHint::kAlignVCenter,
                       QPoint(geometry().left() - 1, ctrl->mapFromGlobal(QCursor::pos()).y()), 40);
      }
      break;
    }
    default:
      break;
  }
  s.selection_gesture = 0;
  if (QWidget* side = ctrl->SideHeading()) side->update();
}

void CSGVScroll::mousePressEvent(QMouseEvent* event) {
  if (!OpenControlMenu(Ctrl(), Sheet(), event, 6)) QScrollBar::mousePressEvent(event);
}

void CSGVScroll::contextMenuEvent(QContextMenuEvent* event) {
  if (KeepsOwnMenu(Sheet(), event)) QScrollBar::contextMenuEvent(event);
}

bool CSGHScroll::event(QEvent* event) {
  if (event->type() == QEvent::WhatsThis && Ctrl()) {
    Ctrl()->CallContextHelpAtCurrentCell(Section());
    return true;
  }
  return QScrollBar::event(event);
}

bool CSGVScroll::event(QEvent* event) {
  if (event->type() == QEvent::WhatsThis && Ctrl()) {
    Ctrl()->CallContextHelpAtCurrentCell(Section());
    return true;
  }
  return QScrollBar::event(event);
}
