// What the network pass draws between and at the works: node circles with their numbers, the
// vertical node lines and the node bars that carry works from their rows to the node's row, the
// hop arcs where a work line passes a bar, the dotted vertical virtual works, the entry strokes
// and links of the two single-code forms, the end flag, and the arrowhead they all use.
//
// Each layer walks only the nodes whose x lies near the clip rectangle (the drawing index keeps
// them sorted by x) and tests each item's extent before drawing it.
#include <QBrush>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QString>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/DayLength.h"
#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "base/gdi/DevicePixels.h"
#include "base/gdi/FontUtil.h"
#include "model/document/PertDoc.h"
#include "model/draw/NetworkDrawIndex.h"
#include "model/draw/NetworkPaint.h"
#include "model/draw/WorkPainting.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/network/NetworkLists.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

using netpaint::DonePen;
using netpaint::KindPen;
using netpaint::KindPenWidthOne;
using netpaint::Meets;
using netpaint::NodeRect;
using netpaint::NodeX;
using netpaint::Stroke;
using netpaint::StrokeMeets;

namespace netpaint {

NodeSize NodeSizeOf(const CPertDoc& doc) {
  const CPertProp& prop = *doc.pert_prop;
  if (prop.dot_style == 1) return {prop.crl_x, prop.crl_y};
  return {prop.cr_x, prop.cr_y};
}

RECT NodeRect(const CPertDoc& doc, int nodeX, int row) {
  const NodeSize size = NodeSizeOf(doc);
  const std::int64_t y = doc.RowLineY(row);
  return RECT{Sat(std::int64_t{nodeX} - size.half_width), Sat(y - size.half_height),
              Sat(std::int64_t{nodeX} + size.half_width), Sat(y + size.half_height + 1)};
}

RECT NodeSymbolReach(const CPertDoc& doc, const RECT& symbol, int number) {
  const CPertProp& prop = *doc.pert_prop;
  if (prop.dot_style == 1) return symbol;
  // The height of a line of the number font.
  thread_local workpaint::KeptExtent digit(QStringLiteral("0"));
  const int height = std::max(digit.Of(prop.num_logfont).cy, 0);
  // No digit is wider than the line is high; a pixel or two to spare for the glyphs' edges.
  int digits = 1;
  for (std::int64_t n = std::max(number, 0); n >= 10; n /= 10) ++digits;
  if (number < 0) ++digits;
  const std::int64_t wide = std::int64_t{digits} * height + 4;
  const std::int64_t high = std::int64_t{height} + 4;
  const std::int64_t dx =
      std::max<std::int64_t>(0, (wide - (std::int64_t{symbol.right} - symbol.left)) / 2 + 1);
  const std::int64_t dy =
      std::max<std::int64_t>(0, (high - (std::int64_t{symbol.bottom} - symbol.top)) / 2 + 1);
  return RECT{Sat(symbol.left - dx), Sat(symbol.top - dy), Sat(symbol.right + dx),
              Sat(symbol.bottom + dy)};
}

int NodeX(const CPertDoc& doc, const CPertDot& node) {
  return Sat(std::int64_t{node.x} + doc.page.draw_origin.x);
}

int LastStatusDay(const CPertDoc& doc) {
  return Sat((doc.last_current_time - doc.time_base().gczero_time) / 86400);
}

bool NodeBeforeStatusDay(const CPertDoc& doc, const CPertDot& node) {
  return node.event_time / kDay < LastStatusDay(doc);
}

int StatusMinutes(const CPertDoc& doc) { return doc.MinutesFromTime(doc.last_current_time); }

bool NodeEarlyBefore(const CPertDot& node, int statusMinutes) {
  return node.early_time < statusMinutes;
}

QPen KindPen(CPertDoc& doc, int kind) { return workpaint::KindPen(doc, kind); }

QPen KindPenWidthOne(CPertDoc& doc, int kind) {
  LOGPEN pen = workpaint::SelectKind(doc, kind);
  pen.lopnWidth.x = 1;
  return workpaint::LinePen(doc, pen);
}

QPen DonePen(const CPertDoc& doc, QPen pen) {
  if (pen.style() != Qt::NoPen) pen.setColor(QColorFromRef(doc.color_set[CPertColorSet::kNodeBar]));
  return pen;
}

void Stroke(CDC& dc, int x1, int y1, int x2, int y2) { workpaint::Line(dc, x1, y1, x2, y2); }

}  // namespace netpaint

namespace {

// Draws texts with a transparent background and puts the context's objects back at the end of a
// layer.
class KeepObjects {
 public:
  explicit KeepObjects(CDC& dc) : saved_(dc) { dc.SetBkMode(win::TRANSPARENT); }

 private:
  workpaint::SavedObjects saved_;
};

const CPertDot* NodeAt(const CPertDoc& doc, int number) {
  return network::IsNodeNumber(doc, number) && number > 0 ? doc.dots[static_cast<size_t>(number)]
                                                          : nullptr;
}

int Count(const CPertDoc& doc) { return static_cast<int>(doc.dots.size()); }

// Which nodes show: 0 hidden, 1 visible, 2 inner node of a group (a flat bar).
enum : char { kHidden = 0, kVisible = 1, kInner = 2 };

// The little cross of a node done by the previous status date.
void DoneCross(CDC& dc, const RECT& r) {
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  Stroke(dc, r.left + w / 5, r.top + h / 5, r.right - w / 5, r.bottom - h / 5);
  Stroke(dc, r.left + w / 5, r.bottom - h / 5, r.right - w / 5, r.top + h / 5);
}

constexpr unsigned kCentred =
    win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_NOCLIP | win::DT_NOPREFIX;

// A flat hollow bar across a node's width, 6 units high, centred on the row.
RECT FlatBar(const RECT& node, int y) { return RECT{node.left, y - 3, node.right, y + 3}; }

// The span of rows a node line or bar covers.
struct Span {
  int first;
  int last;
  bool Drawn() const { return first < last; }
};

Span LineSpan(const CPertDot& d) { return {d.row_min, d.row_max}; }
Span CriticalLineSpan(const CPertDot& d) { return {d.critical_row_min, d.critical_row_max}; }

// The rows whose line lies within `margin` units of the clip rectangle's top and bottom.
Span RowsNear(const CPertDoc& doc, const RECT& clip, int margin) {
  const std::int64_t pitch = std::max(doc.pert_prop->row_pitch, 1);
  const std::int64_t y0 = doc.page.draw_origin.y;
  // Row r's line lies at y0 + (r - 1) × pitch.
  auto floorDiv = [](std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
  };
  const std::int64_t first = floorDiv(std::int64_t{clip.top} - margin - y0 + pitch - 1, pitch) + 1;
  const std::int64_t last = floorDiv(std::int64_t{clip.bottom} + margin - y0, pitch) + 1;
  return {Sat(first), Sat(last)};
}

// The rows and layout xs a node's row span and x must reach to for its symbol, lines or bars to
// meet the clip rectangle: its x within the widest reach of a node's drawing (its half width, a
// bar's offset, an arrowhead) and its rows (its own, those of its lines and bars) as near.
struct NodeReach {
  Span rows;
  int low;
  int high;
};

NodeReach NodeReachOf(const CPertDoc& doc, const RECT& clip) {
  const netpaint::NodeSize size = netpaint::NodeSizeOf(doc);
  const int reach = std::max(size.half_width, 0) + 32;
  return {RowsNear(doc, clip, Sat(std::int64_t{std::max(size.half_height, 0)} + 32)),
          Sat(std::int64_t{clip.left} - doc.page.draw_origin.x - reach),
          Sat(std::int64_t{clip.right} - doc.page.draw_origin.x + reach)};
}

// The nodes whose symbols, lines or bars may meet the clip rectangle (NodeReachOf), in the order
// of their x. With `ownRow`, only the nodes whose own row comes as near.
// `visit(at)` is given their positions in the index's node_order.
template <typename Visit>
void ForNodePositionsNear(CPertDoc& doc, const RECT& clip, Visit&& visit, bool ownRow = false) {
  const NetworkDrawIndex& index = NetworkDrawIndex::For(doc);
  const NodeReach near = NodeReachOf(doc, clip);
  std::vector<int> found;
  index.NodePositionsInRect(near.rows.first, near.rows.last, near.low, near.high, found, ownRow);
  auto nodeAt = [&](size_t k) {
    return doc.dots[static_cast<size_t>(index.node_order[static_cast<size_t>(found[k])])];
  };
  for (size_t k = 0; k < found.size(); ++k)
    if (nodeAt(k)) visit(static_cast<size_t>(found[k]));
}

// Whether the nodes given are those near the clip rectangle.
bool IsNearClip(const netpaint::NodesNear* given, const RECT& clip) {
  return given && given->found && given->clip.left == clip.left && given->clip.top == clip.top &&
         given->clip.right == clip.right && given->clip.bottom == clip.bottom;
}

// The same, `visit(number, node)` given the nodes.
template <typename Visit>
void ForNodesNear(CPertDoc& doc, const RECT& clip, Visit&& visit, bool ownRow = false) {
  const NetworkDrawIndex& index = NetworkDrawIndex::For(doc);
  ForNodePositionsNear(
      doc, clip,
      [&](size_t at) {
        const int number = index.node_order[at];
        visit(number, *doc.dots[static_cast<size_t>(number)]);
      },
      ownRow);
}

// A node's x in diagram coordinates from its place in the index (NodeX).
int IndexedNodeX(const CPertDoc& doc, const NetworkDrawIndex& index, size_t at) {
  return Sat(std::int64_t{index.node_x[at]} + doc.page.draw_origin.x);
}

// The nodes whose symbols may meet the clip rectangle, in the same order: of the nodes whose
// bars cross a small part of a large plan, most stand on rows far from it.
template <typename Visit>
void ForNodeSymbolsNear(CPertDoc& doc, const RECT& clip, Visit&& visit) {
  ForNodesNear(doc, clip, std::forward<Visit>(visit), true);
}

}  // namespace

namespace netpaint {

NodesNear NodePositionsNear(CPertDoc& doc, const RECT& clip, const NodesNear* within) {
  NodesNear out;
  out.found = true;
  out.clip = clip;
  const bool inside = within && within->found && within->clip.left <= clip.left &&
                      within->clip.top <= clip.top && within->clip.right >= clip.right &&
                      within->clip.bottom >= clip.bottom;
  if (!inside) {
    ForNodePositionsNear(doc, clip,
                         [&](size_t at) { out.positions.push_back(static_cast<int>(at)); });
    return out;
  }
  // A node near the smaller rectangle is near the larger one: those that reach it, as the index
  // finds them (NetworkDrawIndex::NodePositionsInRect), in their order.
  const NetworkDrawIndex& index = NetworkDrawIndex::For(doc);
  const NodeReach near = NodeReachOf(doc, clip);
  for (const int at : within->positions) {
    const size_t i = static_cast<size_t>(at);
    const int x = index.node_x[i];
    if (x >= near.low && x <= near.high && index.node_high_row[i] >= near.rows.first &&
        index.node_low_row[i] <= near.rows.last)
      out.positions.push_back(at);
  }
  return out;
}

std::vector<int> NodeLinesNear(CPertDoc& doc, const RECT& clip, const NodesNear* near) {
  std::vector<int> lines;
  const NetworkDrawIndex& index = NetworkDrawIndex::For(doc);
  const NodeReach reach = NodeReachOf(doc, clip);
  if (IsNearClip(near, clip) && reach.rows.first <= reach.rows.last) {
    // A node whose own row lies among the rows reaches them: it is among the nodes near the
    // rectangle, whose x was tried as here.
    for (const int at : near->positions) {
      const int row = index.node_row[static_cast<size_t>(at)];
      if (row >= reach.rows.first && row <= reach.rows.last) lines.push_back(doc.RowLineY(row));
    }
    return lines;
  }
  ForNodePositionsNear(
      doc, clip, [&](size_t at) { lines.push_back(doc.RowLineY(index.node_row[at])); }, true);
  return lines;
}

}  // namespace netpaint

// ---- arrowheads ----

