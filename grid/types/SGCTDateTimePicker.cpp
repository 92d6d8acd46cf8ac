/*
 * Shows a cell with a drop-down button at its right edge and opens a calendar popup below the cell
 * for picking a date. A press on the button, Enter or Ctrl+Down records the open cell in open_col_
 * and open_row_ and calls ShowCalendar. ShowCalendar builds the popup, lets the owner adjust its
 * settings through a notification, sizes it, fits it on screen and wires its on_done to Finish.
 * Finish writes the chosen date as text in the locale's short format with a four-digit year,
 * clears the cell's param so the text is no longer grey, and gives focus back to the grid. Only
 * one popup exists at a time: popup_ stays set from ShowCalendar until Finish.
 */
#include "grid/types/SGCTDateTimePicker.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCursor>
#include <QGridLayout>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "grid/cells/SGCell.h"
#include "grid/cells/SGGridContext.h"
#include "grid/theme/SGXPThemes.h"
#include "grid/types/SGCalendarPopup.h"
#include "grid/types/SGDropListType.h"
#include "grid/types/SGKeyState.h"
#include "grid/types/SGTypeDrawing.h"

namespace {

constexpr int kThemeDropButton = 0x100;

QColor GreyText() { return QApplication::palette().color(QPalette::Disabled, QPalette::Text); }

}  // namespace

// A date shows in its own cell, never running on into the next.
CSGCTDateTimePicker::CSGCTDateTimePicker() : button_width_(sgdraw::ButtonWidth()) { overflow_ = 0; }

CSGCTDateTimePicker::~CSGCTDateTimePicker() {
  if (popup_) {
    // on_done is cleared first, so the popup can no longer call Finish on this object while it is
    // being destroyed.
    popup_->on_done = nullptr;
    delete popup_.data();
  }
}

const unsigned char* CSGCTDateTimePicker::GetTypeId() const {
  // Shares the drop-list type's identifier instead of having one of its own.
  return CSGDropListType::DropListTypeId();
}

void CSGCTDateTimePicker::OnDraw(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell,
                                 int selected, int current) {
  if (!dc || !cell) return;
  // A cell that holds no date yet shows its text grey.
  CSGCell shown(*cell);
  // A non-zero param marks a cell without a date. The grey copy is used only for the text; the
  // border comes from the real cell.
  if (cell->GetParam() != 0) shown.SetTextColor(GreyText());
  // With this extended style, a cell that is not current draws as plain text with no button.
  if ((cell->GetCellTypeEx() & kButtonOnlyWhenCurrent) && !current) {
    CSGCellType::OnDraw(dc, rect, col, row, &shown, selected, current);
    return;
  }
  if (!theme_fixed_) theme_on_ = cell->UseThemes();
  QRect inner = rect;
  DrawBorder(dc, rect, &inner, cell);
  // Example: a rect from x 0 to 99 with button_width_ 16 puts the button at x 84 to 99.
  const QRect button(rect.right() + 1 - button_width_, rect.top(), button_width_, rect.height());
  bool themed = false;
  if (theme_on_ && SGXPThemes::UseThemes()) {
    QWidget* window = GetCtrl() ? GetCtrl()->CellArea() : nullptr;
    themed = SGXPThemes::DrawBackground(window, dc, kThemeDropButton,
                                        SGXPThemes::StateFromFlags(selected, current), button);
  }
  if (!themed) {
    CSGCell look(*cell);
    // Sunken border while pressed on the current cell, raised otherwise, set on a copy so the cell
    // keeps its own border.
    look.SetBorder(pressed_ && current ? 0x1000 : 0x2000);
    QRect face = button;
    DrawBorder(dc, button, &face, &look);
    sgdraw::DrawFace(dc, button, face);
    sgdraw::DrawGlyph(dc, button, rect, false);
  }
  QRect text = inner;
  // In the example above the text stops at x 82, one pixel short of the button.
  text.setRight(rect.right() - (button_width_ + 1));
  DrawText(dc, text, 0, col, row, &shown, selected, current);
}

