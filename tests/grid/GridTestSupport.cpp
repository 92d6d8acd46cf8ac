/*
 * Gives the grid tests their text forms of arguments and their input helpers. Num, Rect, Point and
 * Ptr turn arguments into the fixed text that RecordingGrid and RecordingCellType write into their
 * logs. The cell type's events are logged here, and RecordingGrid::Calls filters the grid's log by
 * name. The input helpers build Qt mouse, key and wheel events and deliver them with sendEvent, so
 * the widget has handled each event before the helper returns.
 */
#include "GridTestSupport.h"

#include <QCoreApplication>

namespace gridtest {

// Taking qint64 lets ints, unsigned flags and qintptr values all share one formatter.
QString Num(qint64 value) { return QString::number(value); }

// Right and bottom are printed as x + width and y + height, one past QRect::right() and bottom();
// QRect(10, 20, 30, 40) prints "[10,20,40,60]".
QString Rect(const QRect& r) {
  return QStringLiteral("[%1,%2,%3,%4]")
      .arg(r.left())
      .arg(r.top())
      .arg(r.x() + r.width())
      .arg(r.y() + r.height());
}

QString Point(const QPoint& p) { return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y()); }

// Only null versus non-null is shown, so log entries do not change between runs.
QString Ptr(const void* pointer) {
  return pointer ? QStringLiteral("ptr") : QStringLiteral("null");
}

// Requiring "(" right after the name keeps "OnSectionKillFocus" from also picking up
// "OnSectionKillFocusEx(…)" entries.
QStringList RecordingGrid::Calls(const QString& name) const {
  QStringList calls;
  for (const QString& entry : log)
    if (entry.startsWith(name + u'(')) calls << entry;
  return calls;
}

namespace {

QString CellArgs(int col, int row) { return Num(col) + QStringLiteral(", ") + Num(row); }

}  // namespace

// Each mouse and key event answers the shared `processed` field, so a test sets one value for all
// of them.
int RecordingCellType::OnLeftClick(int col, int row, int updn, const QRect& rect,
                                   const QPoint& point) {
  log << QStringLiteral("OnLeftClick(%1, %2, %3, %4)")
             .arg(CellArgs(col, row), Num(updn), Rect(rect), Point(point));
  return processed;
}

int RecordingCellType::OnRightClick(int col, int row, int updn, const QRect& rect,
                                    const QPoint& point) {
  log << QStringLiteral("OnRightClick(%1, %2, %3, %4)")
             .arg(CellArgs(col, row), Num(updn), Rect(rect), Point(point));
  return processed;
}

int RecordingCellType::OnDoubleClick(int col, int row, const QRect& rect, const QPoint& point) {
  log << QStringLiteral("OnDoubleClick(%1, %2, %3)")
             .arg(CellArgs(col, row), Rect(rect), Point(point));
  return processed;
}

int RecordingCellType::OnKeyDown(int col, int row, int* key) {
  // The value pointed at is logged as the event arrives.
  log << QStringLiteral("OnKeyDown(%1, %2)").arg(CellArgs(col, row), Num(*key));
  return processed;
}

int RecordingCellType::OnKeyUp(int col, int row, int* key) {
  log << QStringLiteral("OnKeyUp(%1, %2)").arg(CellArgs(col, row), Num(*key));
  return processed;
}

int RecordingCellType::OnChar(int col, int row, int* character) {
  log << QStringLiteral("OnChar(%1, %2)").arg(CellArgs(col, row), Num(*character));
  return processed;
}

int RecordingCellType::OnMouseMove(int col, int row, const QPoint& point, unsigned keyFlags) {
  log << QStringLiteral("OnMouseMove(%1, %2, %3)")
             .arg(CellArgs(col, row), Point(point), Num(keyFlags));
  return processed;
}

// Drawing answers nothing; the painter and the cell are not logged.
void RecordingCellType::OnDraw(QPainter*, const QRect& rect, int col, int row, CSGCell*,
                               int selected, int current) {
  log << QStringLiteral("OnDraw(%1, %2, %3, %4)")
             .arg(CellArgs(col, row), Rect(rect), Num(selected), Num(current));
}

void RecordingCellType::OnSetFocus(int col, int row, CSGCell*) {
  log << QStringLiteral("OnSetFocus(%1)").arg(CellArgs(col, row));
}

void RecordingCellType::OnKillFocus(int col, int row, CSGCell*) {
  log << QStringLiteral("OnKillFocus(%1)").arg(CellArgs(col, row));
}

// This always answers 0, whatever `processed` holds.
int RecordingCellType::OnSysColorChange() {
  log << QStringLiteral("OnSysColorChange()");
  return 0;
}

// Messages answer from their own field, `message_answer`, separate from `processed`.
int RecordingCellType::OnMessage(qintptr value) {
  log << QStringLiteral("OnMessage(%1)").arg(Num(value));
  return message_answer;
}

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  // The global position comes from mapToGlobal, so handlers that read screen coordinates see a
  // consistent point.
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons,
                    modifiers);
  QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

void Press(QWidget* widget, const QPoint& at, Qt::MouseButton button,
           Qt::KeyboardModifiers modifiers) {
  // A press lists its own button among the held buttons.
  SendMouse(widget, QEvent::MouseButtonPress, at, button, button, modifiers);
}

void Release(QWidget* widget, const QPoint& at, Qt::MouseButton button,
             Qt::KeyboardModifiers modifiers) {
  // After a release no button is held, so the held set is empty.
  SendMouse(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
}

void Click(QWidget* widget, const QPoint& at, Qt::MouseButton button,
           Qt::KeyboardModifiers modifiers) {
  Press(widget, at, button, modifiers);
  Release(widget, at, button, modifiers);
}

void DoubleClick(QWidget* widget, const QPoint& at, Qt::MouseButton button,
                 Qt::KeyboardModifiers modifiers) {
  // Press, release, double-click and release follow the order in which a window system delivers a
  // double click.
  Click(widget, at, button, modifiers);
  SendMouse(widget, QEvent::MouseButtonDblClick, at, button, button, modifiers);
  Release(widget, at, button, modifiers);
}

void Move(QWidget* widget, const QPoint& to, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers) {
  // A move reports no button of its own, only the ones held.
  SendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, buttons, modifiers);
}

void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  // Press and release carry the same key, modifiers and text; the default empty text sends a key
  // without a character.
  QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(widget, &down);
  QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(widget, &up);
}

void Wheel(QWidget* widget, const QPoint& at, int delta, Qt::Orientation orientation,
           Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  // The step goes into the angle delta on the chosen axis. The pixel delta stays empty and the
  // direction is not inverted.
  const QPoint angle = orientation == Qt::Vertical ? QPoint(0, delta) : QPoint(delta, 0);
  QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), angle, buttons,
                    modifiers, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget, &event);
}

}  // namespace gridtest