namespace {

// An arrowhead at (x, y) in a direction (1 into a node from the left, 2 down, 3 up) and style
// (0 solid, 1 hollow, 2 open), the work line under a solid or hollow one from the left cleared
// first.
void PaintArrowhead(CDC& dc, int direction, int style, COLORREF color, COLORREF background, int x,
                    int y) {
  std::array<POINT, 2> base;
  switch (direction) {
    case 2:
      base = {POINT{x - 4, y - 10}, POINT{x + 4, y - 10}};
      break;
    case 3:
      base = {POINT{x - 4, y + 10}, POINT{x + 4, y + 10}};
      break;
    default:
      base = {POINT{x - 10, y - 4}, POINT{x - 10, y + 4}};
      break;
  }
  const bool cover = style != 2 && direction == 1;
  const RECT box{x - 10, y - 4, x, y + 5};
  const POINT triangle[3] = {POINT{x, y}, base[0], base[1]};
  // Under a zoom the cover and a solid arrowhead are set as device pixels where the context
  // would set them so with the objects below selected: without selecting them.
  const bool covered =
      cover && dc.RectangleInPenAsDevicePixels(box, MakeGdiPen(win::PS_SOLID, 1, background));
  if ((!cover || covered) && style == 0 &&
      dc.ArrowheadInPenAsDevicePixels(triangle, MakeGdiPen(win::PS_SOLID, 1, color)))
    return;
  KeepObjects keep(dc);
  if (cover && !covered) {
    // The work line under the arrowhead is covered first.
    dc.SelectPen(MakeGdiPen(win::PS_SOLID, 1, background));
    dc.SelectBrush(QBrush(QColorFromRef(background)));
    dc.Rectangle(box);
  }
  dc.SelectPen(MakeGdiPen(win::PS_SOLID, 1, color));
  if (style == 2) {
    const POINT open[3] = {base[0], POINT{x, y}, base[1]};
    dc.Polyline(open, 3);
    return;
  }
  dc.SelectBrush(QBrush(QColorFromRef(style == 1 ? background : color)));
  dc.Polygon(triangle, 3);
}

// The arrowhead as a picture of opaque and clear pixels, painted once per kind, colours, render
// hints and resolution: an arrowhead is the same pixels wherever the painter moves it by whole
// pixels, so where it paints whole pixels into an image the picture's pixels are set there
// (DevicePixels) instead of filling a polygon for every work. Null where that cannot be promised:
// another raster mode, or no image to paint into.
const gdi::OpaqueStamp* ArrowheadStamp(CDC& dc, int direction, int style, COLORREF color,
                                       COLORREF background, int& origin) {
  origin = 12;  // the arrowhead and its outline lie within 11 units of its point
  QPainter* painter = dc.Painter();
  if (!painter || dc.GetROP2() != win::R2_COPYPEN || !painter->device() ||
      painter->device()->devicePixelRatio() != 1)
    return nullptr;
  const int hints = static_cast<int>(painter->renderHints());
  const int dpi = dc.GetDeviceCaps(win::LOGPIXELSX);
  return gdi::KeptStamp(
      std::tuple<int, int, COLORREF, COLORREF>{direction, style, color, background}, hints, dpi,
      [&]() {
        return gdi::PaintedStamp(
            QSize(2 * origin + 1, 2 * origin + 1), hints, dpi, [&](CDC& picture) {
              PaintArrowhead(picture, direction, style, color, background, origin, origin);
            });
      });
}

// Whether an arrowhead's picture at `at` lies inside the image with a pixel to spare. An arrowhead
// the writable part's edge cuts (a band's edge, a repainted strip's) is set from its picture's
// runs of opaque pixels (on a whole diagram painted in bands every band's edge cuts a row of
// arrowheads, which the painter would draw one by one); only a cut by the painter's clip inside
// the image is set so: where the image's own edge cuts an arrowhead the painter sets other pixels
// along it than the picture has.
bool InsideTheImage(const gdi::DeviceTarget& target, QPoint at, int origin) {
  const QRect device = target.unclipped.isNull() ? target.writable : target.unclipped;
  const QRect box(at + target.offset, QSize(2 * origin + 1, 2 * origin + 1));
  return device.adjusted(1, 1, -1, -1).contains(box);
}

}  // namespace

void CPertDoc::DrawArrowhead(CDC* dc, int direction, COLORREF color, const RECT& clip, int x,
                             int y) {
  if (!dc || !pert_prop) return;
  if (!Meets(RECT{x - 10, y - 10, x + 10, y + 10}, clip)) return;
  // Styles beyond the three the settings offer draw as the solid arrowhead.
  const int style =
      pert_prop->arrow_style == 1 || pert_prop->arrow_style == 2 ? pert_prop->arrow_style : 0;
  const COLORREF background = color_set[CPertColorSet::kBackground];
  int origin = 0;
  if (const gdi::OpaqueStamp* stamp =
          ArrowheadStamp(*dc, direction, style, color, background, origin))
    if (const gdi::DeviceTarget* target =
            dc->PixelTargetFor(QRect(x - origin, y - origin, 2 * origin + 1, 2 * origin + 1))) {
      const QPoint at(x - origin, y - origin);
      if (stamp->SetInto(*target, at)) return;
      if (InsideTheImage(*target, at, origin)) {
        stamp->SetCutInto(*target, at);
        return;
      }
    }
  PaintArrowhead(*dc, direction, style, color, background, x, y);
}

// ---- node circles ----

namespace netpaint {

void SettleNodeMarks(CPertDoc& doc) {
  if (!doc.pert_prop || Count(doc) < 2) return;
  const CPertProp& prop = *doc.pert_prop;
  const auto& tasks = doc.tasks;
  const auto& groups = doc.groups;
  const int count = Count(doc);
  std::vector<char>& mark = NetworkDrawIndex::For(doc).node_marks;
  if (mark.empty()) {
    mark.assign(static_cast<size_t>(count), kHidden);
    mark[static_cast<size_t>(count - 1)] = kVisible;
    auto valid = [&](int n) { return n > 0 && n < count; };
    for (size_t i = 1; i < tasks.size(); ++i) {
      const CPertJob* work = tasks[i];
      if (!work || !work->is_visible) continue;
      if (valid(work->pert_predot)) mark[static_cast<size_t>(work->pert_predot)] = kVisible;
      if (valid(work->pert_postdot)) mark[static_cast<size_t>(work->pert_postdot)] = kVisible;
    }
    for (size_t g = 0; g < groups.size(); ++g) {
      const CPertGroup* group = groups[g];
      if (!group || !group->first_member || !group->last_member) continue;
      for (const CPertWork* member : group->members) {
        if (!member) continue;
        const CPertDot* start = NodeAt(doc, member->pert_predot);
        const CPertDot* end = NodeAt(doc, member->pert_postdot);
        if (start && start->row == member->pert_row &&
            member->pert_predot != group->first_member->pert_predot)
          mark[static_cast<size_t>(member->pert_predot)] = kInner;
        if (end && end->row == member->pert_row &&
            member->pert_postdot != group->last_member->pert_postdot)
          mark[static_cast<size_t>(member->pert_postdot)] = kInner;
      }
    }
    // Works arriving at and leaving each node, counted from the works themselves.
    std::vector<int> in(static_cast<size_t>(count), 0);
    std::vector<int> out(static_cast<size_t>(count), 0);
    for (size_t i = 1; i < tasks.size(); ++i) {
      const CPertJob* work = tasks[i];
      if (!work) continue;
      if (valid(work->pert_predot)) ++out[static_cast<size_t>(work->pert_predot)];
      if (valid(work->pert_postdot)) ++in[static_cast<size_t>(work->pert_postdot)];
    }
    for (size_t i = 1; i < tasks.size(); ++i) {
      const CPertJob* work = tasks[i];
      if (!work || KindOf(work->job_type) != WorkKind::kMilestone) continue;
      const CPertDot* start = NodeAt(doc, work->pert_predot);
      const CPertDot* end = NodeAt(doc, work->pert_postdot);
      if (start && in[static_cast<size_t>(work->pert_predot)] == 0 && start->row == work->pert_row)
        mark[static_cast<size_t>(work->pert_predot)] = kHidden;
      if (end && out[static_cast<size_t>(work->pert_postdot)] == 0 && end->row == work->pert_row)
        mark[static_cast<size_t>(work->pert_postdot)] = kHidden;
    }
  }
  // Running numbers of style 2: the visible nodes in index order.
  std::vector<int>& running = NetworkDrawIndex::For(doc).running_numbers;
  if (prop.dot_style == 2 && running.empty()) {
    running.assign(static_cast<size_t>(count), 0);
    int next = 0;
    for (int n = 1; n < count; ++n)
      if (mark[static_cast<size_t>(n)] == kVisible) running[static_cast<size_t>(n)] = ++next;
  }
}

}  // namespace netpaint

void CPertDoc::DrawNodes(CDC* dc, const RECT& clip) {
  if (!dc || !pert_prop || Count(*this) < 2) return;
  const CPertProp& prop = *pert_prop;
  KeepObjects keep(*dc);
  dc->SelectFont(prop.num_logfont);
  dc->SetTextColor(color_set[CPertColorSet::kNumFont]);
  netpaint::SettleNodeMarks(*this);
  const std::vector<char>& mark = NetworkDrawIndex::For(*this).node_marks;
  const std::vector<int>& running = NetworkDrawIndex::For(*this).running_numbers;

  const QBrush background(QColorFromRef(color_set[CPertColorSet::kBackground]));
  const QPen plain = KindPenWidthOne(*this, 1);
  const QPen critical = KindPenWidthOne(*this, 3);
  ForNodeSymbolsNear(*this, clip, [&](int n, const CPertDot& node) {
    const char m = mark[static_cast<size_t>(n)];
    if (m == kHidden) return;
    const RECT r = NodeRect(*this, NodeX(*this, node), node.row);
    const int number = prop.dot_style == 2 ? running[static_cast<size_t>(n)] : n;
    if (!Meets(m == kInner ? r : netpaint::NodeSymbolReach(*this, r, number), clip)) return;
    const bool done = prop.done_work && netpaint::NodeBeforeStatusDay(*this, node);
    const QPen pen = node.critical == 1 ? critical : plain;
    dc->SelectPen(done ? DonePen(*this, pen) : pen);
    dc->SelectBrush(background);
    if (m == kInner) {
      const int y = RowLineY(node.row);
      dc->Rectangle(FlatBar(r, y));
      return;
    }
    dc->Ellipse(r);
    if (done) DoneCross(*dc, r);
    if (prop.dot_style == 1) return;
    RECT text = r;
    dc->DrawText(QString::number(number), text, kCentred);
  });
}

void CPertDoc::DrawWorkEndNodes(CDC* dc, const CPertWork& work, int endMode, const RECT& clip) {
  if (!dc || !pert_prop) return;
  const CPertProp& prop = *pert_prop;
  const DiagramForm form = FormOf(prop.pert_mode);
  const bool arrowForm = form != DiagramForm::kSingleCode &&
                         form != DiagramForm::kSecondSingleCode && form != DiagramForm::kBar;
  const CPertDot* start = NodeAt(*this, work.pert_predot);
  const CPertDot* end = NodeAt(*this, work.pert_postdot);
  if (!start || !end) return;

  COLORREF color;
  if (work.use_mycolor && work.job_status != 1)
    color = work.cr_text;
  else if (work.group_show && work.group_show->is_use_custom_color)
    color = work.group_show->pen.lopnColor;
  else
    color = color_set[work.is_keywork ? CPertColorSet::kUnoverKeyJob : CPertColorSet::kUnoverJob];

  const int y = RowLineY(work.pert_row);
  // Circles in the standard mode only, the flat bars of the other end modes always: in the
  // standard mode of the bar diagram a work's ends show nothing but its arrowhead.
  const bool circles = !prop.graph_draw;
  const bool ends = endMode == 0 ? arrowForm && circles : endMode >= 1 && endMode <= 3;
  const RECT startRect = ends ? NodeRect(*this, NodeX(*this, *start), work.pert_row) : RECT{};
  const RECT endRect = ends ? NodeRect(*this, NodeX(*this, *end), work.pert_row) : RECT{};
  // A circle carries its number: it is drawn where the number may reach into the clip.
  const auto shown = [&](const RECT& r, int number, bool circle) {
    return Meets(circle ? netpaint::NodeSymbolReach(*this, r, number) : r, clip);
  };
  const bool startCircle = endMode == 0 || endMode == 1;
  const bool endCircle = endMode == 0 || endMode == 3;
  const bool startShown = ends && shown(startRect, work.pert_predot, startCircle && circles);
  const bool endShown = ends && shown(endRect, work.pert_postdot, endCircle && circles);
  if (ends && (startShown || endShown)) {
    KeepObjects keep(*dc);
    QPen pen = KindPenWidthOne(*this, work.is_keywork ? 3 : 1);
    if (work.job_status == 1) pen = DonePen(*this, pen);
    dc->SelectPen(pen);
    dc->SelectFont(prop.num_logfont);
    dc->SetTextColor(color_set[CPertColorSet::kNumFont]);
    const QBrush background(QColorFromRef(color_set[CPertColorSet::kBackground]));
    auto circle = [&](const RECT& r, const CPertDot& node, int number, bool shown) {
      if (!shown) return;
      dc->SelectBrush(background);
      dc->Ellipse(r);
      if (prop.done_work && netpaint::NodeBeforeStatusDay(*this, node)) DoneCross(*dc, r);
      if (prop.dot_style != 1) {
        RECT text = r;
        dc->DrawText(QString::number(number), text, kCentred);
      }
    };
    auto bar = [&](const RECT& r, bool shown) {
      if (!shown) return;
      dc->SelectBrush(HollowBrush());
      dc->Rectangle(FlatBar(r, y));
    };
    switch (endMode) {
      case 0:
        if (arrowForm && circles) {
          circle(startRect, *start, work.pert_predot, startShown);
          circle(endRect, *end, work.pert_postdot, endShown);
        }
        break;
      case 1:
        if (circles) circle(startRect, *start, work.pert_predot, startShown);
        bar(endRect, endShown);
        break;
      case 2:
        bar(startRect, startShown);
        bar(endRect, endShown);
        break;
      case 3:
        bar(startRect, startShown);
        if (circles) circle(endRect, *end, work.pert_postdot, endShown);
        break;
      default:
        break;
    }
  }

  if ((endMode != 0 && endMode != 3) || !arrowForm) return;
  if (prop.graph_draw) {
    if (work.pert_row != end->row) return;
    const bool scaledNetwork =
        form == DiagramForm::kTimeScaledNetwork || form == DiagramForm::kFloorProgress;
    if (scaledNetwork && start->x == end->x) return;
  }
  const COLORREF tipColor =
      netpaint::NodeBeforeStatusDay(*this, *end) ? color_set[CPertColorSet::kNodeBar] : color;
  DrawArrowhead(dc, 1, tipColor, clip,
                Sat(std::int64_t{NodeX(*this, *end)} - netpaint::NodeSizeOf(*this).half_width), y);
}

