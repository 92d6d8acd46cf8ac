// Drawing that the grid's own cell types share: whether a painter prints, and the drop button
// that the drop-list and date-picker types draw at the right of a cell (its width, the plain face
// with its down glyph on screen, and the printed glyph).
#pragma once

#include <QRect>

class QPainter;

namespace sgdraw {

// True when the painter draws on a printer or into a PDF file.
bool IsPrinting(const QPainter* dc);

// The width of a drop button: the style's vertical scroll bar width.
int ButtonWidth();

// The small down glyph on screen, centred in `button` across and in `cell` up and down: lines
// of 5, 3 and 1 pixels. A grey glyph (a cell that cannot change) gets a white shadow stroke.
void DrawGlyph(QPainter* dc, const QRect& button, const QRect& cell, bool grey);

// The button face: the inside of its frame filled in the button-face colour and a line of that
// colour one pixel left of the button, which joins the button to the cell's text part.
void DrawFace(QPainter* dc, const QRect& button, const QRect& inner);

// The printed button: a filled black triangle pointing down and a black line along its top.
void DrawPrintedGlyph(QPainter* dc, const QRect& button);

}  // namespace sgdraw
