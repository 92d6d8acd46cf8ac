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

CSGScrollBar::CSGScrollBar(Qt::Orientation orientation)
    : QScrollBar(orientation), CSGSection(orientation == Qt::Vertical ? 6 : 5) {
  QObject::connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
    const int code = CodeOf(action);
    if (code < 0 || !Sheet()) return;
    OnScroll(code, sliderPosition());
    // The bar shows where the view went, not where the action alone would put it.
    setSliderPosition(ViewPosition());
  });
  QObject::connect(this, &QAbstractSlider::sliderMoved, this, [this](int position) {
    if (!updating_) OnScroll(5, position);
  });
  QObject::connect(this, &QAbstractSlider::sliderReleased, this, [this] {
    OnScroll(4, sliderPosition());
    OnScroll(8, 0);
    // A move the application refused leaves the thumb where the view is.
    if (Sheet()) FollowView();
  });
}

bool CSGScrollBar::ThreePositions() const { return Vertical() && Sheet()->vscroll_mode == 2; }

int CSGScrollBar::ViewPosition() const {
  const CSGGridInfo& s = *Sheet();
  if (!Vertical()) return s.left_col - s.locked_cols;
  return ThreePositions() ? 1 : int(s.top_row * scale_);
}

void CSGScrollBar::FollowView() {
  updating_ = true;
  setValue(ViewPosition());
  updating_ = false;
}

void CSGScrollBar::MoveView(int kind) {
  if (Vertical())
    Ctrl()->MoveTopRow(kind);
  else
    Ctrl()->MoveLeftCol(kind);
}

void CSGScrollBar::SetViewStart(int first) {
  if (Vertical())
    Ctrl()->SetTopRow(first);
  else
    Ctrl()->SetLeftCol(first);
}

void CSGScrollBar::UpdateRange() {
  if (!Sheet() || !Ctrl() || !Sheet()->painting) return;
  CSGGridInfo& s = *Sheet();
  const bool vertical = Vertical();
  const int max_first = vertical ? s.max_top_row : s.max_left_col;
  const int mode = vertical ? s.vscroll_mode : 0;
  const int locked = vertical ? s.locked_rows : s.locked_cols;
  bool changed = false;
  if (max_first != last_max_ || mode != last_mode_ || locked != last_locked_) {
    last_max_ = max_first;
    last_mode_ = mode;
    last_locked_ = locked;
    changed = true;
    if (ThreePositions()) {
      // Three positions with the thumb in the middle: the bar only steps and pages.
      range_min_ = 0;
      range_max_ = 2;
      page_ = 0;
      const QSignalBlocker block(this);
      setPageStep(1);
      setRange(0, 2);
      setValue(1);
    } else if (vertical) {
      if (s.def_row_height < 1) s.def_row_height = 1;
      page_ = std::max(0, s.grid_height) / s.def_row_height;
      range_min_ = s.locked_rows;
      range_max_ = page_ + s.max_top_row - 1;
      Apply(this, range_min_, range_max_, page_);
    } else {
      page_ = std::max(0, s.grid_width - s.locked_width) / std::max(1, s.def_col_width);
      range_min_ = 0;
      range_max_ = page_ + s.max_left_col - s.locked_cols - 1;
      Apply(this, range_min_, range_max_, page_);
    }
    if (vertical) {
      update();
      scale_ = 1.0;
    } else if (s.rects[CSGGridInfo::kHScroll].height() == 0) {
      Ctrl()->AdjustComponentSizes();
    }
  }
  const int first = vertical ? s.top_row : s.left_col;
  const int last_first = vertical ? s.last_top_row : s.last_left_col;
  // A new range alone moves the vertical thumb (its range may start elsewhere now).
  if (first == last_first && !(changed && vertical)) return;
  FollowView();
  Ctrl()->OnViewScrolled(Section(), last_first, first);
}

void CSGScrollBar::ShowDragHint() {
  CSGCtrl* ctrl = Ctrl();
  QString text;
  const QPoint mouse = ctrl->mapFromGlobal(QCursor::pos());
  if (Vertical()) {
    ctrl->GetVScrollHintText(drag_, &text);
    // Left of the bar, centred on the mouse.
    ShowScrollHint(ctrl, text, CSGHint::kAlignRight | CSGHint::kAlignVCenter,
                   QPoint(geometry().left() - 1, mouse.y()), 40);
  } else {
    ctrl->GetHScrollHintText(drag_, &text);
    // Centred on the mouse, just above the bar.
    ShowScrollHint(ctrl, text, CSGHint::kAlignCenter | CSGHint::kAlignBottom,
                   QPoint(mouse.x(), geometry().top() - 1), 20);
  }
}

void CSGScrollBar::OnScroll(int code, int position) {
  if (!Sheet() || !Ctrl()) return;
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  const bool vertical = Vertical();
  const bool hints = vertical ? s.vscroll_hints : s.hscroll_hints;
  // The column the horizontal thumb points at counts the locked ones; the vertical range starts
  // at them already, its positions are rows scaled.
  const int target = vertical ? int(unsigned(position) * scale_) : position + s.locked_cols;
  FocusCells(ctrl);
  s.selection_gesture = 4;
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
      MoveView(code);
      break;
    case 6:
      MoveView(4);
      break;
    case 7:
      MoveView(5);
      break;
    case 4:
      if (hints && ctrl->HintWindow()) ctrl->HintWindow()->Hide();
      if (!ThreePositions()) SetViewStart(target);
      break;
    case 5:
      if ((vertical ? s.vscroll_mode : s.hscroll_mode) == 1) SetViewStart(target);
      drag_ = vertical ? target + s.locked_rows : target;
      if (hints) ShowDragHint();
      break;
    default:
      break;
  }
  s.selection_gesture = 0;
  if (vertical)
    if (QWidget* side = ctrl->SideHeading()) side->update();
}

void CSGScrollBar::mousePressEvent(QMouseEvent* event) {
  if (!OpenControlMenu(Ctrl(), Sheet(), event, Section())) QScrollBar::mousePressEvent(event);
}

void CSGScrollBar::contextMenuEvent(QContextMenuEvent* event) {
  if (KeepsOwnMenu(Sheet(), event)) QScrollBar::contextMenuEvent(event);
}

bool CSGScrollBar::event(QEvent* event) {
  if (event->type() == QEvent::WhatsThis && Ctrl()) {
    Ctrl()->CallContextHelpAtCurrentCell(Section());
    return true;
  }
  return QScrollBar::event(event);
}
