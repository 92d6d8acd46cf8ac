/*
 * A borderless splash widget that shows one picture, which PaintPicture paints into an image: a
 * gradient, a band of ticks, the product name, title and version, and a small arrow network drawn
 * by PaintNetwork. Create paints the picture, centres the window on the primary screen and shows
 * it. DestroyWindow hides the window and drops the image; paintEvent paints the image again when
 * it has been dropped, so the window can be shown again later.
 */
#include "app/SplashWnd.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <cmath>

#include "app/config/AppConfig.h"
#include "base/MachineInfo.h"

namespace {

// A small network: nodes on rows, works between them, the critical chain in red. A work that
// changes rows runs along one row and then turns to the other.
void PaintNetwork(QPainter& p, const QRectF& area) {
  // Node positions are fractions of the area, x running left to right and y top to bottom; `at`
  // maps them into pixels.
  const QPointF nodes[] = {{0.00, 0.50}, {0.22, 0.50}, {0.48, 0.12}, {0.48, 0.50},
                           {0.48, 0.88}, {0.74, 0.50}, {1.00, 0.50}};
  struct Work {
    int from, to;
    bool critical;
    bool turnFirst;  // leaves its node across the rows, then runs along the end node's row
  };
  const Work works[] = {{0, 1, true, false},  {1, 2, false, true},  {1, 3, true, false},
                        {1, 4, false, true},  {2, 5, false, false}, {3, 5, true, false},
                        {4, 5, false, false}, {5, 6, true, false}};
  auto at = [&area](const QPointF& n) {
    return QPointF(area.left() + n.x() * area.width(), area.top() + n.y() * area.height());
  };
  constexpr double kRadius = 10;
  p.setRenderHint(QPainter::Antialiasing);
  for (const Work& w : works) {
    const QPointF a = at(nodes[w.from]);
    const QPointF b = at(nodes[w.to]);
    const QColor colour = w.critical ? QColor(228, 74, 58) : QColor(214, 230, 245);
    // With turnFirst a work runs along the start node's column and then along the end row;
    // otherwise it runs along the start row and then up or down. In the area at 360,70 of size
    // 320×170, node 1 sits at (430.4, 155) and node 2 at (513.6, 90.4). Work 1→2 bends at (430.4,
    // 90.4), its last leg points along (1, 0), and its tip stops 10 px short at (503.6, 90.4).
    const QPointF bend = w.turnFirst ? QPointF(a.x(), b.y()) : QPointF(b.x(), a.y());
    // The last leg ends at the rim of the end node, where the arrowhead sits.
    QPointF dir = b - bend;
    // For a work on one row, such as 0→1, the bend (b.x, a.y) equals b, so the leg's direction
    // would be zero.
    if (dir.isNull()) dir = b - a;  // a straight work has no bend
    const double length = std::hypot(dir.x(), dir.y());
    if (length > 0) dir /= length;
    const QPointF tip = b - dir * kRadius;
    QPainterPath path(a);
    path.lineTo(bend);
    path.lineTo(tip);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, w.critical ? 3.0 : 1.6));
    p.drawPath(path);
    const QPointF side(-dir.y(), dir.x());
    QPolygonF head;
    const double size = w.critical ? 12 : 9;
    // The arrowhead is a triangle with its point on the rim and its base `size` back along the
    // leg, `size` wide across it.
    head << tip << tip - dir * size + side * (size / 2) << tip - dir * size - side * (size / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
  }
  QFont numbers(QStringLiteral("Noto Sans CJK SC"));
  numbers.setPixelSize(11);
  p.setFont(numbers);
  int number = 1;
  // Nodes are drawn after all the works so their circles cover the line ends; they are numbered 1
  // to 7 in the order of `nodes`.
  for (const QPointF& n : nodes) {
    p.setPen(QPen(QColor(255, 255, 255), 2));
    p.setBrush(QColor(33, 82, 140));
    p.drawEllipse(at(n), kRadius, kRadius);
    const QRectF box(at(n) - QPointF(kRadius, kRadius), QSizeF(2 * kRadius, 2 * kRadius));
    p.drawText(box, Qt::AlignCenter, QString::number(number++));
  }
}

}  // namespace

CSplashWnd::CSplashWnd() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setFixedSize(kWidth, kHeight);
}

bool CSplashWnd::Create(QWidget* parent) {
  // Passing windowFlags() keeps the splash and frameless flags across the change of parent.
  if (parent) setParent(parent, windowFlags());
  picture_ = PaintPicture();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect geometry = screen->availableGeometry();
    // The screen's centre minus half the window's size, for example 719 / 2 = 359 across. Without
    // a primary screen the window is shown wherever it already stands.
    move(geometry.center() - QPoint(kWidth / 2, kHeight / 2));
  }
  show();
  raise();
  return isVisible();
}

void CSplashWnd::DestroyWindow() {
  hide();
  picture_ = QImage();
}

void CSplashWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (picture_.isNull()) picture_ = PaintPicture();
  p.drawImage(0, 0, picture_);
}

QImage CSplashWnd::PaintPicture() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, kWidth, kHeight);
  sky.setColorAt(0.0, QColor(20, 58, 108));
  sky.setColorAt(1.0, QColor(46, 116, 181));
  p.fillRect(image.rect(), sky);

  // A band of the time ruler along the top.
  p.setPen(QColor(255, 255, 255, 70));
  // A tick every 24 px; every fifth one, at multiples of 120, is 14 px tall and the rest are 8 px.
  for (int x = 24; x < kWidth; x += 24) p.drawLine(x, 0, x, x % 120 == 0 ? 14 : 8);

  PaintNetwork(p, QRectF(360, 70, 320, 170));

  QString name, version;
  GetProductNameAndVersion(name, version);
  QFont big(QStringLiteral("Noto Sans CJK SC"));
  big.setPixelSize(64);
  big.setBold(true);
  p.setFont(big);
  p.setPen(Qt::white);
  p.drawText(QRect(40, 90, 320, 90), Qt::AlignLeft | Qt::AlignVCenter, name);

  QFont title(QStringLiteral("Noto Sans CJK SC"));
  title.setPixelSize(20);
  p.setFont(title);
  p.setPen(QColor(214, 230, 245));
  p.drawText(QRect(42, 180, 330, 34), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8(appconfig::kAppTitle));

  QFont small(QStringLiteral("Noto Sans CJK SC"));
  small.setPixelSize(13);
  p.setFont(small);
  p.setPen(QColor(214, 230, 245, 200));
  p.drawText(QRect(42, kHeight - 58, 400, 22), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("版本 ") + version);
  p.drawText(QRect(42, kHeight - 36, 400, 22), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("正在启动…"));
  p.fillRect(QRect(0, kHeight - 6, kWidth, 6), QColor(228, 74, 58));
  return image;
}
