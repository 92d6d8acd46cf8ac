// The base of every cell type: a cell type draws and measures the cells that name it and takes
// their mouse and keyboard events before the control's notifications do. A plain CSGCellType is
// the default type, registered by the control under index 0. The answers of the event handlers
// reach the control's notifications as their "processed" flag.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStaticText>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "grid/cells/SGCell.h"

class CSGCell;
class CSGGridContext;
class CSGGridInfo;
class CSGPrintBatch;
class QPainter;
class QPixmap;

class CSGCellType {
 public:
  CSGCellType() = default;
  CSGCellType(const CSGCellType&) = delete;
  CSGCellType& operator=(const CSGCellType&) = delete;
  virtual ~CSGCellType() = default;

  // Drawing.
  virtual int DrawBitmap(QPainter* dc, const QPixmap& bitmap, const QRect& rect,
                         const QColor& back);
  virtual void DrawBorder(QPainter* dc, const QRect& rect, QRect* inner, CSGCell* cell);
  virtual void DrawText(QPainter* dc, const QRect& rect, int offset, int col, int row,
                        CSGCell* cell, int selected, int current);
  virtual void DrawBackground(QPainter* dc, const QRect& rect, const QColor& color, int row,
                              int col, CSGCell* cell, int current, int selected);
  virtual int GetOverflowSource(QPainter* dc, int col, int row, int* sourceCol, CSGCell* cell);
  virtual QString GetName() const;
  // The 16 bytes that identify the type.
  virtual const unsigned char* GetTypeId() const;
  virtual int GetEditArea(QRect* rect);

  // Events; each answers nonzero when the type acted on it.
  virtual int OnLeftClick(int col, int row, int updn, const QRect& rect, const QPoint& point);
  virtual int OnRightClick(int col, int row, int updn, const QRect& rect, const QPoint& point);
  virtual int OnDoubleClick(int col, int row, const QRect& rect, const QPoint& point);
  virtual int OnKeyDown(int col, int row, int* key);
  virtual int OnKeyUp(int col, int row, int* key);
  virtual int OnChar(int col, int row, int* character);
  virtual int OnMouseMove(int col, int row, const QPoint& point, unsigned keyFlags);
  virtual void OnDraw(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell,
                      int selected, int current);
  virtual int DrawFocusRect(QPainter* dc, QRect* rect, int col, int row);
  virtual void OnDrawPrinting(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell,
                              int selected, int current);
  virtual void OnPrintCell(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell);
  // Prints a cell as OnPrintCell would, into the batch of its page instead of onto the painter
  // (see CSGPrintBatch), cut to `area`, the cell's part of the printable page: 1 when done, 0
  // when the cell is left to OnPrintCell. Only the plain cell of this very type goes into a
  // batch: solid, opaque colours, no theme, bitmap, wrapped or cut text.
  virtual int PrintCellBatched(QPainter* dc, CSGPrintBatch* batch, const QRect& rect,
                               const QRect& area, int col, int row, CSGCell* cell);
  virtual void OnSetFocus(int col, int row, CSGCell* cell);
  virtual void OnKillFocus(int col, int row, CSGCell* cell);
  virtual void OnColWidthChanged(int col, int row, int* width);
  virtual void OnColWidthChanging(int col, int row, int* width);
  virtual void OnRowHeightChanged(int col, int row, int* height);
  virtual void OnRowHeightChanging(int col, int row, int* height);
  virtual void GetBestSize(QPainter* dc, QSize* size, CSGCell* cell);
  virtual void OnCellMoved(int col, int row, CSGCell* cell);
  virtual int OnSysColorChange();
  virtual int OnMessage(qintptr value);
  // Reports an event of the type's own to the owning control's OnCellTypeNotify.
  virtual int Notify(int typeId, int col, int row, int message, qintptr param);

  void SetID(int id) { id_ = id; }
  int GetID() const { return id_; }
  void SetCtrl(CSGGridContext* ctrl) { ctrl_ = ctrl; }
  CSGGridContext* GetCtrl() const { return ctrl_; }
  int IsEditable() const { return editable_; }
  int SetEditable(int flag);
  int SetDrawLabel(int value);
  // The overflow flag when the cell has no extended style, no join and left alignment.
  int CanOverflow(CSGCell* cell) const;

  // The image a bitmap prints from (null for a null bitmap), and the size of the colour table
  // of such an image: its colours, or 2, 16 or 256 by depth when it names none; 4 bytes each.
  static QImage BitmapToDIB(const QPixmap& bitmap);
  static int GetDIBColorCount(const QImage& image);
  static int GetDIBColorTableSize(const QImage& image);
  // Draws the text through the current style when this type draws themed and the library uses
  // themes: 1 drawn, 0 not (nothing drawn).
  int DrawThemedText(QPainter* dc, int x, int y, const QRect& rect, const QString& text, int length,
                     int format, int kind, int state);

