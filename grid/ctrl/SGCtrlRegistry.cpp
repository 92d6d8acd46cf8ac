// The control's registries of fonts, bitmaps, cell types and data sources, its pop-up menu and
// the sheet-tab operations it passes on to its tab bar. The registries belong to the control,
// not to a sheet; only the default font and the data source bindings are stored in a sheet.
#include <QAction>
#include <QImageReader>
#include <QMenu>

#include "grid/ctrl/SGCtrl.h"
#include "grid/ctrl/SGTab.h"
#include "grid/data/SGDataSource.h"
#include "grid/data/SGMem.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

// Builds a Qt font from a stored description. An empty face keeps Qt's default family, a nonzero
// height becomes a pixel size of its absolute value (-12 gives 12 pixels), and a positive weight
// is clamped to 1..1000. Width, escapement, orientation, character set, precisions, quality and
// pitch are kept in the description but are not applied.
QFont FontOf(const SGLogFont& log) {
  QFont font;
  if (!log.face_name.isEmpty()) font.setFamily(log.face_name);
  if (log.height != 0) font.setPixelSize(std::abs(log.height));
  if (log.weight > 0) font.setWeight(QFont::Weight(std::clamp(log.weight, 1, 1000)));
  font.setItalic(log.italic != 0);
  font.setUnderline(log.underline != 0);
  font.setStrikeOut(log.strike_out != 0);
  return font;
}

}  // namespace

// --- fonts ----------------------------------------------------------------------------------

int CSGCtrl::AddFont(const QString& faceName, int height, int weight) {
  // Every field but face, height and weight is zero, so two calls with the same face, height and
  // weight match in AddFontIndirect and share one entry.
  return AddFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, faceName);
}

int CSGCtrl::AddFont(int height, int width, int escapement, int orientation, int weight, int italic,
                     int underline, int strikeOut, int charSet, int outPrecision, int clipPrecision,
                     int quality, int pitchAndFamily, const QString& faceName) {
  SGLogFont log;
  log.height = height;
  log.width = width;
  log.escapement = escapement;
  log.orientation = orientation;
  log.weight = weight;
  log.italic = italic;
  log.underline = underline;
  log.strike_out = strikeOut;
  log.char_set = charSet;
  log.out_precision = outPrecision;
  log.clip_precision = clipPrecision;
  log.quality = quality;
  log.pitch_and_family = pitchAndFamily;
  // A face name longer than 31 characters is dropped, so the font falls back to Qt's default
  // family.
  log.face_name = faceName.size() > 31 ? QString() : faceName;
  return AddFontIndirect(log);
}

// A font described exactly like one already registered is shared: its use count rises, and it
// takes as many removals as additions to delete it.
int CSGCtrl::AddFontIndirect(const SGLogFont& logFont) {
  // Slots without a font, or without a description, are skipped. The parameter stored beside each
  // font counts its extra users: a new font starts at 0, and each match adds 1.
  for (int i = 0; i < font_list_.GetMaxIndex(); ++i) {
    if (!font_list_.GetPointer(i) || i >= int(log_fonts_.size())) continue;
    if (log_fonts_[i] == logFont) {
      font_list_.UpdateParam(i, font_list_.GetParam(i) + 1);
      return i;
    }
  }
  auto* font = new QFont(FontOf(logFont));
  const int index = font_list_.AddPointer(font, 0);
  if (index < 0) {
    delete font;
    return -1;
  }
  // The description table runs parallel to the font list and grows to cover each index the list
  // hands out.
  if (index >= int(log_fonts_.size())) log_fonts_.resize(index + 1);
  log_fonts_[index] = logFont;
  return index;
}

// A slot with no font returns RemovePointer's result. A font added three times has a count of 2,
// so the first two removals only lower the count and return 0; the third deletes it.
int CSGCtrl::RemoveFont(int index) {
  auto* font = static_cast<QFont*>(font_list_.GetPointer(index));
  if (!font) return font_list_.RemovePointer(index);
  const qint32 uses = font_list_.GetParam(index);
  if (uses > 0) {
    font_list_.UpdateParam(index, uses - 1);
    return 0;
  }
  delete font;
  // The description is cleared with the font, so a freed slot keeps no description.
  log_fonts_[index] = SGLogFont();
  return font_list_.RemovePointer(index);
}

// Every font is deleted whatever its use count, and both tables are emptied, so no index handed
// out earlier names a font afterwards.
int CSGCtrl::ClearAllFonts() {
  for (int i = 0; i < font_list_.GetMaxIndex(); ++i)
    delete static_cast<QFont*>(font_list_.GetPointer(i));
  font_list_.EmptyList();
  log_fonts_.clear();
  return 0;
}

const QFont* CSGCtrl::GetFont(int index) const {
  return static_cast<const QFont*>(font_list_.GetPointer(index));
}

// A description is returned only while its slot still holds a font.
const SGLogFont* CSGCtrl::GetLogFont(int index) const {
  return font_list_.GetPointer(index) ? &log_fonts_[index] : nullptr;
}

