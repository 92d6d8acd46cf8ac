/*
 * Implements the cell property record. Most setters store a field and set its bit in mask_, and
 * the property getters answer a field only while its bit is set, else a default (for colours, the
 * palette's current colour). Values live in text_ and number_ as data_type_ says: number, time and
 * amount cells keep number_, and GetText rebuilds a number cell's text from it on each call.
 * CopyFrom, AddPropertiesFrom and CopyProperties move fields bit by bit between records, and
 * SaveState and RestoreState keep a deep snapshot in saved_. The static conversions turn text,
 * dates and numbers into one another under the default QLocale, counting dates as days from
 * kDayZero.
 */
#include "grid/cells/SGCell.h"

#include <QDate>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Reads the application palette on every call, so a default colour follows palette changes made
// after the record was built.
QColor SystemColor(QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active) {
  return QGuiApplication::palette().color(group, role);
}

QColor WindowText() { return SystemColor(QPalette::WindowText); }
QColor WindowBack() { return SystemColor(QPalette::Base); }
QColor HighlightText() { return SystemColor(QPalette::HighlightedText); }
QColor Highlight() { return SystemColor(QPalette::Highlight); }

// The dates a cell counts from: day 0 is 1899-12-30, as in the other spreadsheet programs.
const QDate kDayZero(1899, 12, 30);

}  // namespace

// The member initializers leave the four colours invalid; ClearAll fills them from the palette and
// sets kClearedMask.
CSGCell::CSGCell() { ClearAll(); }

// saved_ starts null, so the assignment below is the only place the snapshot is copied.
CSGCell::CSGCell(const CSGCell& other) { *this = other; }

// Copies every field, mask included; only self-assignment returns at once.
CSGCell& CSGCell::operator=(const CSGCell& other) {
  if (this == &other) return *this;
  mask_ = other.mask_;
  text_ = other.text_;
  mask_text_ = other.mask_text_;
  label_ = other.label_;
  data_type_ = other.data_type_;
  param_ = other.param_;
  cell_type_ = other.cell_type_;
  cell_type_ex_ = other.cell_type_ex_;
  text_color_ = other.text_color_;
  back_color_ = other.back_color_;
  highlight_text_color_ = other.highlight_text_color_;
  highlight_color_ = other.highlight_color_;
  border_ = other.border_;
  border_pen_ = other.border_pen_;
  font_ = other.font_;
  bitmap_ = other.bitmap_;
  alignment_ = other.alignment_;
  extra_ = other.extra_;
  join_origin_ = other.join_origin_;
  join_col_ = other.join_col_;
  join_row_ = other.join_row_;
  hook_ = other.hook_;
  style_cell_ = other.style_cell_;
  read_only_ = other.read_only_;
  decimals_ = other.decimals_;
  theme_kind_ = other.theme_kind_;
  number_ = other.number_;
  use_themes_ = other.use_themes_;
  // A deep copy: the snapshot's own saved_ is copied in turn, so a chain of snapshots is
  // duplicated whole and never shared between records.
  saved_ = other.saved_ ? std::make_unique<CSGCell>(*other.saved_) : nullptr;
  date_format_ = other.date_format_;
  return *this;
}

CSGCell::~CSGCell() = default;

// --- text -------------------------------------------------------------------------------------

int CSGCell::SetText(const QString& text) {
  // An empty text clears kText but still makes the type text; kDataType is only set for a
  // non-empty text.
  text_ = text;
  data_type_ = kTypeText;
  if (!text.isEmpty())
    mask_ |= kText | kDataType;
  else
    mask_ &= ~unsigned(kText);
  return 0;
}

int CSGCell::AppendText(const QString& text) {
  // Answers 1 and changes nothing when the record has no text, including after SetText with an
  // empty string.
  if (!(mask_ & kText)) return 1;
  text_ += text;
  data_type_ = kTypeText;
  mask_ |= kText | kDataType;
  return 0;
}

