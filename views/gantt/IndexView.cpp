/*
 * Draws and drives the work list pane. It reads the rows, the page size, the first row and the
 * current row from the document's Gantt state, paints one grid row per page row, and keeps one
 * CEditBox over the current row's duration or name cell. Settle runs on resize, on show, on
 * document updates and on row notices: it sizes the page and the scroll bar from that state, then
 * places the editor. The editor's walking keys come back through OnGridKey. Typed edits, row moves
 * and row copies each pass through Apply as one undo step, and the document's row notice then
 * repaints the views that share the rows.
 */
#include "views/gantt/IndexView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>

#include "base/IntMath.h"
#include "base/ShellServices.h"
#include "base/gdi/DC.h"
#include "base/gdi/FontUtil.h"
#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/elements/PertJob.h"
#include "model/gantt/GanttState.h"
#include "model/gantt/GanttTable.h"
#include "model/gantt/RowViews.h"
#include "model/settings/PertProp.h"
#include "model/undo/EditDoor.h"
#include "views/gantt/EditBox.h"
#include "views/tools/PropertySteps.h"

namespace {

// The header texts in column order.
constexpr const char* kHeaders[] = {"序号", "代号", "工期", "工作名称", "双代号"};
constexpr int kHeaderHeight = 40;
// What the rows leave of the pane: the time band above them and a margin below.
constexpr int kRowsReserve = 80;
// The number column's right edge (kColumns[1]); the current row's inverted mark spans x 0..44.
constexpr int kNumberRight = 44;
// The name column's right edge (kColumns[4]), so a row band repaints the number, id, duration and
// name cells.
constexpr int kNameRight = 396;

// Division that rounds toward minus infinity, so a y above the rows gives a negative row. For
// example, (-30, 20) gives q = -1, the remainder -10 is nonzero and the signs differ, so the
// result is -2 rather than -1.
int64_t FloorDivide(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

CIndexView::CIndexView(CPertDoc& doc, UndoProvider undo, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(doc), undo_(std::move(undo)), font_(CreateDefaultFont()) {
  setObjectName(QStringLiteral("IndexView"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(0, 0);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  verticalScrollBar()->setRange(1, 1);
  viewport()->setMouseTracking(true);
  QPalette pal = viewport()->palette();
  pal.setColor(QPalette::Window, Qt::white);
  viewport()->setPalette(pal);
  viewport()->setAutoFillBackground(true);
  // Five buttons over six columns: each button spans its own column, and the last one takes
  // kColumns.back(). That makes the fifth button 396..484, over both node columns.
  for (size_t c = 0; c < buttons_.size(); ++c) {
    const int left = kColumns[c];
    const int right = c + 1 < buttons_.size() ? kColumns[c + 1] : kColumns.back();
    auto* button = new QPushButton(QString::fromUtf8(kHeaders[c]), viewport());
    button->setGeometry(left, 0, right - left, kHeaderHeight);
    button->setFocusPolicy(Qt::NoFocus);
    buttons_[c] = button;
  }
  // The editor stays hidden until StartEdit finds a current row on the page.
  editor_ = new CEditBox(viewport());
  editor_->setFont(*font_);
  editor_->SetGridKeys([this](int key) { OnGridKey(key); }, [this] { emit activated(); });
  editor_->hide();
  // The keyboard goes to the cell editor: a click on a cell lets the planner type at once.
  setFocusProxy(editor_);
  // The rowChanged handler only acts on notices addressed to the index views. AddView registers
  // this view for OnUpdate until the destructor removes it.
  viewport()->setFocusProxy(editor_);
  ConnectRowScroll(verticalScrollBar(), [this](RowScroll code, int at) { OnVScroll(code, at); });
  connect(&doc_, &CPertDoc::rowChanged, this, [this](int row, bool toIndex, bool) {
    if (toIndex) OnRowChanged(row, toIndex);
  });
  doc_.AddView(this);
}

CIndexView::~CIndexView() { doc_.RemoveView(this); }

// ---- settling and painting ----

void CIndexView::Settle() {
  // With no settings there is nothing to size, and the editor is left where it is.
  if (!doc_.pert_prop) return;
  gantt::GanttState& s = doc_.Gantt();
  // The row list is built here only when it is empty and the document has at least two tasks, the
  // same minimum that paintEvent needs.
  if (s.bar_rows.empty() && doc_.tasks.size() > 1) doc_.BuildBarRowList();
  // A group's row shows the group's values, taken from its members as they stand now.
  gantt::SettleListedGroups(doc_);
  s.rows_per_page = gantt::RowsPerPage(*doc_.pert_prop, viewport()->height(), kRowsReserve);
  const int n = s.RowCount();
  QScrollBar* bar = verticalScrollBar();
  // The bar's signals stay blocked while its range, page step and value are set from the document.
  // The value is the current row's list number, first_row + row_offset, and a list with no rows
  // still gets the range 1..1.
  const QSignalBlocker quiet(bar);
  bar->setRange(1, std::max(n, 1));
  bar->setPageStep(std::max(s.rows_per_page, 1));
  bar->setValue(s.first_row + s.row_offset);
  StartEdit();
}

void CIndexView::OnUpdate(long) {
  // The works may have changed under the list (an undo, a record command): the rows are listed
  // again in the Gantt order the works hold now.
  if (isVisible() && doc_.pert_prop && doc_.pert_prop->is_network_view == 0) doc_.BuildBarRowList();
  // Settle runs whether or not the list was rebuilt, so the scroll range and the editor follow the
  // works as they stand.
  Settle();
  viewport()->update();
}

void CIndexView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Settle();
}

void CIndexView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  Settle();
}

void CIndexView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const gantt::GanttState& s = doc_.Gantt();
  const int n = s.RowCount();
  if (!doc_.pert_prop || doc_.tasks.size() < 2 || n < 1) return;
  const CPertProp& p = *doc_.pert_prop;
  const int per = s.rows_per_page;
  if (per < 1) return;
  const int t0 = p.bartime_height;
  const int h = gantt::StripRowHeight(p);
  CDC dc(&painter);
  DrawHeaderLines(dc, t0, h, per);
  // The rows.
  dc.SetBkMode(win::TRANSPARENT);
  dc.SelectFont(*font_);
  // The sum is taken in 64 bits so that first_row + per cannot overflow. For example, with n = 30,
  // first_row = 25 and per = 10, last is 30 and only rows 25..30 are drawn (k 0..5).
  const int last = std::min<int64_t>(n, int64_t{s.first_row} + per - 1);
  const unsigned cell = win::DT_SINGLELINE | win::DT_VCENTER | win::DT_LEFT;
  for (int k = 0; s.first_row + k <= last; ++k) {
    CPertJob* w = doc_.GetBarRowJob(s.first_row + k);
    if (!w) continue;
    const int top = t0 + k * h;
    // A cell's text runs from 2 pixels right of its column's left edge to 1 pixel before its right
    // edge, keeping it off the grid lines. Column 5 ends at kColumns[6] = 484.
    auto text = [&](int column, const QString& value) {
      RECT r{kColumns[static_cast<size_t>(column)] + 2, top,
             kColumns[static_cast<size_t>(column) + 1] - 1, top + h};
      dc.DrawText(value, r, cell);
    };
    // A group's row: the group's duration, name and nodes, as the chart's table shows it.
    CPertWork& shown = gantt::ListedValues(*w);
    QString duration;
    int unit = 0;
    shown.FormatDuration(shown.duration, duration, unit);
    // The number cell shows the row's place in the list and the id cell shows the row's own work.
    // The other cells show `shown`, which is the group's values for a group's row.
    text(0, QString::asprintf("%4d", s.first_row + k));
    text(1, QString::asprintf("%4d", w->id));
    text(2, duration);
    text(3, shown.name);
    text(4, QString::asprintf("%4d", shown.pert_predot));
    text(5, QString::asprintf("%4d", shown.pert_postdot));
  }
  InvertCurrentRow(dc, t0, h);
}

void CIndexView::DrawHeaderLines(CDC& dc, int t0, int h, int per) {
  // One line under each page row, the column edges down the page.
  dc.SelectPen(QPen(QColor(0x80, 0x80, 0x80), 1));
  // The grid is drawn for the whole page, including rows past the end of the list. The column
  // edges start at kColumns[1], because x 0 needs no line.
  for (int k = 0; k < per; ++k) {
    dc.MoveTo(0, t0 + (k + 1) * h);
    dc.LineTo(kColumns.back(), t0 + (k + 1) * h);
  }
  for (size_t c = 1; c < kColumns.size(); ++c) {
    dc.MoveTo(kColumns[c], t0);
    dc.LineTo(kColumns[c], t0 + per * h);
  }
}

void CIndexView::InvertCurrentRow(CDC& dc, int t0, int h) {
  // The current row's mark: its number cell inverted.
  const gantt::GanttState& s = doc_.Gantt();
  if (doc_.IsCurrentRowValid() && doc_.IsRowOnPage(s.row_offset))
    dc.InvertRect(RECT{0, t0 + s.row_offset * h, kNumberRight, t0 + (s.row_offset + 1) * h});
}

// ---- the current row and the editor ----

int CIndexView::RowAt(int y) const {
  if (!doc_.pert_prop) return -1;
  const CPertProp& p = *doc_.pert_prop;
  // The rows start below the time band at T0 = bartime_height. For example, with T0 = 60 and H =
  // 20, y = 100 is page row 2 and y = 50 is row -1.
  return Sat(FloorDivide(int64_t{y} - p.bartime_height, gantt::StripRowHeight(p)));
}

void CIndexView::UpdateRowBand(int offset) {
  if (!doc_.pert_prop || !doc_.IsRowValid(offset)) return;
  const int h = gantt::StripRowHeight(*doc_.pert_prop);
  viewport()->update(0, doc_.pert_prop->bartime_height + offset * h, kNameRight, h);
}

bool CIndexView::SelectRow(int offset) {
  if (!doc_.IsRowValid(offset) || !doc_.IsRowOnPage(offset)) return false;
  gantt::GanttState& s = doc_.Gantt();
  // The old row's band is repainted too, so its inverted mark goes away. shown_offset_ remembers
  // the offset last shown as current, for OnRowChanged. Selecting the row that is already current
  // changes nothing and still answers true.
  if (offset != s.row_offset) {
    UpdateRowBand(s.row_offset);
    UpdateRowBand(offset);
    s.row_offset = offset;
    shown_offset_ = offset;
    s.current_work = doc_.GetCurrentRowWork();
  }
  return true;
}

void CIndexView::StartEdit() {
  if (!doc_.pert_prop || !doc_.IsCurrentRowValid() || !doc_.IsRowOnPage(doc_.Gantt().row_offset)) {
    editor_->hide();
    return;
  }
  const CPertProp& p = *doc_.pert_prop;
  const int h = gantt::StripRowHeight(p);
  // The duration cell is 88..132 and the name cell is 132..396. For example, with T0 = 60, H = 20
  // and row_offset 3, the editor's top is 120.
  const int left = column_ == kDuration ? kColumns[2] : kColumns[3];
  const int right = column_ == kDuration ? kColumns[3] : kColumns[4];
  // The editor stands on the rows' real top, below the time band.
  editor_->setGeometry(left, p.bartime_height + h * doc_.Gantt().row_offset, right - left, h);
  if (CPertJob* w = doc_.GetCurrentRowWork()) {
    CPertWork& shown = gantt::ListedValues(*w);
    if (column_ == kDuration) {
      QString text;
      int unit = 0;
      shown.FormatDuration(shown.duration, text, unit);
      editor_->ShowCellText(text);
    } else {
      editor_->ShowCellText(shown.name);
    }
  } else {
    // A valid row without a work keeps the editor's text and selects it all.
    editor_->selectAll();
  }
  editor_->show();
}

bool CIndexView::Apply(const std::function<bool()>& change) {
  // The undo list comes from the provider at each edit; with no provider the door gets null.
  return CEditDoor(doc_, undo_ ? undo_() : nullptr).Apply(change);
}

void CIndexView::CommitEdit(const QString& text) {
  CPertJob* w = doc_.GetCurrentRowWork();
  if (!w) return;
  if (column_ == kDuration) {
    bool number = false;
    const double d = text.trimmed().toDouble(&number);
    // Text that is not a number, and any value that is not above zero, is dropped without a
    // change. The !(d > 0) test also rejects NaN.
    if (!number || !(d > 0)) return;
    CPertWork& shown = gantt::ListedValues(*w);
    // A work whose time unit is 3 has its typed value read with unit 0.
    const int typed = shown.UnitsToMinutes(d, shown.time_unit == 3 ? 0 : shown.time_unit);
    const int minutes = gantt::DurationForListedRow(*w, typed);
    // The typed minutes are converted for the listed row, and an answer of zero or less drops the
    // edit.
    if (minutes <= 0) return;
    // A new duration moves the work's planned finish and, through the schedule, every work after
    // it: the plan is computed and laid out again.
    Apply([&] { return planedit::SetDuration(doc_, *w, minutes); });
    return;
  }
  CPertWork& named = gantt::NamedWork(*w);
  // An unchanged name makes no change, so no empty undo step is kept.
  if (text == named.name) return;
  Apply([&] { return planedit::Rename(doc_, named, text); });
}

void CIndexView::OnGridKey(int key) {
  // The offset is taken before any move, so each case moves one row from where the key was
  // pressed.
  const int o = doc_.Gantt().row_offset;
  switch (key) {
    case CEditBox::kEnter:
      // Enter walks duration, name, the next row's duration, keeping what was typed.
      CommitEdit(editor_->text());
      // When the next row is off the page or past the list, SelectRow refuses and the editor stays
      // on the name cell.
      if (column_ == kName) {
        if (SelectRow(o + 1)) column_ = kDuration;
      } else {
        column_ = kName;
      }
      break;
    // Left and Right move without committing. StartEdit below then puts the new cell's text into
    // the editor.
    case CEditBox::kLeft:
      if (column_ == kName)
        column_ = kDuration;
      else if (SelectRow(o - 1))
        column_ = kName;
      break;
    case CEditBox::kRight:
      if (column_ == kName) {
        if (SelectRow(o + 1)) column_ = kDuration;
      } else {
        column_ = kName;
      }
      break;
    case CEditBox::kUp:
      // Up and Down commit first, then try to move. At the page's edge the row stays where it is,
      // and StartEdit still shows the committed value.
      CommitEdit(editor_->text());
      SelectRow(o - 1);
      break;
    case CEditBox::kDown:
      CommitEdit(editor_->text());
      SelectRow(o + 1);
      break;
    default:
      // Any other code returns here, before the row notice and StartEdit.
      return;
  }
  doc_.NotifyRowViews(0, false, true);
  StartEdit();
}

void CIndexView::OnRowChanged(int row, bool) {
  // A notice for all rows repaints everything below the time band. A single-row notice repaints
  // the band of the row last shown as current and the band of the new one.
  if (row == gantt::kAllRows) {
    if (doc_.pert_prop)
      viewport()->update(0, doc_.pert_prop->bartime_height, viewport()->width(),
                         viewport()->height());
  } else {
    UpdateRowBand(shown_offset_);
    UpdateRowBand(doc_.Gantt().row_offset);
  }
  shown_offset_ = doc_.Gantt().row_offset;
  // The record commands move the current row: the editor follows it.
  Settle();
}

// ---- keys and scrolling ----

void CIndexView::keyPressEvent(QKeyEvent* event) {
  // With the editor as the focus proxy, keys reach this handler only when the view holds the
  // keyboard itself. Those keys are swallowed here so the base scroll area does not scroll.
  switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
      event->accept();  // the list is walked from the editor and the scroll bar only
      return;
    default:
      QAbstractScrollArea::keyPressEvent(event);
  }
}

void CIndexView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  emit activated();
}