// ---- node lines and bars ----

namespace {

void NodeLineLayer(CPertDoc& doc, CDC* dc, const RECT& clip, int kind,
                   Span (*span)(const CPertDot&)) {
  if (!dc || !doc.pert_prop) return;
  KeepObjects keep(*dc);
  dc->SelectPen(KindPen(doc, kind));
  ForNodesNear(doc, clip, [&](int, const CPertDot& node) {
    const Span s = span(node);
    if (!s.Drawn()) return;
    const int x = NodeX(doc, node);
    const int top = doc.RowLineY(s.first);
    const int bottom = doc.RowLineY(s.last);
    if (StrokeMeets(x, top, x, bottom, clip)) Stroke(*dc, x, bottom, x, top);
  });
}

// Where the bars of a node stand: left of it for the incoming works, right for the outgoing.
int InBarX(int nodeX, int selector) { return nodeX - (selector == 1 ? 16 : 5); }
int OutBarX(int nodeX, int selector) { return nodeX + (selector == 1 ? 0 : 4); }

enum class BarLayer { kIn, kCriticalIn, kOut, kCriticalOut };

// A node's layout x and the rows its drawing covers, as the drawing index holds them by its
// position there: whether the node is near a band's clip rectangle is told from them (NodeFilter)
// without going back to the index, whose entries for the nodes of a window lie far apart.
struct NodePlace {
  int x;
  int low_row;
  int high_row;
};

NodePlace NodePlaceAt(const NetworkDrawIndex& index, size_t at) {
  return {index.node_x[at], index.node_low_row[at], index.node_high_row[at]};
}

// A node bar of a layer as the layer meets it: its node, the node's row and critical incoming
// span, the bar's span, x and ends, and whether its line is drawn (a later bar covers it
// wherever the clip rectangle shows it). Whether its node was done by the status date changes
// only its colour, and is asked of the node only where the bar draws.
struct BarItem {
  const CPertDot* node;
  int node_row;
  Span critical_in;
  Span span;
  int x;
  int top;
  int bottom;
  bool line;
  // Where only parts of the line show: pieces[first_piece .. first_piece + piece_count) of the
  // layer hold them (rows from..to, the larger left out as the line leaves it out).
  bool in_pieces = false;
  size_t first_piece = 0;
  size_t piece_count = 0;
  // The node's group of one x among the nodes walked (numbered in their order), and where the
  // drawing index places the node.
  size_t group = 0;
  NodePlace place{};
  // Whether the node was done by the status date where that was asked already (1 or 0), else -1.
  signed char done = -1;
};

// The bars of one layer that may meet the clip rectangle, in node order, with the layer's pens.
struct LayerBars {
  BarLayer layer;
  QPen pen;
  QPen done;
  std::vector<BarItem> bars;
  std::vector<std::pair<int, int>> pieces;
};

// A node bar that hop arcs may cross: its x, its node's row, the rows strictly inside it that
// lie near the clip rectangle, its critical span, its node (asked whether it was done by the
// status date only where the bar gets an arc) and where the drawing index places the node.
struct HopBar {
  int x;
  int node_row;
  int first;
  int last;
  Span critical;
  const CPertDot* node;
  NodePlace place;
  signed char done = -1;  // as BarItem::done
};

bool Incoming(BarLayer layer) { return layer == BarLayer::kIn || layer == BarLayer::kCriticalIn; }
bool Critical(BarLayer layer) {
  return layer == BarLayer::kCriticalIn || layer == BarLayer::kCriticalOut;
}

Span ToSpan(const std::pair<int, int>& rows) { return {rows.first, rows.second}; }

Span BarSpan(const NetworkDrawIndex::BarRows& rows, BarLayer layer) {
  switch (layer) {
    case BarLayer::kIn:
      return ToSpan(rows.in);
    case BarLayer::kCriticalIn:
      return ToSpan(rows.critical_in);
    case BarLayer::kOut:
      return ToSpan(rows.out);
    default:
      return ToSpan(rows.critical_out);
  }
}

// The line of a row as RowLineY places it, with the origin and pitch read once for a layer.
struct RowLines {
  explicit RowLines(const CPertDoc& doc) : y0(doc.page.draw_origin.y), pitch(doc.RowPitch()) {}
  int Y(int row) const { return Sat(y0 + pitch * (std::int64_t{row} - 1)); }
  std::int64_t y0;
  std::int64_t pitch;
};

// Whether the context's painter sets every pixel a line of the pen meets in the pen's colour:
// a solid pen drawn opaque. Under a transform that shrinks it, the painter draws a line of a pen
// less than a pixel wide at the coverage of its width, and lines drawn over each other blend
// (unless the context gives it a one-unit pen as a one-pixel pen).
bool OpaqueLines(const QPen& pen, const CDC& dc) {
  if (pen.style() != Qt::SolidLine || pen.color().alpha() != 255) return false;
  if (pen.isCosmetic() || !dc.Painter()) return true;
  if (dc.DrawsOnePixelWide(pen)) return true;
  const QTransform t = dc.Painter()->combinedTransform();
  if (t.type() <= QTransform::TxTranslate) return true;
  if (t.type() > QTransform::TxScale) return false;
  return pen.widthF() * std::min(std::abs(t.m11()), std::abs(t.m22())) >= 1;
}

// The layers' lists emptied, each with its layer's pens.
void StartLayers(CPertDoc& doc, std::initializer_list<BarLayer> layers,
                 std::vector<LayerBars>& out) {
  out.resize(layers.size());
  size_t at = 0;
  for (const BarLayer layer : layers) {
    LayerBars& l = out[at++];
    l.layer = layer;
    l.pen = KindPen(doc, Critical(layer) ? 4 : 1);
    l.done = DonePen(doc, l.pen);
    l.bars.clear();
    l.pieces.clear();
  }
}

// Whether each layer's pen sets every pixel its lines meet (OpaqueLines), and how far it reaches
// beside them.
struct LayerCover {
  std::vector<bool> opaque;
  std::vector<std::int64_t> margins;
};

LayerCover CoverOf(const std::vector<LayerBars>& layers, const CDC& dc) {
  LayerCover c;
  for (const LayerBars& l : layers) {
    c.opaque.push_back(OpaqueLines(l.pen, dc));
    c.margins.push_back(static_cast<std::int64_t>(l.pen.widthF()) + 2);
  }
  return c;
}

// The bars of the layers, in the order the layers are drawn, from one walk over the nodes.
//
// The nodes near the clip rectangle come in the order of their x, those of one x side by side,
// and a layer draws their bars at one x in one pen. Where a later one of them runs across the
// clip rectangle, the earlier ones' lines are covered there (as LeaveOutCoveredBars finds): of
// those only the bars that may draw an arrowhead are kept. Nor is a bar kept that neither meets
// the clip rectangle nor may draw an arrowhead: it draws nothing. On a tall plan most of the
// bars near a window are of these.
// The nodes walked are those from `first` to `last` (whole groups of one x), their groups
// numbered from `group`; the bars are added to the layers started (StartLayers).
void CollectBarsOf(CPertDoc& doc, const RECT& clip, int selector, const LayerCover& cover,
                   const int* first, const int* last, size_t group, std::vector<LayerBars>& out) {
  const NetworkDrawIndex& index = NetworkDrawIndex::For(doc);
  thread_local std::vector<size_t> near;
  near.assign(first, last);
  const RowLines lines(doc);
  const std::int64_t reach = std::abs(std::int64_t{netpaint::NodeSizeOf(doc).half_height}) + 10;
  // Whether a bar of the layer at the node may draw an arrowhead into it (DrawBarLayer): only
  // incoming bars do, at the node's row, reaching 10 units around.
  auto nearOwnRow = [&](size_t at) {
    const std::int64_t t = lines.Y(index.node_row[at]);
    return t - reach < clip.bottom && t + reach > clip.top;
  };
  const std::vector<bool>& opaque = cover.opaque;
  const std::vector<std::int64_t>& margins = cover.margins;
  // Whether a bar's line of layer l, drawn, covers every earlier one of its x and pen in the
  // clip rectangle.
  auto covers = [&](size_t l, int x, int top, int bottom) {
    return opaque[l] && StrokeMeets(x, top, x, bottom, clip) && top <= clip.top - margins[l] &&
           bottom >= clip.bottom + margins[l];
  };
  auto barX = [&](BarLayer layer, int nodeX) {
    return Incoming(layer) ? InBarX(nodeX, selector) : OutBarX(nodeX, selector);
  };
  std::array<size_t, 4> coveredBefore{};
  for (size_t g = 0; g < near.size();) {
    size_t e = g + 1;
    while (e < near.size() && index.node_x[near[e]] == index.node_x[near[g]]) ++e;
    const int nodeX = IndexedNodeX(doc, index, near[g]);
    // The last bar of each layer in the group that covers the earlier ones (a group of the
    // single-code form leaves out nodes as it goes: all are kept there).
    for (size_t l = 0; l < out.size(); ++l) {
      coveredBefore[l] = g;
      if (selector != 0) continue;
      const int x = barX(out[l].layer, nodeX);
      for (size_t k = e; k-- > g;) {
        const Span s = BarSpan(index.node_bar_rows[near[k]], out[l].layer);
        if (s.Drawn() && covers(l, x, lines.Y(s.first), lines.Y(s.last))) {
          coveredBefore[l] = k;
          break;
        }
      }
    }
    for (size_t k = g; k < e; ++k) {
      const size_t at = near[k];
      const CPertDot* node = doc.dots[static_cast<size_t>(index.node_order[at])];
      if (selector == 1 && (node->incoming.empty() || node->outgoing.empty())) continue;
      const NetworkDrawIndex::BarRows& rows = index.node_bar_rows[at];
      // Whether the node's incoming bars may draw an arrowhead into it (DrawBarLayer): they
      // do at the node's row, reaching 10 units around it.
      const bool arrowheads = selector == 0 && nearOwnRow(at);
      for (size_t l = 0; l < out.size(); ++l) {
        LayerBars& layer = out[l];
        const bool mayDrawArrowheads = arrowheads && Incoming(layer.layer);
        if (k < coveredBefore[l] && !mayDrawArrowheads) continue;
        const Span s = BarSpan(rows, layer.layer);
        if (!s.Drawn()) continue;
        const int x = barX(layer.layer, nodeX);
        const int top = lines.Y(s.first);
        const int bottom = lines.Y(s.last);
        const bool line = k >= coveredBefore[l] && StrokeMeets(x, top, x, bottom, clip);
        if (!line && !mayDrawArrowheads) continue;
        layer.bars.push_back(
            {node, index.node_row[at], ToSpan(rows.critical_in), s, x, top, bottom, line});
        layer.bars.back().group = group + g;
        layer.bars.back().place = NodePlaceAt(index, at);
      }
    }
    g = e;
  }
}

// CollectBarsOf over the nodes given, into `out` filled afresh, its lists keeping the room they
// had (a thread's paints reuse them).
void CollectBars(CPertDoc& doc, const CDC& dc, const RECT& clip, int selector,
                 std::initializer_list<BarLayer> layers, const std::vector<int>& nodes,
                 std::vector<LayerBars>& out) {
  StartLayers(doc, layers, out);
  CollectBarsOf(doc, clip, selector, CoverOf(out, dc), nodes.data(), nodes.data() + nodes.size(), 0,
                out);
}

}  // namespace

// The node bars and hop arcs a pass finds for its clip rectangle, in parts of whole groups of
// nodes of one x, for its bands to take theirs from (CollectBars, HopBarsOf).
struct netpaint::PassBars {
  RECT clip{};
  std::vector<int> positions;    // the nodes near the clip rectangle (NodesNear)
  std::vector<LayerBars> looks;  // the four layers of selector 0, with their pens and no bars
  LayerCover cover;              // of the looks, in the pass's context
  bool bridges = false;          // with the hop arcs' bars
  Span hop_rows{0, 0};           // the rows near the clip rectangle for hop arcs
  std::vector<size_t> starts;    // part p walks positions[starts[p] .. starts[p + 1])
  struct Part {
    std::vector<LayerBars> layers;
    std::vector<HopBar> hops;
  };
  std::vector<Part> parts;
};

