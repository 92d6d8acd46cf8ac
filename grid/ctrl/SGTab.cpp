#include "grid/ctrl/SGTab.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPolygon>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "grid/ctrl/SGCtrl.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

// How far one press of a scroll arrow moves the tabs.
constexpr int kScrollStep = 5;

}  // namespace

CSGTab::CSGTab() : CSGSection(7) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  // Arial, medium weight, whose lines are 14 pixels high.
  own_font_ = QFont(QStringLiteral("Arial"));
  own_font_.setWeight(QFont::Medium);
  for (int size = 14; size > 6; --size) {
    own_font_.setPixelSize(size);
    if (QFontMetrics(own_font_).height() <= 14) break;
  }
  arrow_width_ = 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The arrows are a scroll bar too narrow for a thumb. It rests in the middle of a range of
  // three; a press of either arrow moves it off the middle, which becomes a scroll step.
  arrows_ = new QScrollBar(Qt::Horizontal, this);
  arrows_->setProperty("sgChildId", 100);
  arrows_->setRange(0, 2);
  arrows_->setValue(1);
  arrows_->setFocusPolicy(Qt::NoFocus);
  QObject::connect(arrows_, &QScrollBar::valueChanged, this, [this](int value) {
    if (value == 1) return;
    const QSignalBlocker block(arrows_);
    arrows_->setValue(1);
    OnHScroll(value < 1 ? kScrollLeft : kScrollRight);
  });
}

CSGTab::~CSGTab() = default;

int CSGTab::GetTabIndex(long id) const {
  for (int i = 0; i < int(tabs_.size()); ++i)
    if (tabs_[i].id == id) return i;
  return -1;
}

int CSGTab::GetTabWidth(const QString& label) const {
  return QFontMetrics(TabFont()).horizontalAdvance(label) + 10;
}

int CSGTab::AddTab(const QString& label, long id) {
  if (int(tabs_.size()) >= kMaxTabs) return 1;
  const QPalette palette = QGuiApplication::palette();
  Tab tab;
  tab.label = label;
  tab.width = GetTabWidth(label);
  tab.id = id;
  tab.text = palette.color(QPalette::WindowText);
  tab.back = palette.color(QPalette::Button);
  tab.current_text = QColor(0, 0, 0);
  tab.current_back = QColor(255, 255, 255);
  tabs_.push_back(tab);
  AdjustScrollBars();
  return 0;
}

int CSGTab::InsertTab(int index, const QString& label, long id) {
  const int count = int(tabs_.size());
  if (index < 0 || index > count) return 1;
  if (index == count) return AddTab(label, id);
  if (count >= kMaxTabs) return 1;
  if (AddTab(label, id) != 0) return 1;
  // The new tab was appended; it moves down to its place and the others up by one.
  std::rotate(tabs_.begin() + index, tabs_.end() - 1, tabs_.end());
  if (current_ >= index) ++current_;
  AdjustScrollBars();
  Update();
  return 0;
}

int CSGTab::DeleteTab(long id) {
  const int index = Find(id);
  if (index < 0) return 1;
  tabs_.erase(tabs_.begin() + index);
  if (index == current_) {
    current_ = 0;
    if (!tabs_.empty()) SetCurrentTab(tabs_.front().id);
  } else if (index < current_) {
    --current_;
  }
  AdjustScrollBars();
  Update();
  return 0;
}

int CSGTab::SetCurrentTab(long id) {
  const int index = Find(id);
  if (index < 0) return 1;
  current_ = index;
  // Scroll so that the tab shows: to its left edge when it lies left of the view, far enough
  // right that it fits in the bar's width when it lies beyond.
  int before = 0;
  for (int i = 0; i < index; ++i) before += tabs_[i].width;
  const int p = std::max(0, before - 5);
  const int tab_width = tabs_[index].width;
  if (p < pos_) {
    pos_ = p;
  } else {
    const int w = Sheet() ? Sheet()->tab_width : width();
    if (w + pos_ - (2 * tab_width + 10) < p) pos_ = p - w + 2 * tab_width + 10;
  }
  pos_ = std::min(pos_, range_);
  Update();
  return 0;
}

