// The control's clipboard, drag and drop, and find and replace. Cells travel as text: a TAB
// between the cells of a row and a line feed between rows.
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>

#include "grid/ctrl/SGCtrl.h"
#include "grid/ctrl/SGDropTarget.h"
#include "grid/ctrl/SGFindDialog.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/data/SGDataSource.h"
#include "grid/sheet/SGGridInfo.h"

int CSGCtrl::Copy() { return CopySelection(0); }

int CSGCtrl::Cut() { return CopySelection(1); }

// The cells are cleared only once the clipboard holds their text, so a failed write loses
// nothing.
int CSGCtrl::CopySelection(int cut) {
  // The text is written to the clipboard before anything is cleared; a second pass with cut set
  // then clears each selected cell that is not read-only, and the text that pass builds is not
  // used.
  QString text;
  CopyToString(&text, 0);
  const int result = CopyToClipboard(text);
  if (result != 0 || !cut) return result;
  QString again;
  CopyToString(&again, 1);
  ClearSelection();
  RedrawAll();
  return 0;
}

int CSGCtrl::Paste() {
  QString text;
  if (GetClipboardText(&text) != 0) return 1;
  return PasteFromString(text);
}

// Walks the selection in the order FirstSelectedCell and NextSelectedCell report it, and skips
// heading cells and cells past the column or row count. A tab separates cells that share a row
// with the previous kept cell, and any change of row writes one line feed. For example, (0,0),
// (1,0), (0,1) holding a, b, c give "a\tb\nc". The text comes from GetCell, so it is the assembled
// cell, defaults included.
void CSGCtrl::CopyToString(QString* text, int cut) {
  if (!text) return;
  text->clear();
  // previous_row's starting value never matters, because first suppresses the separator before the
  // first kept cell.
  int col = -1, row = -1, previous_row = 0;
  bool first = true;
  CSGCell cell;
  for (int more = FirstSelectedCell(&col, &row); more == 0; more = NextSelectedCell(&col, &row)) {
    if (col < 0 || row < 0 || col >= GetNumberCols() || row >= GetNumberRows()) continue;
    if (!first) text->append(row == previous_row ? QChar('\t') : QChar('\n'));
    first = false;
    previous_row = row;
    GetCell(col, row, &cell);
    text->append(cell.GetText());
    // With cut set, each writable cell is stored back as an empty record, and read-only cells keep
    // their contents.
    if (cut && !cell.GetReadOnly()) {
      cell.ClearAll();
      SetCell(col, row, &cell);
    }
  }
}

int CSGCtrl::CopyToClipboard(const QString& text) { return WriteClipboardText(text); }

int CSGCtrl::GetClipboardText(QString* text) {
  if (!text) return 1;
  // *text is only changed when the read succeeds.
  QString read;
  if (!ReadClipboardText(&read)) return 1;
  *text = read;
  return 0;
}

int CSGCtrl::WriteClipboardText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return 1;
  clipboard->setText(text);
  // The system may refuse the text; only a clipboard that now holds it counts as written.
  return clipboard->text() == text ? 0 : 1;
}

bool CSGCtrl::ReadClipboardText(QString* text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // No clipboard, or a clipboard without text data, gives false.
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data || !data->hasText()) return false;
  *text = data->text();
  return true;
}

int CSGCtrl::PasteFromString(const QString& text) {
  const int start_col = GetCurrentCol(), start_row = GetCurrentRow();
  // Without a current cell there is nowhere to paste.
  if (start_col < 0 || start_row < 0) return 1;
  const int last_col = GetNumberCols() - 1, last_row = GetNumberRows() - 1;
  int col = start_col, row = start_row;
  int max_col = start_col, max_row = start_row;
  CSGCell cell;
  const int length = int(text.size());
  int begin = 0;
  // The loop runs one index past the end, with a made-up line feed there, so that the final field
  // is stored without a separator after it.
  for (int i = 0; i <= length; ++i) {
    const QChar c = i < length ? text.at(i) : QChar('\n');
    // A field ends at a tab, a carriage return or a line feed; every other character stays in the
    // current field.
    if (c != '\t' && c != '\r' && c != '\n') continue;
    const QString field = text.mid(begin, i - begin);
    const bool at_end = i == length;
    // Text after the last line end is a field; a line end that closes the text adds none.
    if (!(at_end && begin == length && i > 0)) {
      // Fields that fall outside the sheet still move the position along, but they are not stored.
      if (col >= 0 && row >= 0 && col <= last_col && row <= last_row) {
        GetCell(col, row, &cell);
        if (!cell.GetReadOnly()) {
          // Read-only is judged on the assembled cell, but the text goes into the stored record,
          // so the defaults are not written into the data source.
          GetStoredCell(col, row, &cell);
          cell.SetText(field);
          SetCell(col, row, &cell);
        }
      }
      // Only non-empty fields widen the selection, clamped to the last column and row.
      if (!field.isEmpty()) {
        max_col = std::max(max_col, std::min(col, last_col));
        max_row = std::max(max_row, std::min(row, last_row));
      }
    }
    if (c == '\t') {
      ++col;
    } else {
      // CR LF counts as one line end, and a lone CR also ends a row. For example, "a\tb\r\nc"
      // pasted at (2,5) stores a at (2,5), b at (3,5) and c at (2,6), then selects (2,5) to (3,6).
      if (c == '\r' && i + 1 < length && text.at(i + 1) == '\n') ++i;
      ++row;
      col = start_col;
    }
    begin = i + 1;
  }
  ClearSelection();
  SelectRange(start_col, start_row, max_col, max_row);
  RedrawAll();
  return 0;
}

