#include "grid/data/SGMem.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "grid/cells/SGCell.h"
#include "grid/cells/SGGridContext.h"

CSGMem::CSGMem() = default;

CSGMem::~CSGMem() { Empty(); }

CSGMem::Row* CSGMem::RowAt(int row) { return HasRow(row) ? &rows_[row - first_row_] : nullptr; }

int CSGMem::GetNumRows() {
  if (rows_.empty()) return 0;
  return std::max(0, first_row_ + int(rows_.size()));
}

int CSGMem::InsertRow(int row) {
  if (!HasRow(row)) return 0;
  rows_.insert(rows_.begin() + (row - first_row_), Row());
  // The cursor stays on the row it stood on, which moved one down.
  cursor_row_ = row + 1;
  cursor_col_ = 0;
  return 0;
}

int CSGMem::DeleteRow(int row) {
  if (!HasRow(row)) return 0;
  rows_.erase(rows_.begin() + (row - first_row_));
  if (rows_.empty()) first_row_ = 0;
  // On the row that took the deleted one's place, or the one before when none did.
  cursor_row_ = row;
  cursor_col_ = 0;
  SettleCursor();
  return 0;
}

// --- cursor ---------------------------------------------------------------------------------

void CSGMem::SettleCursor() {
  if (rows_.empty()) {
    cursor_row_ = cursor_col_ = 0;
    return;
  }
  cursor_row_ = std::clamp(cursor_row_, first_row_, first_row_ + int(rows_.size()) - 1);
  const Row& row = rows_[cursor_row_ - first_row_];
  cursor_col_ = row.cells.empty() ? 0
                                  : std::clamp(cursor_col_, row.first_col,
                                               row.first_col + int(row.cells.size()) - 1);
}

int CSGMem::GotoRow(int row) {
  if (rows_.empty()) return 1;
  cursor_row_ = row;
  cursor_col_ = 0;
  SettleCursor();
  return cursor_row_ == row ? 0 : 1;
}

int CSGMem::GotoCol(int col) {
  SettleCursor();
  Row* row = RowAt(cursor_row_);
  if (!row || row->cells.empty()) return 1;
  cursor_col_ = col;
  SettleCursor();
  return cursor_col_ == col ? 0 : 1;
}

int CSGMem::NextRow() {
  SettleCursor();
  return HasRow(cursor_row_ + 1) ? GotoRow(cursor_row_ + 1) : 1;
}

int CSGMem::PrevRow() {
  SettleCursor();
  return HasRow(cursor_row_ - 1) ? GotoRow(cursor_row_ - 1) : 1;
}

int CSGMem::NextCol() {
  SettleCursor();
  const Row* row = RowAt(cursor_row_);
  return row && row->Has(cursor_col_ + 1) ? GotoCol(cursor_col_ + 1) : 1;
}

int CSGMem::PrevCol() {
  SettleCursor();
  const Row* row = RowAt(cursor_row_);
  return row && row->Has(cursor_col_ - 1) ? GotoCol(cursor_col_ - 1) : 1;
}

int CSGMem::CursorRow() {
  SettleCursor();
  return cursor_row_;
}

int CSGMem::CursorCol() {
  SettleCursor();
  return cursor_col_;
}

void CSGMem::RenumberDataColumns(int from, int by) {
  CSGGridContext* ctrl = GetCtrl();
  if (!ctrl) return;
  for (int col = 0; col < ctrl->GetNumberCols(); ++col)
    if (const int data_col = ctrl->GetDataColumn(col); data_col >= from)
      ctrl->SetDataColumn(col, data_col + by);
}

int CSGMem::InsertCol(int col) {
  // The place of the data column among the control's columns.
  int position = col;
  if (CSGGridContext* ctrl = GetCtrl()) {
    for (int i = 0; i < ctrl->GetNumberCols(); ++i) {
      if (ctrl->GetDataColumn(i) == col) {
        position = i;
        break;
      }
    }
  }
  for (Row& row : rows_) {
    if (!row.Has(position)) continue;
    row.cells.insert(row.cells.begin() + (position - row.first_col), Stored());
    // Before column 0 the new cell pushes the earlier ones further left; from column 0 on it
    // pushes the later ones right.
    if (position < 0) --row.first_col;
  }
  RenumberDataColumns(position, 1);
  cursor_col_ = 0;
  return 0;
}