long CSGTab::GetTabID(int index) const {
  return index >= 0 && index < int(tabs_.size()) ? tabs_[index].id : -1;
}

QString CSGTab::GetTabLabel(int index) const {
  return index >= 0 && index < int(tabs_.size()) ? tabs_[index].label : QString();
}

int CSGTab::GetTabLabelByID(long id, QString* label) const {
  const int index = Find(id);
  if (label) *label = GetTabLabel(index);
  return index < 0 ? 1 : 0;
}

int CSGTab::SetTabName(long id, const QString& label) {
  const int index = Find(id);
  if (index < 0) return 1;
  tabs_[index].label = label;
  Remeasure();
  return 0;
}

int CSGTab::SetTabFont(const QFont* font) {
  if (font)
    font_ = *font;
  else
    font_.reset();
  Remeasure();
  return 0;
}

void CSGTab::Remeasure() {
  for (Tab& tab : tabs_) tab.width = GetTabWidth(tab.label);
  AdjustScrollBars();
  Update();
}

int CSGTab::SetTabBackColor(long id, const QColor& color) {
  const int index = Find(id);
  if (index < 0) return 1;
  tabs_[index].current_back = color;
  Update();
  return 0;
}

int CSGTab::SetTabTextColor(long id, const QColor& color) {
  const int index = Find(id);
  if (index < 0) return 1;
  tabs_[index].current_text = color;
  Update();
  return 0;
}

QColor CSGTab::GetTabBackColor(int index) const {
  return index >= 0 && index < int(tabs_.size()) ? tabs_[index].current_back : QColor();
}

QColor CSGTab::GetTabTextColor(int index) const {
  return index >= 0 && index < int(tabs_.size()) ? tabs_[index].current_text : QColor();
}

int CSGTab::AdjustScrollBars() {
  if (tabs_.empty()) return 1;
  int sum = 0;
  for (const Tab& tab : tabs_) sum += tab.width;
  const int excess = sum + arrow_width_ - width();
  range_ = excess >= 1 ? excess + 20 : 0;
  // A bar widened until its tabs fit shows them from the first again.
  pos_ = std::min(pos_, range_);
  return 0;
}

void CSGTab::Update() {
  // A bar resized by the control's layout has a new range before it paints.
  AdjustScrollBars();
  update();
}

void CSGTab::OnHScroll(int direction) {
  if (direction == kScrollLeft && pos_ > 0) {
    pos_ = std::max(0, pos_ - kScrollStep);
    update();
  } else if (direction == kScrollRight && pos_ < range_ - kScrollStep) {
    pos_ += kScrollStep;
    update();
  }
}

int CSGTab::TabLeft(int index) const {
  int left = arrow_width_ - pos_;
  for (int i = 0; i < index && i < int(tabs_.size()); ++i) left += tabs_[i].width;
  return left;
}

int CSGTab::TabWidthAt(int index) const {
  return index >= 0 && index < int(tabs_.size()) ? tabs_[index].width : 0;
}

int CSGTab::TabAt(int x, bool first) const {
  // Neighbouring tabs share the three pixels where their slanted sides meet; a click there
  // counts once, for the tab to the right, which is drawn over its neighbour's edge.
  int hit = -1;
  int left = arrow_width_ - pos_;
  for (int i = 0; i < int(tabs_.size()); ++i) {
    const int right = left + tabs_[i].width;
    if (left <= x && x <= right + 2) {
      hit = i;
      if (first) return hit;
    }
    left = right;
  }
  return hit;
}

void CSGTab::OnLButtonDown(int x) {
  // A press that arrives without a move before it finds the grip too.
  over_grip_ = x >= width() - kGripWidth && x < width();
  if (over_grip_) {
    dragging_ = true;
    return;
  }
  const int index = TabAt(x);
  if (index < 0) return;
  current_ = index;
  const int left = TabLeft(index);
  const int right = left + tabs_[index].width;
  if (left < arrow_width_ + 5) pos_ = std::max(0, left + pos_ - arrow_width_ - 5);
  if (right + 19 > width()) pos_ = std::min(range_, right + 19 + pos_ - width());
  update();
  if (Ctrl()) Ctrl()->OnSheetTabSelected(tabs_[index].id);
}