namespace {

constexpr std::initializer_list<BarLayer> kAllBarLayers = {BarLayer::kIn, BarLayer::kCriticalIn,
                                                           BarLayer::kOut, BarLayer::kCriticalOut};

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Whether a node, by where the drawing index places it, is near a clip rectangle, as
// NodePositionsNear tells it of the nodes near a rectangle around it.
class NodeFilter {
 public:
  NodeFilter(CPertDoc& doc, const RECT& clip) : near_(NodeReachOf(doc, clip)) {}
  bool operator()(const NodePlace& node) const {
    return node.x >= near_.low && node.x <= near_.high && node.high_row >= near_.rows.first &&
           node.low_row <= near_.rows.last;
  }

 private:
  NodeReach near_;
};

// The bars CollectBars finds for a clip rectangle inside the pass's (selector 0, all four
// layers), from those it found for the pass's. A bar it finds for the smaller rectangle it finds
// for the larger one: the last bar of a group to cover the larger covers the smaller, so the last
// to cover the smaller comes no earlier; a line that meets the smaller meets the larger; an
// arrowhead near the smaller is near the larger. Each group's bars are taken again as
// CollectBars takes them, of the nodes near the smaller rectangle.
void BandBars(CPertDoc& doc, const RECT& clip, const netpaint::PassBars& pass,
              std::vector<LayerBars>& out) {
  out.resize(pass.looks.size());
  for (size_t l = 0; l < out.size(); ++l) {
    out[l].layer = pass.looks[l].layer;
    out[l].pen = pass.looks[l].pen;
    out[l].done = pass.looks[l].done;
    out[l].bars.clear();
    out[l].pieces.clear();
  }
  const NodeFilter near(doc, clip);
  const RowLines lines(doc);
  const std::int64_t reach = std::abs(std::int64_t{netpaint::NodeSizeOf(doc).half_height}) + 10;
  auto nearOwnRow = [&](int row) {
    const std::int64_t t = lines.Y(row);
    return t - reach < clip.bottom && t + reach > clip.top;
  };
  for (size_t l = 0; l < out.size(); ++l) {
    const bool opaque = pass.cover.opaque[l];
    const std::int64_t margin = pass.cover.margins[l];
    const bool incoming = Incoming(out[l].layer);
    std::vector<BarItem>& kept = out[l].bars;
    for (const netpaint::PassBars::Part& part : pass.parts) {
      const std::vector<BarItem>& bars = part.layers[l].bars;
      for (size_t g = 0; g < bars.size();) {
        size_t e = g + 1;
        while (e < bars.size() && bars[e].group == bars[g].group) ++e;
        // The last bar of the group whose line covers the clip rectangle: those before it draw
        // arrowheads only.
        size_t covering = g;
        for (size_t k = e; opaque && k-- > g;) {
          const BarItem& b = bars[k];
          if (StrokeMeets(b.x, b.top, b.x, b.bottom, clip) && b.top <= clip.top - margin &&
              b.bottom >= clip.bottom + margin && near(b.place)) {
            covering = k;
            break;
          }
        }
        for (size_t k = g; k < e; ++k) {
          const BarItem& b = bars[k];
          const bool mayDrawArrowheads = incoming && nearOwnRow(b.node_row);
          if (k < covering && !mayDrawArrowheads) continue;
          const bool line = k >= covering && StrokeMeets(b.x, b.top, b.x, b.bottom, clip);
          if (!line && !mayDrawArrowheads) continue;
          if (!near(b.place)) continue;
          kept.push_back(b);
          kept.back().line = line;
          kept.back().in_pieces = false;
          kept.back().first_piece = 0;
          kept.back().piece_count = 0;
        }
        g = e;
      }
    }
  }
}

// The smallest and largest x of the bars of the layers, and whether a table by x from the
// smallest holds them (their xs lie close together, always but on a damaged plan).
struct Columns {
  int low;
  int high;
  bool flat;
};
Columns BarColumns(const std::vector<LayerBars>& layers) {
  Columns c{INT_MAX, INT_MIN, false};
  for (const LayerBars& layer : layers)
    for (const BarItem& bar : layer.bars) {
      c.low = std::min(c.low, bar.x);
      c.high = std::max(c.high, bar.x);
    }
  c.flat = c.low <= c.high && std::int64_t{c.high} - c.low < (std::int64_t{1} << 22);
  return c;
}

// On a large plan many bars of one x run across the whole clip rectangle. A solid bar that
// crosses it sets every pixel inside it that any bar of that x and that pen width (and kind of
// width) sets, whatever their colours: a bar drawn before it with the same x and width is
// painted over by it and is left out. The picture stays what all of them draw. (The pen of a
// bar whose node was done differs from its layer's in colour only.)
void LeaveOutCoveredBars(std::vector<LayerBars>& layers, const CDC& dc, const RECT& clip) {
  // The pens' widths told apart by a small number (one per layer at most).
  std::vector<std::pair<qreal, bool>> widths;
  auto widthClass = [&](const QPen& pen) {
    const std::pair<qreal, bool> w{pen.widthF(), pen.isCosmetic()};
    auto at = std::find(widths.begin(), widths.end(), w);
    if (at == widths.end()) at = widths.insert(widths.end(), w);
    return static_cast<int>(at - widths.begin());
  };
  // The crossing bars met so far, by x and width: a bit per width for each x where the bars'
  // xs lie close together, else sorted keys.
  const auto [lowX, highX, flat] = BarColumns(layers);
  std::vector<std::uint16_t> flatCovered(flat ? static_cast<size_t>(highX - lowX + 1) : 0);
  std::vector<std::int64_t> covered;
  // Whether a crossing bar of the x and width was met; with `cover`, it is met now.
  auto met = [&](int x, int width, bool cover) {
    if (flat) {
      std::uint16_t& bits = flatCovered[static_cast<size_t>(x - lowX)];
      const std::uint16_t bit = static_cast<std::uint16_t>(1u << width);
      const bool was = (bits & bit) != 0;
      if (cover) bits |= bit;
      return was;
    }
    const std::int64_t key = std::int64_t{x} * 16 + width;
    const auto at = std::lower_bound(covered.begin(), covered.end(), key);
    if (at != covered.end() && *at == key) return true;
    if (cover) covered.insert(at, key);
    return false;
  };
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    const QPen& pen = layer->pen;
    if (pen.style() == Qt::NoPen) continue;
    const int width = widthClass(pen);
    const bool solid = OpaqueLines(pen, dc);
    const std::int64_t margin = static_cast<std::int64_t>(pen.widthF()) + 2;
    for (auto bar = layer->bars.rbegin(); bar != layer->bars.rend(); ++bar) {
      if (!bar->line) continue;
      if (met(bar->x, width, false)) {
        bar->line = false;
        continue;
      }
      if (solid && bar->top <= clip.top - margin && bar->bottom >= clip.bottom + margin)
        met(bar->x, width, true);
    }
  }
}

// Where the context sets lines of one-pixel solid pens as runs of whole pixels, a bar's line is
// the pixels of its x from its top row up to its bottom one (not included). Those of them that a
// later bar of the same x and such a pen sets again take that bar's colour whatever is drawn
// between (arrowheads, other bars), so a bar draws only the pieces no later one covers. On a
// large plan the bars of the nodes of one day overlap along most of their length.
void LeaveOutCoveredPieces(std::vector<LayerBars>& layers, CDC& dc) {
  if (dc.GetROP2() != win::R2_COPYPEN || !dc.PixelTarget()) return;
  // The rows covered so far at each x, as sorted runs that do not touch: by x from the
  // smallest where the bars' xs lie close together.
  const auto [lowX, highX, flat] = BarColumns(layers);
  // The columns' lists are kept by the thread, emptied, from one call to the next.
  thread_local std::vector<std::vector<std::pair<int, int>>> byX;
  if (flat) {
    const size_t width = static_cast<size_t>(highX - lowX + 1);
    if (byX.size() < width) byX.resize(width);
    for (size_t i = 0; i < width; ++i) byX[i].clear();
  }
  std::unordered_map<int, std::vector<std::pair<int, int>>> covered;
  std::vector<std::pair<int, int>> merged;
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    // A done bar's pen differs in colour only, and both are opaque.
    const bool pixels = PaintsPixelRuns(layer->pen);
    for (auto bar = layer->bars.rbegin(); bar != layer->bars.rend(); ++bar) {
      if (!bar->line || !pixels || bar->top >= bar->bottom) continue;
      std::vector<std::pair<int, int>>& runs =
          flat ? byX[static_cast<size_t>(bar->x - lowX)] : covered[bar->x];
      // The pieces of top..bottom outside the covered runs.
      bar->first_piece = layer->pieces.size();
      int from = bar->top;
      for (const auto& [low, high] : runs) {
        if (high <= from) continue;
        if (low >= bar->bottom) break;
        if (low > from) layer->pieces.emplace_back(from, low);
        from = std::max(from, high);
        if (from >= bar->bottom) break;
      }
      if (from < bar->bottom) layer->pieces.emplace_back(from, bar->bottom);
      bar->piece_count = layer->pieces.size() - bar->first_piece;
      bar->in_pieces = true;
      if (bar->piece_count == 0) bar->line = false;
      // The bar's rows joined to the covered ones.
      merged.clear();
      std::pair<int, int> add{bar->top, bar->bottom};
      bool placed = false;
      for (const auto& run : runs) {
        if (run.second < add.first) {
          merged.push_back(run);
        } else if (run.first > add.second) {
          if (!placed) merged.push_back(add);
          placed = true;
          merged.push_back(run);
        } else {
          add = {std::min(add.first, run.first), std::max(add.second, run.second)};
        }
      }
      if (!placed) merged.push_back(add);
      runs.swap(merged);
    }
  }
}

// The rows a context sets pixels in straight (logical coordinates, `bottom` excluded): a wide
// bar that runs past all of them by more than its round ends reach is set there as columns of
// pixels (WideBar). `on` false where the context paints otherwise.
struct PixelRows {
  bool on = false;
  std::int64_t top = 0;
  std::int64_t bottom = 0;
};

PixelRows PixelRowsOf(CDC& dc) {
  if (dc.GetROP2() != win::R2_COPYPEN) return {};
  const gdi::DeviceTarget* target = dc.PixelTarget();
  if (!target || target->writable.isEmpty()) return {};
  return {true, std::int64_t{target->writable.top()} - target->offset.y(),
          std::int64_t{target->writable.bottom()} + 1 - target->offset.y()};
}

// The width of a solid opaque pen wider than one pixel and of a whole number of pixels, else 0.
// Such a pen strokes a vertical line, between its round ends, as the columns x - w / 2 to
// x - w / 2 + w - 1 of every row it passes (w its width).
int WideBarWidth(const QPen& pen) {
  if (pen.style() != Qt::SolidLine || !pen.isSolid() || pen.color().alpha() != 255 ||
      pen.isCosmetic())
    return 0;
  const qreal width = pen.widthF();
  if (width < 2 || width > 64 || width != std::floor(width)) return 0;
  return static_cast<int>(width);
}

// A wide bar whose round ends lie beyond every row the context sets sets, in those rows, only
// its columns: drawn as that many one-pixel lines in its colour, it is held back and set with
// the thin bars instead of being stroked, which on a tall window costs far more. False where it
// is left to the painter.
bool WideBar(CDC& dc, const PixelRows& rows, const QPen& pen, int x, int top, int bottom) {
  const int width = WideBarWidth(pen);
  if (!rows.on || width == 0 || top > rows.top - width || bottom < rows.bottom + width)
    return false;
  dc.SelectPen(MakeGdiPen(win::PS_SOLID, 1, RefFromQColor(pen.color())));
  const int first = x - width / 2;
  for (int column = first; column < first + width; ++column)
    Stroke(dc, column, bottom, column, top);
  dc.SelectPen(pen);
  return true;
}

