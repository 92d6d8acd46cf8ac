// The base of every cell type: a cell type draws and measures the cells that name it and takes
// their mouse and keyboard events before the control's notifications do. A plain CSGCellType is
// the default type, registered by the control under index 0. The answers of the event handlers
// reach the control's notifications as their "processed" flag.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class CSGCell;
class CSGCtrl;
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
  void SetCtrl(CSGCtrl* ctrl) { ctrl_ = ctrl; }
  CSGCtrl* GetCtrl() const { return ctrl_; }
  int IsEditable() const { return editable_; }
  int SetEditable(int flag);
  int SetDrawLabel(int value);
  // The overflow flag when the cell has no extended style, no join and left alignment.
  int CanOverflow(CSGCell* cell) const;

 protected:
  bool theme_fixed_ = false;
  bool theme_on_ = true;
  int editable_ = 1;
  int draw_label_ = 0;
  int overflow_ = 1;
  double print_scale_ = 1.0;

 private:
  CSGCtrl* ctrl_ = nullptr;
  int id_ = -1;
};