int CSGCTDateTimePicker::OnLeftClick(int col, int row, int updn, const QRect& rect,
                                     const QPoint& point) {
  CSGGridContext* ctrl = GetCtrl();
  if (!ctrl) return 0;
  if (!updn) {
    // A release is taken only after a press on the button; it ends the pressed look.
    if (!pressed_) return 0;
    pressed_ = 0;
    Redraw(col, row);
    return 1;
  }
  CSGCell cell;
  ctrl->GetCell(col, row, &cell);
  if (cell.GetReadOnly() == 1) return 0;
  // Clicks left of the button are not taken: with right at 99 and width 16, x up to 83 goes to the
  // grid.
  if (point.x() <= rect.right() - button_width_) return 0;
  button_rect_ = QRect(rect.right() + 1 - button_width_, rect.top(), button_width_, rect.height());
  cell_rect_ = rect;
  open_col_ = col;
  open_row_ = row;
  pressed_ = 1;
  Redraw(col, row);
  ShowCalendar();
  // Answers 0 even after opening, so the click still goes on to the grid.
  return 0;
}

int CSGCTDateTimePicker::OnDoubleClick(int col, int row, const QRect& rect, const QPoint& point) {
  return OnLeftClick(col, row, 1, rect, point);
}

int CSGCTDateTimePicker::OnKeyDown(int col, int row, int* key) {
  CSGGridContext* ctrl = GetCtrl();
  if (!key || !ctrl) return 0;
  // Enter or Ctrl+Down opens the calendar; any other key is left to the grid.
  const bool open = sgkeys::IsEnter(*key) ||
                    (*key == Qt::Key_Down && (sgkeys::Modifiers() & Qt::ControlModifier));
  if (!open) return 0;
  CSGCell cell;
  ctrl->GetCell(col, row, &cell);
  if (cell.GetReadOnly() == 1) return 0;
  open_col_ = col;
  open_row_ = row;
  // A key brings no rectangle, so the cell's rectangle is asked from the grid.
  cell_rect_ = CellRect(col, row);
  ShowCalendar();
  *key = 0;
  return 1;
}

// Carriage return and the code 40 are swallowed, so that neither starts editing the cell.
int CSGCTDateTimePicker::OnChar(int, int, int* character) {
  return character && (*character == 13 || *character == 40) ? 1 : 0;
}

int CSGCTDateTimePicker::OnMouseMove(int, int, const QPoint& point, unsigned keyFlags) {
  // Answers 1 without tracking when no left button is held or the calendar is already open.
  if (!(keyFlags & Qt::LeftButton) || calendar_open_) return 1;
  const bool inside = button_rect_.contains(point);
  // The pressed look follows the pointer in and out of the button rectangle recorded by the press.
  if (pressed_ && !inside) {
    pressed_ = 0;
    Redraw(open_col_, open_row_);
  } else if (!pressed_ && inside) {
    pressed_ = 1;
    Redraw(open_col_, open_row_);
  }
  return 0;
}

// With no open cell recorded, ShowCalendar refuses until the next press or key sets one.
void CSGCTDateTimePicker::OnKillFocus(int, int, CSGCell*) { open_col_ = open_row_ = -1; }

void CSGCTDateTimePicker::GetBestSize(QPainter* dc, QSize* size, CSGCell* cell) {
  CSGCellType::GetBestSize(dc, size, cell);
  // A button shown only on the current cell is not counted in the width.
  if (size && cell && !(cell->GetCellTypeEx() & kButtonOnlyWhenCurrent))
    size->setWidth(size->width() + button_width_);
}

int CSGCTDateTimePicker::GetEditArea(QRect* rect) {
  // The same narrowing as OnDraw's text area, so the editor does not cover the button.
  if (rect) rect->setRight(rect->right() - (button_width_ + 1));
  return 0;
}