void DrawBarLayer(CPertDoc& doc, CDC* dc, const RECT& clip, int selector, const LayerBars& layer,
                  const PixelRows& pixelRows) {
  KeepObjects keep(*dc);
  const bool incoming = Incoming(layer.layer);
  const bool critical = Critical(layer.layer);
  const int r = netpaint::NodeSizeOf(doc).half_height;
  const int status = netpaint::StatusMinutes(doc);
  const RowLines lines(doc);
  const std::vector<BarItem>& bars = layer.bars;
  const QPen* selected = nullptr;
  // The arrowheads are in the bar's colour.
  const auto colourOf = [](const QPen& pen) {
    return RefFromQColor(pen.style() == Qt::NoPen ? QColor(Qt::black) : pen.color());
  };
  const COLORREF penColour = colourOf(layer.pen);
  const COLORREF doneColour = colourOf(layer.done);
  for (size_t k = 0; k < bars.size(); ++k) {
    // The node of a bar a few ahead is fetched meanwhile: the nodes lie all over memory.
    if (k + 8 < bars.size() && bars[k + 8].line && bars[k + 8].done < 0)
      __builtin_prefetch(bars[k + 8].node);
    const BarItem& bar = bars[k];
    const Span s = bar.span;
    const int x = bar.x;
    // Arrowheads along the bar into the node, where they meet the clip rectangle.
    bool up = false;
    bool down = false;
    const int t = lines.Y(bar.node_row);
    if (incoming && selector == 0) {
      const int row = bar.node_row;
      const Span c = bar.critical_in;
      up = critical ? row < c.last : row < s.last && row >= c.last;
      down = critical ? row > c.first : row > s.first && row <= c.first;
      up = up && Meets(RECT{x - 10, t + r - 10, x + 10, t + r + 10}, clip);
      down = down && Meets(RECT{x - 10, t - r - 10, x + 10, t - r + 10}, clip);
    }
    if (!bar.line && !up && !down) continue;
    const bool done = bar.done >= 0 ? bar.done != 0 : netpaint::NodeEarlyBefore(*bar.node, status);
    const QPen& use = done ? layer.done : layer.pen;
    // The bars, their columns and arrowheads leave the bar's pen selected: it is selected again
    // only where the pen changes.
    if (&use != selected) dc->SelectPen(use);
    selected = &use;
    if (bar.line && bar.in_pieces) {
      for (size_t i = bar.first_piece; i < bar.first_piece + bar.piece_count; ++i)
        Stroke(*dc, x, layer.pieces[i].second, x, layer.pieces[i].first);
    } else if (bar.line && !WideBar(*dc, pixelRows, use, x, bar.top, bar.bottom)) {
      Stroke(*dc, x, bar.bottom, x, bar.top);
    }
    const COLORREF color = done ? doneColour : penColour;
    if (up) doc.DrawArrowhead(dc, 3, color, clip, x, t + r);
    if (down) doc.DrawArrowhead(dc, 2, color, clip, x, t - r);
  }
}

// The layers drawn one after the other, with nothing between them.
// With `shared`, the four layers of selector 0, taken from the bars found for the pass
// (BandBars).
void NodeBarLayers(CPertDoc& doc, CDC* dc, const RECT& clip, int selector,
                   std::initializer_list<BarLayer> layers,
                   const netpaint::NodesNear* given = nullptr,
                   const netpaint::PassBars* shared = nullptr) {
  if (!dc || !doc.pert_prop) return;
  // The lists of the layers, kept by the thread from one paint to the next: a tall window's
  // bars fill thousands of items, which new lists would take from fresh memory every time.
  thread_local std::vector<LayerBars> kept;
  std::vector<LayerBars> bars;
  bars.swap(kept);
  if (shared) {
    BandBars(doc, clip, *shared, bars);
  } else {
    const netpaint::NodesNear own =
        IsNearClip(given, clip) ? netpaint::NodesNear() : netpaint::NodePositionsNear(doc, clip);
    const std::vector<int>& nodes = IsNearClip(given, clip) ? given->positions : own.positions;
    CollectBars(doc, *dc, clip, selector, layers, nodes, bars);
  }
  LeaveOutCoveredBars(bars, *dc, clip);
  LeaveOutCoveredPieces(bars, *dc);
  const PixelRows pixelRows = PixelRowsOf(*dc);
  // The bars of a tall window are long lines side by side: set together.
  dc->HoldingVerticalLines([&] {
    for (const LayerBars& layer : bars) DrawBarLayer(doc, dc, clip, selector, layer, pixelRows);
  });
  kept.swap(bars);
}

}  // namespace

void CPertDoc::DrawNodeLines(CDC* dc, const RECT& clip) {
  NodeLineLayer(*this, dc, clip, 1, LineSpan);
}

void CPertDoc::DrawCriticalNodeLines(CDC* dc, const RECT& clip) {
  NodeLineLayer(*this, dc, clip, 4, CriticalLineSpan);
}

void CPertDoc::DrawInBars(CDC* dc, const RECT& clip, int selector) {
  NodeBarLayers(*this, dc, clip, selector, {BarLayer::kIn});
}

void CPertDoc::DrawCriticalInBars(CDC* dc, const RECT& clip, int selector) {
  NodeBarLayers(*this, dc, clip, selector, {BarLayer::kCriticalIn});
}

void CPertDoc::DrawOutBars(CDC* dc, const RECT& clip, int selector) {
  NodeBarLayers(*this, dc, clip, selector, {BarLayer::kOut});
}

void CPertDoc::DrawCriticalOutBars(CDC* dc, const RECT& clip, int selector) {
  NodeBarLayers(*this, dc, clip, selector, {BarLayer::kCriticalOut});
}

void CPertDoc::DrawNodeBars(CDC* dc, const RECT& clip, int selector) {
  NodeBarLayers(*this, dc, clip, selector, kAllBarLayers);
}

// ---- hop arcs ----

namespace {

// The right half of the ellipse (x - 5, y - 4, x + 5, y + 4), from its bottom up to its top.
void HopArc(CDC& dc, int x, int y) {
  static constexpr std::array<POINT, 9> kArc = {
      {{0, 4}, {2, 4}, {3, 3}, {4, 2}, {5, 0}, {4, -2}, {3, -3}, {2, -4}, {0, -5}}};
  std::array<POINT, 9> points;
  for (size_t i = 0; i < kArc.size(); ++i) points[i] = POINT{x + kArc[i].x, y + kArc[i].y};
  dc.Polyline(points.data(), static_cast<int>(points.size()));
}

// One hop arc: the background under it cleared, then the arc in the pen.
void ClearedHopArc(CDC& dc, const QBrush& background, const QPen& pen, int x, int y) {
  dc.SelectBrush(background);
  dc.SelectPen(NullPen());
  dc.Rectangle(x - 1, y - 4, x + 5, y + 4);
  dc.SelectPen(pen);
  HopArc(dc, x, y);
}

// The hop arcs of a layer, laid down as copies of one small picture per pen where that paints
// the same pixels. An arc with its cleared box is the same few pixels wherever it stands: when
// the context draws plainly (copy mode, no antialiasing, full opacity) onto a raster device
// moved by whole pixels only, the arc painted once into a picture through a context like the
// layer's and set down at each place gives what drawing it there gives. Anywhere else (a zoom,
// a printer, a recording context) each arc is drawn.
class HopArcPainter {
 public:
  HopArcPainter(CDC& dc, const QBrush& background)
      : dc_(dc), background_(background), stamping_(Stampable(dc, background)) {
    if (!stamping_) return;
    target_ = gdi::DeviceTargetOf(*dc.Painter());
    hints_ = dc.Painter()->renderHints();
    dpi_ = dc.GetDeviceCaps(win::LOGPIXELSX);
    // The pictures are kept by the thread for the layers after (every band of every paint draws
    // its arcs in the same few pens); dropped here, where no painter holds one, when many pens
    // have come by.
    if (Kept().size() > kKeptStamps) Kept().clear();
  }

  // Whether the arcs are set down as pictures.
  bool Stamping() const { return stamping_; }

  void Draw(const QPen& pen, int key, int x, int y) {
    const Stamp* stamp = nullptr;
    if (stamping_) {
      // Looked up once per pen of the layer: a tall window has tens of thousands of arcs.
      if (key >= 0 && key < kKeys) {
        if (!looked_[key]) {
          resolved_[key] = StampOf(pen);
          looked_[key] = true;
        }
        stamp = resolved_[key];
      } else {
        stamp = StampOf(pen);
      }
    }
    if (!stamp) {
      ClearedHopArc(dc_, background_, pen, x, y);
      return;
    }
    // Straight into the image's pixels where the picture's are opaque or clear (DevicePixels);
    // an arc the writable part cuts (at the window's edges) pixel by pixel.
    const QPoint at(x - stamp->origin, y - stamp->origin);
    if (target_ && stamp->opaque) {
      if (!stamp->opaque->SetInto(*target_, at)) stamp->opaque->SetCutInto(*target_, at);
      return;
    }
    QPainter& painter = *dc_.Painter();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPoint(x - stamp->origin, y - stamp->origin), stamp->image);
  }

 private:
  struct Stamp {
    // What the picture was made for: the pen, on the background, with the render hints, for a
    // device of the resolution.
    QPen pen;
    QBrush background;
    QPainter::RenderHints hints;
    int dpi;
    int origin;  // where the arc's place lies in the picture, on both axes
    QImage image;
    std::optional<gdi::OpaqueStamp> opaque;
  };

  static constexpr size_t kKeptStamps = 32;
  static std::deque<Stamp>& Kept() {
    thread_local std::deque<Stamp> kept;  // a picture stays where it was put
    return kept;
  }

  static bool Stampable(CDC& dc, const QBrush& background) {
    const QPainter* painter = dc.Painter();
    if (!painter || !painter->isActive() || !painter->device() || !painter->paintEngine() ||
        painter->paintEngine()->type() != QPaintEngine::Raster)
      return false;
    if (painter->device()->devicePixelRatio() != 1 || painter->opacity() != 1 ||
        painter->renderHints().testFlag(QPainter::Antialiasing) ||
        dc.GetROP2() != win::R2_COPYPEN || background.style() != Qt::SolidPattern ||
        background.color().alpha() != 255)
      return false;
    const QTransform t = painter->deviceTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
           t.dy() == std::floor(t.dy());
  }

  // The picture of the arc in the pen, made at its first use; null when the pen is too wide
  // for one or the picture would not measure as the device does.
  const Stamp* StampOf(const QPen& pen) {
    std::deque<Stamp>& stamps = Kept();
    for (const Stamp& s : stamps)
      if (s.pen == pen && s.background == background_ && s.hints == hints_ && s.dpi == dpi_)
        return s.image.isNull() ? nullptr : &s;
    Stamp stamp{pen, background_, hints_, dpi_, 0, QImage(), std::nullopt};
    const qreal width = pen.style() == Qt::NoPen ? 0 : pen.widthF();
    if (width <= 16) {
      // The arc and its cleared box lie within 6 units of the place; the pen adds its width.
      stamp.origin = 8 + static_cast<int>(std::ceil(width));
      QImage image(2 * stamp.origin, 2 * stamp.origin, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter painter(&image);
      painter.setRenderHints(hints_);
      painter.translate(stamp.origin, stamp.origin);
      CDC dc(&painter);
      if (dc.GetDeviceCaps(win::LOGPIXELSX) == dpi_) {
        ClearedHopArc(dc, background_, pen, 0, 0);
        painter.end();
        stamp.image = image;
        stamp.opaque = gdi::OpaqueStamp::From(image);
      }
    }
    stamps.push_back(stamp);
    return stamps.back().image.isNull() ? nullptr : &stamps.back();
  }

  CDC& dc_;
  QBrush background_;
  bool stamping_;
  std::optional<gdi::DeviceTarget> target_;
  QPainter::RenderHints hints_;
  int dpi_ = 0;
  // The pictures of the keys looked up so far.
  static constexpr int kKeys = 4;
  std::array<const Stamp*, kKeys> resolved_{};
  std::array<bool, kKeys> looked_{};
};

enum HopPen : int { kHopPlain, kHopCritical, kHopDone, kHopPens };

// Where an arc is drawn and in which pen.
struct ArcPlace {
  int x;
  int y;
  HopPen pen;
};

// Whether the context draws an arc's cleared box through its painter as it is given (Rectangle
// sets no pixels itself): a raster device in the copy mode with a solid background, where the
// box's corners do not fall on whole pixels (a zoom) or the painter antialiases. Held lines are
// set first (PixelTarget).
bool BoxesThroughPainter(CDC& dc, const QBrush& background) {
  QPainter* painter = dc.Painter();
  if (!painter || !painter->isActive() || !painter->paintEngine() ||
      painter->paintEngine()->type() != QPaintEngine::Raster || dc.GetROP2() != win::R2_COPYPEN ||
      background.style() != Qt::SolidPattern)
    return false;
  const QTransform t = painter->combinedTransform();
  const bool wholePixels = !painter->testRenderHint(QPainter::Antialiasing) &&
                           t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
                           t.dy() == std::floor(t.dy());
  return !wholePixels && dc.PixelTarget() == nullptr;
}

// Whether the painter draws the pen's lines with its one-pixel line stepper in whole opaque
// pixels of one colour without caps (gdi::StepThinPolyline).
bool SteppedThin(const QPen& pen) {
  return pen.style() == Qt::SolidLine && pen.isCosmetic() && pen.widthF() == 0 &&
         pen.capStyle() == Qt::FlatCap && pen.brush().style() == Qt::SolidPattern &&
         pen.color().alpha() == 255;
}

// The outline a wide solid pen strokes a hop arc's polyline with, stroked once for the arcs
// whose coordinates (with every point their outline reaches) lie in the same binary orders of
// magnitude, on each axis: within one such order the doubles are spaced evenly, a whole number
// of units is a whole number of spaces, and the stroker's sums of a place and an offset keep
// their rounding when the place moves by whole units. The outline of the arc at (x0, y0) moved
// by whole units is then the outline the painter strokes for the arc moved so, to the last bit.
class ArcOutlines {
 public:
  // Whether the painter strokes the pen's lines as outlines to fill: a solid pen that is not
  // cosmetic and, through the transform's smallest scale, wider than a device pixel (the painter
  // draws a pen of at most one device pixel with its one-pixel line stepper).
  static bool Fits(const QPen& pen, qreal scale) {
    return pen.style() == Qt::SolidLine && !pen.isCosmetic() && pen.widthF() <= 64 &&
           pen.widthF() * scale > 1.001 && pen.brush().style() == Qt::SolidPattern;
  }

