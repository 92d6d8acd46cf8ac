// The grid control's structure: construction, creation, sheets, the layout of the component
// windows and the appearance and behaviour settings. The default notifications are in
// SGCtrlNotify.cpp.
#include "grid/ctrl/SGCtrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QStyle>
#include <new>
#include <type_traits>

#include "grid/ctrl/SGCnrBtn.h"
#include "grid/ctrl/SGEditors.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/ctrl/SGHint.h"
#include "grid/ctrl/SGScrollBars.h"
#include "grid/ctrl/SGSideHdg.h"
#include "grid/ctrl/SGTab.h"
#include "grid/ctrl/SGTopHdg.h"
#include "grid/data/SGDataSource.h"
#include "grid/data/SGMem.h"
#include "grid/print/SGPrintLayout.h"
#include "grid/select/SGMultiSelect.h"
#include "grid/sheet/SGGridInfo.h"
#include "grid/theme/SGXPThemes.h"

namespace {

// A rectangle from its edges, the right and bottom edge outside it.
QRect Edges(int left, int top, int right, int bottom) {
  // Edges(0, 0, 0, 30) gives a zero-width rectangle, which is how a scroll bar of width 0 comes
  // out of the layout.
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

CSGCtrl::CSGCtrl(QWidget* parent) : QWidget(parent) {
  // On failure the control stays without parts or sheets. CreateGrid, AttachToDialogItem and the
  // event handlers check construction_failed_ and do nothing.
  if (!MakeParts()) {
    construction_failed_ = 1;
    return;
  }
  RemakePens();
  // Each menu action carries its command number in its data. OnCommand decides whether it reaches
  // the application.
  QObject::connect(menu_.get(), &QMenu::triggered, this,
                   [this](QAction* action) { OnCommand(action->data().toInt()); });
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);

  // Sheet 0. A derived class's OnSheetSetup is not in force yet; it hears of sheet 0 at
  // creation.
  SetNumberSheets(1);
  // SetNumberSheets has already pointed the components at sheet 0, so this adds the control
  // pointer and sets the same sheet again.
  GiveComponentsTheControl();
  // The four built-in types are registered in this order, before any the application adds.
  AddCellType(&def_type_);
  AddCellType(&drop_list_type_);
  AddCellType(&check_box_type_);
  AddCellType(&arrow_type_);
  redraw_ = 1;
}

CSGCtrl::~CSGCtrl() {
  // sheet_ is cleared only after the parts are dropped; the sheets it points into go last.
  data_sources_.clear();
  ClearAllFonts();
  ClearAllBitmaps();
  cell_type_list_.EmptyList();
  DropParts();
  sheet_ = nullptr;
  sheets_.clear();
}

void CSGCtrl::DropParts() {
  // Resetting an empty slot does nothing, so this also clears a half-made set for MakeParts.
  menu_.reset();
  // The editors live on the cell area while they edit: they go first, so the cell area does not
  // take them with it and leave the control a second delete.
  edit_.reset();
  masked_edit_.reset();
  grid_.reset();
  top_hdg_.reset();
  side_hdg_.reset();
  vscroll_.reset();
  hscroll_.reset();
  corner_.reset();
  hint_.reset();
  print_layout_.reset();
  tab_.reset();
}

// A hook called with each part's ordinal before that part is made: 0 for the menu up to 11 for the
// masked editor. A bad_alloc thrown from it at part n fails construction with parts 0 to n-1
// dropped again.
void (*CSGCtrl::part_probe_)(int part) = nullptr;

void CSGCtrl::SetPartProbe(void (*probe)(int part)) { part_probe_ = probe; }

bool CSGCtrl::MakeParts() {
  int part = 0;
  auto make = [&part](auto& slot) {
    if (part_probe_) part_probe_(part);
    ++part;
    // decay_t strips the reference that auto& adds, so element_type names the part's own class.
    slot = std::make_unique<typename std::decay_t<decltype(slot)>::element_type>();
  };
  try {
    make(menu_);
    make(grid_);
    make(top_hdg_);
    make(side_hdg_);
    make(vscroll_);
    make(hscroll_);
    make(corner_);
    make(tab_);
    make(hint_);
    make(print_layout_);
    make(edit_);
    make(masked_edit_);
  } catch (const std::bad_alloc&) {
    // What was made goes again: a half-made control holds no windows.
    DropParts();
    return false;
  }
  return true;
}

void CSGCtrl::GiveComponentsTheControl() {
  for (CSGSection* section : std::initializer_list<CSGSection*>{
           grid_.get(), top_hdg_.get(), side_hdg_.get(), corner_.get(), vscroll_.get(),
           hscroll_.get(), tab_.get(), hint_.get()}) {
    section->SetCtrl(this);
    section->SetSheet(sheet_);
  }
  // The print layout and the editors are not sections. The editors get only the control; each
  // sheet holds its own editor pointers.
  print_layout_->SetCtrl(this);
  print_layout_->SetSheet(sheet_);
  edit_->SetCtrl(this);
  masked_edit_->SetCtrl(this);
}

void CSGCtrl::PointAtSheet(CSGGridInfo* sheet) {
  sheet_ = sheet;
  for (CSGSection* section : std::initializer_list<CSGSection*>{
           grid_.get(), top_hdg_.get(), side_hdg_.get(), corner_.get(), vscroll_.get(),
           hscroll_.get(), tab_.get(), hint_.get()})
    section->SetSheet(sheet);
  print_layout_->SetSheet(sheet);
}

void CSGCtrl::RemakePens() {
  // Built from the application palette; changeEvent builds them again when that palette changes.
  const QPalette palette = QApplication::palette();
  light_pen_ = QPen(palette.color(QPalette::Light), 1, Qt::SolidLine);
  dark_pen_ = QPen(palette.color(QPalette::Dark), 1, Qt::SolidLine);
}

// --- creation -------------------------------------------------------------------------------

void CSGCtrl::Adopt(QWidget* child, int id, bool visible) {
  if (!child) return;
  // A component becomes a plain child window of the control, whatever it was made as.
  child->setParent(this);
  child->setProperty("sgChildId", id);
  // A component has no size until AdjustComponentSizes places it.
  child->setGeometry(QRect());
  child->setVisible(visible);
}

int CSGCtrl::CreateChildWindows() {
  Adopt(grid_.get(), 1, true);
  Adopt(top_hdg_.get(), 2, true);
  Adopt(side_hdg_.get(), 3, true);
  Adopt(corner_.get(), 4, true);
  Adopt(tab_.get(), 5, true);
  Adopt(vscroll_.get(), 6, true);
  Adopt(hscroll_.get(), 7, true);
  // As a separate tooltip window, the hint is not clipped to the control's bounds.
  hint_->setParent(this, Qt::ToolTip);
  hint_->hide();
  Adopt(edit_.get(), 123, false);
  Adopt(masked_edit_.get(), 124, false);
  // created_ lets the layout place windows and lets sheets added from now on start painting.
  created_ = true;
  return 0;
}

int CSGCtrl::CreateGrid(Qt::WindowFlags style, const QRect& rect, QWidget* parent, int id) {
  if (construction_failed_) return 0;
  // Only the window-type bits of style reach setParent.
  if (parent) setParent(parent, style & Qt::WindowType_Mask);
  setProperty("sgChildId", id);
  setGeometry(rect);
  CreateChildWindows();
  // Set-up runs with painting still off, so its calls draw nothing. The initial state is saved
  // after the application's set-up, so it includes those settings.
  OnGridSetup();
  OnGridCreated();
  OnSheetSetup(0);
  if (remember_initial_state) {
    SaveSizes();
    SaveCellStates();
  }
  sheet_->painting = 1;
  show();
  AdjustComponentSizes();
  return 1;
}

namespace {

SGLogFont LogFontOf(const QFont& font) {
  SGLogFont log;
  const QFontInfo info(font);
  // The height is the negative of the pixel size; the face name is cut to 31 characters.
  log.height = -info.pixelSize();
  log.weight = info.weight();
  log.italic = info.italic() ? 1 : 0;
  log.underline = info.underline() ? 1 : 0;
  log.strike_out = info.strikeOut() ? 1 : 0;
  log.face_name = font.family().left(31);
  return log;
}

}  // namespace

int CSGCtrl::AttachToDialogItem(QWidget* parent, const QString& itemName) {
  QWidget* item = parent ? parent->findChild<QWidget*>(itemName) : nullptr;
  // Fails when the control failed to construct, no child has that name, or the named child is the
  // control itself.
  if (construction_failed_ || !item || item == this) return 0;
  QWidget* holder = item->parentWidget();
  setParent(holder);
  setGeometry(item->geometry());
  // replaceWidget hands back the layout item that held the placeholder, and it is deleted here.
  // The placeholder is kept hidden for DetachFromDialogItem.
  if (holder && holder->layout()) delete holder->layout()->replaceWidget(item, this);
  item->hide();
  placeholder_ = item;
  setFocusPolicy(Qt::StrongFocus);
  // The control writes in the font of the window it sits in, its headings in the same font
  // 200 weight units bolder.
  SGLogFont log = LogFontOf(parent->font());
  const int normal = AddFontIndirect(log);
  if (normal >= 0) SetDefFont(normal);
  // For example, weight 400 becomes 600, and 900 stops at 1000.
  log.weight = std::min(log.weight + 200, 1000);
  const int bold = AddFontIndirect(log);
  // The heading font changes only when the bold font was added.
  if (bold >= 0 && GetFont(bold)) sheet_->heading_default.SetFont(*GetFont(bold));
  // Unlike CreateGrid, this path calls no OnGridCreated and saves no initial sizes or cell states.
  CreateChildWindows();
  OnGridSetup();
  OnSheetSetup(0);
  sheet_->painting = 1;
  show();
  AdjustComponentSizes();
  return 1;
}

int CSGCtrl::DetachFromDialogItem() {
  // Answers 0 when the control was not attached to an item. The control is hidden, not deleted,
  // and keeps its parent.
  if (!placeholder_) return 0;
  QWidget* holder = parentWidget();
  if (holder && holder->layout()) delete holder->layout()->replaceWidget(this, placeholder_);
  placeholder_->setGeometry(geometry());
  placeholder_->show();
  hide();
  placeholder_ = nullptr;
  return 1;
}

// --- sheets ---------------------------------------------------------------------------------

QWidget* CSGCtrl::CellArea() const { return grid_.get(); }

CSGGridInfo* CSGCtrl::GetSheetInfo(int sheet) const {
  return sheet >= 0 && sheet < int(sheets_.size()) ? sheets_[sheet].get() : nullptr;
}

int CSGCtrl::SetNumberSheets(int count) {
  // Answers 1 for a count below 1 or above kMaxSheets, and nothing changes.
  if (count < 1 || count > kMaxSheets) return 1;
  const int old_count = int(sheets_.size());
  CSGGridInfo* active = sheet_;
  bool moved = false;
  // When the active sheet goes, the last remaining one takes its place before it is deleted,
  // with the tab width of the sheet it replaces.
  if (active && active_index_ >= count) {
    // For example, with 5 sheets, sheet 4 active and a count of 3, sheet 2 takes sheet 4's tab
    // width and becomes active. The control points at it before the resize below deletes sheet 4.
    CSGGridInfo* successor = sheets_[count - 1].get();
    successor->tab_width = active->tab_width;
    active = successor;
    active_index_ = count - 1;
    PointAtSheet(active);
    moved = true;
  }
  // Shrinking deletes the sheets from count onward.
  if (count < old_count) sheets_.resize(count);
  for (int number = old_count; number < count; ++number) {
    auto info = std::make_unique<CSGGridInfo>();
    CSGGridInfo* sheet = info.get();
    sheets_.push_back(std::move(info));
    sheet->multi_select->SetCtrl(this);
    sheet->mem_data_source->SetCtrl(this);
    sheet->editor = edit_.get();
    sheet->masked_editor = masked_edit_.get();
    // Every operation of the set-up works on the sheet being set up.
    PointAtSheet(sheet);
    OnSheetSetup(number);
    // Sheets added before the windows exist are left with painting off here.
    if (created_) sheet->painting = 1;
  }
  // On the first call no sheet is active yet, so sheet 0 becomes the active one.
  if (!active) active = sheets_.front().get();
  PointAtSheet(active);
  // The successor is laid out and redrawn as the active sheet.
  if (moved) SetSheetNumber(active_index_, 1);
  return 0;
}

int CSGCtrl::SetSheetNumber(int sheet, int redraw) {
  if (sheet < 0 || sheet >= int(sheets_.size())) return 1;
  const int old_redraw = redraw_;
  // A redraw of 0 holds back component updates during the switch only; the earlier switch comes
  // back at the end.
  if (!redraw) redraw_ = 0;
  if (created_) grid_->setFocus();
  CSGGridInfo* next = sheets_[sheet].get();
  // The tab width travels from sheet to sheet, so the tab bar keeps its width.
  if (next != sheet_) next->tab_width = sheet_->tab_width;
  PointAtSheet(next);
  active_index_ = sheet;
  // These differ from any real position during the layout below, and AdjustComponentSizes sets
  // them to the top row and left column at its end.
  next->last_top_row = -1;
  next->last_left_col = -1;
  AdjustComponentSizes();
  redraw_ = old_redraw;
  return 0;
}

int CSGCtrl::EnablePainting(int flag) {
  // Applies only to the active sheet. Turning painting on lays out and updates the components;
  // turning it off only sets the flag.
  if (flag) {
    sheet_->painting = 1;
    AdjustComponentSizes();
  } else {
    sheet_->painting = 0;
  }
  return 0;
}

int CSGCtrl::IsPaintingEnabled() const { return sheet_->painting; }

int CSGCtrl::EnableRedraw(int value) {
  redraw_ = value;
  return 0;
}

void CSGCtrl::UpdateComponents() {
  // The hint window is not among these and is never updated here.
  if (!redraw_) return;
  for (CSGSection* section : std::initializer_list<CSGSection*>{
           grid_.get(), corner_.get(), vscroll_.get(), hscroll_.get(), tab_.get(), top_hdg_.get(),
           side_hdg_.get()})
    section->Update();
}

// --- layout ---------------------------------------------------------------------------------

QRect CSGCtrl::MirrorRect(const QRect& rect) const {
  if (!IsRightToLeft()) return rect;
  // For example, at a width of 300 a rectangle at x = 10 of width 50 moves to x = 240.
  return QRect(width() - rect.x() - rect.width(), rect.y(), rect.width(), rect.height());
}

// The seven component rectangles from the control's size and the sheet's sizes. A scroll bar
// shows only when the columns or rows do not fit; the sheet-tab bar takes the whole bottom line
// when the columns fit, otherwise it shares it with the horizontal bar up to the width set.
void CSGCtrl::AdjustComponentSizes() {
  CSGGridInfo& s = *sheet_;
  // The bar widths and tab width in the sheet are settings. The shown values are worked out in
  // locals and stay in the sheet only while the components are placed and updated. The settings
  // come back at the end.
  const int saved_vw = s.vscroll_width, saved_hh = s.hscroll_height, saved_tw = s.tab_width;
  const int w = width(), h = height();
  const int th = s.top_hdg_height, sw = s.side_hdg_width;
  int vw = s.vscroll_width, hh = s.hscroll_height, tw = s.tab_width;
  int aw = w - sw, ah = h - th;
  int cw = 0;
  // Summing stops once the total passes the available width, since only the fit matters. Columns
  // beyond the cols vector count at the default width.
  for (int col = 0; col < s.num_cols && cw <= aw; ++col)
    cw += col < int(s.cols.size()) ? s.cols[col].width : s.def_col_width;
  int rh = 0;
  for (int row = 0; row < s.num_rows && rh <= ah; ++row) rh += s.RowHeight(row);
  // The horizontal bar's height is taken first, then the vertical bar's width, and the columns are
  // checked again against the narrower area. With w = 400, sw = 40 and vw = 17, columns of 350 fit
  // in 360. Rows that do not fit narrow the area to 343, so the horizontal bar stays.
  if (tw > 0 || cw > aw) ah -= hh;
  if (rh > ah) aw -= vw;
  if (cw <= aw && tw <= 0) hh = 0;
  if (rh <= ah) vw = 0;
  if (cw <= aw && tw > 0) {
    // Wider than the control, so the horizontal bar's rectangle gets a negative width and is
    // placed at zero size.
    tw = w + 6;
  } else if (tw > 0) {
    aw -= vw;
    // A set width of 500 with 300 available gives a tab bar of 300.
    if (tw >= aw) tw = aw;
  }
  QRect vscroll = Edges(w - vw, 0, w, h - hh);
  QRect hscroll = Edges(tw, h - hh, w - vw, h);
  QRect tab = Edges(0, h - hh, tw, h);
  QRect top = Edges(sw, 0, w - vw, th);
  QRect side = Edges(0, th, sw, h - hh);
  QRect corner = Edges(0, 0, sw, th);
  QRect cells = Edges(sw, th, w - vw, h - hh);
  // Taken before the hook, so changes the hook makes to the cell rectangle do not reach grid_width
  // or grid_height.
  s.grid_width = cells.width();
  s.grid_height = cells.height();
  // The application may move any rectangle before it is stored and placed.
  OnAdjustComponentRects(&cells, &top, &side, &corner, &vscroll, &hscroll, &tab);
  s.rects[CSGGridInfo::kCells] = cells;
  s.rects[CSGGridInfo::kTopHeading] = top;
  s.rects[CSGGridInfo::kSideHeading] = side;
  s.rects[CSGGridInfo::kCorner] = corner;
  s.rects[CSGGridInfo::kTabBar] = tab;
  s.rects[CSGGridInfo::kVScroll] = vscroll;
  s.rects[CSGGridInfo::kHScroll] = hscroll;
  s.vscroll_width = vw;
  s.hscroll_height = hh;
  s.tab_width = tw;
  if (s.painting && created_) {
    auto place = [this](QWidget* widget, const QRect& rect) {
      // An invalid rectangle, such as one of negative width, becomes an empty one at its top-left
      // corner.
      widget->setGeometry(MirrorRect(rect.isValid() ? rect : QRect(rect.topLeft(), QSize(0, 0))));
    };
    // While the tab bar is being sized, only the horizontal bar and the tab bar move.
    if (tab_sizing_) {
      place(hscroll_.get(), hscroll);
      place(tab_.get(), tab);
      hscroll_->Update();
      tab_->Update();
    } else {
      place(grid_.get(), cells);
      place(top_hdg_.get(), top);
      place(side_hdg_.get(), side);
      place(corner_.get(), corner);
      place(vscroll_.get(), vscroll);
      place(hscroll_.get(), hscroll);
      place(tab_.get(), tab);
      // The view's size changed, so the largest top row and left column are worked out again
      // before the components update.
      CalcMaxTopRow();
      CalcMaxLeftCol();
      UpdateComponents();
    }
  }
  s.vscroll_width = saved_vw;
  s.hscroll_height = saved_hh;
  s.tab_width = saved_tw;
  s.last_top_row = s.top_row;
  s.last_left_col = s.left_col;
}

// --- component replacement ------------------------------------------------------------------

namespace {

// Puts `next` in place of `current`, gives it the control and the sheet, and makes its window
// at once when the control already has its windows.
template <typename T>
int Replace(std::unique_ptr<T>& current, T* next, CSGCtrl* ctrl, CSGGridInfo* sheet, bool created,
            int id) {
  // A null window answers 1. The window already in place answers 0 and nothing changes. Otherwise
  // the old component is deleted and the new one takes its place and geometry.
  if (!next) return 1;
  if (next == current.get()) return 0;
  const QRect where = current ? current->geometry() : QRect();
  current.reset(next);
  next->SetCtrl(ctrl);
  next->SetSheet(sheet);
  // Before creation the new window gets no parent; CreateChildWindows adopts it later through the
  // same slot.
  if (created) {
    next->setParent(ctrl);
    next->setProperty("sgChildId", id);
    next->setGeometry(where);
    next->show();
  }
  return 0;
}

}  // namespace

int CSGCtrl::ReplaceGridWindow(CSGGrid* window) {
  return Replace(grid_, window, this, sheet_, created_, 1);
}
int CSGCtrl::ReplaceTopHeading(CSGTopHdg* window) {
  return Replace(top_hdg_, window, this, sheet_, created_, 2);
}
int CSGCtrl::ReplaceSideHeading(CSGSideHdg* window) {
  return Replace(side_hdg_, window, this, sheet_, created_, 3);
}
int CSGCtrl::ReplaceTabBar(CSGTab* window) {
  return Replace(tab_, window, this, sheet_, created_, 5);
}
int CSGCtrl::ReplaceVScrollBar(CSGVScroll* window) {
  return Replace(vscroll_, window, this, sheet_, created_, 6);
}
int CSGCtrl::ReplaceHScrollBar(CSGHScroll* window) {
  return Replace(hscroll_, window, this, sheet_, created_, 7);
}

int CSGCtrl::ReplaceMultiSelect(CSGMultiSelect* select) {
  if (!select) return 1;
  // Only the active sheet's selection is replaced, and the old one is deleted. Passing the current
  // one again only gives it the control again.
  if (select != sheet_->multi_select.get()) sheet_->multi_select.reset(select);
  select->SetCtrl(this);
  return 0;
}

// --- appearance and behaviour ---------------------------------------------------------------

int CSGCtrl::EnableTextOverflow(int flag) {
  // These setters change only the active sheet's record; other sheets keep their own values. The
  // flag setters store 0 or 1.
  sheet_->text_overflow = flag ? 1 : 0;
  return 0;
}
int CSGCtrl::EnableColSwapping(int flag) {
  sheet_->col_swapping = flag ? 1 : 0;
  return 0;
}
int CSGCtrl::EnableGridLines(int flag) {
  sheet_->grid_lines = flag ? 1 : 0;
  return 0;
}
int CSGCtrl::EnableJoins(int flag) {
  sheet_->joins = flag ? 1 : 0;
  return 0;
}
int CSGCtrl::SetDragIntoEdge(int value) {
  sheet_->drag_into_edge = value;
  return 0;
}
int CSGCtrl::Set3DBorderDepth(int depth) {
  // Setters with a range answer 1 for a value outside it and keep the old setting.
  if (depth < 1 || depth > 16) return 1;
  sheet_->border_3d_depth = depth;
  return 0;
}
int CSGCtrl::SetCurrentCellStyle(int mode) {
  if (mode < 0 || mode > 3) return 1;
  sheet_->current_cell_mode = mode;
  return 0;
}
int CSGCtrl::SetTextMargin(int margin) {
  if (margin < 0) return 1;
  sheet_->text_margin = margin;
  return 0;
}
int CSGCtrl::SetArrowCursor(const QCursor* cursor) {
  if (!cursor) return 1;
  sheet_->arrow_cursor = *cursor;
  return 0;
}
int CSGCtrl::SetWidthCursor(const QCursor* cursor) {
  if (!cursor) return 1;
  sheet_->width_cursor = *cursor;
  return 0;
}
int CSGCtrl::SetHeightCursor(const QCursor* cursor) {
  if (!cursor) return 1;
  sheet_->height_cursor = *cursor;
  return 0;
}
int CSGCtrl::SetDragScrollPower(int power) {
  if (power < 0 || power > 3) return 1;
  sheet_->drag_scroll_power = power;
  return 0;
}
int CSGCtrl::SetDragScrollDelay(int delay) {
  if (delay < 0 || delay > 32000) return 1;
  sheet_->drag_scroll_delay = delay;
  return 0;
}
int CSGCtrl::SetKeyRepeatStep(int step) {
  if (step < 0 || step > 1000) return 1;
  sheet_->key_repeat_step = step;
  return 0;
}
int CSGCtrl::SetKeyRepeatDelay(int delay) {
  if (delay < 0) return 1;
  sheet_->key_repeat_delay = delay;
  return 0;
}
int CSGCtrl::SetUserSizing(int mode) {
  sheet_->user_sizing = mode;
  return 0;
}
int CSGCtrl::SetVScrollMode(int mode) {
  sheet_->vscroll_mode = mode;
  // The scroll bar is updated at once so the new mode shows.
  vscroll_->Update();
  return 0;
}
int CSGCtrl::SetHScrollMode(int mode) {
  sheet_->hscroll_mode = mode;
  hscroll_->Update();
  return 0;
}
int CSGCtrl::EnableHints(int flag) {
  sheet_->cell_hints = flag ? 1 : 0;
  for (QWidget* window :
       std::initializer_list<QWidget*>{grid_.get(), top_hdg_.get(), side_hdg_.get(), corner_.get()})
    window->setAttribute(Qt::WA_AlwaysShowToolTips, flag != 0);
  return 0;
}
int CSGCtrl::EnableVScrollHints(int flag) {
  sheet_->vscroll_hints = flag ? 1 : 0;
  return 0;
}
int CSGCtrl::EnableHScrollHints(int flag) {
  sheet_->hscroll_hints = flag ? 1 : 0;
  return 0;
}
int CSGCtrl::SetDoubleBufferMode(int flag) {
  sheet_->double_buffer = flag;
  return 0;
}
int CSGCtrl::SetEditFocusMode(int flag) {
  sheet_->edit_focus_mode = flag ? 1 : 0;
  return 0;
}
int CSGCtrl::GetEditFocusMode() const { return sheet_->edit_focus_mode; }

int CSGCtrl::SetRightToLeft(int flag) {
  const bool want = flag != 0;
  // Answers 1 without doing anything when the direction is already the one asked for. Otherwise
  // the layout mirrors every rectangle again and all child windows repaint.
  if (IsRightToLeft() == want) return 1;
  setLayoutDirection(want ? Qt::RightToLeft : Qt::LeftToRight);
  AdjustComponentSizes();
  for (QWidget* window : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) window->update();
  update();
  return 0;
}

// --- events ---------------------------------------------------------------------------------

bool CSGCtrl::CallContextHelp(int col, int row, int section) {
  const int id = GetContextHelpId(col, row, section);
  // With section 1, help id 0 shows nothing and answers false. Other sections show help even for
  // id 0.
  if (section == 1 && id == 0) return false;
  ShowContextHelp(id);
  return true;
}

bool CSGCtrl::CallContextHelpAtCurrentCell(int section) {
  if (!sheet_) return false;
  return CallContextHelp(sheet_->current_col, sheet_->current_row, section);
}

void CSGCtrl::OnCommand(int id) {
  // Actions numbered below kFirstMenuCommand are ignored. The rest go out with the stored
  // menu_col_, menu_row_ and menu_section_.
  if (id >= kFirstMenuCommand) OnMenuCommand(menu_col_, menu_row_, menu_section_, id);
}

int CSGCtrl::SendCellTypeMessage(int index, qintptr value) {
  return GetCellType(index)->OnMessage(value);
}

void CSGCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (construction_failed_) return;
  // The whole control is scheduled for painting, because the layout below updates no component.
  update();
  // The layout moves the windows without painting between; the application's redraw switch
  // comes back as it was.
  const int redraw = redraw_;
  redraw_ = 0;
  AdjustComponentSizes();
  redraw_ = redraw;
}