// Not const: for a number cell text_ serves as a cache that is rebuilt from number_ on every call.
QString CSGCell::GetText() {
  if (!(mask_ & kText)) return QString();
  if (data_type_ == kTypeNumber)
    text_ = FormatNumber(number_, (mask_ & kDecimals) ? decimals_ : -1, mask_ & kPlainNumber);
  // A set but null text answers an empty, non-null string, so only a record without kText gives
  // the null "no text" value.
  return text_.isNull() ? QString(QStringLiteral("")) : text_;
}

QStringView CSGCell::GetTextView() {
  if (!(mask_ & kText)) return {};
  if (data_type_ == kTypeNumber)
    text_ = FormatNumber(number_, (mask_ & kDecimals) ? decimals_ : -1, mask_ & kPlainNumber);
  // The view points into text_, so a later GetText on a number cell or any text setter leaves it
  // dangling.
  return text_;
}

// Goes through GetText, so a number cell's length is that of its formatted text.
int CSGCell::GetTextLength() { return (mask_ & kText) ? int(GetText().size()) : 0; }

int CSGCell::GetTextCopy(QString* text) {
  if (!(mask_ & kText)) return 1;
  *text = GetText();
  return 0;
}

int CSGCell::SetMask(const QString& mask) {
  mask_text_ = mask;
  mask_ |= kMask;
  return 0;
}

QString CSGCell::GetMask() const { return (mask_ & kMask) ? mask_text_ : QString(); }

int CSGCell::GetMaskCopy(QString* mask) const {
  if (!(mask_ & kMask)) return 1;
  *mask = mask_text_;
  return 0;
}

int CSGCell::SetLabelText(const QString& label) {
  label_ = label;
  mask_ |= kLabel;
  return 0;
}

QString CSGCell::GetLabelText() const { return (mask_ & kLabel) ? label_ : QString(); }

int CSGCell::GetLabelTextCopy(QString* label) const {
  if (!(mask_ & kLabel)) return 1;
  *label = label_;
  return 0;
}

// --- plain properties ----------------------------------------------------------------------

short CSGCell::GetDataType() const { return (mask_ & kDataType) ? data_type_ : short(kTypeText); }

int CSGCell::SetParam(qint32 param) {
  param_ = param;
  mask_ |= kParam;
  return 0;
}
qint32 CSGCell::GetParam() const { return (mask_ & kParam) ? param_ : 0; }

int CSGCell::SetCellType(qint32 index) {
  cell_type_ = index;
  mask_ |= kCellType;
  return 0;
}
qint32 CSGCell::GetCellType() const { return (mask_ & kCellType) ? cell_type_ : 0; }

int CSGCell::SetCellTypeEx(qint32 style) {
  cell_type_ex_ = style;
  mask_ |= kCellTypeEx;
  return 0;
}
qint32 CSGCell::GetCellTypeEx() const { return (mask_ & kCellTypeEx) ? cell_type_ex_ : 0; }

int CSGCell::SetTextColor(const QColor& color) {
  text_color_ = color;
  mask_ |= kTextColor;
  return 0;
}
// The colour getters answer the palette's current colour when the bit is clear, not the stored
// field.
QColor CSGCell::GetTextColor() const { return (mask_ & kTextColor) ? text_color_ : WindowText(); }

int CSGCell::SetBackColor(const QColor& color) {
  back_color_ = color;
  mask_ |= kBackColor;
  return 0;
}
QColor CSGCell::GetBackColor() const { return (mask_ & kBackColor) ? back_color_ : WindowBack(); }

int CSGCell::SetHighlightTextColor(const QColor& color) {
  highlight_text_color_ = color;
  mask_ |= kHighlightTextColor;
  return 0;
}
QColor CSGCell::GetHighlightTextColor() const {
  return (mask_ & kHighlightTextColor) ? highlight_text_color_ : HighlightText();
}

int CSGCell::SetHighlightColor(const QColor& color) {
  highlight_color_ = color;
  mask_ |= kHighlightColor;
  return 0;
}
QColor CSGCell::GetHighlightColor() const {
  return (mask_ & kHighlightColor) ? highlight_color_ : Highlight();
}

