// The grid's pop-up hint: a bordered one-line window that floats over everything next to a
// point, never takes the focus and never activates. The scroll bars show in it where a thumb
// drag will land. Its place is given in the control's coordinates and kept inside the control.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>

#include "grid/ctrl/SGSection.h"

class CSGHint : public QWidget, public CSGSection {
 public:
  // Alignment flags: horizontally centred on x, ending at x (else starting at x); vertically
  // centred on y, ending at y (else starting at y).
  enum : int { kAlignRight = 0x2, kAlignCenter = 0x4, kAlignBottom = 0x10, kAlignVCenter = 0x20 };

  CSGHint();

  // Gives the hint its control and its background (none: the tool-tip colour). 1 made.
  int Create(CSGCtrl* ctrl, const QBrush* background = nullptr);
  int SetText(const QString& text, int redraw = 1);
  QString Text() const { return text_; }
  int SetTextColor(const QColor& color);
  int SetBackColor(const QColor& color);
  // None gives back the window's default font.
  int SetFont(const QFont* font);
  int SetAlign(int flags);
  int LineHeight() const { return line_height_; }
  // The rectangle MoveHintWindow gives the hint, in the control's coordinates.
  QRect HintRect(int x, int y, int width) const;
  // Places the hint at (x, y) of the control, at least `width` wide, and shows it.
  int MoveHintWindow(int x, int y, int width);
  int ShowHint();
  int Hide();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void KeepOffFocus();
  QFont HintFont() const { return font_ ? *font_ : QWidget::font(); }

  QString text_;
  QColor text_color_{0, 0, 0};
  QColor back_color_{255, 255, 224};
  int align_ = 1;
  std::optional<QFont> font_;
  int line_height_ = 0;
};
