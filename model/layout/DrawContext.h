// What one drawing pass of the diagram is: on the screen, printed, previewed or exported; the
// printer's resolution and physical offset; the part of the diagram to draw; and where the
// view's client corner lies in the diagram, which the frozen ruler band and region column
// follow. The views fill it and hand it beside the device context to the document's page
// geometry and drawing steps; the model reads it and never keeps it.
#pragma once

#include "base/WinTypes.h"

class CPertGroup;
class CPertWork;
struct SharedPass;

struct DrawContext {
  // The pass goes to a printer (or the print preview's printer pages). Margins then convert at
  // the printer's resolution less its physical offset and are divided by the print scale.
  bool printing = false;
  // The pass draws a print-preview page.
  bool preview = false;
  // The pass draws a page for an export (picture or PDF file).
  bool exporting = false;
  // The overview pane draws a thumbnail of the whole page.
  bool overview = false;

  // The printer's dots per inch and the physical offset of its printable area (device units),
  // per axis; read only while printing.
  int printer_dpi_x = 600;
  int printer_dpi_y = 600;
  POINT printer_offset{};

  // The visible part of the diagram in diagram units; every layer tests its items against it.
  RECT clip{};

  // The diagram point at the top-left corner of the view's client area, given by a view drawing
  // on the screen (the frozen bands keep to it); absent for printing, export and the overview.
  bool has_scroll_origin = false;
  POINT scroll_origin{};

  // The page of rows a pass of the bar form draws (a printed page of the chart); 0 for the page
  // the plan's window shows.
  int chart_page = 0;

  // The view's zoom in per cent per axis: diagram units times zoom / 100 give the device units
  // of the page extent.
  int zoom_x = 100;
  int zoom_y = 100;

  // A band of a pass drawn as bands at once (CPertDoc::DrawSharedBand): what was settled for
  // the whole pass before the bands began; null for a pass drawn whole.
  const SharedPass* shared = nullptr;
  // Which of its layers the band draws, a sum of these: those beneath the page's notes and
  // title, the notes and title themselves, and those over them. Where the notes cannot be drawn
  // band by band they are drawn once, over the whole page, between the bands' two other parts.
  enum SharedLayers : int { kBeneathNotes = 1, kOverNotes = 2, kPageNotes = 4 };
  static constexpr int kAllLayers = kBeneathNotes | kPageNotes | kOverNotes;
  int shared_layers = kBeneathNotes;

  // Screen passes show the interaction tips; printing, previews and exports do not.
  bool OnScreen() const { return !printing && !preview && !exporting; }

  // What a screen pass shows of a drag under way, filled by the view from its tool state: the
  // drag point (diagram units); a Shift time drag and its work; a work split under the point;
  // the node of a group-node drag (-1 none) and the selected group it re-shapes; the view's
  // client area in diagram units, which the time tip keeps inside (absent: the clip); and the
  // day under the drag point as the view maps it, which the split tips show. The pointers hold
  // for the pass only.
  struct DragTips {
    POINT drag_point{};
    bool time_drag = false;
    const CPertWork* time_drag_work = nullptr;
    bool split_hover = false;
    int group_node_drag = -1;
    const CPertGroup* selected_group = nullptr;
    bool has_client = false;
    RECT client{};
    int day = 0;
  };
  DragTips tips;
};