int CSGCell::SetBorder(short style) {
  border_ = style;
  mask_ |= kBorder;
  return 0;
}
short CSGCell::GetBorder() const { return (mask_ & kBorder) ? border_ : 0; }

int CSGCell::SetBorderColor(const QPen& pen) {
  border_pen_ = pen;
  mask_ |= kBorderPen;
  return 0;
}
const QPen* CSGCell::GetBorderColor() const {
  return (mask_ & kBorderPen) ? &border_pen_ : nullptr;
}

int CSGCell::SetFont(const QFont& font) {
  font_ = font;
  mask_ |= kFont;
  return 0;
}
const QFont* CSGCell::GetFont() const { return (mask_ & kFont) ? &font_ : nullptr; }

int CSGCell::SetBitmap(const QPixmap& bitmap) {
  bitmap_ = bitmap;
  if (bitmap.isNull())
    mask_ &= ~unsigned(kBitmap);
  else
    mask_ |= kBitmap;
  return 0;
}
const QPixmap* CSGCell::GetBitmap() const { return (mask_ & kBitmap) ? &bitmap_ : nullptr; }

int CSGCell::SetAlignment(short alignment) {
  alignment_ = alignment;
  mask_ |= kAlignment;
  return 0;
}
short CSGCell::GetAlignment() const { return (mask_ & kAlignment) ? alignment_ : 0; }

int CSGCell::SetJoinInfo(qint32 origin, qint32 colOffset, qint32 rowOffset) {
  join_origin_ = origin;
  join_col_ = colOffset;
  join_row_ = rowOffset;
  mask_ |= kJoin;
  return 0;
}

int CSGCell::GetJoinInfo(qint32* origin, qint32* colOffset, qint32* rowOffset) const {
  if (!(mask_ & kJoin)) return 1;
  if (origin) *origin = join_origin_;
  if (colOffset) *colOffset = join_col_;
  if (rowOffset) *rowOffset = join_row_;
  return 0;
}

int CSGCell::SetPropertyHook(CSGPropertyHook* hook) {
  hook_ = hook;
  if (hook)
    mask_ |= kPropertyHook;
  else
    mask_ &= ~unsigned(kPropertyHook);
  return 0;
}
CSGPropertyHook* CSGCell::GetPropertyHook() const {
  return (mask_ & kPropertyHook) ? hook_ : nullptr;
}

int CSGCell::SetStyleCell(const CSGCell* style) {
  style_cell_ = style;
  mask_ |= kStyleCell;
  return 0;
}
const CSGCell* CSGCell::GetStyleCell() const {
  return (mask_ & kStyleCell) ? style_cell_ : nullptr;
}

int CSGCell::SetReadOnly(int flag) {
  // Any non-zero flag is stored as 1.
  read_only_ = flag != 0 ? 1 : 0;
  mask_ |= kReadOnly;
  return 0;
}
int CSGCell::GetReadOnly() const { return (mask_ & kReadOnly) ? read_only_ : 0; }

int CSGCell::SetNumberDecimals(int decimals) {
  // Not range-checked here: FormatNumber clamps 0..20, and a negative count gives the shortest
  // form.
  decimals_ = decimals;
  mask_ |= kDecimals;
  return 0;
}
int CSGCell::GetNumberDecimals() const { return (mask_ & kDecimals) ? decimals_ : 0; }

// GetThemeKind ignores kThemeKind and answers theme_kind_ even when the bit is clear.
int CSGCell::SetThemeKind(qint32 kind) {
  theme_kind_ = kind;
  mask_ |= kThemeKind;
  return 0;
}

// --- values ---------------------------------------------------------------------------------

int CSGCell::SetNumber(double value) {
  // The text is cleared because GetText rebuilds it from number_ while the type is number.
  text_.clear();
  number_ = value;
  data_type_ = kTypeNumber;
  mask_ |= kText | kDataType;
  return 0;
}

int CSGCell::SetBool(bool flag) {
  // GetNumber parses this text, so the cell reads as 1 or 0.
  text_ = flag ? QStringLiteral("1") : QStringLiteral("0");
  data_type_ = kTypeBool;
  mask_ |= kText | kDataType;
  return 0;
}

