/*
 * Draws a drop-list cell as its text with a drop button at the right, and manages the list window
 * from the cell type's side. A press on the current cell's button stores the cell and button
 * rectangles, marks the button pressed and calls ShowDropList. ShowDropList reads the choices from
 * the label text, offers them to the application through notification 100, and builds a CSGLstBox
 * placed by ListRect. open_col_ and open_row_ name the cell whose list is open: -1 means none, and
 * -2 means a mouse press elsewhere just closed it. ListClosed takes the list down and resets them.
 */
#include "grid/types/SGDropListType.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "grid/cells/SGCell.h"
#include "grid/cells/SGGridContext.h"
#include "grid/sheet/SGGridInfo.h"
#include "grid/theme/SGXPThemes.h"
#include "grid/types/SGKeyState.h"
#include "grid/types/SGLstBox.h"
#include "grid/types/SGTypeDrawing.h"

namespace {

// The theme part of a drop button.
constexpr int kThemeDropButton = 0x100;

}  // namespace

// A drop-list cell shows its choice, not text running on into its neighbours.
CSGDropListType::CSGDropListType() : button_width_(sgdraw::ButtonWidth()) {
  overflow_ = 0;
  // Themes start on; OnDraw replaces this with the cell's own setting on each draw unless
  // theme_fixed_ is set.
  theme_on_ = true;
}

CSGDropListType::~CSGDropListType() {
  // The list window is a child of the cell area; when the cell area went first it took the list
  // with it.
  if (list_) {
    // Marked closing first, so any focus-out event during deletion returns without calling back
    // into ListClosed.
    list_->SetClosing();
    delete list_.data();
  }
}

const unsigned char* CSGDropListType::GetTypeId() const { return DropListTypeId(); }

const unsigned char* CSGDropListType::DropListTypeId() {
  // {1667A6A0-F746-11D0-9C7F-0080C83F712F} in the byte order of a stored identifier.
  static const unsigned char id[16] = {0xA0, 0xA6, 0x67, 0x16, 0x46, 0xF7, 0xD0, 0x11,
                                       0x9C, 0x7F, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F};
  return id;
}

void CSGDropListType::OnDraw(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell,
                             int selected, int current) {
  if (!dc || !cell) return;
  // With style 0x200, any cell other than the current one draws as a plain cell without a button.
  if ((cell->GetCellTypeEx() & kButtonOnlyWhenCurrent) && !current) {
    CSGCellType::OnDraw(dc, rect, col, row, cell, selected, current);
    return;
  }
  if (!theme_fixed_) theme_on_ = cell->UseThemes();
  const bool printing = sgdraw::IsPrinting(dc);
  const double scale = printing ? print_scale_ : 1.0;
  // The button width follows the print scale; a 17-pixel button at scale 4 prints 68 pixels wide.
  const int width = int(std::lround(button_width_ * scale));
  // The button takes the rightmost `width` pixels: for a rect spanning x 0..99 and width 17, it
  // spans x 83..99.
  QRect button(rect.right() + 1 - width, rect.top(), width, rect.height());

  QRect inner = rect;
  bool themed = false;
  if (theme_on_ && SGXPThemes::UseThemes()) {
    QWidget* window = GetCtrl() ? GetCtrl()->CellArea() : nullptr;
    themed = SGXPThemes::DrawBackground(window, dc, kThemeDropButton,
                                        SGXPThemes::StateFromFlags(selected, current), button);
  }
  // When the theme draws nothing, the classic border, face and glyph are drawn instead.
  if (!themed) {
    DrawBorder(dc, rect, &inner, cell);
    if (printing) {
      // When printing, the button shrinks on each side by the rounded scale, but never by less
      // than one pixel.
      const int inset = std::max(1, int(std::lround(scale)));
      button.adjust(inset, inset, -inset, -inset);
    }
    // A copy of the cell carries the button's border, so the cell keeps its own; the value changes
    // while the current cell's button is pressed.
    CSGCell look(*cell);
    look.SetBorder(pressed_ && current ? 0x1000 : 0x2000);
    QRect face = button;
    DrawBorder(dc, button, &face, &look);
    sgdraw::DrawFace(dc, button, face);
    // A printer gets a scaled triangle; the screen gets the pixel glyph, grey for a read-only
    // cell.
    if (printing)
      sgdraw::DrawPrintedGlyph(dc, button);
    else
      sgdraw::DrawGlyph(dc, button, rect, cell->GetReadOnly() == 1);
  }
  QRect text = inner;
  // The text's right edge is button.left() - 2, so one pixel separates text and button.
  text.setRight(rect.right() - (width + 1));
  DrawText(dc, text, 0, col, row, cell, selected, current);
}