  void Reset(const QPen& pen, const POINT* arc, size_t count) {
    pen_ = pen;
    arc_ = arc;
    count_ = count;
    // The arc's points lie within 5 units of its place; the outline reaches half the pen's
    // width past them; a few units more for the stroker's control points.
    reach_ = 8 + static_cast<int>(std::ceil(pen.widthF()));
    kept_.clear();
    holds_ = true;
  }

  bool Holds() const { return holds_; }

  // Adds the outline of the arc at (x, y) to `path`; false where it lies across an order of
  // magnitude (or at or below zero) and must be stroked.
  bool AddTo(QPainterPath& path, int x, int y) {
    const int ox = Order(x);
    const int oy = Order(y);
    if (ox < 0 || oy < 0) return false;
    const Kept* kept = nullptr;
    for (const Kept& k : kept_)
      if (k.ox == ox && k.oy == oy) kept = &k;
    if (!kept) {
      if (kept_.size() >= 32) return false;
      kept_.push_back(Stroke(x, y, ox, oy));
      kept = &kept_.back();
    }
    const qreal dx = x - kept->x;
    const qreal dy = y - kept->y;
    const std::vector<QPainterPath::Element>& e = kept->elements;
    for (size_t i = 0; i < e.size(); ++i) {
      switch (e[i].type) {
        case QPainterPath::MoveToElement:
          path.moveTo(e[i].x + dx, e[i].y + dy);
          break;
        case QPainterPath::LineToElement:
          path.lineTo(e[i].x + dx, e[i].y + dy);
          break;
        case QPainterPath::CurveToElement:
          if (i + 2 >= e.size()) return true;
          path.cubicTo(e[i].x + dx, e[i].y + dy, e[i + 1].x + dx, e[i + 1].y + dy, e[i + 2].x + dx,
                       e[i + 2].y + dy);
          i += 2;
          break;
        default:
          break;
      }
    }
    return true;
  }

 private:
  struct Kept {
    int ox;
    int oy;
    int x;
    int y;
    std::vector<QPainterPath::Element> elements;
  };

  // The binary order of magnitude all of [v - reach, v + reach] lies in; -1 where none.
  int Order(int v) const {
    const std::int64_t low = std::int64_t{v} - reach_;
    const std::int64_t high = std::int64_t{v} + reach_;
    if (low <= 0 || high >= (std::int64_t{1} << 30)) return -1;
    const int a = 63 - __builtin_clzll(static_cast<std::uint64_t>(low));
    const int b = 63 - __builtin_clzll(static_cast<std::uint64_t>(high));
    return a == b ? a : -1;
  }

  Kept Stroke(int x, int y, int ox, int oy) const {
    QPainterPath line;
    line.moveTo(x + arc_[0].x, y + arc_[0].y);
    for (size_t k = 1; k < count_; ++k) line.lineTo(x + arc_[k].x, y + arc_[k].y);
    QPainterPathStroker stroker(pen_);
    const QPainterPath outline = stroker.createStroke(line);
    Kept kept{ox, oy, x, y, {}};
    kept.elements.reserve(static_cast<size_t>(outline.elementCount()));
    for (int i = 0; i < outline.elementCount(); ++i) kept.elements.push_back(outline.elementAt(i));
    return kept;
  }

  QPen pen_;
  const POINT* arc_ = nullptr;
  size_t count_ = 0;
  int reach_ = 0;
  bool holds_ = false;
  std::vector<Kept> kept_;
};

// The arcs (taken from the back of `arcs`, as they are drawn in turn) straight through the
// painter where the context would draw each box and arc through it (BoxesThroughPainter): the
// painter's pen and brush set a few times for all arcs rather than twice an arc. Only arcs near
// each other (one reaching within a device pixel of another's box or line) must keep their order:
// the arcs are drawn in layers, each after every arc before it that it is near, a layer's boxes
// together and then its arcs pen by pen, which paints what each box and arc drawn in turn
// paints. False, with nothing drawn, where the context must draw them.
bool ArcsThroughPainter(CDC& dc, const QBrush& background, const std::array<QPen, kHopPens>& pens,
                        const std::vector<ArcPlace>& arcs) {
  if (arcs.empty() || !BoxesThroughPainter(dc, background)) return false;
  QPainter& painter = *dc.Painter();
  const QTransform t = painter.combinedTransform();
  const qreal scale = std::min(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
  if (!(scale > 1.0 / 64)) return false;
  std::array<QPen, kHopPens> drawn;
  qreal widest = 0;
  for (size_t i = 0; i < pens.size(); ++i) {
    drawn[i] = dc.PainterPen(pens[i]);
    widest = std::max({widest, pens[i].widthF(), drawn[i].widthF()});
  }
  if (!(widest <= 64)) return false;
  // How far past its box and line (x - 1 .. x + 5, y - 5 .. y + 4) an arc's pixels may reach:
  // the pen's width (its round ends and joins reach half of it, a miter join of a thin pen the
  // whole) and a device pixel of rounding, with a unit to spare. Two arcs lie apart where they
  // stand further apart than twice that beside their own reach.
  const int margin = static_cast<int>(std::ceil(widest + 1 / scale)) + 1;
  const int apartX = 7 + 2 * margin;
  const int apartY = 10 + 2 * margin;
  int lowX = INT_MAX;
  int lowY = INT_MAX;
  int highX = INT_MIN;
  int highY = INT_MIN;
  for (const ArcPlace& arc : arcs) {
    lowX = std::min(lowX, arc.x);
    highX = std::max(highX, arc.x);
    lowY = std::min(lowY, arc.y);
    highY = std::max(highY, arc.y);
  }
  // A grid of cells as wide and high as arcs must stand apart: an arc near another lies in its
  // cell or a neighbouring one, and the arcs of one cell are all near each other.
  const std::int64_t columns = (std::int64_t{highX} - lowX) / apartX + 3;
  const std::int64_t rows = (std::int64_t{highY} - lowY) / apartY + 3;
  if (columns * rows > (std::int64_t{1} << 22)) return false;
  // Each arc drawn in a layer after those of every arc before it that it is near: the layers
  // drawn in turn, the arcs of a layer lying apart. The arcs of each cell in a list from the
  // latest back (a border of one cell all round); the later an arc of a cell, the higher its
  // layer.
  thread_local std::vector<int> latest;
  latest.assign(static_cast<size_t>(columns * rows), -1);
  thread_local std::vector<int> before;  // the arc before each in its cell
  thread_local std::vector<int> layerOf;
  const size_t count = arcs.size();
  before.resize(count);
  layerOf.resize(count);
  int layers = 0;
  for (size_t i = 0; i < count; ++i) {
    const ArcPlace& arc = arcs[count - 1 - i];
    const std::int64_t cx = (std::int64_t{arc.x} - lowX) / apartX + 1;
    const std::int64_t cy = (std::int64_t{arc.y} - lowY) / apartY + 1;
    int layer = 0;
    for (std::int64_t y = cy - 1; y <= cy + 1; ++y)
      for (std::int64_t x = cx - 1; x <= cx + 1; ++x)
        for (int j = latest[static_cast<size_t>(y * columns + x)];
             j >= 0 && layerOf[static_cast<size_t>(j)] >= layer;
             j = before[static_cast<size_t>(j)]) {
          const ArcPlace& other = arcs[count - 1 - static_cast<size_t>(j)];
          if (std::abs(std::int64_t{other.x} - arc.x) < apartX &&
              std::abs(std::int64_t{other.y} - arc.y) < apartY) {
            layer = layerOf[static_cast<size_t>(j)] + 1;
            break;
          }
        }
    const size_t at = static_cast<size_t>(cy * columns + cx);
    before[i] = latest[at];
    latest[at] = static_cast<int>(i);
    layerOf[i] = layer;
    layers = std::max(layers, layer + 1);
  }
  // The arcs by layer, copied in the order they are drawn: a layer's arcs are read in turn
  // rather than from all over the list (a tall band holds tens of thousands of them).
  thread_local std::vector<int> starts;
  thread_local std::vector<ArcPlace> order;
  starts.assign(static_cast<size_t>(layers) + 1, 0);
  for (size_t i = 0; i < count; ++i) ++starts[static_cast<size_t>(layerOf[i]) + 1];
  for (size_t l = 1; l < starts.size(); ++l) starts[l] += starts[l - 1];
  order.resize(count);
  {
    thread_local std::vector<int> next;
    next.assign(starts.begin(), starts.end() - 1);
    for (size_t i = 0; i < count; ++i)
      order[static_cast<size_t>(next[static_cast<size_t>(layerOf[i])]++)] = arcs[count - 1 - i];
  }
  const QRectF box = dc.GdiOutlineRect(RECT{-1, -4, 5, 4});
  thread_local std::vector<QRectF> boxes;
  static constexpr std::array<POINT, 9> kArc = {
      {{0, 4}, {2, 4}, {3, 3}, {4, 2}, {5, 0}, {4, -2}, {3, -3}, {2, -4}, {0, -5}}};
  std::array<QPointF, kArc.size()> points;
  // The wide pens' outlines of an arc, stroked once for all arcs in the same binary orders of
  // magnitude (ArcOutlines); the arcs there filled together, those elsewhere stroked together.
  std::array<ArcOutlines, kHopPens> outlines;
  for (size_t p = 0; p < drawn.size(); ++p)
    if (ArcOutlines::Fits(drawn[p], scale)) outlines[p].Reset(drawn[p], kArc.data(), kArc.size());
  thread_local QPainterPath filled;
  thread_local QPainterPath stroked;
  // The boxes of an opaque background set straight into the image's pixels where the painter
  // fills them so (FillZoomedRect); those the clip's edge cuts through the painter.
  const gdi::DeviceTarget* boxPixels =
      background.color().alpha() == 255 && !painter.testRenderHint(QPainter::Antialiasing)
          ? dc.DevicePixelTarget()
          : nullptr;
  const QTransform device = painter.deviceTransform();
  const QRgb boxColour = background.color().rgba();
  for (int l = 0; l < layers; ++l) {
    const ArcPlace* first = order.data() + starts[static_cast<size_t>(l)];
    const ArcPlace* last = order.data() + starts[static_cast<size_t>(l) + 1];
    boxes.clear();
    std::array<bool, kHopPens> used{};
    for (const ArcPlace* i = first; i != last; ++i) {
      const ArcPlace& arc = *i;
      const QRectF place(arc.x - 1, arc.y - 4, box.width(), box.height());
      if (!boxPixels || !gdi::FillZoomedRect(*boxPixels, device, place, boxColour))
        boxes.push_back(place);
      used[static_cast<size_t>(arc.pen)] = true;
    }
    painter.setPen(NullPen());
    painter.setBrush(background);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!boxes.empty()) painter.drawRects(boxes.data(), static_cast<int>(boxes.size()));
    painter.setBrush(HollowBrush());
    for (size_t p = 0; p < drawn.size(); ++p) {
      if (!used[p]) continue;
      if (!outlines[p].Holds()) {
        // A one-pixel pen's arcs each as a polyline of its own, as the painter has always drawn
        // them (whether a path of them all steps each arc's lines alike was never compared).
        // Set straight into the image's pixels where the painter steps them so
        // (StepThinPolyline: under zooms of a half or more a line that sets no pixel is left out
        // and the next stepped from its end, as the painter does); the others drawn by the
        // painter.
        const bool stepped = boxPixels && SteppedThin(drawn[p]);
        painter.setPen(drawn[p]);
        for (const ArcPlace* i = first; i != last; ++i) {
          const ArcPlace& arc = *i;
          if (static_cast<size_t>(arc.pen) != p) continue;
          for (size_t k = 0; k < kArc.size(); ++k)
            points[k] = QPointF(arc.x + kArc[k].x, arc.y + kArc[k].y);
          if (stepped &&
              gdi::StepThinPolyline(*boxPixels, device, points.data(),
                                    static_cast<int>(points.size()), drawn[p].color().rgba()))
            continue;
          painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        }
        continue;
      }
      filled.clear();
      // An outline winds round itself where the pen turns: its pixels are those it winds round.
      filled.setFillRule(Qt::WindingFill);
      stroked.clear();
      for (const ArcPlace* i = first; i != last; ++i) {
        const ArcPlace& arc = *i;
        if (static_cast<size_t>(arc.pen) != p) continue;
        if (outlines[p].AddTo(filled, arc.x, arc.y)) continue;
        stroked.moveTo(arc.x + kArc[0].x, arc.y + kArc[0].y);
        for (size_t k = 1; k < kArc.size(); ++k)
          stroked.lineTo(arc.x + kArc[k].x, arc.y + kArc[k].y);
      }
      // The arcs of a layer lie apart: their outlines filled as one path set the pixels each
      // sets alone, as the painter's stroke of several arcs at once does.
      if (!filled.isEmpty()) {
        painter.setPen(NullPen());
        painter.setBrush(drawn[p].brush());
        painter.drawPath(filled);
        painter.setBrush(HollowBrush());
      }
      if (!stroked.isEmpty()) {
        painter.setPen(drawn[p]);
        painter.drawPath(stroked);
      }
    }
  }
  return true;
}

// The bits from..to of a block of 64 rows (either end may lie outside the block).
std::uint64_t RowBits(std::int64_t from, std::int64_t to) {
  from = std::max<std::int64_t>(from, 0);
  to = std::min<std::int64_t>(to, 63);
  if (from > to) return 0;
  const std::uint64_t upTo = to == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (to + 1)) - 1;
  return upTo & ~((std::uint64_t{1} << from) - 1);
}