int CSGCell::SetTime(int second, int minute, int hour, int day, int month, int year) {
  double value = 0.0;
  // Example: second 0, minute 0, hour 12 on the day after day zero gives 1 + 43200/86400 = 1.5.
  const bool valid = PartsToVariantTime(second, minute, hour, day, month, year, &value);
  QString text;
  if (!valid) {
    // An impossible date, such as day 31 of a 30-day month, still stores a text, with number_ 0.
    text = QStringLiteral("Invalid date");
  } else {
    const QDateTime when(QDate(year, month, day), QTime(hour, minute, second));
    const QLocale locale;
    text = date_format_.isEmpty() ? locale.toString(when, QLocale::ShortFormat)
                                  : locale.toString(when, date_format_);
  }
  // SetText sets the type to text, so the time type and number_ must be stored after it.
  SetText(text);
  data_type_ = kTypeTime;
  number_ = valid ? value : 0.0;
  mask_ |= kText | kDataType;
  return 0;
}

double CSGCell::GetNumber() {
  if (!(mask_ & kText)) return 0.0;
  const short type = GetDataType();
  // Other types parse text_: a bool cell's "1" gives 1, and a text "12 m" gives 12.
  if (type == kTypeNumber || type == kTypeTime || type == kTypeCurrency) return number_;
  return ParseNumber(text_);
}

int CSGCell::GetNumberAsInt(int* value) {
  if (!(mask_ & kText)) return 1;
  *value = int(std::trunc(GetNumber()));
  return 0;
}

int CSGCell::GetNumberAsLong(qint32* value) {
  if (!(mask_ & kText)) return 1;
  *value = qint32(std::trunc(GetNumber()));
  return 0;
}

int CSGCell::GetNumberAsFloat(float* value) {
  if (!(mask_ & kText)) return 1;
  *value = float(GetNumber());
  return 0;
}

int CSGCell::GetNumberAsDouble(double* value) {
  if (!(mask_ & kText)) return 1;
  *value = GetNumber();
  return 0;
}

bool CSGCell::GetBool() {
  // A positive number is true; otherwise a text beginning with T or t is, so "True" is true and
  // "-1" is false.
  if (GetNumber() > 0.0) return true;
  const QString text = (mask_ & kText) ? text_ : QString();
  return text.startsWith(u'T') || text.startsWith(u't');
}

int CSGCell::GetTime(int* second, int* minute, int* hour, int* day, int* month, int* year) {
  double value = -1.0;
  bool valid = false;
  // Time cells answer from number_; other types read text_ in this record's date format.
  if (GetDataType() == kTypeTime) {
    value = number_;
    valid = true;
  } else {
    valid = ReadDateTime(text_, date_format_, &value);
  }
  // Failure is signalled by all six parts being -1; the return value is 0 in either case.
  if (!valid || VariantTimeToParts(value, second, minute, hour, day, month, year) != 0)
    *second = *minute = *hour = *day = *month = *year = -1;
  return 0;
}

int CSGCell::ChangeDataType(short type) {
  // No-op when the record already has that type.
  if ((mask_ & kDataType) && data_type_ == type) return 0;
  const bool has_text = mask_ & kText;
  if (type == kTypeNumber && has_text) {
    // The text is read as a number, and then text_ is cleared because a number cell keeps its
    // value in number_.
    number_ = GetNumber();
    text_.clear();
  } else if (type == kTypeTime && has_text) {
    // For a number cell GetText formats number_ first, and that text is what gets read as a date;
    // text that is no date gives 0.
    if (!ReadDateTime(GetText(), date_format_, &number_)) number_ = 0.0;
  } else if (type == kTypeCurrency && has_text) {
    // Number to amount: number_ stays and text_ becomes plain two-decimal text, so 3.14159 shows
    // "3.14". Other types have number_ parsed from text_.
    if (GetDataType() == kTypeNumber)
      text_ = QString::asprintf("%.2f", number_);
    else
      number_ = ParseNumber(text_);
  }
  data_type_ = type;
  mask_ |= kDataType;
  return 0;
}

// --- record operations ----------------------------------------------------------------------