void CIndexView::OnVScroll(RowScroll code, int position) {
  gantt::GanttTable table(doc_);
  gantt::Outcome outcome = gantt::Outcome::kNothing;
  switch (code) {
    case RowScroll::kLineBack:
      outcome = table.PreviousRecord();
      break;
    case RowScroll::kLineForward:
      outcome = table.NextRecord();
      break;
    case RowScroll::kPageBack:
      outcome = table.PreviousPage();
      break;
    case RowScroll::kPageForward:
      outcome = table.NextPage();
      break;
    // Releasing the thumb moves the row at its position to the top of the page and makes it
    // current. For example, with 50 rows, a position of 60 becomes row 50.
    case RowScroll::kThumbPosition: {
      gantt::GanttState& s = doc_.Gantt();
      s.row_offset = 0;
      s.first_row = std::clamp(position, 1, std::max(s.RowCount(), 1));
      s.current_work = doc_.GetCurrentRowWork();
      doc_.NotifyRowViews(gantt::kAllRows, true, true);
      break;
    }
    case RowScroll::kThumbTrack:
      break;
  }
  // After every action the slider is set to the current row's number, replacing where the bar
  // moved it.
  if (outcome == gantt::Outcome::kBeep) QApplication::beep();
  const gantt::GanttState& s = doc_.Gantt();
  verticalScrollBar()->setSliderPosition(s.first_row + s.row_offset);
  SelectRow(s.row_offset);
  StartEdit();
}