// The bars of the nodes from `first` to `last` (positions in the drawing index) that hop arcs
// may cross inside the clip rectangle, each node's incoming bar before its outgoing one, with
// the rows inside them among `rows`.
void HopBarsOf(CPertDoc& doc, const RECT& clip, int selector, const Span& rows, const int* first,
               const int* last, std::vector<HopBar>& out) {
  const NetworkDrawIndex& index = NetworkDrawIndex::For(doc);
  for (const int* position = first; position != last; ++position) {
    const size_t at = static_cast<size_t>(*position);
    const CPertDot* node = doc.dots[static_cast<size_t>(index.node_order[at])];
    const int nodeX = IndexedNodeX(doc, index, at);
    const NetworkDrawIndex::BarRows& spans = index.node_bar_rows[at];
    for (const bool incoming : {true, false}) {
      const Span s = ToSpan(incoming ? spans.in : spans.out);
      if (s.last - s.first <= 1) continue;
      const int barX = incoming ? InBarX(nodeX, selector) : OutBarX(nodeX, selector);
      // An arc reaches 5 units right of its bar and 1 left.
      if (barX + 5 < clip.left || barX - 1 >= clip.right) continue;
      const int from = std::max(s.first + 1, rows.first);
      const int to = std::min(s.last - 1, rows.last);
      if (from > to) continue;
      out.push_back({barX, index.node_row[at], from, to,
                     ToSpan(incoming ? spans.critical_in : spans.critical_out), node,
                     NodePlaceAt(index, at)});
    }
  }
}

// The bars HopBarsOf finds for a clip rectangle inside the pass's, from those it found for the
// pass's: of the nodes near the smaller rectangle, the same bars with the rows near it.
void BandHopBars(CPertDoc& doc, const RECT& clip, const Span& rows, const netpaint::PassBars& pass,
                 std::vector<HopBar>& out) {
  const NodeFilter near(doc, clip);
  for (const netpaint::PassBars::Part& part : pass.parts)
    for (const HopBar& bar : part.hops) {
      if (bar.x + 5 < clip.left || bar.x - 1 >= clip.right || !near(bar.place)) continue;
      const int from = std::max(bar.first, rows.first);
      const int to = std::min(bar.last, rows.last);
      if (from > to) continue;
      out.push_back(bar);
      out.back().first = from;
      out.back().last = to;
    }
}

// Where a work line passes a bar, an arc lifts it over the bar: for every bar of a node near
// the clip rectangle (in node order, the incoming bar before the outgoing one) and every row
// inside the bar (top to bottom), when a work on that row passes the bar's x (not on the node's
// own row), the background under the arc is cleared and the arc drawn.
//
// On a large plan many bars share one x and one row, so many arcs would be drawn over each
// other. An arc paints the same pixels wherever it comes in that sequence, so only the last arc
// of each place and pen is drawn, in the sequence's order: the picture stays what the whole
// sequence draws.
void BridgeLayer(CPertDoc& doc, CDC* dc, int overview, int selector, const RECT& clip,
                 const netpaint::NodesNear* given = nullptr,
                 const netpaint::PassBars* shared = nullptr) {
  if (!dc || !doc.pert_prop || overview) return;
  const std::array<QPen, kHopPens> pens = {KindPen(doc, 1), KindPen(doc, 3), KindPen(doc, 32)};
  const NetworkDrawIndex& index = NetworkDrawIndex::For(doc);
  // The rows whose line lies within an arc's height of the clip rectangle.
  const Span rows = RowsNear(doc, clip, 5);
  thread_local std::vector<HopBar> bars;
  bars.clear();
  if (shared) {
    BandHopBars(doc, clip, rows, *shared, bars);
  } else {
    const netpaint::NodesNear own =
        IsNearClip(given, clip) ? netpaint::NodesNear() : netpaint::NodePositionsNear(doc, clip);
    const std::vector<int>& nodes = IsNearClip(given, clip) ? given->positions : own.positions;
    HopBarsOf(doc, clip, selector, rows, nodes.data(), nodes.data() + nodes.size(), bars);
  }
  int lowX = INT_MAX;
  int highX = INT_MIN;
  for (const HopBar& bar : bars) {
    lowX = std::min(lowX, bar.x);
    highX = std::max(highX, bar.x);
  }
  const int status = netpaint::StatusMinutes(doc);
  if (bars.empty()) return;

  // Which bar x each row's works pass: a work passes x when its line runs on both sides of it,
  // clear of its node circles (of the entry stroke in the single-code form).
  const int firstRow =
      std::min_element(bars.begin(), bars.end(), [](const HopBar& a, const HopBar& b) {
        return a.first < b.first;
      })->first;
  const int lastRow =
      std::max_element(bars.begin(), bars.end(), [](const HopBar& a, const HopBar& b) {
        return a.last < b.last;
      })->last;
  const size_t width = static_cast<size_t>(std::int64_t{highX} - lowX + 1);
  const size_t rowCount = static_cast<size_t>(std::int64_t{lastRow} - firstRow + 1);
  // The rows in blocks of 64, one bit each: bit r of passing[b × width + c] is set where a work
  // on row firstRow + 64 b + r passes the column lowX + c and the row's line lies within an
  // arc's height of the clip rectangle. A bar then visits only the rows where it gets an arc.
  const size_t blocks = (rowCount + 63) / 64;
  thread_local std::vector<std::uint64_t> passing;
  passing.assign(blocks * width, 0);
  std::vector<int> rowY(rowCount);  // the line of each row, looked up once
  for (size_t r = 0; r < rowCount; ++r) rowY[r] = doc.RowLineY(firstRow + static_cast<int>(r));
  const int afterStart = selector == 1 ? 1 : 5;
  const int beforeEnd = selector == 1 ? 17 : 6;
  const std::int64_t originX = doc.page.draw_origin.x;
  for (int row = firstRow; row <= lastRow; ++row) {
    const size_t r = static_cast<size_t>(row - firstRow);
    if (rowY[r] + 5 < clip.top || rowY[r] - 5 >= clip.bottom) continue;
    std::uint64_t* line = passing.data() + r / 64 * width;
    const std::uint64_t bit = std::uint64_t{1} << (r % 64);
    index.ForWorksInX(row, row, lowX - originX, highX - originX, [&](int w) {
      const CPertJob* work = doc.tasks[static_cast<size_t>(w)];
      if (!work) return;
      const CPertDot* start = NodeAt(doc, work->pert_predot);
      const CPertDot* end = NodeAt(doc, work->pert_postdot);
      if (!start || !end) return;
      const std::int64_t from = std::max<std::int64_t>(NodeX(doc, *start) + afterStart, lowX);
      const std::int64_t to = std::min<std::int64_t>(NodeX(doc, *end) - beforeEnd, highX);
      for (std::int64_t x = from; x <= to; ++x) line[x - lowX] |= bit;
    });
  }

  // The arcs, last first, each place and pen once; then drawn in their order.
  // The places given an arc so far, in bits as `passing` holds its rows, one set per pen.
  thread_local std::vector<std::uint64_t> taken;
  taken.assign(blocks * width * kHopPens, 0);
  thread_local std::vector<ArcPlace> arcs;
  arcs.clear();
  for (auto bar = bars.rbegin(); bar != bars.rend(); ++bar) {
    const size_t column = static_cast<size_t>(std::int64_t{bar->x} - lowX);
    const size_t low = static_cast<size_t>(bar->first - firstRow);
    const size_t high = static_cast<size_t>(bar->last - firstRow);
    // Whether the bar's node was done: -1 until a row of the bar gets an arc (the nodes near a
    // window of a tall plan lie all over memory, and the bars of many get none).
    int done = -1;
    // The bar's rows, block by block from its bottom up, each block's from its highest bit down.
    for (size_t b = high / 64 + 1; b-- > low / 64;) {
      const size_t base = b * 64;
      std::uint64_t rows =
          RowBits(static_cast<std::int64_t>(low) - static_cast<std::int64_t>(base),
                  static_cast<std::int64_t>(high) - static_cast<std::int64_t>(base));
      const std::int64_t own =
          std::int64_t{bar->node_row} - firstRow - static_cast<std::int64_t>(base);
      if (own >= 0 && own < 64) rows &= ~(std::uint64_t{1} << own);
      std::uint64_t* seen = taken.data() + (b * width + column) * kHopPens;
      const std::uint64_t hits = passing[b * width + column] & rows;
      if (hits == 0) continue;
      if (done < 0)
        done = bar->done >= 0 ? bar->done : netpaint::NodeEarlyBefore(*bar->node, status) ? 1 : 0;
      // The rows of the block in the bar's pens: all done, or critical strictly inside the
      // critical span and plain elsewhere; of them the places not given an arc in that pen.
      std::uint64_t critical = 0;
      std::uint64_t fresh = 0;
      if (done == 1) {
        fresh = hits & ~seen[kHopDone];
        seen[kHopDone] |= fresh;
      } else {
        critical = RowBits(
            std::int64_t{bar->critical.first} + 1 - firstRow - static_cast<std::int64_t>(base),
            std::int64_t{bar->critical.last} - 1 - firstRow - static_cast<std::int64_t>(base));
        const std::uint64_t plain = hits & ~critical & ~seen[kHopPlain];
        const std::uint64_t inside = hits & critical & ~seen[kHopCritical];
        seen[kHopPlain] |= plain;
        seen[kHopCritical] |= inside;
        fresh = plain | inside;
      }
      while (fresh != 0) {
        const int top = 63 - __builtin_clzll(fresh);
        const std::uint64_t bit = std::uint64_t{1} << top;
        fresh &= ~bit;
        const HopPen pen = done == 1 ? kHopDone : (critical & bit) ? kHopCritical : kHopPlain;
        arcs.push_back({bar->x, rowY[base + static_cast<size_t>(top)], pen});
      }
    }
  }

  KeepObjects keep(*dc);
  const QBrush background(QColorFromRef(doc.color_set[CPertColorSet::kBackground]));
  HopArcPainter painter(*dc, background);
  if (!painter.Stamping() && ArcsThroughPainter(*dc, background, pens, arcs)) return;
  for (auto arc = arcs.rbegin(); arc != arcs.rend(); ++arc)
    painter.Draw(pens[arc->pen], arc->pen, arc->x, arc->y);
}

}  // namespace

void CPertDoc::DrawCrossingBridges(CDC* dc, int overview, const RECT& clip) {
  BridgeLayer(*this, dc, overview, 0, clip);
}

namespace {

// The lists of a banded pass's bars, kept from one pass to the next: a tall window's bars fill
// hundreds of kilobytes, which new lists would take from memory the system hands out afresh
// (a page at a time, at each page's first touch) for every paint. A pass takes a spare one and
// fills it afresh; it is given back when the pass lets it go. Two are kept, for two panes
// painting at once.
std::shared_ptr<netpaint::PassBars> SparePassBars() {
  struct Spares {
    std::mutex mutex;
    std::vector<std::unique_ptr<netpaint::PassBars>> kept;
  };
  static Spares* const spares = new Spares;  // left for the program's end, used to the last
  std::unique_ptr<netpaint::PassBars> bars;
  {
    const std::lock_guard<std::mutex> lock(spares->mutex);
    if (!spares->kept.empty()) {
      bars = std::move(spares->kept.back());
      spares->kept.pop_back();
    }
  }
  if (!bars) bars = std::make_unique<netpaint::PassBars>();
  return std::shared_ptr<netpaint::PassBars>(bars.release(), [](netpaint::PassBars* used) {
    std::unique_ptr<netpaint::PassBars> own(used);
    const std::lock_guard<std::mutex> lock(spares->mutex);
    if (spares->kept.size() < 2) spares->kept.push_back(std::move(own));
  });
}

}  // namespace

