/*
 * Turns mouse input on the corner into heading sizing. A move with no button held near the right
 * or bottom edge arms a sizing mode and picks the cursor. A left press there captures it, later
 * moves resize that heading through the control, and the release reports the final size. Painting
 * goes through the corner cell's type in the sheet's default font. Tooltip and What's This
 * requests ask the control for the corner's hint or help.
 */
#include "grid/ctrl/SGCnrBtn.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "grid/cells/SGCell.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/sheet/SGGridInfo.h"
#include "grid/types/SGCellType.h"

// 4 is the section number the corner passes to the control in the calls below. Mouse tracking is
// needed so moves arrive with no button held, the only time sizing is armed.
CSGCnrBtn::CSGCnrBtn() : CSGSectionWidget(4) { setMouseTracking(true); }

QRect CSGCnrBtn::CornerRect() const { return Sheet()->rects[CSGGridInfo::kCorner]; }

void CSGCnrBtn::Paint(QPainter* dc) {
  CSGCtrl* ctrl = Ctrl();
  CSGCell cell;
  ctrl->GetCell(-1, -1, &cell);
  // A corner cell with no cell type of its own is drawn by type 0.
  CSGCellType* type = cell.IsPropertySet(CSGCell::kCellType) ? ctrl->GetCellType(cell.GetCellType())
                                                             : ctrl->GetCellType(0);
  dc->save();
  if (Sheet()->default_font) dc->setFont(*Sheet()->default_font);
  type->OnDraw(dc, rect(), -1, -1, &cell, 0, 0);
  dc->restore();
}

void CSGCnrBtn::paintEvent(QPaintEvent*) {
  if (!Sheet() || !Ctrl() || !Sheet()->painting) return;
  QPainter painter(this);
  Ctrl()->OnPrepareSectionDC(&painter, nullptr, 4);
  Paint(&painter);
}

void CSGCnrBtn::mouseMoveEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl()) return;
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  const QPoint point = event->position().toPoint();
  if (captured_) {
    if (sizing_top_) {
      // The corner starts at the control's top-left, so the pointer's y is the new heading height.
      // Dragging above the control, say to y = -5, gives 0. The control applies the size only when
      // its notification answers 1, and it may change h first.
      int h = std::max(point.y(), 0);
      if (ctrl->OnTopHeadingSizing(&h) == 1) ctrl->SetTopHdgHeight(h);
    } else if (sizing_side_) {
      int w = std::max(point.x(), 0);
      if (ctrl->OnSideHeadingSizing(&w) == 1) ctrl->SetSideHdgWidth(w);
    }
    ctrl->AdjustComponentSizes();
    return;
  }
  // A button held without capture, such as a press that began off the edges, does no hit testing.
  if (event->buttons() != Qt::NoButton) return;
  over_edge_ = sizing_top_ = sizing_side_ = false;
  if (s.user_sizing >= 1) {
    // The right edge is tested first, so the bottom-right corner sizes the side heading. With a
    // width of 60, x from 57 to 59 counts as the edge.
    if (point.x() > width() - 4) {
      if (ctrl->CanSizeSideHeading()) over_edge_ = sizing_side_ = true;
    } else if (point.y() > height() - 4) {
      if (ctrl->CanSizeTopHeading()) over_edge_ = sizing_top_ = true;
    }
  }
  if (sizing_side_)
    setCursor(s.width_cursor);
  else if (sizing_top_)
    setCursor(s.height_cursor);
  else
    setCursor(s.arrow_cursor);
}

void CSGCnrBtn::mousePressEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl()) return;
  CSGCtrl* ctrl = Ctrl();
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    if (ctrl->GridWindow() && !ctrl->GridWindow()->hasFocus()) ctrl->GridWindow()->setFocus();
    // The press captures only when it lands on an armed edge. The last argument tells the control
    // whether sizing began.
    captured_ = over_edge_;
    ctrl->OnCornerLeftClick(1, CornerRect(), point, captured_ ? 1 : 0);
  } else if (event->button() == Qt::RightButton) {
    ctrl->OnCornerRightClick(1, CornerRect(), point, 0);
    if (Sheet()->popup_menu) ctrl->ShowPopupMenu(-1, -1, event->globalPosition().toPoint(), 4);
  }
}

void CSGCnrBtn::mouseReleaseEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl()) return;
  CSGCtrl* ctrl = Ctrl();
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    // Keeps the capture state for the click report, since captured_ is cleared before it.
    const bool ended = captured_;
    if (captured_) {
      if (sizing_top_) {
        // Reports the height the sheet holds after the last move.
        int h = Sheet()->top_hdg_height;
        ctrl->OnTopHeadingSized(&h);
      } else if (sizing_side_) {
        int w = Sheet()->side_hdg_width;
        ctrl->OnSideHeadingSized(&w);
      }
      captured_ = false;
    }
    ctrl->OnCornerLeftClick(0, CornerRect(), point, ended ? 1 : 0);
  } else if (event->button() == Qt::RightButton) {
    ctrl->OnCornerRightClick(0, CornerRect(), point, 0);
  }
}

void CSGCnrBtn::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl() || event->button() != Qt::LeftButton) return;
  Ctrl()->OnCornerDoubleClick(CornerRect(), event->position().toPoint(), 0);
}

bool CSGCnrBtn::event(QEvent* event) {
  if ((event->type() == QEvent::ToolTip || event->type() == QEvent::WhatsThis) && Sheet() &&
      Ctrl()) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (event->type() == QEvent::WhatsThis) {
      Ctrl()->CallContextHelp(-1, -1, 4);
      return true;
    }
    QString text;
    // The hint shows only when hints are on, the control answers 1 and the text is not empty. Any
    // other case hides a tooltip still showing.
    if (Sheet()->cell_hints && Ctrl()->GetHintText(-1, -1, 4, &text) == 1 && !text.isEmpty())
      QToolTip::showText(help->globalPos(), text, this, rect(), 32767);
    else
      QToolTip::hideText();
    return true;
  }
  return CSGSectionWidget::event(event);
}