int CSGMem::DeleteCol(int col) {
  for (Row& row : rows_) {
    if (!row.Has(col)) continue;
    const int index = col - row.first_col;
    if (index == int(row.cells.size()) - 1) {
      // The row's last cell: its place stays, empty.
      row.cells[index] = Stored();
      continue;
    }
    row.cells.erase(row.cells.begin() + index);
    if (col < 0) ++row.first_col;
  }
  RenumberDataColumns(col, -1);
  cursor_col_ = 0;
  return 0;
}

int CSGMem::DeleteCell(int col, int row) {
  Row* stored = RowAt(row);
  if (!stored || !stored->Has(col)) return 1;
  stored->cells[col - stored->first_col] = Stored();
  cursor_row_ = row;
  cursor_col_ = 0;
  return 0;
}

int CSGMem::Empty() {
  rows_.clear();
  first_row_ = 0;
  cursor_row_ = cursor_col_ = 0;
  return 0;
}

std::shared_ptr<const CSGCell> CSGMem::LookOf(const CSGCell* cell) {
  if (!cell) return std::make_shared<CSGCell>();
  if (last_look_ && last_look_->SameButText(*cell)) return last_look_;
  auto look = std::make_shared<CSGCell>();
  look->CopyFrom(*cell);
  look->mask_ &= ~unsigned(CSGCell::kText);
  look->text_ = QString();
  look->number_ = 0.0;
  last_look_ = look;
  return look;
}

void CSGMem::PutText(const Stored& stored, CSGCell* out) {
  if (!stored.has_text) return;
  out->text_ = stored.text;
  out->number_ = stored.number;
  out->mask_ |= CSGCell::kText;
}

int CSGMem::GetCell(int col, int row, CSGCell* cell) {
  if (GotoRow(row) != 0 || GotoCol(col) != 0) return 1;
  const Stored* found = rows_[row - first_row_].At(col);
  if (!found) return 1;
  if (cell) {
    cell->AddPropertiesFrom(*found->look);
    PutText(*found, cell);
  }
  return 0;
}

int CSGMem::SetCell(int col, int row, CSGCell* cell) {
  // The runs of rows and of columns grow from row and column 0 towards the cell.
  if (rows_.empty()) {
    rows_.emplace_back();
    first_row_ = 0;
  }
  while (row < first_row_) {
    rows_.emplace_front();
    --first_row_;
  }
  while (row >= first_row_ + int(rows_.size())) rows_.emplace_back();
  Row& stored = rows_[row - first_row_];
  if (stored.cells.empty()) stored.first_col = std::min(col, 0);
  if (col < stored.first_col) {
    stored.cells.insert(stored.cells.begin(), stored.first_col - col, Stored());
    stored.first_col = col;
  }
  // The run reaches column 0 and the cell.
  if (const int size = std::max(col, 0) - stored.first_col + 1; size > int(stored.cells.size())) {
    // A row usually fills up to the control's last column: room for it at once.
    if (size > int(stored.cells.capacity())) {
      int room = size;
      if (CSGGridContext* ctrl = GetCtrl())
        room = std::max(room, std::min(ctrl->GetNumberCols(), 256) - stored.first_col);
      stored.cells.reserve(std::max<size_t>(room, stored.cells.capacity() * 2));
    }
    stored.cells.resize(size);
  }
  Stored& slot = stored.cells[col - stored.first_col];
  cursor_row_ = row;
  cursor_col_ = col;
  // Without a record a fresh cell is stored where nothing is yet; a stored one stays.
  if (!cell && slot.look) return 0;
  slot.look = LookOf(cell);
  slot.has_text = cell && (cell->mask_ & CSGCell::kText);
  slot.text = slot.has_text ? cell->text_ : QString();
  slot.number = slot.has_text ? cell->number_ : 0.0;
  return 0;
}

