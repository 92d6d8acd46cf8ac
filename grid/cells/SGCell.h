// The property record of one grid cell: its value, look and behaviour, with a mask that says
// which properties the record carries. The grid lays several records over one another to find
// what a cell shows (sheet, column and heading defaults, the stored record, a style cell); a
// property whose bit is clear never overrides the layer below it.
//
// Fonts, bitmaps and pens are held by value (Qt shares their data implicitly), so a record never
// points at an object that may go away. The saved copy and the extra memory block are values
// too: copying a record copies them, and a copy never changes its source.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QPixmap>
#include <QString>
#include <memory>

class CSGCell;

// An application object that sees the assembled record of a cell before it is used.
class CSGPropertyHook {
 public:
  virtual ~CSGPropertyHook() = default;
  virtual void OnCellAssembled(CSGCell& cell) = 0;
};

class CSGCell {
 public:
  // Mask bits of the properties.
  enum : unsigned {
    kText = 0x1,
    kMask = 0x2,
    kLabel = 0x4,
    kDataType = 0x8,
    kParam = 0x10,
    kCellType = 0x20,
    kCellTypeEx = 0x40,
    kTextColor = 0x80,
    kBackColor = 0x100,
    kHighlightTextColor = 0x200,
    kHighlightColor = 0x400,
    kBorder = 0x800,
    kBorderPen = 0x1000,
    kFont = 0x2000,
    kBitmap = 0x4000,
    kAlignment = 0x8000,
    kExtraMem = 0x10000,
    kJoin = 0x20000,
    kPropertyHook = 0x200000,
    kStyleCell = 0x800000,
    kReadOnly = 0x1000000,
    kDecimals = 0x2000000,
    kPlainNumber = 0x4000000,
    kThemeKind = 0x8000000,
  };
  // The mask of a fresh or cleared record: data type, the four colours, alignment and the theme
  // part kind count as set, so a cleared record laid over another imposes their defaults.
  static constexpr unsigned kClearedMask = 0x08008788;

  // Data types.
  enum : short { kTypeText = 1, kTypeNumber = 2, kTypeBool = 3, kTypeTime = 4, kTypeCurrency = 5 };

  CSGCell();
  CSGCell(const CSGCell& other);
  CSGCell& operator=(const CSGCell& other);
  virtual ~CSGCell();

  // Text. A null QString stands for "no text" in the getters.
  int SetText(const QString& text);
  int AppendText(const QString& text);
  QString GetText();
  int GetTextLength();
  int GetTextCopy(QString* text);
  // The text GetText answers, without a copy: empty where the record has none. The view lasts
  // until the record changes.
  QStringView GetTextView();

  int SetMask(const QString& mask);
  QString GetMask() const;
  int GetMaskCopy(QString* mask) const;
  int SetLabelText(const QString& label);
  QString GetLabelText() const;
  int GetLabelTextCopy(QString* label) const;

  int ChangeDataType(short type);
  short GetDataType() const;

  int SetParam(qint32 param);
  qint32 GetParam() const;
  int SetCellType(qint32 index);
  qint32 GetCellType() const;
  int SetCellTypeEx(qint32 style);
  qint32 GetCellTypeEx() const;

  int SetTextColor(const QColor& color);
  QColor GetTextColor() const;
  int SetBackColor(const QColor& color);
  QColor GetBackColor() const;
  int SetHighlightTextColor(const QColor& color);
  QColor GetHighlightTextColor() const;
  int SetHighlightColor(const QColor& color);
  QColor GetHighlightColor() const;

  int SetBorder(short style);
  short GetBorder() const;
  int SetBorderColor(const QPen& pen);
  const QPen* GetBorderColor() const;
  int SetFont(const QFont& font);
  const QFont* GetFont() const;
  // A null bitmap clears the bitmap bit instead of setting it.
  int SetBitmap(const QPixmap& bitmap);
  const QPixmap* GetBitmap() const;
  int SetAlignment(short alignment);
  short GetAlignment() const;

  int SetJoinInfo(qint32 origin, qint32 colOffset, qint32 rowOffset);
  // 0 with the three values when joined, 1 when the record carries no join.
  int GetJoinInfo(qint32* origin, qint32* colOffset, qint32* rowOffset) const;

  // A non-null hook sets the bit, null clears it. The hook is the application's.
  int SetPropertyHook(CSGPropertyHook* hook);
  CSGPropertyHook* GetPropertyHook() const;
  // The style cell is the caller's and must outlive its use.
  int SetStyleCell(const CSGCell* style);
  const CSGCell* GetStyleCell() const;
  int SetReadOnly(int flag);
  int GetReadOnly() const;
  int SetNumberDecimals(int decimals);
  int GetNumberDecimals() const;
  int SetThemeKind(qint32 kind);
  qint32 GetThemeKind() const { return theme_kind_; }

