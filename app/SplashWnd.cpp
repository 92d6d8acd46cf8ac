#include "app/SplashWnd.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "app/AppConfig.h"
#include "base/MachineInfo.h"

namespace {

// A small time-scaled network: nodes on rows, works between them, the critical chain in red.
void PaintNetwork(QPainter& p, const QRectF& area) {
  struct Node {
    double x, y;
  };
  const Node nodes[] = {{0.00, 0.50}, {0.22, 0.50}, {0.22, 0.12}, {0.48, 0.12},
                        {0.48, 0.50}, {0.48, 0.88}, {0.74, 0.50}, {1.00, 0.50}};
  struct Work {
    int from, to;
    bool critical;
  };
  const Work works[] = {{0, 1, true}, {1, 2, false}, {2, 3, false}, {3, 6, false}, {1, 4, true},
                        {4, 6, true}, {1, 5, false}, {5, 6, false}, {6, 7, true}};
  auto at = [&area](const Node& n) {
    return QPointF(area.left() + n.x * area.width(), area.top() + n.y * area.height());
  };
  p.setRenderHint(QPainter::Antialiasing);
  for (const Work& w : works) {
    const QPointF a = at(nodes[w.from]);
    const QPointF b = at(nodes[w.to]);
    QPen pen(w.critical ? QColor(228, 74, 58) : QColor(214, 230, 245), w.critical ? 3.0 : 1.6);
    p.setPen(pen);
    // A work leaves its node along the row, then bends to the row of its end node.
    QPainterPath path(a);
    if (a.y() == b.y()) {
      path.lineTo(b);
    } else {
      path.lineTo(a.x(), b.y());
      path.lineTo(b);
    }
    p.drawPath(path);
    // The last leg always runs along the end node's row: the head points right.
    const QPointF tip = b - QPointF(11, 0);
    QPolygonF head;
    head << tip << tip - QPointF(9, 4) << tip - QPointF(9, -4);
    p.setBrush(pen.color());
    p.drawPolygon(head);
  }
  for (const Node& n : nodes) {
    p.setPen(QPen(QColor(255, 255, 255), 2));
    p.setBrush(QColor(33, 82, 140));
    p.drawEllipse(at(n), 10, 10);
  }
}

}  // namespace

CSplashWnd::CSplashWnd() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setFixedSize(kWidth, kHeight);
}

bool CSplashWnd::Create(QWidget* parent) {
  if (parent) setParent(parent, windowFlags());
  picture_ = PaintPicture();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect geometry = screen->availableGeometry();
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