namespace netpaint {

void DrawNodeBarsNear(CPertDoc& doc, CDC* dc, const RECT& clip, const NodesNear& near, bool bridges,
                      int overview) {
  NodeBarLayers(doc, dc, clip, 0, kAllBarLayers, &near);
  if (bridges) BridgeLayer(doc, dc, overview, 0, clip, &near);
}

std::shared_ptr<PassBars> PreparePassBars(CPertDoc& doc, const CDC& dc, const RECT& clip,
                                          const NodesNear& near, int parts, bool bridges) {
  if (!doc.pert_prop || !near.found || !IsNearClip(&near, clip)) return nullptr;
  std::shared_ptr<PassBars> bars = SparePassBars();
  bars->clip = clip;
  bars->positions = near.positions;
  StartLayers(doc, kAllBarLayers, bars->looks);
  bars->cover = CoverOf(bars->looks, dc);
  bars->bridges = bridges;
  bars->hop_rows = RowsNear(doc, clip, 5);
  // The parts end where a group of nodes of one x ends.
  const NetworkDrawIndex& index = NetworkDrawIndex::For(doc);
  const std::vector<int>& at = bars->positions;
  const size_t count = std::max(parts, 1);
  bars->starts.assign(1, 0);
  for (size_t p = 1; p < count; ++p) {
    size_t start = std::max(at.size() * p / count, bars->starts.back());
    while (start > 0 && start < at.size() &&
           index.node_x[static_cast<size_t>(at[start])] ==
               index.node_x[static_cast<size_t>(at[start - 1])])
      ++start;
    bars->starts.push_back(start);
  }
  bars->starts.push_back(at.size());
  bars->parts.resize(count);
  // Empty until their part is collected (CollectPassBars), whatever a pass before left in them.
  for (PassBars::Part& part : bars->parts) {
    for (LayerBars& layer : part.layers) {
      layer.bars.clear();
      layer.pieces.clear();
    }
    part.hops.clear();
  }
  return bars;
}

void CollectPassBars(CPertDoc& doc, PassBars& bars, int part) {
  if (part < 0 || static_cast<size_t>(part) >= bars.parts.size()) return;
  PassBars::Part& out = bars.parts[static_cast<size_t>(part)];
  const size_t from = bars.starts[static_cast<size_t>(part)];
  const size_t to = bars.starts[static_cast<size_t>(part) + 1];
  const int* first = bars.positions.data() + from;
  const int* last = bars.positions.data() + to;
  out.layers.resize(bars.looks.size());
  for (size_t l = 0; l < out.layers.size(); ++l) {
    out.layers[l].layer = bars.looks[l].layer;
    out.layers[l].pen = bars.looks[l].pen;
    out.layers[l].done = bars.looks[l].done;
    out.layers[l].bars.clear();
    out.layers[l].pieces.clear();
  }
  CollectBarsOf(doc, bars.clip, 0, bars.cover, first, last, from, out.layers);
  out.hops.clear();
  if (bars.bridges) HopBarsOf(doc, bars.clip, 0, bars.hop_rows, first, last, out.hops);
  // Whether each bar's node was done by the status date, asked here once for the pass, on its
  // threads, rather than by every band that draws the bar: the nodes of a tall plan lie all over
  // memory, and the bands of a window share most of its bars.
  const int status = netpaint::StatusMinutes(doc);
  constexpr size_t kAhead = 8;
  const auto note = [status](auto& items) {
    for (size_t k = 0; k < items.size(); ++k) {
      if (k + kAhead < items.size()) __builtin_prefetch(items[k + kAhead].node);
      items[k].done = netpaint::NodeEarlyBefore(*items[k].node, status) ? 1 : 0;
    }
  };
  for (LayerBars& layer : out.layers) note(layer.bars);
  note(out.hops);
}

bool DrawPassBarsNear(CPertDoc& doc, CDC* dc, const RECT& clip, const PassBars& bars, bool bridges,
                      int overview) {
  if (!dc || !doc.pert_prop || !Inside(clip, bars.clip) || (bridges && !bars.bridges)) return false;
  // The pens and how they cover, in this context, as the pass found them.
  thread_local std::vector<LayerBars> looks;
  StartLayers(doc, kAllBarLayers, looks);
  if (CoverOf(looks, *dc).opaque != bars.cover.opaque) return false;
  for (size_t l = 0; l < looks.size(); ++l)
    if (looks[l].pen != bars.looks[l].pen || looks[l].done != bars.looks[l].done) return false;
  NodeBarLayers(doc, dc, clip, 0, kAllBarLayers, nullptr, &bars);
  if (bridges) BridgeLayer(doc, dc, overview, 0, clip, nullptr, &bars);
  return true;
}

}  // namespace netpaint

void CPertDoc::DrawSingleCodeBridges(CDC* dc, int overview, const RECT& clip) {
  if (!detail_flag) return;
  BridgeLayer(*this, dc, overview, 1, clip);
}

// ---- dotted vertical virtual works ----

namespace {

// The pen of a layer of ordinary or critical items (the critical ones in the element kind
// given) and the colour of their arrowheads.
struct LayerInk {
  QPen pen;
  COLORREF color;
};

LayerInk InkOf(CPertDoc& doc, bool critical, int criticalKind) {
  const QPen pen = KindPen(doc, critical ? criticalKind : 1);
  return {pen, doc.color_set[critical ? CPertColorSet::kUnoverKeyJob : CPertColorSet::kUnoverJob]};
}

void VerticalVirtualLayer(CPertDoc& doc, CDC* dc, const RECT& clip, bool critical) {
  if (!dc || !doc.pert_prop) return;
  KeepObjects keep(*dc);
  const auto [pen, color] = InkOf(doc, critical, 3);
  const int r = netpaint::NodeSizeOf(doc).half_height;
  // The stroke stands at its nodes' x and its arrowhead reaches 10 to either side: nothing
  // further off the clip rectangle's columns is drawn. Up and down it runs between its nodes'
  // rows, and the arrowhead stands a node's half height off the end node's row.
  const std::int64_t x0 = doc.page.draw_origin.x;
  const Span rows = RowsNear(doc, clip, Sat(std::abs(std::int64_t{r}) + 12));
  thread_local std::vector<int> near;
  NetworkDrawIndex::For(doc).VerticalVirtualsIn(std::int64_t{clip.left} - 10 - x0,
                                                std::int64_t{clip.right} + 10 - x0, rows.first,
                                                rows.last, near);
  for (const int w : near) {
    const CPertJob* work = doc.tasks[static_cast<size_t>(w)];
    if (!work || (work->is_keywork != 0) != critical) continue;
    const CPertDot* start = NodeAt(doc, work->pert_predot);
    const CPertDot* end = NodeAt(doc, work->pert_postdot);
    if (!start || !end) continue;
    const int x = NodeX(doc, *start);
    if (std::int64_t{x} + 10 < clip.left || std::int64_t{x} - 10 > clip.right) continue;
    const int y1 = doc.RowLineY(start->row);
    const int y2 = doc.RowLineY(end->row);
    dc->SelectPen(pen);
    if (y1 < y2)
      doc.DrawArrowhead(dc, 2, color, clip, x, y2 - r);
    else if (y1 > y2)
      doc.DrawArrowhead(dc, 3, color, clip, x, y2 + r);
    if (!StrokeMeets(x, y1, x, y2, clip)) continue;
    dc->SelectPen(pen);
    // Dashes 2 units long every 6 units from the upper end; of a stroke over a tall plan only
    // those that may reach the clip rectangle (the pen's width around them) are drawn.
    const int high = std::max(y1, y2);
    const std::int64_t low = std::min(y1, y2);
    const std::int64_t reach = static_cast<std::int64_t>(std::ceil(pen.widthF())) + 2;
    const std::int64_t skip = std::max<std::int64_t>(0, (clip.top - reach - 2 - low) / 6);
    const std::int64_t stop = std::int64_t{clip.bottom} + reach;
    dc->VerticalDashes(x, low + 6 * skip, std::min(std::int64_t{high} - 3, stop), 2, 6);
  }
}

}  // namespace

void CPertDoc::DrawVerticalVirtuals(CDC* dc, const RECT& clip) {
  VerticalVirtualLayer(*this, dc, clip, false);
}

void CPertDoc::DrawCriticalVerticalVirtuals(CDC* dc, const RECT& clip) {
  VerticalVirtualLayer(*this, dc, clip, true);
}

// ---- form 5 entry strokes ----

namespace {

void NodeEntryLayer(CPertDoc& doc, CDC* dc, const RECT& clip, bool critical) {
  if (!dc || !doc.pert_prop) return;
  KeepObjects keep(*dc);
  const auto [pen, color] = InkOf(doc, critical, 2);
  ForNodesNear(doc, clip, [&](int, const CPertDot& node) {
    if ((node.critical == 1) != critical || node.incoming.empty() || node.outgoing.empty()) return;
    const int x = NodeX(doc, node);
    const int y = doc.RowLineY(node.row);
    if (StrokeMeets(x - 16, y, x, y, clip)) {
      dc->SelectPen(pen);
      Stroke(*dc, x - 16, y, x, y);
    }
    doc.DrawArrowhead(dc, 1, color, clip, x, y);
  });
}

}  // namespace

void CPertDoc::DrawNodeEntries(CDC* dc, const RECT& clip) {
  NodeEntryLayer(*this, dc, clip, false);
}

void CPertDoc::DrawCriticalNodeEntries(CDC* dc, const RECT& clip) {
  NodeEntryLayer(*this, dc, clip, true);
}

// ---- form 4 links ----

void netpaint::DrawSingleCodeLinks(CPertDoc& doc, CDC& dc, const RECT& clip) {
  if (!doc.pert_prop) return;
  KeepObjects keep(dc);
  const QPen plain = KindPen(doc, 1);
  const QPen critical = KindPen(doc, 2);
  const NetworkDrawIndex& index = NetworkDrawIndex::For(doc);
  auto startX = [&](const CPertWork& w) {
    const CPertDot* n = NodeAt(doc, w.pert_predot);
    return n ? std::int64_t{NodeX(doc, *n)} : std::int64_t{doc.page.draw_origin.x};
  };
  auto endX = [&](const CPertWork& w) {
    const CPertDot* n = NodeAt(doc, w.pert_postdot);
    return n ? std::int64_t{NodeX(doc, *n)} : std::int64_t{doc.page.draw_origin.x};
  };
  auto link = [&](const CPertJob& from, const CPertJob& to) {
    dc.SelectPen(from.is_keywork && to.is_keywork ? critical : plain);
    Stroke(dc, Sat(endX(from) - 90), doc.RowLineY(from.pert_row), Sat(startX(to) + 10),
           doc.RowLineY(to.pert_row));
  };
  // A work draws between its own line's start and a little past its end node, where its links
  // go up or down to the works that start there: a work whose span lies left or right of the
  // clip draws nothing in it, and the view's clip is a small part of a large plan's width.
  constexpr std::int64_t kReach = 16;  // beyond the ends, for the pens' width
  const auto outside = [&](const CPertWork& w) {
    const std::int64_t start = startX(w) + 10;
    const std::int64_t end = endX(w);
    return std::max(start, end + 10) + kReach < clip.left ||
           std::min(start, end - 90) - kReach > clip.right;
  };
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (!w) continue;
    if (outside(*w)) continue;
    const CPertDot* end = NodeAt(doc, w->pert_postdot);
    const bool isVirtual = KindOf(w->job_type) == WorkKind::kVirtual;
    const bool passThrough = endX(*w) == startX(*w);
    if (isVirtual && passThrough) continue;
    const int y = doc.RowLineY(w->pert_row);
    const bool ownLine =
        isVirtual || (endX(*w) - startX(*w) > 250 && end && !end->outgoing.empty());
    if (ownLine) {
      dc.SelectPen(w->is_keywork ? critical : plain);
      Stroke(dc, Sat(startX(*w) + 10), y, Sat(endX(*w) - 90), y);
    }
    for (const int u : index.WorksStartingAt(w->pert_postdot)) {
      const CPertJob* next = doc.tasks[static_cast<size_t>(u)];
      if (!next) continue;
      if (endX(*next) == startX(*next)) {
        for (const int v : index.WorksStartingAt(next->pert_postdot))
          if (const CPertJob* after = doc.tasks[static_cast<size_t>(v)]) link(*w, *after);
      } else {
        link(*w, *next);
      }
    }
  }
}

void CPertDoc::DrawSingleCodeLinks(CDC* dc) {
  if (dc) netpaint::DrawSingleCodeLinks(*this, *dc, kWholeDiagram);
}

// ---- end flag ----

void CPertDoc::DrawEndMarker(CDC* dc) {
  if (!dc || !pert_prop || !pert_prop->is_flag_show || Count(*this) < 2) return;
  const CPertDot* last = dots[static_cast<size_t>(Count(*this) - 1)];
  if (!last) return;
  KeepObjects keep(*dc);
  const int c = Sat(std::int64_t{NodeX(*this, *last)} + netpaint::NodeSizeOf(*this).half_width);
  const int y = RowLineY(last->row);
  dc->SelectPen(KindPen(*this, 1));
  dc->SelectBrush(QBrush(QColor(255, 0, 0)));
  Stroke(*dc, c, y, c + 10, y - 20);
  const POINT flag[4] = {{c + 10, y - 20}, {c + 25, y - 20}, {c + 20, y - 10}, {c + 5, y - 10}};
  dc->Polygon(flag, 4);
}