// ---- the mouse ----

void CIndexView::mousePressEvent(QMouseEvent* event) {
  emit activated();
  const QPoint at = event->position().toPoint();
  const int k = RowAt(at.y());
  if (event->button() == Qt::LeftButton) {
    if (SelectRow(k)) {
      // A left drag can only start from the number or id cells (x < 88). A press at x 89..131,
      // inside the duration column, edits the duration; any other press edits the name.
      if (at.x() < kColumns[2]) left_armed_ = true;
      column_ = at.x() >= 89 && at.x() <= 131 ? kDuration : kName;
      doc_.NotifyRowViews(0, false, true);
      StartEdit();
    }
  } else if (event->button() == Qt::RightButton) {
    // A right press on a row arms a copy, whichever column it lands in.
    if (SelectRow(k)) {
      right_armed_ = true;
      doc_.NotifyRowViews(0, false, true);
      StartEdit();
    }
  }
  QAbstractScrollArea::mousePressEvent(event);
}

void CIndexView::mouseMoveEvent(QMouseEvent* event) {
  const int k = RowAt(event->position().toPoint().y());
  // An armed drag turns active only once the mouse reaches a row other than the current one. A row
  // above the list (negative) counts as another row. The cursor then shows a move or a copy.
  if (k != doc_.Gantt().row_offset) {
    if (left_armed_ && !left_active_) {
      left_active_ = true;
      viewport()->setCursor(Qt::DragMoveCursor);
    }
    if (right_armed_ && !right_active_) {
      right_active_ = true;
      viewport()->setCursor(Qt::DragCopyCursor);
    }
  }
  QAbstractScrollArea::mouseMoveEvent(event);
}