void CSGCtrl::paintEvent(QPaintEvent*) {
  if (construction_failed_ || !sheet_->painting) return;
  QPainter painter(this);
  // The square where the two bars meet, taken from the sheet's set widths, which the layout
  // restored. Without a theme background it is filled in the button colour.
  const QRect square =
      MirrorRect(QRect(width() - sheet_->vscroll_width, height() - sheet_->hscroll_height,
                       sheet_->vscroll_width, sheet_->hscroll_height));
  if (!SGXPThemes::DrawBackground(this, &painter, 128, 1, square))
    painter.fillRect(square, palette().color(QPalette::Button));
}

void CSGCtrl::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The focus goes straight on to the cell area once the windows exist.
  if (created_) grid_->setFocus();
}

void CSGCtrl::contextMenuEvent(QContextMenuEvent* event) {
  // Accepting a mouse request when the sheet has a pop-up menu keeps it from reaching the parent.
  // Any other request is left for the parent.
  if (!construction_failed_ && sheet_->popup_menu && event->reason() == QContextMenuEvent::Mouse)
    event->accept();
  else
    event->ignore();
}

void CSGCtrl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (construction_failed_ || event->type() != QEvent::ApplicationPaletteChange) return;
  // The system colours changed: cell types, heading colour and the border pens follow.
  for (int i = 0; i < cell_type_list_.GetMaxIndex(); ++i)
    if (auto* type = static_cast<CSGCellType*>(cell_type_list_.GetPointer(i)))
      type->OnSysColorChange();
  // Every sheet's heading colour follows the palette, not only the active sheet's.
  for (auto& sheet : sheets_)
    sheet->heading_default.SetBackColor(QApplication::palette().color(QPalette::Button));
  RemakePens();
}