// An index with no font gives null, so this returns 1 and leaves the sheet's default font
// unchanged.
int CSGCtrl::SetDefFont(int index) { return SetDefFont(GetFont(index)); }

int CSGCtrl::SetDefFont(const QFont* font) {
  if (!font) return 1;
  // Only the active sheet's default font changes.
  sheet_->default_font = *font;
  return 0;
}

// --- bitmaps --------------------------------------------------------------------------------

int CSGCtrl::AddBitmap(const QString& resourceName) {
  // The list owns the pixmap; if it refuses the pointer, the pixmap is deleted and the negative
  // index is returned.
  auto* bitmap = new QPixmap(resourceName);
  const int index = bitmap_list_.AddPointer(bitmap);
  if (index < 0) delete bitmap;
  return index;
}

// Resource id 5 is looked up as ":/5".
int CSGCtrl::AddBitmap(int resourceId) { return AddBitmap(QStringLiteral(":/%1").arg(resourceId)); }

int CSGCtrl::AddBitmapFromFile(const QString& path) {
  // Qt's reader checks the whole file; a file it cannot decode is refused, whatever its header
  // claims.
  QImageReader reader(path);
  // A null image means the file could not be read or decoded, and -1 is returned before anything
  // is registered.
  const QImage image = reader.read();
  if (image.isNull()) return -1;
  auto* bitmap = new QPixmap(QPixmap::fromImage(image));
  const int index = bitmap_list_.AddPointer(bitmap);
  if (index < 0) delete bitmap;
  return index;
}

// The pixmap is deleted before its slot is freed, and the slot's removal result is returned.
int CSGCtrl::RemoveBitmap(int index) {
  delete static_cast<QPixmap*>(bitmap_list_.GetPointer(index));
  return bitmap_list_.RemovePointer(index);
}

int CSGCtrl::ClearAllBitmaps() {
  for (int i = 0; i < bitmap_list_.GetMaxIndex(); ++i)
    delete static_cast<QPixmap*>(bitmap_list_.GetPointer(i));
  bitmap_list_.EmptyList();
  return 0;
}

const QPixmap* CSGCtrl::GetBitmap(int index) const {
  return static_cast<const QPixmap*>(bitmap_list_.GetPointer(index));
}

// --- cell types -----------------------------------------------------------------------------

int CSGCtrl::AddCellType(CSGCellType* type) {
  // The type is tied to this control and learns its own index. Deleting it stays the application's
  // job.
  if (!type) return -1;
  const int index = cell_type_list_.AddPointer(type);
  if (index < 0) return -1;
  type->SetCtrl(this);
  type->SetID(index);
  return index;
}

// The built-in types 0..3 stay. A removed type is the application's and is not deleted; cells
// that still name its index are drawn by the default type.
int CSGCtrl::RemoveCellType(int index) {
  // The four built-in types answer 1 and stay registered.
  if (index >= 0 && index <= 3) return 1;
  auto* type = static_cast<CSGCellType*>(cell_type_list_.GetPointer(index));
  if (!type) return 1;
  type->SetCtrl(nullptr);
  type->SetID(-1);
  return cell_type_list_.RemovePointer(index);
}

// Index 0, a negative index, or an empty slot gives the default type, so the result is never null.
CSGCellType* CSGCtrl::GetCellType(int index) {
  if (index > 0) {
    if (auto* type = static_cast<CSGCellType*>(cell_type_list_.GetPointer(index))) return type;
  }
  return &def_type_;
}

CSGCellType* CSGCtrl::GetCellType(int col, int row) {
  // The cell is read into the shared scratch cell. A nonzero result means no cell was found, and
  // the default type is used.
  if (GetCell(col, row, &scratch_) != 0) return &def_type_;
  if (scratch_.IsPropertySet(CSGCell::kCellType)) return GetCellType(scratch_.GetCellType());
  return &def_type_;
}

// A null type answers -1 without searching.
int CSGCtrl::GetCellTypeIndex(const CSGCellType* type) const {
  return type ? cell_type_list_.FindPointer(type) : -1;
}

// --- data sources ---------------------------------------------------------------------------

int CSGCtrl::AddDataSource(CSGDataSource* source) {
  // Slot 0 stands for the active sheet's memory source, so the search starts at 1. When the
  // highest used index reaches the last slot, the table grows by 16; with 16 slots and index 15 in
  // use it grows to 32. Freed slots below the highest are reused first.
  if (!source) return -1;
  source->SetCtrl(this);
  if (max_data_source_ >= kMaxDataSources) return -1;
  if (max_data_source_ >= int(data_sources_.size()) - 1)
    data_sources_.resize(data_sources_.size() + 16, nullptr);
  for (int index = 1; index < int(data_sources_.size()); ++index) {
    if (data_sources_[index]) continue;
    data_sources_[index] = source;
    max_data_source_ = std::max(max_data_source_, index);
    source->SetID(index);
    return index;
  }
  return -1;
}

