// Everything that describes one sheet of the grid: its columns and rows with their sizes, its
// headings, its default cells, the current cell and the visible part, the rectangles of the
// component windows, every behaviour switch, its data sources, selection, cursors, editors and
// pens. The control keeps one per sheet; the component windows read and write the active one
// directly, and the control's setters check ranges before they store.
#pragma once

#include <QCursor>
#include <QFont>
#include <QPen>
#include <QRect>
#include <memory>
#include <optional>
#include <vector>

#include "grid/cells/SGCell.h"
#include "grid/cells/SGPtrList.h"

class CSGDataSource;
class CSGMem;
class CSGMultiSelect;
class QWidget;

class CSGGridInfo {
 public:
  // One column: its width, the data source it is bound to (the application's or the sheet's
  // own), its default cell and the column number its data source knows it by.
  struct Column {
    int width = 75;
    CSGDataSource* data_source = nullptr;
    std::unique_ptr<CSGCell> default_cell;
    int data_col = 0;
  };

  // The component rectangles, in the control's client coordinates.
  enum Rect { kCells, kTopHeading, kSideHeading, kCorner, kTabBar, kVScroll, kHScroll, kRects };

  CSGGridInfo();
  CSGGridInfo(const CSGGridInfo&) = delete;
  CSGGridInfo& operator=(const CSGGridInfo&) = delete;
  virtual ~CSGGridInfo();

  // Height of a data row: the default height while heights are uniform.
  int RowHeight(int row) const;

  // Columns.
  int num_cols = 0;
  int def_col_width = 75;
  std::vector<Column> cols;
  std::vector<int> saved_widths;

  // Rows.
  int num_rows = 0;
  int def_row_height = 20;
  int uniform_row_height = 0;
  std::vector<int> row_heights;
  std::vector<int> saved_heights;

  // Headings: entry k of a table is heading row or column -(k + 1).
  int top_hdg_rows = 1;
  std::vector<int> top_hdg_heights{20};
  int side_hdg_cols = 1;
  std::vector<int> side_hdg_widths{25};
  int top_hdg_height = 20;
  int side_hdg_width = 40;

  // Default cells.
  CSGCell grid_default;
  CSGCell heading_default;

  // Current cell and view.
  int current_col = -1, current_row = -1;
  int last_col = -1, last_row = -1;
  int pending_col = -1, pending_row = -1;
  int left_col = 0, last_left_col = 0, max_left_col = 0, right_col = 0;
  int top_row = 0, last_top_row = 0, max_top_row = 0, bottom_row = 0;
  int locked_cols = 0, locked_rows = 0;
  int locked_width = 0, locked_height = 0;

  // Layout.
  int vscroll_width;
  int hscroll_height;
  int tab_width = 0;
  int grid_width = 0, grid_height = 0;
  QRect rects[kRects];

  // Behaviour switches.
  int highlight_row = 0;
  int highlight_row_to_edge = 1;
  int multi_select_mode = 0;
  int current_cell_mode = 1;
  int border_3d_depth = 1;
  int painting = 0;
  int popup_menu = 0;
  int cell_hints = 0;
  int vscroll_hints = 0, hscroll_hints = 0;
  int user_sizing = 1;
  int best_fit_by_double_click = 1;
  int joins = 1;
  int col_swapping = 0;
  int text_overflow = 1;
  int grid_lines = 1;
  int vscroll_mode = 0, hscroll_mode = 0;
  int drag_into_edge = 1;
  int drag_scroll_power = 0;
  int drag_scroll_delay = 200;
  int key_repeat_step = 0;
  int key_repeat_delay = 0;
  int text_margin = 4;
  int find_dialog_placement = 0;
  int edit_focus_mode = 0;
  int double_buffer = 1;

  // Objects.
  std::optional<QFont> default_font;
  int def_data_source_index = 0;
  CSGDataSource* def_data_source = nullptr;
  std::unique_ptr<CSGMem> mem_data_source;
  int selection_gesture = 0;
  unsigned mouse_flags = 0;
  std::unique_ptr<CSGMultiSelect> multi_select;
  QCursor arrow_cursor{Qt::ArrowCursor};
  QCursor width_cursor{Qt::SizeHorCursor};
  QCursor height_cursor{Qt::SizeVerCursor};
  QWidget* editor = nullptr;
  QWidget* masked_editor = nullptr;
  CSGPtrList pointer_list;
  QPen grid_line_pen{QColor(220, 220, 220), 1, Qt::SolidLine};
};
