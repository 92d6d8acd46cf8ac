// Fetching and storing cells. A cell is assembled for use from layers: the heading default for
// heading cells (and columns past the count) or the column's default cell, then what the data
// source stores for it, then the application's OnCellFetched, then the record's property hook
// and style cell. Storing hands the record, after OnCellStoring, to the data source.
#include <QPixmap>

#include "grid/ctrl/SGCtrl.h"
#include "grid/data/SGDataSource.h"
#include "grid/data/SGMem.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

// The data source of a cell and the column number it knows the cell by: a data column's own
// source and data-column number, else the sheet's default source and the column itself.
std::pair<CSGDataSource*, int> SourceOf(const CSGGridInfo& sheet, int col) {
  CSGDataSource* fallback =
      sheet.def_data_source ? sheet.def_data_source : sheet.mem_data_source.get();
  if (col >= 0 && col < sheet.num_cols && col < int(sheet.cols.size())) {
    const CSGGridInfo::Column& column = sheet.cols[col];
    return {column.data_source ? column.data_source : fallback, column.data_col};
  }
  return {fallback, col};
}

}  // namespace

int CSGCtrl::GetCell(int col, int row, CSGCell* cell) {
  if (!cell) return 1;
  const CSGGridInfo& s = *sheet_;
  // A default copied over the record replaces its whole mask, which clears it as well; only a
  // column without a default cell is cleared on its own (clearing reads the system colours,
  // which painting a screenful of cells would otherwise pay for every cell).
  if (col < 0 || row < 0 || col >= s.num_cols) {
    cell->CopyFrom(s.heading_default);
    if (row == -s.top_hdg_rows)
      cell->SetThemeKind(32);
    else if (col == -s.side_hdg_cols)
      cell->SetThemeKind(64);
  } else if (col < int(s.cols.size()) && s.cols[col].default_cell) {
    cell->CopyFrom(*s.cols[col].default_cell);
  } else {
    cell->ClearAll();
  }
  if (row >= s.num_rows) return 0;
  auto [source, data_col] = SourceOf(s, col);
  if (source) source->GetCell(data_col, row, cell);
  OnCellFetched(col, row, cell);
  if (CSGPropertyHook* hook = cell->GetPropertyHook()) hook->OnCellAssembled(*cell);
  if (const CSGCell* style = cell->GetStyleCell(); style && style != cell)
    cell->AddPropertiesFrom(*style);
  return 0;
}

int CSGCtrl::GetStoredCell(int col, int row, CSGCell* cell) {
  if (!cell || col >= sheet_->num_cols) return 1;
  cell->ClearAll();
  auto [source, data_col] = SourceOf(*sheet_, col);
  return source ? source->GetCell(data_col, row, cell) : 1;
}

int CSGCtrl::SetCell(int col, int row, CSGCell* cell) {
  const CSGGridInfo& s = *sheet_;
  if (!cell || col < -s.side_hdg_cols || col >= s.num_cols || row < -s.top_hdg_rows ||
      row > s.num_rows)
    return 1;
  OnCellStoring(col, row, cell);
  auto [source, data_col] = SourceOf(s, col);
  if (source) source->SetCell(data_col, row, cell);
  return 0;
}

int CSGCtrl::SetCellRange(int firstCol, int firstRow, int lastCol, int lastRow, CSGCell* cell) {
  int failed = 0;
  for (int row = firstRow; row <= lastRow; ++row)
    for (int col = firstCol; col <= lastCol; ++col)
      if (SetCell(col, row, cell) != 0) ++failed;
  return failed;
}

int CSGCtrl::CopyCell(int targetCol, int targetRow, int sourceCol, int sourceRow) {
  CSGCell raw;
  if (GetStoredCell(sourceCol, sourceRow, &raw) != 0) return 1;
  return SetCell(targetCol, targetRow, &raw) != 0 ? 1 : 0;
}

QString CSGCtrl::GetCellText(int col, int row) {
  GetCell(col, row, &scratch_);
  return scratch_.GetText();
}

int CSGCtrl::GetCellText(int col, int row, QString* text) {
  if (!text) return 1;
  *text = GetCellText(col, row);
  if (text->isNull()) *text = QStringLiteral("");
  return 0;
}