bool CSGMem::Matches(const QString& needle, const Stored& stored, int flags) const {
  CSGCell cell(*stored.look);
  PutText(stored, &cell);
  const QString text = cell.GetText();
  const bool partial = flags & kFindPartial, no_case = flags & kFindNoCase;
  if (partial && !no_case) return text.contains(needle, Qt::CaseSensitive);
  if (partial) return text.toUpper().contains(needle);
  if (text.isEmpty()) return false;
  if (!no_case) return text == needle;
  return text.toUpper() == needle;
}

bool CSGMem::HasText(const Stored& stored) {
  if (!stored.has_text) return false;
  if (stored.look->data_type_ != CSGCell::kTypeNumber) return !stored.text.isEmpty();
  CSGCell cell(*stored.look);
  PutText(stored, &cell);
  return cell.GetTextLength() > 0;
}

int CSGMem::FindFirst(QString* text, int* col, int* row, int flags) {
  if (!col || !row) return 1;
  if (flags & kFindByRow) {
    *col = -1;
    *row = 0;
  } else {
    *row = -1;
  }
  return FindNext(text, col, row, flags);
}

int CSGMem::FindNext(QString* text, int* col, int* row, int flags) {
  if (!text || !col || !row) return 1;
  find_col_ = *col;
  find_row_ = *row;
  int last_row = GetNumRows() - 1, last_col = 0;
  if (CSGGridContext* ctrl = GetCtrl()) {
    last_row = ctrl->GetNumberRows() - 1;
    last_col = ctrl->GetNumberCols() - 1;
  } else {
    for (const Row& stored : rows_)
      last_col = std::max(last_col, stored.first_col + int(stored.cells.size()) - 1);
  }
  // The caller's text stays as it is; the search works on its own copy.
  const QString needle = (flags & kFindNoCase) ? text->toUpper() : *text;
  const bool back = flags & kFindBackwards, by_row = flags & kFindByRow;
  int steps = 0;
  auto next_row = [&] {
    find_row_ += back ? -1 : 1;
    if (find_row_ > last_row) find_row_ = 0;
    if (find_row_ < 0) find_row_ = last_row;
    ++steps;
  };
  // The first step away from the start.
  if (by_row) {
    find_col_ += back ? -1 : 1;
    if (find_col_ > last_col || find_col_ < 0) {
      find_col_ = back ? last_col : 0;
      next_row();
    }
  } else {
    next_row();
  }
  while (steps < last_row + 2) {
    if (Row* stored = RowAt(find_row_)) {
      for (;;) {
        const Stored* cell = stored->At(find_col_);
        if (cell && Matches(needle, *cell, flags)) {
          *col = find_col_;
          *row = find_row_;
          return 0;
        }
        if (!by_row) break;
        if (back ? find_col_ <= 0 : find_col_ >= last_col) break;
        find_col_ += back ? -1 : 1;
      }
    }
    if (by_row) find_col_ = back ? last_col : 0;
    next_row();
  }
  return 1;
}

int CSGMem::SortBy(int* cols, int count, int flags) {
  return SortRange(0, INT_MAX, cols, count, flags);
}