int CSGCtrl::StartDragDrop() {
  QString text;
  CopyToString(&text, 0);
  auto* data = new QMimeData;
  data->setText(text);
  return RunDrag(data);
}

int CSGCtrl::RunDrag(QMimeData* data) {
  // The drag is parented to the grid widget when there is one, else to the control. exec runs
  // until the drop ends, and the result is 0 whatever the drop did.
  auto* drag = new QDrag(grid_ ? static_cast<QWidget*>(grid_.get()) : this);
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction);
  return 0;
}

int CSGCtrl::EnableDragDrop(int flag) {
  // The drop target is created on the first call and kept; later calls only register it on the
  // grid or revoke it.
  if (!drop_target_) drop_target_ = new CSGDropTarget(this);
  if (flag)
    drop_target_->Register(grid_.get());
  else
    drop_target_->Revoke();
  return 0;
}

// --- find and replace ---------------------------------------------------------------------

int CSGCtrl::FindDialog() { return OpenFindDialog(false); }
int CSGCtrl::ReplaceDialog() { return OpenFindDialog(true); }

int CSGCtrl::OpenFindDialog(bool replace) {
  // A second dialog is refused while one is open. find_open_ is reset only by the closing action
  // in OnFindReplace.
  if (find_open_ && find_replace_dialog_) return 1;
  find_open_ = 1;
  auto* dialog = new CSGFindDialog(this, replace);
  find_replace_dialog_ = dialog;
  dialog->show();
  return 0;
}

int CSGCtrl::FindFirst(const QString& text, int* col, int* row, int flags) {
  // Searches only the default data source. A non-negative grid column is turned into its data
  // column first, and the text is copied because the source takes a non-const pointer.
  CSGDataSource* source = GetDataSource(GetDefDataSource());
  if (!source || !col || !row) return 1;
  if (*col >= 0) *col = GetDataColumn(*col);
  QString search = text;
  return source->FindFirst(&search, col, row, flags);
}

int CSGCtrl::FindNext(const QString& text, int* col, int* row, int flags) {
  CSGDataSource* source = GetDataSource(GetDefDataSource());
  if (!source || !col || !row) return 1;
  if (*col >= 0) *col = GetDataColumn(*col);
  QString search = text;
  return source->FindNext(&search, col, row, flags);
}

int CSGCtrl::SetFindAllColumns(int flag) {
  find_all_columns_ = flag ? 1 : 0;
  return 0;
}

bool CSGCtrl::ReplaceInCell(int col, int row, const QString& findText, const QString& replaceText,
                            int wholeCell, int matchCase) {
  // An empty search text never matches. With wholeCell set, the whole text must equal the search
  // text; otherwise every occurrence is replaced, so "aAa" with "a" → "b" and case ignored becomes
  // "bbb".
  if (col < 0 || row < 0 || findText.isEmpty()) return false;
  const QString text = GetCellText(col, row);
  const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  QString changed;
  if (wholeCell) {
    if (text.compare(findText, cs) != 0) return false;
    changed = replaceText;
  } else {
    if (!text.contains(findText, cs)) return false;
    changed = text;
    changed.replace(findText, replaceText, cs);
  }
  // The new text goes through SetCellText, so it is stored on the stored record and passes
  // OnCellStoring.
  SetCellText(col, row, changed);
  RedrawCell(col, row);
  return true;
}