int CSGCtrl::GetColDefault(int col, CSGCell* cell) {
  if (!cell || col < 0 || col >= sheet_->num_cols || col >= int(sheet_->cols.size())) return 1;
  auto& slot = sheet_->cols[col].default_cell;
  if (!slot) slot = std::make_unique<CSGCell>();
  cell->CopyFrom(*slot);
  return 0;
}

int CSGCtrl::SetColDefault(int col, CSGCell* cell) {
  if (!cell || col < 0 || col >= sheet_->num_cols || col >= int(sheet_->cols.size())) return 1;
  auto& slot = sheet_->cols[col].default_cell;
  if (!slot) slot = std::make_unique<CSGCell>();
  slot->AddPropertiesFrom(*cell);
  return 0;
}

int CSGCtrl::GetGridDefault(CSGCell* cell) {
  if (cell) cell->CopyFrom(sheet_->grid_default);
  return 0;
}

int CSGCtrl::SetGridDefault(CSGCell* cell) {
  if (cell) sheet_->grid_default.AddPropertiesFrom(*cell);
  return 0;
}

int CSGCtrl::GetHeadingDefault(CSGCell* cell) {
  if (cell) cell->CopyFrom(sheet_->heading_default);
  return 0;
}

int CSGCtrl::SetHeadingDefault(CSGCell* cell) {
  if (cell) sheet_->heading_default.AddPropertiesFrom(*cell);
  return 0;
}

// --- single-property setters: the stored record with one property changed, stored again; the
// answer is the store's, so a cell outside the sheet answers 1 ------------------------------

namespace {

template <typename Change>
int ChangeStored(CSGCtrl* ctrl, CSGCell& scratch, int col, int row, Change change) {
  ctrl->GetStoredCell(col, row, &scratch);
  change(scratch);
  return ctrl->SetCell(col, row, &scratch);
}

}  // namespace

int CSGCtrl::SetCellText(int col, int row, const QString& text) {
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) { c.SetText(text); });
}
int CSGCtrl::SetCellNumber(int col, int row, double number) {
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) { c.SetNumber(number); });
}
int CSGCtrl::SetCellLabelText(int col, int row, const QString& label) {
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) { c.SetLabelText(label); });
}
int CSGCtrl::SetCellMask(int col, int row, const QString& mask) {
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) { c.SetMask(mask); });
}
int CSGCtrl::SetCellAlignment(int col, int row, short alignment) {
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) { c.SetAlignment(alignment); });
}
int CSGCtrl::SetCellBorder(int col, int row, short border) {
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) { c.SetBorder(border); });
}
int CSGCtrl::SetCellBorderColor(int col, int row, const QPen& pen) {
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) { c.SetBorderColor(pen); });
}
int CSGCtrl::SetCellBackColor(int col, int row, const QColor& color) {
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) { c.SetBackColor(color); });
}
int CSGCtrl::SetCellTextColor(int col, int row, const QColor& color) {
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) { c.SetTextColor(color); });
}
int CSGCtrl::SetCellHighlightColor(int col, int row, const QColor& color) {
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) { c.SetHighlightColor(color); });
}
int CSGCtrl::SetCellHighlightTextColor(int col, int row, const QColor& color) {
  return ChangeStored(this, scratch_, col, row,
                      [&](CSGCell& c) { c.SetHighlightTextColor(color); });
}
int CSGCtrl::SetCellFont(int col, int row, const QFont& font) {
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) { c.SetFont(font); });
}
// A font index with no font (removed, or never added) leaves the cell to the default font.
int CSGCtrl::SetCellFont(int col, int row, int fontIndex) {
  const QFont* font = GetFont(fontIndex);
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) {
    if (font)
      c.SetFont(*font);
    else
      c.ClearProperty(CSGCell::kFont);
  });
}
int CSGCtrl::SetCellBitmap(int col, int row, const QPixmap& bitmap) {
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) { c.SetBitmap(bitmap); });
}
int CSGCtrl::SetCellBitmap(int col, int row, int bitmapIndex) {
  const QPixmap* bitmap = GetBitmap(bitmapIndex);
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) {
    if (bitmap)
      c.SetBitmap(*bitmap);
    else
      c.ClearProperty(CSGCell::kBitmap);
  });
}
int CSGCtrl::SetCellTypeIndex(int col, int row, int index) {
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) { c.SetCellType(index); });
}
int CSGCtrl::SetCellTypeEx(int col, int row, int style) {
  return ChangeStored(this, scratch_, col, row, [&](CSGCell& c) { c.SetCellTypeEx(style); });
}
