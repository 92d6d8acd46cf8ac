// The splash window shown while the program starts: a borderless 719 × 393 picture in the
// middle of the screen. The program paints the picture itself.
#pragma once

#include <QImage>
#include <QWidget>

class CSplashWnd : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 719;
  static constexpr int kHeight = 393;

  CSplashWnd();

  // Creates the window with the given parent (none at start-up), centred on the screen, and
  // shows it; true when it stands.
  bool Create(QWidget* parent = nullptr);
  // Takes the window down; the object lives on.
  void DestroyWindow();

  // The splash picture: the product's name, its title, a small network and the version.
  static QImage PaintPicture();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};