  // While a grid window paints, the cells a drawing asks to have painted in the same pass (the
  // empty neighbour a text may run into). The window installs its sink for the pass; without
  // one the requests are dropped.
  using RepaintSink = std::function<void(int col, int row)>;
  static void SetRepaintSink(const RepaintSink* sink);

 protected:
  // The sheet whose settings drawing reads: the control's active one, or a sheet with the
  // defaults when the type belongs to no control.
  const CSGGridInfo& Sheet() const;
  // The font a cell is drawn and measured in: its own, else the sheet's default, else the
  // painter's (the control's without a painter).
  QFont FontOf(CSGCell* cell, QPainter* dc) const;
  // What drawing and measuring keep of a text in one font: its laid-out glyphs and its width.
  // A grid repaints the same texts again and again; laying them out once makes a repaint
  // several times cheaper.
  struct TextEntry {
    QStaticText layout;
    bool laid_out = false;
    int advance = -1;
    // How far below its top the text's own layout puts its baseline: the largest ascent of the
    // faces that draw it (negative until measured).
    qreal layout_ascent = -1;
  };
  struct FontTexts {
    QFont font;
    QFontMetrics metrics;
    QHash<QString, TextEntry> texts;
  };
  FontTexts& TextsOf(const QFont& font);
  TextEntry& EntryOf(FontTexts& texts, const QString& text);
  int AdvanceOf(FontTexts& texts, const QString& text);
  // How far below the top of a laid-out one-line text its baseline lies. A character the font
  // lacks (Chinese in a Latin font) is drawn by another face, and the layout takes that face's
  // ascent when it is larger; drawing places the layout so that every face writes on the
  // font's own baseline, as text drawn at a point (and so printed text) does.
  qreal LayoutAscentOf(FontTexts& texts, const QString& text);
  // The text a cell shows: its label when the type or the cell asks for labels, else its text.
  QString ShownText(CSGCell* cell) const;
  // The size a bitmap is drawn in within a rectangle (see DrawBitmap).
  QSize BitmapDrawSize(const QPixmap& bitmap, const QRect& rect, int margin) const;
  bool IsPrinting(QPainter* dc) const;
  // Around the printing of one cell: the print scale for `rect`, the cell's font grown to the
  // page (its own font given back by EndPrintCell) and the printing flag.
  struct PrintFont {
    bool had = false;
    QFont own;
  };
  PrintFont BeginPrintCell(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell);
  void EndPrintCell(CSGCell* cell, const PrintFont& saved);
  // Where a printed text `needed` printer units wide goes: `rect`, widened over the following
  // columns of the page being printed while the text needs more room and their cells are empty
  // and take a neighbour's text, as the grid window draws them. The run is noted with the page.
  QRect PrintedTextRect(const QRect& rect, int col, int row, int needed);
  // Whether the cell, empty, shows the text of a cell to its left on paper (that cell prints
  // it).
  bool PrintsNeighboursText(QPainter* dc, int col, int row);
  // The background of a printed cell: `inner`, reaching under the cell's right and bottom
  // lines where they are solid fills drawn over it (`cell` null: `inner` itself).
  QRect BackgroundUnderLines(const QRect& rect, const QRect& inner, CSGCell* cell) const;
  // Whether PrintCellBatched can take the cell (its theme flag already set).
  bool PrintsPlainly(CSGCell* cell) const;
  // DrawBorder, its fills handed to `sink` instead of drawn when there is one.
  using FillSink = std::function<void(const QRect&, const QColor&)>;
  void PaintBorder(QPainter* dc, const QRect& rect, QRect* inner, CSGCell* cell,
                   const FillSink* sink);
  void RequestRepaint(int col, int row);

  bool theme_fixed_ = false;
  bool theme_on_ = true;
  int editable_ = 1;
  int draw_label_ = 0;
  int overflow_ = 1;
  double print_scale_ = 1.0;

 private:
  CSGGridContext* ctrl_ = nullptr;
  int id_ = -1;
  // Set while OnPrintCell draws, so that a print on any device takes the printing path.
  bool printing_ = false;
  // The offset of the overflow text being drawn (0 otherwise), for the themed background.
  int overflow_offset_ = 0;
  // Set while OnDrawPrinting draws a text that runs on into its empty neighbours, which goes to
  // the page to be drawn over their lines.
  bool printing_run_ = false;
  // The kept texts by font, the font asked last first; emptied when it grows past a bound.
  std::vector<FontTexts> font_texts_;
  int kept_texts_ = 0;
  // The record of the cell whose text runs into an empty cell, kept to spare an allocation
  // per drawn cell.
  CSGCell overflow_cell_;
};
