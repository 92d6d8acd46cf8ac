// Helpers for the tests of the grid's own cell types: a control with a sheet of cells whose
// cell-type notifications are recorded with what their parameter carries, answered from a table
// and open to the test's changes (as an application's would be).
#pragma once

#include <QStringList>
#include <functional>
#include <map>

#include "GridTestSupport.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/sheet/SGGridInfo.h"
#include "grid/types/SGCalendarSettings.h"
#include "grid/types/SGKeyState.h"

namespace celltypetest {

// A notification as "message detail": the items of 100, the index of 102, the text of 101, 103
// and 200, the state of 53; the push-button messages and 201 alone.
inline QString Describe(int message, qintptr param) {
  switch (message) {
    case 100:
      return QStringLiteral("100 ") +
             reinterpret_cast<const QStringList*>(param)->join(QStringLiteral("|"));
    case 101:
    case 103:
      return QString::number(message) + u' ' + *reinterpret_cast<const QString*>(param);
    case 200:
      return QStringLiteral("200 ") + reinterpret_cast<const SGChosenDate*>(param)->text;
    case 53:
    case 102:
      return QString::number(message) + u' ' + QString::number(param);
    default:
      return QString::number(message);
  }
}

class NotifyGrid : public gridtest::RecordingGrid {
 public:
  // A sheet of `cols` columns of 75 pixels and `rows` rows of 20, the cell area 300 x 400.
  NotifyGrid(int cols, int rows) {
    CSGGridInfo& sheet = *GetGridInfo();
    sheet.num_cols = cols;
    sheet.cols.resize(cols);
    for (int c = 0; c < cols; ++c) sheet.cols[c].data_col = c;
    sheet.num_rows = rows;
    static_cast<QWidget*>(GridWindow())->setGeometry(0, 0, 300, 400);
  }

  QStringList notes;
  // The answer of a message; 1 when it has none.
  std::map<int, int> type_answers;
  // What the application does with a notification before it answers.
  std::function<void(int message, qintptr param)> on_notify;

  int OnCellTypeNotify(int typeId, int col, int row, int message, qintptr param) override {
    notes << Describe(message, param);
    if (on_notify) on_notify(message, param);
    RecordingGrid::OnCellTypeNotify(typeId, col, row, message, param);
    auto found = type_answers.find(message);
    return found == type_answers.end() ? 1 : found->second;
  }

  void SetCurrent(int col, int row) {
    GetGridInfo()->current_col = col;
    GetGridInfo()->current_row = row;
  }
  // The rectangle of a cell in the cell area, columns of 75 and rows of 20 from its corner.
  static QRect CellAt(int col, int row) { return QRect(75 * col, 20 * row, 75, 20); }
  // A cell of cell type `type` with `text`, `label` and extended style `style`.
  void MakeCell(int col, int row, int type, const QString& text, const QString& label = {},
                int style = 0) {
    CSGCell cell;
    cell.SetCellType(type);
    if (!text.isEmpty()) cell.SetText(text);
    if (!label.isEmpty()) cell.SetLabelText(label);
    if (style) cell.SetCellTypeEx(style);
    SetCell(col, row, &cell);
  }
  // Sets the read-only value of a stored cell.
  void MakeReadOnly(int col, int row, int value = 1) {
    CSGCell cell;
    GetStoredCell(col, row, &cell);
    cell.SetReadOnly(value);
    SetCell(col, row, &cell);
  }
  double Number(int col, int row) {
    CSGCell cell;
    GetCell(col, row, &cell);
    return cell.GetNumber();
  }
};

inline Qt::KeyboardModifiers g_held_keys;
inline Qt::KeyboardModifiers HeldKeysNow() { return g_held_keys; }

// Holds the modifier keys down for as long as it lives.
class HeldKeys {
 public:
  explicit HeldKeys(Qt::KeyboardModifiers keys) {
    g_held_keys = keys;
    sgkeys::SetModifierSource(&HeldKeysNow);
  }
  ~HeldKeys() { sgkeys::SetModifierSource(nullptr); }
};

}  // namespace celltypetest
