#include "views/network/PatternMenu.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QWidget>
#include <QWidgetAction>

#include "base/WinTypes.h"
#include "base/gdi/DC.h"

namespace {

// The property names an item's action carries its command id and pattern code under.
constexpr char kCommandProperty[] = "patternCommand";
constexpr char kPatternProperty[] = "patternCode";

// The brush of a pattern code: solid black, hollow, or a black hatch of that style.
QBrush PatternBrush(int code) {
  if (code == CPatternMenu::kSolid) return QBrush(Qt::black);
  if (code < 0 || code > static_cast<int>(win::HS_DIAGCROSS)) return QBrush(Qt::NoBrush);
  return QBrushFromLogBrush(
      LOGBRUSH{win::BS_HATCHED, RGB(0, 0, 0), static_cast<std::uint32_t>(code)});
}

// One item of the menu: its swatch, framed while the mouse is over it; a click chooses it.
class PatternSwatch : public QWidget {
 public:
  PatternSwatch(QWidgetAction* action, int code, QWidget* parent)
      : QWidget(parent), action_(action), code_(code) {
    setFixedSize(CPatternMenu::MeasureItem());
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QPen(Qt::black, 0));
    CPatternMenu::DrawItem(painter, QRect(QPoint(0, 0), CPatternMenu::MeasureItem()), code_,
                           selected_);
  }
  void enterEvent(QEnterEvent*) override { Select(true); }
  void leaveEvent(QEvent*) override { Select(false); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // The menu closes before the command runs, as a menu's own item does.
    if (auto* menu = qobject_cast<QMenu*>(parentWidget())) menu->close();
    action_->trigger();
  }

 private:
  void Select(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
  }

  QWidgetAction* action_;
  int code_;
  bool selected_ = false;
};

}  // namespace

CPatternMenu::CPatternMenu(QWidget* parent) : QMenu(parent) {
  setObjectName(QStringLiteral("PatternMenu"));
  connect(this, &QMenu::triggered, this, [this](QAction* action) {
    if (const int id = CommandOf(action)) emit patternChosen(id);
  });
}

QAction* CPatternMenu::AppendPatternItem(int commandId, int code) {
  auto* action = new QWidgetAction(this);
  action->setProperty(kCommandProperty, commandId);
  action->setProperty(kPatternProperty, code);
  action->setDefaultWidget(new PatternSwatch(action, code, this));
  addAction(action);
  return action;
}

int CPatternMenu::CommandOf(const QAction* action) {
  return action ? action->property(kCommandProperty).toInt() : 0;
}

int CPatternMenu::PatternOf(const QAction* action) {
  const QVariant code = action ? action->property(kPatternProperty) : QVariant();
  return code.isValid() ? code.toInt() : -1;
}

void CPatternMenu::DrawItem(QPainter& painter, const QRect& item, int code, bool selected) {
  // The item's edges as GDI counts them: right and bottom outside.
  const int left = item.left();
  const int top = item.top();
  const int right = item.left() + item.width();
  const int bottom = item.top() + item.height();
  painter.save();
  painter.setBrush(PatternBrush(code));
  // A rectangle from (left + 2, top + 6) to (right - 2, bottom - 6), its right and bottom
  // edges outside, filled and outlined with the current pen (a stroked QRect covers one pixel
  // more than its size each way).
  painter.drawRect(QRect(QPoint(left + 2, top + 6), QPoint(right - 4, bottom - 8)));
  if (selected) {
    // The frame is drawn inverting what lies under it, so drawing it twice takes it away.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    const QPolygon frame({QPoint(left, top), QPoint(left, bottom), QPoint(right - 2, bottom),
                          QPoint(right - 2, top), QPoint(left, top)});
    painter.drawPolyline(frame);
  }
  painter.restore();
}