void CIndexView::mouseReleaseEvent(QMouseEvent* event) {
  // The drop row is taken within the pane, as a cursor kept inside it would leave it.
  const int y =
      std::clamp(event->position().toPoint().y(), 0, std::max(viewport()->height() - 1, 0));
  if (event->button() == Qt::LeftButton) {
    left_armed_ = false;
    if (left_active_) {
      left_active_ = false;
      viewport()->unsetCursor();
      RowMoveRelease(RowAt(y));
    }
  } else if (event->button() == Qt::RightButton) {
    OnRButtonUp(y);
  }
  QAbstractScrollArea::mouseReleaseEvent(event);
}

void CIndexView::RowMoveRelease(int target) {
  gantt::RowMove result = gantt::RowMove::kRefused;
  // The lambda's answer tells the door whether the plan changed. `result` stays kRefused only when
  // the move is refused or never runs, and that case beeps.
  Apply([&] {
    result = gantt::MoveCurrentRow(doc_, target);
    return result == gantt::RowMove::kMoved;
  });
  if (result == gantt::RowMove::kRefused) {
    QApplication::beep();
    return;
  }
  // Any outcome other than a refusal falls through to refresh the current work and all rows.
  shown_offset_ = doc_.Gantt().row_offset;
  doc_.Gantt().current_work = doc_.GetCurrentRowWork();
  doc_.NotifyRowViews(gantt::kAllRows, true, true);
}

