// The drop-list cell type: a cell with a drop button at its right that opens a list of choices
// under the cell. The choices are the lines of the cell's label text; the chosen line becomes the
// cell's text. The application hears of it through the cell-type notification: 100 before the
// list opens (the item list, which it may change; 0 keeps the list shut), 102 with the chosen
// index, 101 with the chosen text (0 refuses the choice) and 103 once the text is stored.
//
// A list opens only for the current cell, so a choice always lands in the cell that was clicked,
// and never for a read-only cell. It is an ordinary child window of the cell area: nothing
// waits for it.
//
// Extended style 0x200: the button shows only in the current cell and is not counted in the
// cell's best size.
#pragma once

#include <QPointer>
#include <QStringList>

#include "grid/types/SGCellType.h"
#include "grid/types/SGLstBox.h"

class QFont;

class CSGDropListType : public CSGCellType {
 public:
  static constexpr int kButtonOnlyWhenCurrent = 0x200;
  // At most this many rows show; more items scroll.
  static constexpr int kMaxRows = 15;
  // Notification messages.
  enum : int { kOpening = 100, kChoiceText = 101, kChoiceIndex = 102, kChoiceStored = 103 };

  CSGDropListType();
  ~CSGDropListType() override;

  QString GetName() const override { return QStringLiteral("DropList"); }
  const unsigned char* GetTypeId() const override;
  // The drop list's 16-byte identifier, which the date picker shares.
  static const unsigned char* DropListTypeId();
  void OnDraw(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell, int selected,
              int current) override;
  int OnLeftClick(int col, int row, int updn, const QRect& rect, const QPoint& point) override;
  int OnDoubleClick(int col, int row, const QRect& rect, const QPoint& point) override;
  int OnKeyDown(int col, int row, int* key) override;
  int OnChar(int col, int row, int* character) override;
  int OnMouseMove(int col, int row, const QPoint& point, unsigned keyFlags) override;
  void OnKillFocus(int col, int row, CSGCell* cell) override;
  void GetBestSize(QPainter* dc, QSize* size, CSGCell* cell) override;
  int GetEditArea(QRect* rect) override;

  // Opens the list of the open cell. 0 when it opened; 1 when a list is open already, when the
  // open cell is not the current cell or when the application kept it shut; 0 without opening
  // for a read-only cell.
  int ShowDropList();
  // The widest item's text width in `font`.
  static int GetItemsWidth(const QStringList& items, const QFont& font);
  // The choices a label text offers: every line feed ends one item, and text after the last line
  // feed is no item.
  static QStringList SplitItems(const QString& label);
  // Where a list of `count` items opens for a cell at `cell` in a cell area whose client
  // rectangle is `client`: 10 pixels right of the cell and under it, at most 15 rows high
  // (`itemHeight` each, plus 6 for the frame), as wide as the widest item plus 10 (plus
  // `scrollWidth` with 15 items or more) when that is wider than the cell; moved up and left to
  // stay inside the client rectangle.
  static QRect ListRect(const QRect& cell, const QRect& client, int count, int itemHeight,
                        int widest, int scrollWidth);

  CSGLstBox* ListBox() const { return list_.data(); }
  int OpenCol() const { return open_col_; }
  int OpenRow() const { return open_row_; }
  int IsPressed() const { return pressed_; }
  int ButtonWidth() const { return button_width_; }

  // Called by the list window as it goes: `choiceMade` when an item was chosen, `byClick` when
  // focus went to a mouse press elsewhere (the press that follows on the same cell's button then
  // only closes the list instead of opening it again).
  void ListClosed(bool choiceMade, bool byClick);
  // Shuts the list window without a choice.
  void CloseList();

 private:
  void Redraw(int col, int row);
  QRect CellRect(int col, int row) const;

  int button_width_;
  int pressed_ = 0;
  int open_col_ = -1, open_row_ = -1;
  // The cell whose list a mouse press just closed (open cell -2).
  int closed_col_ = -1, closed_row_ = -1;
  QRect button_rect_;
  QRect cell_rect_;
  QPointer<CSGLstBox> list_;
};