void CSGCell::ClearAll() {
  // Sets data type, colours, alignment and theme kind as present, so a cleared record laid over
  // another imposes these defaults.
  mask_ = kClearedMask;
  text_.clear();
  mask_text_.clear();
  label_.clear();
  data_type_ = kTypeText;
  // text_ and number_ are reset, but extra_, use_themes_ and date_format_ are not touched; the
  // extra block just loses its bit.
  param_ = -1;
  cell_type_ = -1;
  cell_type_ex_ = -1;
  // One copy of the application's palette for the four colours.
  const QPalette palette = QGuiApplication::palette();
  text_color_ = palette.color(QPalette::Active, QPalette::WindowText);
  back_color_ = palette.color(QPalette::Active, QPalette::Base);
  highlight_text_color_ = palette.color(QPalette::Active, QPalette::HighlightedText);
  highlight_color_ = palette.color(QPalette::Active, QPalette::Highlight);
  border_ = 0;
  border_pen_ = QPen();
  font_ = QFont();
  bitmap_ = QPixmap();
  alignment_ = 1;
  join_origin_ = 0;
  join_col_ = -1;
  join_row_ = -1;
  hook_ = nullptr;
  style_cell_ = nullptr;
  read_only_ = 0;
  decimals_ = 0;
  theme_kind_ = 16;
  number_ = 0.0;
  // Drops the snapshot, and with it any snapshots nested inside it.
  saved_.reset();
}

// Copies only the fields whose bit is in `bits` and leaves mask_ alone; callers set mask_
// themselves. use_themes_ is copied whatever the bits say.
void CSGCell::CopyProperties(const CSGCell& source, unsigned bits) {
  if (bits & kText) {
    text_ = source.text_;
    // number_ travels with kText because number cells hold their value there, not in text_.
    number_ = source.number_;
  }
  if (bits & kMask) mask_text_ = source.mask_text_;
  if (bits & kLabel) label_ = source.label_;
  if (bits & kDataType) data_type_ = source.data_type_;
  if (bits & kParam) param_ = source.param_;
  if (bits & kCellType) cell_type_ = source.cell_type_;
  if (bits & kCellTypeEx) cell_type_ex_ = source.cell_type_ex_;
  if (bits & kTextColor) text_color_ = source.text_color_;
  if (bits & kBackColor) back_color_ = source.back_color_;
  if (bits & kHighlightTextColor) highlight_text_color_ = source.highlight_text_color_;
  if (bits & kHighlightColor) highlight_color_ = source.highlight_color_;
  if (bits & kBorder) border_ = source.border_;
  if (bits & kBorderPen) border_pen_ = source.border_pen_;
  if (bits & kFont) font_ = source.font_;
  if (bits & kBitmap) bitmap_ = source.bitmap_;
  if (bits & kAlignment) alignment_ = source.alignment_;
  // QByteArray shares the bytes until one side writes through data(), so writing through one
  // record's pointer never alters the other.
  if (bits & kExtraMem) extra_ = source.extra_;
  if (bits & kJoin) {
    join_origin_ = source.join_origin_;
    join_col_ = source.join_col_;
    join_row_ = source.join_row_;
  }
  if (bits & kPropertyHook) hook_ = source.hook_;
  if (bits & kStyleCell) style_cell_ = source.style_cell_;
  if (bits & kReadOnly) read_only_ = source.read_only_;
  if (bits & kDecimals) decimals_ = source.decimals_;
  if (bits & kThemeKind) theme_kind_ = source.theme_kind_;
  use_themes_ = source.use_themes_;
  // Skipped for self-copy, where the source's snapshot would be destroyed while it is being
  // copied.
  if (&source != this) saved_ = source.saved_ ? std::make_unique<CSGCell>(*source.saved_) : nullptr;
}

void CSGCell::AddPropertiesFrom(const CSGCell& source) {
  if (&source == this) return;
  // The source's set properties are added on top; properties set only here keep both their bit and
  // their value.
  mask_ |= source.mask_;
  CopyProperties(source, source.mask_);
}