void CIndexView::OnRButtonUp(int y) {
  // The arming is cleared on every right release. A right drag that never left the current row
  // copies nothing.
  right_armed_ = false;
  if (!right_active_) return;
  right_active_ = false;
  viewport()->unsetCursor();
  const int target = RowAt(y);
  gantt::RowCopy result = gantt::RowCopy::kRefused;
  Apply([&] {
    result = gantt::CopyCurrentRow(doc_, target);
    return result == gantt::RowCopy::kDone;
  });
  // A group member gets a message box instead of a beep. Every other result except kDone beeps.
  if (result == gantt::RowCopy::kGroupMember) {
    AfxMessageBox(QString::fromUtf8("此工作是一个组，不能复制！"), win::MB_OK);
    return;
  }
  if (result != gantt::RowCopy::kDone) {
    QApplication::beep();
    return;
  }
  shown_offset_ = doc_.Gantt().row_offset;
  doc_.NotifyRowViews(gantt::kAllRows, true, true);
}

void CIndexView::mouseDoubleClickEvent(QMouseEvent* event) {
  const int k = RowAt(event->position().toPoint().y());
  gantt::GanttState& s = doc_.Gantt();
  // A double click counts only on a listed row that is also on the page. The edit runs outside
  // Apply, so it adds no undo step.
  if (s.bar_rows.empty() || k < 0 || k >= s.RowCount()) return;
  if (!doc_.IsRowOnPage(k)) return;
  SelectRow(k);
  // The work's property step; what it answers is not used here, and the plan is not changed.
  if (CPertJob* w = doc_.GetBarRowJob(s.first_row + k)) {
    w->add_mode = 8;
    PropertySteps().EditWork(*w);
  }
}