QString CSGCTDateTimePicker::DateFormat() {
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  // A two-digit year would read back in the wrong century.
  if (!format.contains(QStringLiteral("yyyy")))
    format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  // Example: a short format of dd/MM/yy becomes dd/MM/yyyy. FormatDate and ParseDate both use this
  // result, so a written date reads back.
  return format;
}

void CSGCTDateTimePicker::FormatDate(const QDate& date, QString* text) {
  if (text) *text = QLocale().toString(date, DateFormat());
}

bool CSGCTDateTimePicker::ParseDate(const QString& text, QDate* date) {
  const QDate read = QLocale().toDate(text.trimmed(), DateFormat());
  if (date) *date = read;
  // Text that does not parse gives an invalid QDate and the answer false.
  return read.isValid();
}

void CSGCTDateTimePicker::FitRectToArea(const QRect& area, QRect* rect) {
  // Moves the rectangle without resizing it. Left is checked after right, so a rect wider than the
  // area ends flush left. Example: area 0 to 1919, rect left 1800 width 300: right moves to 1919,
  // left to 1620.
  if (!rect || area.contains(*rect)) return;
  if (rect->right() > area.right()) rect->moveRight(area.right());
  if (rect->left() < area.left()) rect->moveLeft(area.left());
  if (rect->bottom() > area.bottom()) rect->moveBottom(area.bottom());
  if (rect->top() < area.top()) rect->moveTop(area.top());
}

void CSGCTDateTimePicker::FitToScreen(QRect* rect) {
  // The screen under the cursor, else the primary one.
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen || !rect) return;
  const QWidget* top = GetCtrl() ? GetCtrl()->ControlWidget()->window() : nullptr;
  const bool topmost = top && (top->windowFlags() & Qt::WindowStaysOnTopHint);
  // A stay-on-top window may cover the parts of the screen outside availableGeometry, so the full
  // screen geometry is used for it.
  FitRectToArea(topmost ? screen->geometry() : screen->availableGeometry(), rect);
}

int CSGCTDateTimePicker::ShowCalendar() {
  CSGGridContext* ctrl = GetCtrl();
  // A popup already showing is not replaced. The answer 1 means nothing was opened, 0 that a popup
  // is now shown.
  if (!ctrl || popup_) return 1;
  const int col = ctrl->GetCurrentCol();
  const int row = ctrl->GetCurrentRow();
  // A click whose move to the cell was refused opens nothing: the date would land elsewhere.
  if (col != open_col_ || row != open_row_) return 1;
  CSGCell cell;
  ctrl->GetCell(col, row, &cell);
  if (cell.GetReadOnly() == 1) return 1;
  QDate date;
  // Text that does not parse leaves date invalid, and it is passed on as it is.
  ParseDate(cell.GetText(), &date);

  auto* popup = new CSGCalendarPopup(ctrl->ControlWidget());
  SGCalendarSettings settings = popup->CurrentSettings();
  settings.date = date;
  // The settings go by address, so the handler can change them before Apply.
  Notify(GetID(), col, row, kCalendarSetup, reinterpret_cast<qintptr>(&settings));
  popup->Apply(settings);
  SizeCalendar(popup, settings.months_across, settings.months_down, 0, 0);

  const QRect cell_rect = CellRect(col, row);
  QWidget* window = ctrl->CellArea();
  // Placed two pixels below the cell's bottom edge, at its left, in global coordinates.
  const QPoint corner(cell_rect.left(), cell_rect.bottom() + 2);
  QRect place(window ? window->mapToGlobal(corner) : ctrl->ControlWidget()->mapToGlobal(corner),
              popup->size());
  FitToScreen(&place);
  popup->move(place.topLeft());
  // Finish runs when the popup reports it is done, with whether a date was accepted.
  popup->on_done = [this](bool accepted, const QDate& chosen) { Finish(accepted, chosen); };
  popup_ = popup;
  // calendar_open_ keeps OnMouseMove from changing the pressed look while the popup is up.
  calendar_open_ = 1;
  popup->show();
  popup->FocusCalendar();
  return 0;
}