bool CSGCell::SameButText(const CSGCell& other) const {
  const unsigned bits = other.mask_;
  // Masks must agree apart from kText, so the loop below can test `bits` alone for both records.
  if ((mask_ & ~unsigned(kText)) != (bits & ~unsigned(kText))) return false;
  if (saved_ || other.saved_ || use_themes_ != other.use_themes_) return false;
  if ((bits & kMask) && mask_text_ != other.mask_text_) return false;
  if ((bits & kLabel) && label_ != other.label_) return false;
  if ((bits & kDataType) && data_type_ != other.data_type_) return false;
  if ((bits & kParam) && param_ != other.param_) return false;
  if ((bits & kCellType) && cell_type_ != other.cell_type_) return false;
  if ((bits & kCellTypeEx) && cell_type_ex_ != other.cell_type_ex_) return false;
  if ((bits & kTextColor) && text_color_ != other.text_color_) return false;
  if ((bits & kBackColor) && back_color_ != other.back_color_) return false;
  if ((bits & kHighlightTextColor) && highlight_text_color_ != other.highlight_text_color_)
    return false;
  if ((bits & kHighlightColor) && highlight_color_ != other.highlight_color_) return false;
  if ((bits & kBorder) && border_ != other.border_) return false;
  if ((bits & kBorderPen) && border_pen_ != other.border_pen_) return false;
  // resolveMask is compared as well, so fonts that compare equal but differ in which attributes
  // were set explicitly count as different.
  if ((bits & kFont) && (font_ != other.font_ || font_.resolveMask() != other.font_.resolveMask()))
    return false;
  // Pixmaps match only when they share data (same cacheKey); two separately loaded identical
  // images do not.
  if ((bits & kBitmap) && bitmap_.cacheKey() != other.bitmap_.cacheKey()) return false;
  if ((bits & kAlignment) && alignment_ != other.alignment_) return false;
  // The block is the application's to write through its pointer: never shared.
  if (bits & kExtraMem) return false;
  if ((bits & kJoin) && (join_origin_ != other.join_origin_ || join_col_ != other.join_col_ ||
                         join_row_ != other.join_row_))
    return false;
  if ((bits & kPropertyHook) && hook_ != other.hook_) return false;
  if ((bits & kStyleCell) && style_cell_ != other.style_cell_) return false;
  if ((bits & kReadOnly) && read_only_ != other.read_only_) return false;
  if ((bits & kDecimals) && decimals_ != other.decimals_) return false;
  if ((bits & kThemeKind) && theme_kind_ != other.theme_kind_) return false;
  return true;
}

void CSGCell::CopyFrom(const CSGCell& source) {
  if (&source == this) return;
  // The mask is replaced whole: a property clear in the source is masked off here, but its old
  // field value stays in place.
  mask_ = source.mask_;
  CopyProperties(source, source.mask_);
}

int CSGCell::ClearProperty(unsigned bits) {
  // Only bits are cleared; the fields keep their values, so SetPropertyMask can bring them back.
  mask_ &= ~bits;
  return 0;
}

void CSGCell::SaveState() {
  // Reset first so the snapshot does not copy the old snapshot into itself and nest copies on
  // every save.
  saved_.reset();
  auto copy = std::make_unique<CSGCell>();
  copy->CopyFrom(*this);
  saved_ = std::move(copy);
}

void CSGCell::RestoreState() {
  if (!saved_) return;
  // The copy goes over this record and would replace the saved copy with its own (none);
  // the recorded state stays for a later reset.
  std::unique_ptr<CSGCell> saved = std::move(saved_);
  CopyFrom(*saved);
  // The snapshot is kept, so RestoreState can be called again to return to the same state.
  saved_ = std::move(saved);
}

void* CSGCell::AllocExtraMem(qsizetype size) {
  // Any previous block is replaced by `size` zero bytes.
  extra_ = QByteArray(size, '\0');
  mask_ |= kExtraMem;
  return extra_.data();
}

void* CSGCell::GetExtraMemPtr() { return (mask_ & kExtraMem) ? extra_.data() : nullptr; }

