// The check-box cell type: a cell that shows a box with a cross or a tick (or a round radio
// look) and toggles it on a click inside the box or on the space bar. The state is the cell's
// number: 0 unchecked, 1 checked, 2 the third state of a three-state box. Every toggle stores the
// cell and sends notification 53 with the new state. A read-only or disabled cell never toggles.
//
// Extended style bits: 0x100 sunken box, 0x200 raised box, 0x400 round look, 0x800 the box alone
// placed by the cell's alignment (no caption), 0x1000 tick instead of cross, 0x2000 three states,
// 0x4000 disabled. Without 0x800 the cell's label text is the caption right of the box.
#pragma once

#include <QBrush>

#include "grid/types/SGCellType.h"

class CSGCheckBoxType : public CSGCellType {
 public:
  enum : int {
    kSunken = 0x100,
    kRaised = 0x200,
    kRound = 0x400,
    kBoxOnly = 0x800,
    kTick = 0x1000,
    kThreeState = 0x2000,
    kDisabled = 0x4000,
  };
  static constexpr int kStateMessage = 53;
  // The box is never larger than this many pixels (times the print scale when printing).
  static constexpr int kMaxBox = 12;

  CSGCheckBoxType();

  QString GetName() const override { return QStringLiteral("CheckBox"); }
  const unsigned char* GetTypeId() const override;
  void OnDraw(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell, int selected,
              int current) override;
  int OnLeftClick(int col, int row, int updn, const QRect& rect, const QPoint& point) override;
  int OnDoubleClick(int col, int row, const QRect& rect, const QPoint& point) override;
  int OnChar(int col, int row, int* character) override;
  void GetBestSize(QPainter* dc, QSize* size, CSGCell* cell) override;

  // The box of a cell at `rect` with the cell's alignment bits and extended style; `scale` is 1
  // on screen and the print scale when printing.
  static QRect PlaceBox(const QRect& rect, int alignment, int style, double scale = 1.0);
  // Fills `rect` with the grey dither of a third state or of a read-only box.
  void FillDither(QPainter* dc, const QRect& rect) const;
  // The classic box in screen pixels: frame, cross, tick or dot, and the dither.
  void PaintBox(QPainter* dc, const QRect& box, int style, int state, bool lit,
                bool readOnly) const;

 private:
  // The cell's state moved on by one (modulo 3 or 2), stored, reported and redrawn.
  void Toggle(int col, int row, CSGCell* cell);
  // Whether the cell may toggle: not read-only and not disabled.
  static bool CanToggle(CSGCell* cell);

  QBrush dither_;
};