int CSGCTDateTimePicker::CalcCalendarSize(CSGCalendarPopup* calendar, QRect* rect, int across,
                                          int down) {
  // Answers 0 for a missing argument or a popup without months.
  if (!calendar || !rect || calendar->MonthsShown() < 1) return 0;
  // Every month of the calendar has the same font and settings: the first one tells the size.
  const QSize month = calendar->Calendar(0)->minimumSizeHint();
  int spacing_x = 0, spacing_y = 0;
  QMargins margins;
  if (const auto* grid = qobject_cast<const QGridLayout*>(calendar->layout())) {
    spacing_x = std::max(0, grid->horizontalSpacing());
    spacing_y = std::max(0, grid->verticalSpacing());
    margins = grid->contentsMargins();
  }
  // Each month carries its own title: the rows of months do not overlap.
  const int frame = calendar->frameWidth();
  // Example: 2 months across, 200 pixels each, spacing 6: 2 x 206 - 6 = 406, before margins and a
  // frame on each side are added.
  const int width = across * (month.width() + spacing_x) - spacing_x;
  const int height = down * (month.height() + spacing_y) - spacing_y;
  *rect = QRect(0, 0, width + margins.left() + margins.right() + 2 * frame,
                height + margins.top() + margins.bottom() + 2 * frame);
  return 1;
}

void CSGCTDateTimePicker::SizeCalendar(CSGCalendarPopup* calendar, int across, int down,
                                       int extraWidth, int extraHeight) {
  // At most 12 months in all; the product is taken in 64 bits so large counts cannot overflow it.
  if (across < 1 || down < 1 || qint64(across) * down > 12) return;
  QRect size;
  if (!CalcCalendarSize(calendar, &size, across, down)) return;
  // The extra width and height are added on both sides.
  calendar->resize(size.width() + 2 * extraWidth, size.height() + 2 * extraHeight);
}

void CSGCTDateTimePicker::Finish(bool accepted, const QDate& date) {
  calendar_open_ = 0;
  pressed_ = 0;
  if (popup_) {
    popup_->on_done = nullptr;
    // deleteLater rather than delete, because Finish is called from the popup's own on_done, whose
    // code is still running.
    popup_->deleteLater();
    popup_ = nullptr;
  }
  CSGGridContext* ctrl = GetCtrl();
  if (!ctrl) return;
  CSGCell cell;
  ctrl->GetCell(open_col_, open_row_, &cell);
  // A cell that became read-only while the popup was open keeps its text.
  if (accepted && date.isValid() && cell.GetReadOnly() != 1) {
    SGChosenDate chosen{date, QString()};
    FormatDate(date, &chosen.text);
    // The handler gets the date and text by address and may change the text before it is stored.
    Notify(GetID(), open_col_, open_row_, kDateChosen, reinterpret_cast<qintptr>(&chosen));
    cell.SetText(chosen.text);
    // The cell holds a date now.
    if (cell.IsPropertySet(CSGCell::kParam)) cell.SetParam(0);
    ctrl->SetCell(open_col_, open_row_, &cell);
    ctrl->RedrawCell(open_col_, open_row_);
  }
  // Focus goes back to the cell area whether or not a date was accepted.
  if (QWidget* window = ctrl->CellArea()) window->setFocus(Qt::OtherFocusReason);
  ctrl->RedrawAll();
}

void CSGCTDateTimePicker::Redraw(int col, int row) {
  if (CSGGridContext* ctrl = GetCtrl()) ctrl->RedrawCell(col, row);
}

QRect CSGCTDateTimePicker::CellRect(int col, int row) const {
  QRect rect;
  // A result of 0 from GetCellRect counts as success; otherwise the rectangle remembered from the
  // last press is used.
  if (GetCtrl() && GetCtrl()->GetCellRect(col, row, &rect) == 0 && rect.isValid()) return rect;
  return cell_rect_;
}