// Every sheet is walked, not only the active one. A default binding falls back to index 0, the
// sheet's own memory source, and so does each column bound to the source.
void CSGCtrl::Unbind(CSGDataSource* source) {
  for (auto& sheet : sheets_) {
    CSGDataSource* own = sheet->mem_data_source.get();
    if (sheet->def_data_source == source) {
      sheet->def_data_source = own;
      sheet->def_data_source_index = 0;
    }
    for (auto& col : sheet->cols)
      if (col.data_source == source) col.data_source = own;
  }
}

// The source is the application's and stays; every sheet and column bound to it falls back to
// its sheet's own memory source, so nothing reads through a source that is gone.
int CSGCtrl::RemoveDataSource(int index) {
  // Index 0 cannot be removed. The highest index drops by only one, and only when the top slot is
  // removed; GetDataSource gives null for an empty slot below it.
  if (index <= 0 || index > max_data_source_ || !data_sources_[index]) return 1;
  CSGDataSource* source = data_sources_[index];
  data_sources_[index] = nullptr;
  if (index == max_data_source_) --max_data_source_;
  Unbind(source);
  return 0;
}

CSGDataSource* CSGCtrl::GetDataSource(int index) const {
  // Index 0 always means the active sheet's own memory source.
  if (index == 0) return sheet_->mem_data_source.get();
  if (index < 0 || index > max_data_source_) return nullptr;
  return data_sources_[index];
}

int CSGCtrl::SetDefDataSource(int index) {
  CSGDataSource* source = GetDataSource(index);
  if (!source) return 1;
  sheet_->def_data_source = source;
  sheet_->def_data_source_index = index;
  // Every column of the active sheet is rebound, so this replaces any per-column binding made
  // before.
  for (auto& col : sheet_->cols) col.data_source = source;
  return 0;
}

int CSGCtrl::GetDefDataSource() const { return sheet_->def_data_source_index; }

int CSGCtrl::SetColDataSource(int col, int index) {
  CSGDataSource* source = GetDataSource(index);
  if (!source) return 1;
  return SetColDataSource(col, source);
}

int CSGCtrl::SetColDataSource(int col, CSGDataSource* source) {
  // The column must lie both within the column count and within the column records.
  if (!source || col < 0 || col >= sheet_->num_cols || col >= int(sheet_->cols.size())) return 1;
  sheet_->cols[col].data_source = source;
  return 0;
}

int CSGCtrl::SizeFromDataSource(int index) {
  CSGDataSource* source = GetDataSource(index);
  if (!source) return 1;
  const int cols = source->GetNumCols();
  // A source with no columns answers 2 and the sheet stays as it was. A negative row count leaves
  // the row count unchanged, and neither resize redraws.
  if (cols < 1) return 2;
  SetNumberCols(cols, 0);
  const int rows = source->GetNumRows();
  if (rows >= 0) SetNumberRows(rows, 0);
  AdjustComponentSizes();
  return 0;
}

// --- pop-up menu ----------------------------------------------------------------------------

int CSGCtrl::AddMenuItem(int id, const QString& text) {
  // An empty text or id -1 adds a separator, which stores no id.
  if (text.isEmpty() || id == -1) {
    menu_->addSeparator();
    return 0;
  }
  QAction* action = menu_->addAction(text);
  action->setData(id);
  return 0;
}

int CSGCtrl::RemoveMenuItem(int id) {
  // Only the first non-separator action whose stored id matches is removed, and 1 is returned when
  // none matches.
  for (QAction* action : menu_->actions()) {
    if (action->isSeparator() || action->data().toInt() != id) continue;
    menu_->removeAction(action);
    delete action;
    return 0;
  }
  return 1;
}

int CSGCtrl::EmptyMenu() {
  menu_->clear();
  return 0;
}

int CSGCtrl::EnableMenu(int flag) {
  // Any nonzero flag is stored as 1, in the active sheet only.
  sheet_->popup_menu = flag != 0 ? 1 : 0;
  return 0;
}

// --- sheet tabs -----------------------------------------------------------------------------

int CSGCtrl::AddTab(const QString& label, long id) { return tab_->AddTab(label, id); }

int CSGCtrl::InsertTab(int position, const QString& label, long id) {
  return tab_->InsertTab(position, label, id);
}

int CSGCtrl::DeleteTab(long id) { return tab_->DeleteTab(id); }

int CSGCtrl::SetCurrentTab(long id) {
  if (tab_->SetCurrentTab(id) != 0) return 1;
  // The sheet switch is only signalled when the tab bar accepts the id.
  OnSheetTabSelected(id);
  return 0;
}

int CSGCtrl::GetCurrentTab() const { return tab_->GetCurrentTab(); }

int CSGCtrl::SetTabWidth(int width) {
  // The width is only stored in the active sheet's record; the tab bar is not told here.
  sheet_->tab_width = width;
  return 0;
}

int CSGCtrl::SetTabBackColor(long id, const QColor& color) {
  return tab_->SetTabBackColor(id, color);
}

int CSGCtrl::SetTabTextColor(long id, const QColor& color) {
  return tab_->SetTabTextColor(id, color);
}