qsizetype CSGCell::GetExtraMemSize() const { return (mask_ & kExtraMem) ? extra_.size() : 0; }

void CSGCell::ClearExtraMem() {
  mask_ &= ~unsigned(kExtraMem);
  extra_ = QByteArray();
}

void CSGCell::ClearMemory() {
  saved_.reset();
  ClearExtraMem();
}

// --- conversions ----------------------------------------------------------------------------

bool CSGCell::TextToBool(const QString& text) {
  // An empty text counts as true; otherwise only a first character of 0, F or f is false, so "no"
  // is true.
  if (text.isEmpty()) return true;
  const QChar first = text.front();
  return !(first == u'0' || first == u'F' || first == u'f');
}

bool CSGCell::PartsToVariantTime(int second, int minute, int hour, int day, int month, int year,
                                 double* value) {
  const QDate date(year, month, day);
  if (!date.isValid() || !QTime::isValid(hour, minute, second)) return false;
  *value = kDayZero.daysTo(date) + (hour * 3600 + minute * 60 + second) / 86400.0;
  return true;
}

int CSGCell::VariantTimeToParts(double value, int* second, int* minute, int* hour, int* day,
                                int* month, int* year) {
  // A value that is not finite or lies outside this range is no valid date.
  if (!std::isfinite(value) || value < -657434.0 || value > 2958465.999999) {
    *second = *minute = *hour = *day = *month = *year = -1;
    return 1;
  }
  // floor, not truncation, so -0.25 gives day -1 at 18:00, two days before day zero's midnight.
  double whole = std::floor(value);
  // Seconds of the day, rounded so that a stored 12:00:00 never reads back as 11:59:59.
  qint64 secs = std::llround((value - whole) * 86400.0);
  // Rounding can reach a full day: 0.9999999 rounds to 86400 seconds, which becomes 00:00:00 of
  // day 1.
  if (secs >= 86400) {
    secs -= 86400;
    whole += 1.0;
  }
  const QDate date = kDayZero.addDays(qint64(whole));
  *year = date.year();
  *month = date.month();
  *day = date.day();
  *hour = int(secs / 3600);
  *minute = int(secs / 60 % 60);
  *second = int(secs % 60);
  return 0;
}

