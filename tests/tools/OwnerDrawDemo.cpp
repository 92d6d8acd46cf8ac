// A window of the program's owner-drawn pieces that no command of the program shows, for looking
// at (not installed): the colour pop-up, the pattern and colour lists, and a bitmap taken from a
// painted picture and drawn back at a point and stretched.
//   owner_draw_demo [--quit-after MILLISECONDS]
// The status line names the command or the entry chosen last.
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "base/gdi/DC.h"
#include "storage/legacy/Dib.h"
#include "views/network/ColorMenu.h"
#include "views/network/ColourCombo.h"
#include "views/network/PatternCombo.h"
#include "views/network/PatternMenu.h"

namespace {

constexpr COLORREF kColours[] = {
    RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),     RGB(128, 128, 0), RGB(0, 0, 128),
    RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),
    RGB(255, 255, 0), RGB(0, 0, 255),   RGB(255, 0, 255),   RGB(0, 255, 255), RGB(255, 255, 255)};

// A small picture painted through a device context and taken as an 8-bit bitmap.
CDib PaintedBitmap() {
  QImage picture(48, 32, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  CDC dc(&painter);
  dc.SelectBrush(QBrush(QColor(0, 0, 255)));
  dc.Rectangle(2, 2, 30, 20);
  dc.SelectBrush(QBrush(QColor(255, 0, 0)));
  dc.Ellipse(20, 10, 46, 30);
  dc.SelectPen(QPen(QColor(0, 128, 0), 0));
  dc.MoveTo(0, 31);
  dc.LineTo(47, 0);
  return CDib(&dc, 8, false);
}

// The bitmap drawn unscaled at (10, 10) and stretched three times beside it.
class BitmapArea : public QWidget {
 public:
  BitmapArea() : dib_(PaintedBitmap()) { setMinimumSize(240, 120); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(240, 240, 240));
    CDC dc(&painter);
    dib_.DrawAt(&dc, 10, 10);
    dib_.DrawStretched(&dc, 70, 10, 144, 96);
  }

 private:
  CDib dib_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int at = int(args.indexOf(QStringLiteral("--quit-after")));
  const int quit_after = at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : 0;

  QWidget window;
  window.setWindowTitle(QStringLiteral("owner_draw_demo"));
  auto* status = new QLabel(QStringLiteral("—"));
  auto* colourButton = new QPushButton(QStringLiteral("颜色..."));
  auto* colourMenu = new CColorMenu(&window);
  int command = 300;
  for (COLORREF c : kColours) colourMenu->AppendColorItem(command++, c);
  QObject::connect(colourButton, &QPushButton::clicked, colourMenu, [=] {
    colourMenu->popup(colourButton->mapToGlobal(QPoint(0, colourButton->height())));
  });
  QObject::connect(colourMenu, &CColorMenu::colorChosen, status,
                   [=](int id) { status->setText(QStringLiteral("颜色命令 %1").arg(id)); });

  auto* patterns = new CPatternCombo;
  for (int code = CPatternMenu::kHollow; code >= 0; --code) patterns->AddPatternComboItem(code);
  auto* colours = new CColourCombo;
  for (COLORREF c : kColours) colours->AddColourComboItem(c);
  patterns->setMinimumSize(120, 30);
  colours->setMinimumSize(120, 30);
  QObject::connect(patterns, &QComboBox::activated, status, [=](int index) {
    status->setText(QStringLiteral("图案 %1").arg(patterns->ItemData(index)));
  });
  QObject::connect(colours, &QComboBox::activated, status, [=](int index) {
    const COLORREF c = colours->ItemData(index);
    status->setText(QStringLiteral("颜色 RGB(%1, %2, %3)")
                        .arg(GetRValue(c))
                        .arg(GetGValue(c))
                        .arg(GetBValue(c)));
  });

  auto* row = new QHBoxLayout;
  row->addWidget(colourButton);
  row->addWidget(new QLabel(QStringLiteral("图案")));
  row->addWidget(patterns);
  row->addWidget(new QLabel(QStringLiteral("颜色")));
  row->addWidget(colours);
  row->addStretch();
  auto* column = new QVBoxLayout(&window);
  column->addLayout(row);
  column->addWidget(new BitmapArea);
  column->addWidget(status);
  window.resize(560, 420);
  window.show();
  if (quit_after > 0) QTimer::singleShot(quit_after, &app, &QApplication::quit);
  return app.exec();
}