int CSGDropListType::OnLeftClick(int col, int row, int updn, const QRect& rect,
                                 const QPoint& point) {
  CSGGridContext* ctrl = GetCtrl();
  // In multi-select mode, a Shift or Ctrl click is left to the selection and swallowed (1) without
  // opening anything.
  if (ctrl && ctrl->GetGridInfo()->multi_select_mode &&
      (sgkeys::Modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
    return 1;
  // A release only pops the button back up if it was pressed; an open list stays open.
  if (!updn) {
    if (!pressed_) return 0;
    pressed_ = 0;
    Redraw(col, row);
    return 1;
  }
  // This is the same rectangle OnDraw draws on screen, with the unscaled width.
  const QRect button(rect.right() + 1 - button_width_, rect.top(), button_width_, rect.height());
  // A click left of the button clears a pending -2 mark, so the next press on the button opens the
  // list again.
  if (point.x() < button.left()) {
    if (open_col_ == -2) open_col_ = open_row_ = -1;
    return 0;
  }
  // A second press on the button of the cell whose list is open closes the list.
  if (list_ && open_col_ == col && open_row_ == row) {
    CloseList();
    return 0;
  }
  // The press that took the focus from this cell's list only closes it.
  if (open_col_ == -2 && closed_col_ == col && closed_row_ == row) {
    open_col_ = open_row_ = -1;
    return 0;
  }
  // A click whose move to the cell was refused opens nothing: the list would store its choice
  // in another cell.
  if (!ctrl || ctrl->GetCurrentCol() != col || ctrl->GetCurrentRow() != row) return 0;
  // button_rect_ serves OnMouseMove; cell_rect_ is CellRect's fallback position.
  button_rect_ = button;
  cell_rect_ = rect;
  pressed_ = 1;
  open_col_ = col;
  open_row_ = row;
  Redraw(col, row);
  ShowDropList();
  return 1;
}

int CSGDropListType::OnDoubleClick(int col, int row, const QRect& rect, const QPoint& point) {
  return OnLeftClick(col, row, 1, rect, point);
}

int CSGDropListType::OnKeyDown(int col, int row, int* key) {
  if (!key) return 0;
  // Enter or Ctrl+Down opens the list; ShowDropList still checks that this is the current cell.
  // The key is zeroed so nothing else acts on it.
  const bool open = sgkeys::IsEnter(*key) ||
                    (*key == Qt::Key_Down && (sgkeys::Modifiers() & Qt::ControlModifier));
  if (!open) return 0;
  open_col_ = col;
  open_row_ = row;
  cell_rect_ = CellRect(col, row);
  ShowDropList();
  *key = 0;
  return 1;
}

// Carriage return and the code 40 (an opening parenthesis, which shares its number with the
// Down key) are swallowed, so that neither starts editing the cell.
int CSGDropListType::OnChar(int, int, int* character) {
  return character && (*character == 13 || *character == 40) ? 1 : 0;
}

int CSGDropListType::OnMouseMove(int, int, const QPoint& point, unsigned keyFlags) {
  // Without the left button held, nothing changes. While dragging, the button looks pressed only
  // while the pointer is inside button_rect_, and it redraws only on a change.
  if (!(keyFlags & Qt::LeftButton)) return 1;
  const bool inside = button_rect_.contains(point);
  if (pressed_ && !inside) {
    pressed_ = 0;
    Redraw(open_col_, open_row_);
  } else if (!pressed_ && inside) {
    pressed_ = 1;
    Redraw(open_col_, open_row_);
  }
  return 0;
}

void CSGDropListType::OnKillFocus(int, int, CSGCell*) {
  // Leaving the cell forgets any open or -2 state and closes an open list as if by keyboard, so no
  // press is remembered.
  open_col_ = open_row_ = -1;
  if (list_) ListClosed(true, false);
}

void CSGDropListType::GetBestSize(QPainter* dc, QSize* size, CSGCell* cell) {
  CSGCellType::GetBestSize(dc, size, cell);
  // The button's width is added to the base width, unless the button shows only in the current
  // cell.
  if (size && cell && !(cell->GetCellTypeEx() & kButtonOnlyWhenCurrent))
    size->setWidth(size->width() + button_width_);
}

int CSGDropListType::GetEditArea(QRect* rect) {
  // The editor stops where OnDraw's text stops, one pixel short of the button.
  if (rect) rect->setRight(rect->right() - (button_width_ + 1));
  return 0;
}

int CSGDropListType::ShowDropList() {
  if (list_) return 1;
  CSGGridContext* ctrl = GetCtrl();
  if (!ctrl) return 1;
  CSGCell cell;
  // Callers set open_col_ and open_row_ before calling, and the cell is read from the grid there.
  ctrl->GetCell(open_col_, open_row_, &cell);
  if (cell.GetReadOnly() == 1) {
    open_col_ = open_row_ = -1;
    return 0;
  }
  const int col = ctrl->GetCurrentCol();
  const int row = ctrl->GetCurrentRow();
  // A keyboard or click open for a cell that is not current returns 1 and clears the open cell.
  if (col != open_col_ || row != open_row_) {
    open_col_ = open_row_ = -1;
    return 1;
  }
  QStringList items = SplitItems(cell.GetLabelText());
  // The item list goes to the application by address, so it may change the items before they are
  // shown.
  if (Notify(GetID(), col, row, kOpening, reinterpret_cast<qintptr>(&items)) == 0) {
    open_col_ = open_row_ = -1;
    return 1;
  }
  QFont font = QApplication::font();
  // The font is the cell's own when set, else the grid's default, else the application's.
  if (cell.IsPropertySet(CSGCell::kFont) && cell.GetFont())
    font = *cell.GetFont();
  else if (ctrl->GetGridInfo()->default_font)
    font = *ctrl->GetGridInfo()->default_font;

  QWidget* window = ctrl->CellArea();
  if (!window) return 1;
  auto* list = new CSGLstBox(ctrl, this, window);
  list->setFont(font);
  list->addItems(items);
  // Row height comes from the list's hint for its first row, at least 1.
  const int item_height =
      items.isEmpty() ? QFontMetrics(font).height() : std::max(1, list->sizeHintForRow(0));
  const int scroll_width = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  list->setGeometry(ListRect(CellRect(col, row), window->rect(), int(items.size()), item_height,
                             GetItemsWidth(items, font), scroll_width));
  // list_ is set only once the window is built and placed; the QPointer turns null if the window
  // is destroyed elsewhere.
  list_ = list;
  list->show();
  // Focus moves to the list, so its focusOutEvent reports when the user goes elsewhere.
  list->setFocus(Qt::PopupFocusReason);
  pressed_ = 0;
  Redraw(col, row);
  return 0;
}

int CSGDropListType::GetItemsWidth(const QStringList& items, const QFont& font) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& item : items) widest = std::max(widest, metrics.horizontalAdvance(item));
  return widest;
}

