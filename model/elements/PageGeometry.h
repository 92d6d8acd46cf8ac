// The page areas of the plan's drawing, kept by the document.
#pragma once

#include "base/WinTypes.h"

// Geometry of the printed and displayed page, recomputed before every paint and print pass. Only
// the views and the printing write it. The model reads it where a page point meets the diagram:
// the time axis (the origin in YToRow and ClientXToDay, the page width in ZoomTimeScale), the
// hit tests (the page regions, the origin of the handles and nodes, the curve panel), the frame
// of a group (CPertGroup::CalcRect) and the work drawn in empty space, whose page x becomes a
// diagram x through the origin. The rows of the insertions come from YToRow.
struct PageGeometry {
  POINT draw_origin{};  // diagram origin: added to diagram coordinates to get page coordinates
  RECT title_rect{};
  RECT diagram_rect{};
  RECT legend_rect{};
  RECT picture_rect{};
  RECT curve_rect{};
  RECT ruler_frame_rect{};
  RECT table_rect{};
  RECT bar_rect{};
  RECT page_rect{};
  SIZE page_extent{};
  int gantt_table_width = 0;
  POINT print_scale{200, 200};  // per cent per axis
  int fit_zoom_x = 100;
  int fit_zoom_y = 100;
  int print_zoom_x = 100;
  int print_zoom_y = 100;
};