namespace {

// A number text as the C library reads it: the locale's group separators and currency symbol
// dropped, its decimal point turned into ".".
QByteArray NumberChars(const QString& text) {
  const QLocale locale;
  QString copy = text;
  // Example: under a locale with "," as decimal point and "." as group separator, "1.234,5"
  // becomes "1234.5".
  const QString group = locale.groupSeparator().left(3);
  const QString symbol = locale.currencySymbol().left(5);
  const QString point = locale.decimalPoint().left(3);
  if (!group.isEmpty()) copy.remove(group);
  if (!symbol.isEmpty()) copy.remove(symbol);
  if (!point.isEmpty() && point != QStringLiteral(".")) copy.replace(point, QStringLiteral("."));
  return copy.toLatin1();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads blanks, a sign and a number from `p`; `*stop` is where the reading ended. False when no
// number reads there.
bool ReadLeadingNumber(const char* p, const char* end, double* value, const char** stop) {
  while (p < end && IsBlank(*p)) ++p;
  bool negative = false;
  // from_chars takes no '+', so the sign is read here and applied after.
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const auto result = std::from_chars(p, end, *value, std::chars_format::general);
  *stop = result.ptr;
  // Out-of-range text such as "1e999" fails here, and ParseNumber then answers 0.
  if (result.ec != std::errc()) return false;
  if (negative) *value = -*value;
  return true;
}

}  // namespace

// Reads as far as the text is a number: "12 m" gives 12, and "abc" gives 0.
double CSGCell::ParseNumber(const QString& text) {
  const QByteArray bytes = NumberChars(text);
  double value = 0.0;
  const char* stop = nullptr;
  if (!ReadLeadingNumber(bytes.constData(), bytes.constData() + bytes.size(), &value, &stop))
    return 0.0;
  return value;
}

bool CSGCell::ReadWholeNumber(const QString& text, double* value) {
  const QByteArray bytes = NumberChars(text);
  const char* end = bytes.constData() + bytes.size();
  const char* stop = nullptr;
  double read = 0.0;
  // from_chars also accepts "inf" and "nan"; the finiteness check turns those away.
  if (!ReadLeadingNumber(bytes.constData(), end, &read, &stop) || !std::isfinite(read))
    return false;
  while (stop < end && IsBlank(*stop)) ++stop;
  // Anything other than blanks after the number fails, so "12 m" is false.
  if (stop != end) return false;
  if (value) *value = read;
  return true;
}

bool CSGCell::ReadDateTime(const QString& text, const QString& format, double* value) {
  const QLocale locale;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return false;
  // The cell's own format first, then the locale's date-and-time forms, its date-only forms and
  // the ISO form, so that whatever a cell shows and the usual ways of typing a date read back.
  QStringList formats;
  // Tried in order; the first form that yields a valid date wins.
  if (!format.isEmpty()) formats << format;
  formats << locale.dateTimeFormat(QLocale::ShortFormat)
          << locale.dateTimeFormat(QLocale::LongFormat) << locale.dateFormat(QLocale::ShortFormat)
          << locale.dateFormat(QLocale::LongFormat);
  QDateTime when;
  for (const QString& f : formats) {
    const bool two_digit_year =
        f.contains(QStringLiteral("yy")) && !f.contains(QStringLiteral("yyyy"));
    when = locale.toDateTime(trimmed, f);
    if (when.isValid()) {
      // A two-digit year names a year from 1950 to 2049, not one of the 1900s alone: a date
      // shown as 3/10/26 must read back as 2026.
      if (two_digit_year && when.date().year() < 1950) when = when.addYears(100);
      break;
    }
    // A form with a two-digit year also takes the year typed in full.
    if (two_digit_year) {
      QString full = f;
      // This works because each "yyyy" form already failed above; only "yy" forms are widened.
      full.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
      when = locale.toDateTime(trimmed, full);
      if (when.isValid()) break;
    }
  }
  // Last resort, for a text typed in ISO 8601.
  if (!when.isValid()) when = QDateTime::fromString(trimmed, Qt::ISODate);
  if (!when.isValid()) return false;
  if (value)
    *value = kDayZero.daysTo(when.date()) + when.time().msecsSinceStartOfDay() / 86400000.0;
  return true;
}

bool CSGCell::TextReadsAs(const QString& text, short type) const {
  // An empty text is accepted for every type, since storing it clears the value.
  if (text.isEmpty()) return true;
  switch (type) {
    case kTypeNumber:
    case kTypeCurrency:
      return ReadWholeNumber(text, nullptr);
    case kTypeTime:
      return ReadDateTime(text, date_format_, nullptr);
    default:
      return true;
  }
}

QString CSGCell::FormatNumber(double value, int decimals, bool plain) {
  QString result;
  int places = 0;
  if (decimals >= 0) {
    places = std::clamp(decimals, 0, 20);
    // Fixed printf with `places` digits, so 2.5 with 1 decimal gives "2.5".
    result = QString::asprintf("%1.*f", places, value);
  } else {
    // The shortest fixed-point text that reads back as the same value.
    char buffer[400];
    const auto done =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    result = QString::fromLatin1(buffer, done.ptr - buffer);
    const int dot = result.indexOf(u'.');
    // The shortest form sets the fraction digits: 0.1 gives "0.1" and places 1, which the locale
    // form below then keeps.
    places = dot < 0 ? 0 : int(result.size()) - dot - 1;
  }
  while (result.endsWith(u'.')) result.chop(1);
  // Zero places can give "-0" for -0.0 or -0.4; it shows as "0".
  if (result.isEmpty() || result == QStringLiteral("-0")) result = QStringLiteral("0");
  if (plain) return result;
  const QLocale locale;
  bool ok = false;
  const double read = result.toDouble(&ok);
  if (!ok) return result;
  // Reformatted in the default locale with the same places, so the decimal point follows that
  // locale.
  QString shown = locale.toString(read, 'f', places);
  return shown.isEmpty() ? result : shown;
}