QStringList CSGDropListType::SplitItems(const QString& label) {
  // "a\nb\n" splits to a, b and an empty string, and the empty one is dropped; "a\nb" gives only
  // a.
  QStringList items = label.split(u'\n');
  items.removeLast();  // what follows the last line feed (all of it without one) is no item
  return items;
}

QRect CSGDropListType::ListRect(const QRect& cell, const QRect& client, int count, int itemHeight,
                                int widest, int scrollWidth) {
  // A 100x20 cell at (0,0) with 20 items of height 16 starts at x 10, y 20, 100 wide and 15*16+6 =
  // 246 high.
  QRect r(cell.left() + 10, cell.bottom() + 1, cell.width(),
          std::min(count, kMaxRows) * itemHeight + 6);
  // Past the client bottom, the list is cut there and its top raised by the excess, but not above
  // the client top. With client bottom 199 and list bottom 265, the excess is 66 and the top
  // clamps to 0.
  if (r.bottom() > client.bottom()) {
    const int excess = r.bottom() - client.bottom();
    r.setBottom(client.bottom());
    r.setTop(std::max(client.top(), r.top() - excess));
  }
  const int wanted = widest + 10;
  // The list widens only when the widest item plus 10 exceeds the cell width; with 15 or more
  // items, the scroll bar's width is added too.
  if (wanted > r.width())
    r.setRight(r.right() + wanted - r.width() + (count >= kMaxRows ? scrollWidth : 0));
  if (r.right() > client.right()) {
    const int excess = r.right() - client.right();
    r.setRight(client.right());
    r.setLeft(std::max(client.left(), r.left() - excess));
  }
  return r;
}

void CSGDropListType::ListClosed(bool choiceMade, bool byClick) {
  CSGLstBox* list = list_.data();
  // list_ is cleared first, and the window is only marked, hidden and deleted later, because
  // callers include the window's own event handlers.
  list_ = nullptr;
  if (list) {
    list->SetClosing();
    list->hide();
    list->deleteLater();
  }
  // Only a mouse close without a choice sets the -2 mark and remembers the cell. OnLeftClick's
  // next press on that button then just clears the mark.
  if (!choiceMade && byClick) {
    closed_col_ = open_col_;
    closed_row_ = open_row_;
    open_col_ = open_row_ = -2;
  } else {
    open_col_ = open_row_ = -1;
  }
  // The whole cell area is updated so that the area the list covered repaints.
  if (CSGGridContext* ctrl = GetCtrl(); ctrl && ctrl->CellArea()) ctrl->CellArea()->update();
}

void CSGDropListType::CloseList() { ListClosed(false, false); }

void CSGDropListType::Redraw(int col, int row) {
  if (CSGGridContext* ctrl = GetCtrl()) ctrl->RedrawCell(col, row);
}

QRect CSGDropListType::CellRect(int col, int row) const {
  QRect rect;
  // The grid's present rectangle is preferred; if it fails or is invalid, the one stored by the
  // last click is used.
  if (GetCtrl() && GetCtrl()->GetCellRect(col, row, &rect) == 0 && rect.isValid()) return rect;
  return cell_rect_;
}