void CSGTab::OnRButtonDown(const QPoint& at) {
  if (!Ctrl() || !Sheet() || !Sheet()->popup_menu) return;
  Ctrl()->ShowPopupMenu(TabAt(at.x(), true), 0, mapToGlobal(at), 7);
}

void CSGTab::OnTabSizing(int x) {
  if (!Sheet()) return;
  Sheet()->tab_width = std::max(x, kMinBarWidth);
  if (!Ctrl()) return;
  Ctrl()->tab_sizing_ = 1;
  Ctrl()->AdjustComponentSizes();
  Ctrl()->tab_sizing_ = 0;
}

void CSGTab::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton)
    OnLButtonDown(at.x());
  else if (event->button() == Qt::RightButton)
    OnRButtonDown(at);
  QWidget::mousePressEvent(event);
}

void CSGTab::mouseMoveEvent(QMouseEvent* event) {
  const int x = event->position().toPoint().x();
  if (dragging_) {
    OnTabSizing(x);
  } else {
    over_grip_ = x >= width() - kGripWidth && x < width();
    if (over_grip_ && Sheet())
      setCursor(Sheet()->width_cursor);
    else
      setCursor(Qt::ArrowCursor);
  }
  QWidget::mouseMoveEvent(event);
}

void CSGTab::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

void CSGTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrows_->setGeometry(0, 1, arrow_width_, height());
  AdjustScrollBars();
}

void CSGTab::paintEvent(QPaintEvent*) {
  if (!Sheet() || !Sheet()->painting) return;
  const QPalette palette = QGuiApplication::palette();
  QPainter painter(this);
  painter.fillRect(rect(), palette.color(QPalette::Button));
  painter.setFont(TabFont());
  const QFontMetrics metrics(TabFont());
  const int top = 0, bottom = height() - 1;
  auto draw_tab = [&](int index, const QColor& back, const QColor& text, bool current) {
    const int left = TabLeft(index);
    const int right = left + tabs_[index].width;
    const QPolygon outline({QPoint(left, top), QPoint(left + 7, bottom), QPoint(right + 2, bottom),
                            QPoint(right + 9, top)});
    painter.setPen(QColor(0, 0, 0));
    painter.setBrush(back);
    painter.drawPolygon(outline);
    // The current tab opens into the sheet above it.
    if (current) {
      painter.setPen(back);
      painter.drawLine(left + 1, top, right + 9, top);
    }
    painter.setPen(text);
    painter.drawText(left + 10, top + 1 + metrics.ascent(), tabs_[index].label);
  };
  for (int i = 0; i < int(tabs_.size()); ++i)
    if (i != current_) draw_tab(i, tabs_[i].back, tabs_[i].text, false);
  if (current_ >= 0 && current_ < int(tabs_.size()))
    draw_tab(current_, tabs_[current_].current_back, tabs_[current_].current_text, true);

  // The grip: a black line at the right edge and a raised ridge to its left.
  const int w = width();
  const QColor ridge[] = {QColor(0, 0, 0),
                          palette.color(QPalette::Dark),
                          palette.color(QPalette::Button),
                          palette.color(QPalette::Button),
                          QColor(255, 255, 255),
                          palette.color(QPalette::Button)};
  for (int i = 0; i < 6; ++i) {
    painter.setPen(ridge[i]);
    painter.drawLine(w - 1 - i, top, w - 1 - i, bottom);
  }
  arrows_->update();
  painter.setPen(QColor(0, 0, 0));
  painter.drawLine(0, top, arrow_width_, top);
}

bool CSGTab::event(QEvent* event) {
  if (event->type() == QEvent::WhatsThis && Ctrl()) {
    Ctrl()->CallContextHelpAtCurrentCell(Section());
    return true;
  }
  return QWidget::event(event);
}
