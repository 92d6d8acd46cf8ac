/*
 * Keeps a bordered one-line tool-tip window beside a point of the control. The setters only store
 * the text, colours, alignment and font for the next paint, and SetFont and Create also recompute
 * the line height. HintRect turns a point, alignment and minimum width into a rectangle kept
 * inside the control. MoveHintWindow maps that rectangle to screen coordinates, shows the window
 * and repaints it. Painting waits while the sheet's painting flag is off.
 */
#include "grid/ctrl/SGHint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "grid/ctrl/SGCtrl.h"
#include "grid/sheet/SGGridInfo.h"

CSGHint::CSGHint() : QWidget(nullptr, Qt::ToolTip | Qt::WindowDoesNotAcceptFocus), CSGSection(1) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  // Until Create or SetFont runs, the height follows the widget's own font.
  line_height_ = QFontMetrics(QWidget::font()).height();
}

int CSGHint::Create(CSGCtrl* ctrl, const QBrush* background) {
  SetCtrl(ctrl);
  if (ctrl) setParent(ctrl, Qt::ToolTip | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // With no brush, the palette's tool-tip base colour fills the background.
  back_color_ = background ? background->color() : palette().color(QPalette::ToolTipBase);
  text_.clear();
  line_height_ = QFontMetrics(HintFont()).height();
  return 1;
}

int CSGHint::SetText(const QString& text, int redraw) {
  text_ = text;
  if (redraw) repaint();
  return 0;
}

int CSGHint::SetTextColor(const QColor& color) {
  text_color_ = color;
  return 0;
}

int CSGHint::SetBackColor(const QColor& color) {
  back_color_ = color;
  return 0;
}

int CSGHint::SetFont(const QFont* font) {
  if (font) {
    font_ = *font;
    // A chosen font gets three pixels more than its metrics; the default font gets none.
    line_height_ = QFontMetrics(*font).height() + 3;
  } else {
    font_.reset();
    line_height_ = QFontMetrics(QWidget::font()).height();
  }
  return 0;
}

int CSGHint::SetAlign(int flags) {
  align_ = flags;
  return 0;
}

QRect CSGHint::HintRect(int x, int y, int width) const {
  // The width is at least the text's advance plus 4; text 30 wide with `width` 20 gives 34.
  const int w = std::max(width, QFontMetrics(HintFont()).horizontalAdvance(text_) + 4);
  const int h = line_height_;
  int left = x, top = y;
  // With kAlignCenter, x 100 and w 34, the left edge is 100 - 17 = 83.
  if (align_ & kAlignCenter)
    left = x - w / 2;
  else if (align_ & kAlignRight)
    left = x - w;
  if (align_ & kAlignVCenter)
    top = y - h / 2;
  else if (align_ & kAlignBottom)
    top = y - h;
  // Inside the control: pushed right or down when it starts before its edge, left or up when it
  // ends past it.
  if (Ctrl()) {
    const int cw = Ctrl()->width(), ch = Ctrl()->height();
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    // This test runs after the one for a left edge below 0, so a hint wider than the control ends
    // at the control's right edge and starts below 0.
    if (left + w > cw) left = cw - w;
    if (top + h > ch) top = ch - h;
  }
  return QRect(left, top, w, h);
}

void CSGHint::KeepOffFocus() {
  // The control may have made it an ordinary pop-up; it must never take the focus.
  const Qt::WindowFlags flags = Qt::ToolTip | Qt::WindowDoesNotAcceptFocus;
  if ((windowFlags() & flags) != flags) setWindowFlags(windowFlags() | flags);
  setAttribute(Qt::WA_ShowWithoutActivating);
}

int CSGHint::MoveHintWindow(int x, int y, int width) {
  KeepOffFocus();
  QRect rect = HintRect(x, y, width);
  // HintRect works in the control's coordinates, but a tool-tip window is placed on the screen.
  if (Ctrl()) rect.moveTopLeft(Ctrl()->mapToGlobal(rect.topLeft()));
  hide();
  setGeometry(rect);
  if (!isVisible()) show();
  // repaint draws at once, so the new text shows as the window appears.
  repaint();
  return 0;
}

int CSGHint::ShowHint() {
  KeepOffFocus();
  show();
  return 0;
}

int CSGHint::Hide() {
  hide();
  return 0;
}

void CSGHint::paintEvent(QPaintEvent*) {
  // With no sheet, the hint still draws.
  if (Sheet() && !Sheet()->painting) return;
  QPainter painter(this);
  painter.fillRect(rect(), back_color_);
  painter.setFont(HintFont());
  painter.setPen(text_color_);
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
  painter.setPen(QColor(0, 0, 0));
  painter.setBrush(Qt::NoBrush);
  // The border is shrunk by one pixel so its right and bottom lines fall inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
