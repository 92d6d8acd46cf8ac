#include "grid/data/SGMem.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "grid/cells/SGCell.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/sheet/SGGridInfo.h"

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
  return 0;
}

int CSGMem::DeleteRow(int row) {
  if (!HasRow(row)) return 0;
  rows_.erase(rows_.begin() + (row - first_row_));
  if (rows_.empty()) first_row_ = 0;
  return 0;
}

void CSGMem::RenumberDataColumns(int from, int by) {
  CSGCtrl* ctrl = GetCtrl();
  if (!ctrl || !ctrl->GetGridInfo()) return;
  for (auto& col : ctrl->GetGridInfo()->cols)
    if (col.data_col >= from) col.data_col += by;
}

int CSGMem::InsertCol(int col) {
  // The place of the data column among the control's columns.
  int position = col;
  if (CSGCtrl* ctrl = GetCtrl(); ctrl && ctrl->GetGridInfo()) {
    const auto& cols = ctrl->GetGridInfo()->cols;
    for (int i = 0; i < int(cols.size()); ++i) {
      if (cols[i].data_col == col) {
        position = i;
        break;
      }
    }
  }
  for (Row& row : rows_) {
    if (!row.Has(position)) continue;
    row.cells.insert(row.cells.begin() + (position - row.first_col), nullptr);
    // Before column 0 the new cell pushes the earlier ones further left; from column 0 on it
    // pushes the later ones right.
    if (position < 0) --row.first_col;
  }
  RenumberDataColumns(position, 1);
  return 0;
}

int CSGMem::DeleteCol(int col) {
  for (Row& row : rows_) {
    if (!row.Has(col)) continue;
    const int index = col - row.first_col;
    if (index == int(row.cells.size()) - 1) {
      // The row's last cell: its place stays, empty.
      row.cells[index].reset();
      continue;
    }
    row.cells.erase(row.cells.begin() + index);
    if (col < 0) ++row.first_col;
  }
  RenumberDataColumns(col, -1);
  return 0;
}

int CSGMem::DeleteCell(int col, int row) {
  Row* stored = RowAt(row);
  if (!stored || !stored->Has(col)) return 1;
  stored->cells[col - stored->first_col].reset();
  return 0;
}

int CSGMem::Empty() {
  rows_.clear();
  first_row_ = 0;
  return 0;
}

int CSGMem::GetCell(int col, int row, CSGCell* cell) {
  Row* stored = RowAt(row);
  CSGCell* found = stored ? stored->At(col) : nullptr;
  if (!found) return 1;
  if (cell) cell->AddPropertiesFrom(*found);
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
  if (stored.cells.empty()) {
    stored.first_col = 0;
    stored.cells.emplace_back();
  }
  if (col < stored.first_col) {
    std::vector<std::unique_ptr<CSGCell>> before(stored.first_col - col);
    stored.cells.insert(stored.cells.begin(), std::make_move_iterator(before.begin()),
                        std::make_move_iterator(before.end()));
    stored.first_col = col;
  }
  if (col >= stored.first_col + int(stored.cells.size()))
    stored.cells.resize(col - stored.first_col + 1);
  auto& slot = stored.cells[col - stored.first_col];
  if (!slot) slot = std::make_unique<CSGCell>();
  if (cell) slot->CopyFrom(*cell);
  return 0;
}

bool CSGMem::Matches(const QString& needle, CSGCell* cell, int flags) const {
  const QString text = cell->GetText();
  const bool partial = flags & kFindPartial, no_case = flags & kFindNoCase;
  if (partial && !no_case) return text.contains(needle, Qt::CaseSensitive);
  if (partial) return text.toUpper().contains(needle);
  if (text.isEmpty()) return false;
  if (!no_case) return text == needle;
  return text.toUpper() == needle;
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
  if (CSGCtrl* ctrl = GetCtrl()) {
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
        CSGCell* cell = stored->At(find_col_);
        if (cell && Matches(needle, cell, flags)) {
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
  CSGCtrl* ctrl = GetCtrl();
  if (!ctrl) return 1;
  CSGCell empty;
  auto key = [&](const Row& row, int k) -> CSGCell* {
    CSGCell* cell = row.At(cols[k]);
    return cell ? cell : &empty;
  };
  auto before = [&](const Row& a, const Row& b) {
    for (int k = 0; k < count; ++k) {
      const int order = ctrl->CompareCells(key(a, k), key(b, k), flags);
      if (order != 0) return order < 0;
    }
    return false;
  };
  std::stable_sort(rows_.begin() + (from - first_row_), rows_.begin() + (to - first_row_) + 1,
                   before);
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
    CSGCell* cell = stored->At(c);
    if (cell && cell->GetTextLength() > 0) {
      *col = c;
      return 0;
    }
  }
  return 1;
}