int CSGCtrl::OnFindReplace(int action, const QString& findText, const QString& replaceText,
                           int wholeCell, int matchCase, int down) {
  // Closing clears the open state and returns 1; after that, other actions do nothing until a
  // dialog opens again.
  if (action == kFindClosing) {
    find_open_ = 0;
    find_replace_dialog_ = nullptr;
    update();
    RedrawAll();
    return 1;
  }
  if (!find_open_) return 1;
  // Each bit is set when its option is off. For example, whole cell on, match case off and
  // searching down give flags 2.
  int flags = 0;
  if (!wholeCell) flags |= 1;
  if (!matchCase) flags |= 2;
  if (!down) flags |= 4;
  if (find_all_columns_) flags |= 8;
  int col = GetCurrentCol(), row = GetCurrentRow();
  // Replace changes the current cell first and then moves on to the next match.
  if (action == kFindReplace) ReplaceInCell(col, row, findText, replaceText, wholeCell, matchCase);
  // Without a current cell the search starts from the beginning.
  const bool from_start = col < 0 || row < 0;
  const int found =
      from_start ? FindFirst(findText, &col, &row, flags) : FindNext(findText, &col, &row, flags);
  if (found != 0) {
    // The message box is parented to the find dialog when one is open, and that dialog is
    // activated again afterwards.
    QWidget* dialog = find_replace_dialog_ ? find_replace_dialog_.data() : this;
    ShowMessageBox(dialog, QStringLiteral("Item not found"), QStringLiteral("Not Found"));
    dialog->activateWindow();
    return 0;
  }
  // The data source answers data column numbers; the first grid column showing it is the one.
  auto grid_col = [this](int data_col) {
    for (int c = 0; c < GetNumberCols(); ++c)
      if (GetDataColumn(c) == data_col) return c;
    return data_col;
  };
  col = grid_col(col);
  GotoCell(col, row);
  if (action != kFindReplaceAll) return 0;
  // Every cell is visited at most once; the search stops at the first replaced cell or when
  // nothing matches any more.
  const qint64 limit = qint64(GetNumberCols()) * GetNumberRows() + 1;
  int first_col = -1, first_row = -1;
  // The bound is a 64-bit product because columns times rows can exceed int.
  for (qint64 step = 0; step < limit; ++step) {
    // The first replaced cell is remembered, so that coming round to it again stops the loop.
    if (ReplaceInCell(col, row, findText, replaceText, wholeCell, matchCase) && first_col < 0) {
      first_col = col;
      first_row = row;
    }
    if (FindNext(findText, &col, &row, flags) != 0) break;
    col = grid_col(col);
    if (col == first_col && row == first_row) break;
    GotoCell(col, row);
  }
  return 0;
}

void CSGCtrl::ShowMessageBox(QWidget* parent, const QString& text, const QString& caption) {
  // Shown without a nested event loop; the box deletes itself when closed.
  auto* box = new QMessageBox(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

int CSGCtrl::SetFindDialog(QWidget* dialog) {
  if (!dialog) return 1;
  find_dialog_ = dialog;
  dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  return 0;
}

int CSGCtrl::SetFindDialogPlacement(int value) {
  sheet_->find_dialog_placement = value;
  return 0;
}

void CSGCtrl::MoveFindDialogOffCell() {
  if (!find_dialog_ || !grid_) return;
  const int col = sheet_->pending_col, row = sheet_->pending_row;
  QRect cell;
  if (col < 0 || row < 0 || GetCellRect(col, row, &cell) != 0) return;
  cell.moveTopLeft(grid_->mapToGlobal(cell.topLeft()));
  QScreen* screen = find_dialog_->screen();
  // Without a screen, a very large size lets the edge tests pass.
  const QSize screen_size = screen ? screen->geometry().size() : QSize(1 << 20, 1 << 20);
  const QRect current = find_dialog_->frameGeometry();
  QRect target = current;
  bool moved = false;
  // Placement 1 always moves the dialog 30 pixels right of the cell, level with its top.
  if (sheet_->find_dialog_placement == 1) {
    target.moveTopLeft(QPoint(cell.right() + 1 + 30, cell.top()));
    moved = true;
  }
  // An overlapping dialog tries, in order, 5 pixels right of the cell, below it, left of it, then
  // above it, and takes the first that fits the screen. For example, a cell spanning x 100 to 199
  // with a 300-wide dialog moves the dialog to x 205, ending at 504.
  if (target.intersects(cell)) {
    QRect r = current;
    if (r.translated(cell.right() + 1 + 5 - r.left(), 0).right() < screen_size.width()) {
      r.moveLeft(cell.right() + 1 + 5);
    } else if (r.translated(0, cell.bottom() + 1 + 5 - r.top()).bottom() < screen_size.height()) {
      r.moveTop(cell.bottom() + 1 + 5);
    } else if (cell.left() - 5 - r.width() > 0) {
      r.moveRight(cell.left() - 5 - 1);
    } else if (cell.top() - 5 - r.height() > 0) {
      r.moveBottom(cell.top() - 5 - 1);
    }
    if (r != current) {
      target = r;
      moved = true;
    }
  }
  if (!moved) return;
  // OnFindDialogMoving may still change the target before the dialog is moved.
  OnFindDialogMoving(current, &target);
  find_dialog_->move(target.topLeft());
  find_dialog_->update();
  RedrawAll();
}