int CSGMem::SortRange(int firstRow, int lastRow, const int* cols, int count, int flags) {
  if (rows_.empty() || firstRow >= lastRow || !cols || count < 1) return 1;
  // Heading rows (below 0) never move.
  const int from = std::max({firstRow, first_row_, 0});
  const int to = std::min<qint64>(lastRow, qint64(first_row_) + int(rows_.size()) - 1);
  if (from >= to) return from > to ? 1 : 0;
  CSGGridContext* ctrl = GetCtrl();
  if (!ctrl) return 1;
  // The key cells of the rows gathered once, row by row, so the sort reads them close together;
  // a missing key is a fresh empty cell.
  const int first = from - first_row_, n = to - from + 1;
  Stored empty;
  empty.look = std::make_shared<CSGCell>();
  std::vector<const Stored*> cells;
  cells.reserve(size_t(n) * count);
  qsizetype length = 0;
  for (int i = 0; i < n; ++i) {
    const Row& row = rows_[first + i];
    for (int k = 0; k < count; ++k) {
      const Stored* cell = row.At(cols[k]);
      cells.push_back(cell ? cell : &empty);
      length += cells.back()->text.size() + 1;
    }
  }
  // The key texts copied one after another into one block, each ended by a 0 like every string,
  // and the keys' texts made slices of it: the comparisons then read texts lying together
  // instead of strings scattered over the heap. Each slice holds a reference to the block, so a
  // text the control keeps stays valid, and changing it makes it a copy of its own.
  QString block;
  block.reserve(length);
  for (const Stored* cell : cells) {
    block.append(cell->text);
    block.append(QChar(0));
  }
  const char16_t* begin = reinterpret_cast<const char16_t*>(block.constData());
  std::vector<Stored> keys(cells.size());
  qsizetype offset = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const Stored& cell = *cells[i];
    Stored& key = keys[i];
    key.look = cell.look;
    key.number = cell.number;
    key.has_text = cell.has_text;
    const qsizetype size = cell.text.size();
    if (size > 0) {
      QString::DataPointer slice = block.data_ptr();
      slice.setBegin(const_cast<char16_t*>(begin + offset));
      slice.size = size;
      key.text = QString(std::move(slice));
    } else {
      key.text = cell.text;
    }
    offset += size + 1;
  }
  // Each comparison hands the control two records assembled from the keys; a record stays loaded
  // with its key while the merge compares that key again and again. A record copies a look only
  // when the key's look differs from the one it holds, which in a sheet of alike cells is seldom;
  // otherwise only its mask, text and number change.
  // Two records for each key column, so comparing the second keys keeps the first ones loaded.
  std::vector<CSGCell> records(2 * size_t(count));
  std::vector<const CSGCell*> looks(records.size(), nullptr);
  std::vector<size_t> holds(records.size(), SIZE_MAX);
  auto load = [&](size_t r, size_t index) {
    const Stored& key = keys[index];
    CSGCell& record = records[r];
    if (looks[r] != key.look.get()) {
      record = *key.look;
      looks[r] = key.look.get();
    } else {
      record.mask_ = key.look->mask_;
    }
    if (key.has_text) {
      PutText(key, &record);
    } else {
      record.text_ = QString();
      record.number_ = 0.0;
    }
    holds[r] = index;
  };
  // The record of key column `k` holding key `index`, loading it into the one not holding `keep`
  // if need be.
  auto fetch = [&](int k, size_t index, size_t keep) -> CSGCell* {
    const size_t r0 = 2 * size_t(k);
    if (holds[r0] == index) return &records[r0];
    if (holds[r0 + 1] == index) return &records[r0 + 1];
    const size_t r = holds[r0] == keep ? r0 + 1 : r0;
    load(r, index);
    return &records[r];
  };
  auto before = [&](int a, int b) {
    for (int k = 0; k < count; ++k) {
      const size_t ka = size_t(a) * count + k, kb = size_t(b) * count + k;
      CSGCell* first = fetch(k, ka, kb);
      CSGCell* second = fetch(k, kb, ka);
      const int order = ctrl->CompareCells(first, second, flags);
      if (order != 0) return order < 0;
    }
    return false;
  };
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), before);
  std::vector<Row> sorted;
  sorted.reserve(n);
  for (int i : order) sorted.push_back(std::move(rows_[first + i]));
  std::move(sorted.begin(), sorted.end(), rows_.begin() + first);
  return 0;
}

int CSGMem::FindPrevTextCol(int* col, int row) {
  Row* stored = RowAt(row);
  if (!col || !stored || stored->cells.empty()) return 1;
  const int last = stored->first_col + int(stored->cells.size()) - 1;
  // The walk starts at the asked column even where nothing is stored there: an empty cell between
  // stored ones is exactly where a text runs on.
  const int start = std::min(*col, last);
  for (int c = start; c >= 0; --c) {
    if (c == *col) continue;
    const Stored* cell = stored->At(c);
    if (cell && HasText(*cell)) {
      *col = c;
      return 0;
    }
  }
  return 1;
}