  // Values.
  int SetNumber(double value);
  int SetBool(bool flag);
  int SetTime(int second, int minute, int hour, int day, int month, int year);
  double GetNumber();
  int GetNumberAsInt(int* value);
  int GetNumberAsLong(qint32* value);
  int GetNumberAsFloat(float* value);
  int GetNumberAsDouble(double* value);
  bool GetBool();
  int GetTime(int* second, int* minute, int* hour, int* day, int* month, int* year);
  double NumberValue() const { return number_; }
  void SetDateFormat(const QString& format) { date_format_ = format; }
  // Whether an edit can store `text` as a value of data type `type`: an empty text clears the
  // value; a number or an amount must read as a number as a whole and a date as a date (in this
  // record's date format when it has one); a text or a boolean cell takes any text.
  bool TextReadsAs(const QString& text, short type) const;

  // Record operations.
  void ClearAll();
  void AddPropertiesFrom(const CSGCell& source);
  void AddPropertiesTo(CSGCell& destination) const { destination.AddPropertiesFrom(*this); }
  void CopyFrom(const CSGCell& source);
  void CopyTo(CSGCell& destination) const { destination.CopyFrom(*this); }
  bool IsPropertySet(unsigned bits) const { return (mask_ & bits) != 0; }
  unsigned GetPropertyMask() const { return mask_; }
  void SetPropertyMask(unsigned mask) { mask_ = mask; }
  int ClearProperty(unsigned bits);

  void SaveState();
  void RestoreState();
  const CSGCell* GetSavedState() const { return saved_.get(); }

  // The extra memory block: a buffer of the application's, copied with the record.
  void* AllocExtraMem(qsizetype size);
  void* GetExtraMemPtr();
  qsizetype GetExtraMemSize() const;
  void ClearExtraMem();
  void ClearMemory();

  bool UseThemes() const { return use_themes_; }
  void SetUseThemes(bool on) { use_themes_ = on; }

  // Conversions that need no record.
  static bool TextToBool(const QString& text);
  // A date and time (days since 1899-12-30, the fraction the time of day) split into its parts;
  // 1 when the value is no valid date, else 0.
  static int VariantTimeToParts(double value, int* second, int* minute, int* hour, int* day,
                                int* month, int* year);
  // The date of the parts as days since 1899-12-30; false when the parts name no real date.
  static bool PartsToVariantTime(int second, int minute, int hour, int day, int month, int year,
                                 double* value);
  // A text read as a number under the default locale: group separators and the currency symbol
  // dropped, the locale's decimal point read as "."; then sign, digits, fraction and exponent
  // as far as they go (0 when nothing reads).
  static double ParseNumber(const QString& text);
  // The same reading, but only a text that is a finite number as a whole (blanks around it
  // aside) reads; false for anything else, "12 m" and "abc" alike.
  static bool ReadWholeNumber(const QString& text, double* value);
  // A text read as a date and time (days since 1899-12-30): in `format` when it is not empty,
  // else in the locale's date-and-time or date forms, or as ISO 8601. False when it is no date.
  static bool ReadDateTime(const QString& text, const QString& format, double* value);
  // The text a number shows: the shortest decimal that reads back the same value (or `decimals`
  // places, 0..20, when decimals >= 0), in the locale's number format unless `plain`.
  static QString FormatNumber(double value, int decimals, bool plain);

 private:
  // The memory data source keeps a cell as its text and number beside a record of the other
  // properties shared by many cells; it reads and writes those fields directly.
  friend class CSGMem;

  void CopyProperties(const CSGCell& source, unsigned bits);
  // Whether a record made by CopyFrom of `other` on a fresh record would carry the same properties
  // as this one, the text and its number aside. Records with a saved state never compare equal.
  bool SameButText(const CSGCell& other) const;

  unsigned mask_ = kClearedMask;
  QString text_;
  QString mask_text_;
  QString label_;
  short data_type_ = kTypeText;
  qint32 param_ = -1;
  qint32 cell_type_ = -1;
  qint32 cell_type_ex_ = -1;
  QColor text_color_;
  QColor back_color_;
  QColor highlight_text_color_;
  QColor highlight_color_;
  short border_ = 0;
  QPen border_pen_;
  QFont font_;
  QPixmap bitmap_;
  short alignment_ = 1;
  QByteArray extra_;
  qint32 join_origin_ = 0;
  qint32 join_col_ = -1;
  qint32 join_row_ = -1;
  CSGPropertyHook* hook_ = nullptr;
  const CSGCell* style_cell_ = nullptr;
  int read_only_ = 0;
  int decimals_ = 0;
  qint32 theme_kind_ = 16;
  double number_ = 0.0;
  bool use_themes_ = true;
  std::unique_ptr<CSGCell> saved_;
  QString date_format_;
};
