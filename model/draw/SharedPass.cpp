// A network pass drawn as bands by several threads at once.
//
// The pass builds and updates a good deal on its way: the drawing index, the node marks, the
// places of the works, groups, display groups and regions, the ruler's state, the name-replaced
// flags. All of that is settled first on the preparing thread exactly as the whole pass would
// settle it, so that the bands only read the document; the flags the bands find changed are
// set at the end, and the annotations, drawn last, are drawn then. Each band is the pass for a
// strip of the clip rectangle: every layer already draws only what meets the clip rectangle and
// sets the same pixels there as the whole pass does, so the strips together are the whole
// picture. The works layer alone goes by the works' lines and not by their texts; a band takes
// every work whose line or texts may reach into it.
#include "model/draw/SharedPass.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "base/gdi/FontUtil.h"
#include "base/gdi/TextMeasurer.h"
#include "model/document/PertDoc.h"
#include "model/draw/NetworkDrawIndex.h"
#include "model/draw/NetworkPaint.h"
#include "model/draw/WorkPainting.h"
#include "model/elements/Annotation.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/PertScript.h"
#include "model/render/DiagramRenderer.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace sharedpass {

namespace {
std::atomic<long long> g_reached{0};
}  // namespace

std::vector<CPertJob*> WorksReaching(const SharedPass& pass, const RECT& clip) {
  std::vector<CPertJob*> out;
  for (const SharedPass::Work& w : pass.works)
    if (w.top < clip.bottom && w.bottom > clip.top) out.push_back(w.work);
  g_reached.fetch_add(static_cast<long long>(out.size()), std::memory_order_relaxed);
  return out;
}

long long WorksReachedByBands() { return g_reached.load(std::memory_order_relaxed); }

}  // namespace sharedpass

namespace {

// At most how many lines a text may take when wrapped in a box: one more than the places it
// may break at, counting every character that is not a Latin letter or digit as one.
int WrappedLinesBound(const QString& text) {
  int breaks = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool letter =
        (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
    if (!letter) ++breaks;
  }
  return breaks + 1;
}

// The heights of a line of a font: as the text measurer gives it (the height of a name's box
// and of a milestone's box: each of their lines takes that much), and as the painter sets its
// glyphs (a duration and a node's number are drawn unclipped from their line's top or around
// their centre), the larger of the two.
struct LineHeights {
  std::int64_t measured = 0;
  std::int64_t drawn = 0;
};

LineHeights LineHeightsOf(const LOGFONTW& font) {
  LineHeights h;
  h.measured = std::max(TextMeasure::Extent(font, QStringLiteral("Kg")).cy, 0);
  h.drawn = h.measured;
  if (QGuiApplication::instance()) {
    const QFontMetricsF metrics(QFontFromLogFont(font));
    h.drawn = std::max<std::int64_t>(
        h.drawn,
        static_cast<std::int64_t>(std::ceil(std::max(metrics.height(), metrics.lineSpacing()))));
  }
  return h;
}

// The widest pen a work's lines may be drawn with: the element pens of the work kinds and of
// the extension lines (a work in progress draws its done part in the width of its own kind).
int WidestWorkPen(const CPertProp& prop) {
  return std::max({1, prop.unoverjob_width, prop.unoverkeyjob_width, prop.virtualjob_width,
                   prop.hungjob_width, prop.milestone_width, prop.assistantjob_width,
                   prop.freetime_line_width});
}

// The rows a work's drawing may reach above and below its line, each part as high as it is
// drawn: its name above (its box as high as its lines in the measured height, the glyphs kept
// inside it; a wrapped name on as many lines as it may wrap to), its duration below (a line of
// the font from 5 units under the line), its node circles with their numbers centred in them,
// the arrowhead, a milestone's box, the frame of a changed plan over the work's place, and in
// the box forms the work's box (32 units above the line, 48 below); every line with the half
// width of its pen around it, and a few rows to spare for the glyphs' edges.
class ReachOf {
 public:
  // `texts`: whether the pass draws the works' texts (not in the overview's thumbnail, nor with
  // the details off); without them a work's name takes no rows above its line.
  ReachOf(const CPertDoc& doc, DiagramForm form, bool texts)
      : doc_(doc),
        wraps_(IsTimeScaled(form)),
        texts_(texts),
        widest_pen_(WidestWorkPen(*doc.pert_prop)) {
    const CPertProp& prop = *doc.pert_prop;
    const bool box = form == DiagramForm::kSingleCode || form == DiagramForm::kSecondSingleCode ||
                     form == DiagramForm::kMixedNetwork;
    const bool nodes = form != DiagramForm::kSingleCode && form != DiagramForm::kSecondSingleCode;
    if (box) {
      box_up_ = workpaint::kInfoBoxAbove;
      box_down_ = workpaint::kInfoBoxHeight - workpaint::kInfoBoxAbove;
    }
    if (nodes) {
      // The node's rectangle runs from h above the line to h + 1 below it, its number's line
      // centred in it; the arrowhead and the flat bars of the end modes stay within 10.
      const netpaint::NodeSize node = netpaint::NodeSizeOf(doc);
      const std::int64_t number = (LineHeightsOf(prop.num_logfont).drawn + 1) / 2 + 1;
      nodes_ = std::max<std::int64_t>(
          {std::int64_t{std::max(node.half_height, 0)} + 2, number, kArrowhead});
    }
  }

  SharedPass::Work operator()(CPertJob& work) {
    const CPertProp& prop = *doc_.pert_prop;
    const LOGFONTW font = work.TextFont();
    if (!known_ || !(font == font_)) {
      font_ = font;
      heights_ = LineHeightsOf(font);
      known_ = true;
    }
    const bool both = prop.language == 2 || prop.language == 3;
    const bool foreign = prop.language == 1;
    // The texts shown, as the pass draws them.
    const QString* shown[2] = {};
    size_t count = 0;
    for (const QString* text : {&work.name, &work.forign_name}) {
      if (!texts_) break;
      if ((text == &work.name && foreign) || (text == &work.forign_name && !foreign && !both))
        continue;
      shown[count++] = text;
    }
    std::int64_t lines = 0;
    for (size_t i = 0; i < count; ++i) lines += 1 + shown[i]->count(QLatin1Char('\n'));
    std::int64_t name = texts_ ? std::max<std::int64_t>(lines, 1) * heights_.measured : 0;
    // A wrapped box is as high as the painter lays its lines out, in whatever fonts they take.
    if (texts_ && wraps_ && work.ext_enable == 2) {
      std::int64_t wrapped = 0;
      for (size_t i = 0; i < count; ++i) wrapped += WrappedLinesBound(*shown[i]);
      name = std::max(name, wrapped * (2 * heights_.drawn + 8));
    }
    // A milestone's box: half a line and 4 units each side of the line.
    const std::int64_t milestone = heights_.measured / 2 + 5;
    std::int64_t pen = widest_pen_;
    if (work.use_mywidth) pen = std::max<std::int64_t>(pen, work.pen.lopnWidth.x);
    if (work.group_show && work.group_show->is_use_custom_line)
      pen = std::max<std::int64_t>(pen, work.group_show->pen.lopnWidth.x);
    const std::int64_t lineReach = pen / 2 + 2;

    const std::int64_t y = doc_.RowLineY(work.pert_row);
    const std::int64_t up =
        std::max({6 + name, milestone + lineReach, box_up_ + lineReach, nodes_, lineReach});
    const std::int64_t down = std::max(
        {5 + heights_.drawn, milestone + lineReach, box_down_ + lineReach, nodes_, lineReach});
    RECT band{};
    work.LineBand(band);
    const RECT& place = work.position;
    const std::int64_t top = std::min<std::int64_t>(
        {band.top, std::min(place.top, place.bottom) - std::int64_t{1}, y - up});
    const std::int64_t bottom = std::max<std::int64_t>(
        {band.bottom, std::max(place.top, place.bottom) + std::int64_t{2}, y + down + 1});
    return {&work, Sat(top - kSpare), Sat(bottom + kSpare), Sat(y)};
  }

 private:
  static constexpr std::int64_t kArrowhead = 11;
  // The rows to spare beyond every part's own reach.
  static constexpr std::int64_t kSpare = 4;

  const CPertDoc& doc_;
  bool wraps_;
  bool texts_;
  int widest_pen_;
  std::int64_t box_up_ = 0;
  std::int64_t box_down_ = 0;
  std::int64_t nodes_ = 0;
  bool known_ = false;
  LOGFONTW font_{};
  LineHeights heights_;
};

}  // namespace

std::shared_ptr<SharedPass> CPertDoc::PrepareSharedPass(CDC* dc, const DrawContext& ctx, int bands,
                                                        const SpreadJob& spread) {
  return SettleSharedPass(dc, ctx, bands, spread, false);
}

bool CPertDoc::SettlePassPlaces(CDC* dc, const DrawContext& ctx) {
  const std::shared_ptr<SharedPass> pass = SettleSharedPass(dc, ctx, 1, {}, true);
  if (!pass) return false;
  // The resource panel works its curves out as it draws them: it is drawn, into the context.
  if (!pass->notes_in_bands) DrawSharedNotes(dc, *pass);
  return true;
}

std::shared_ptr<SharedPass> CPertDoc::SettleSharedPass(CDC* dc, const DrawContext& ctx, int bands,
                                                       const SpreadJob& spread, bool settleOnly) {
  if (!dc || !pert_prop || bands < 1 || ctx.shared || tasks.size() <= 1) return nullptr;
  if (ctx.overview && settleOnly) return nullptr;
  const CPertProp& prop = *pert_prop;
  const DiagramForm form = FormOf(prop.pert_mode);
  // Only a network body is drawn in bands.
  const IDiagramRenderer* renderer = render::RendererFor(form);
  if (!renderer->DrawsNetwork(*this)) return nullptr;
  if (dots.empty()) return nullptr;

  const bool scriptBox = prop.ShowsScriptBox();
  const PageGeometry& g = page;
  const bool rulerMoved =
      g.table_rect.left > g.page_rect.left || g.ruler_frame_rect.top > g.title_rect.bottom;
  const bool annotated =
      IsTimeScaledMode() && std::any_of(annotations.begin(), annotations.end(),
                                        [](const CAnnotation* a) { return a != nullptr; });
  // Over a moved ruler the annotations lie between two layers of every band (a pass that only
  // settles draws no band, and the annotations settle nothing as they are drawn).
  if (annotated && scriptBox && rulerMoved && !settleOnly) return nullptr;

  auto pass = std::make_shared<SharedPass>();
  pass->ctx = ctx;
  pass->annotations_at_end = annotated;
  // The resource panel works its curves out as it draws them.
  pass->notes_in_bands = !(IsTimeScaled(form) && prop.is_show_src == 1 && !src_graphs.empty());
  if (scriptBox && pass->notes_in_bands && pert_script) pert_script->SettleForPaint();
  pass->changes.resize(static_cast<size_t>(bands));

  // The index and the node marks, as the pass builds them at its first use.
  NetworkDrawIndex& index = NetworkDrawIndex::For(*this);
  netpaint::SettleNodeMarks(*this);

  // The grid behind the works, then the ruler and its window markers over them: built from the
  // page, the calendar and the ruler alone, beside the works' places. A pass that only settles
  // draws none of them; it builds them only where it draws the resource panel, which reads the
  // ruler's scale as building sets it.
  const bool figures = scriptBox && time_ruler && (!settleOnly || !pass->notes_in_bands);
  const bool printing = dc->IsPrinting();
  const bool screen = !printing && !dc->IsMetafile();
  const auto buildFigures = [&] {
    const std::int64_t start = time_base().gczero_time;
    const POINT origin = page.draw_origin;
    // The overview's thumbnail shows neither the grid nor the ruler, only the window markers.
    if (!ctx.overview) {
      pass->grid = {true, time_ruler->BuildGridLines(start, origin, ctx.clip, screen, printing),
                    time_ruler->line_colour};
      pass->ruler = {true, time_ruler->BuildRuler(start, origin, ctx.clip, screen),
                     time_ruler->line_colour};
    }
    if (prop.show_sel)
      pass->frame = {true, time_ruler->BuildFrame(origin), time_ruler->line_colour};
  };

  // The works of the pass, placed as it places them: each work's place is its own, so the
  // list is placed in consecutive parts side by side (a work the index lists twice within one
  // part), and the parts joined in list order. Spread over the threads, one of them builds the
  // figures meanwhile.
  const std::vector<int> near = index.KeptWorksInRect(*this, ctx.clip);
  const bool spreading = spread && bands > 1 && near.size() >= static_cast<size_t>(bands);
  const int parts = !spreading ? 1 : figures ? bands - 1 : bands;
  const auto partStart = [&](int part) {
    size_t at = near.size() * static_cast<size_t>(part) / static_cast<size_t>(parts);
    while (at > 0 && at < near.size() && near[at] == near[at - 1]) ++at;
    return at;
  };
  std::vector<std::vector<SharedPass::Work>> placed(static_cast<size_t>(parts));
  std::vector<CPertJob*> named;  // settling only, on one part
  const auto place = [&](int part) {
    const size_t from = partStart(part);
    const size_t to = partStart(part + 1);
    ReachOf reach(*this, form, detail_flag != 0 && !ctx.overview);
    std::vector<SharedPass::Work>& out = placed[static_cast<size_t>(part)];
    for (size_t k = from; k < to; ++k) {
      netpaint::FetchWorksAhead(*this, near, k, to);
      CPertJob* work = tasks[static_cast<size_t>(near[k])];
      if (!work) continue;
      work->CalcRect();
      if (settleOnly) {
        // Placed; what the bands would share is not asked for. Whether a name is shown as the
        // work's id in its place is noted as the work's texts are drawn: the works meeting the
        // clip that may show one, or showed one, are drawn below.
        if ((work->ext_enable == 1 || work->name_replaced) && work->is_visible &&
            work->HitsRect(ctx.clip, false))
          named.push_back(work);
        continue;
      }
      if (work->is_visible && work->HitsRect(ctx.clip, false)) out.push_back(reach(*work));
    }
  };
  // The nodes whose bars the bands draw, and with several bands the bars themselves, found
  // for the whole pass beside the works, in as many parts.
  const bool nodeLayer = IsTimeScaled(form) || form == DiagramForm::kLogicNetwork ||
                         form == DiagramForm::kMixedNetwork;
  if (nodeLayer && prop.graph_draw && !settleOnly) {
    pass->bar_nodes = netpaint::NodePositionsNear(*this, ctx.clip);
    if (bands > 1)
      pass->bar_items =
          netpaint::PreparePassBars(*this, *dc, ctx.clip, pass->bar_nodes, parts, detail_flag != 0);
  }
  const auto collectBars = [&](int part) {
    if (pass->bar_items) netpaint::CollectPassBars(*this, *pass->bar_items, part);
  };
  if (spreading) {
    // The figures, the longest job, first: the calling thread takes up the first job at once,
    // while the other threads are still waking.
    spread(figures ? parts + 1 : parts, [&](int job) {
      if (figures && job == 0) {
        buildFigures();
      } else {
        const int part = figures ? job - 1 : job;
        place(part);
        collectBars(part);
      }
    });
  } else {
    place(0);
    collectBars(0);
    if (figures) buildFigures();
  }
  for (const std::vector<SharedPass::Work>& part : placed)
    pass->works.insert(pass->works.end(), part.begin(), part.end());
  if (IsTimeScaled(form) && !settleOnly)
    pass->node_lines = netpaint::NodeLinesNear(*this, ctx.clip, &pass->bar_nodes);
  // The groups: placed over their members, tested against the clip, then placed over their
  // nodes as their drawing places them.
  for (CPertGroup* group : groups) {
    if (!group) continue;
    group->CalcRect();
    if (!group->HitTest(ctx.clip)) continue;
    pass->groups.push_back(group);
    group->PlaceOverNodes();
  }
  for (CPertGroupShow* show : group_shows)
    if (show) show->CalcRect();
  if (scriptBox)
    for (size_t i = 1; i < task_types.size(); ++i)
      if (CPertJobType* region = task_types[i]) region->CalcRect();
  if (settleOnly) {
    // The names that are or were shown as ids, drawn into the context as the pass draws them
    // (the works in the layer that draws their texts), so that their marks are noted.
    const bool early =
        IsTimeScaled(form) && prop.is_gctime == 0 && vcationin_valid == 0 && scriptBox;
    for (CPertJob* work : named) work->Draw(dc, ctx.clip, 0, early ? 1 : 2);
    for (CPertGroup* group : pass->groups)
      if (group->ext_enable == 1 || group->name_replaced) group->DrawElement(dc, ctx.clip, 0);
  }

  return pass;
}

std::vector<int> CPertDoc::SharedPassLoad(const SharedPass& pass) const {
  std::vector<int> rows;
  rows.reserve(2 * pass.works.size() + pass.node_lines.size());
  // A work counts twice, a node once (SharedPass::node_lines).
  for (const SharedPass::Work& w : pass.works) rows.insert(rows.end(), 2, w.line);
  rows.insert(rows.end(), pass.node_lines.begin(), pass.node_lines.end());
  // The ruler's texts, a few digits each, where the ruler stands: about a quarter of a node.
  if (pass.ruler.drawn) {
    int texts = 0;
    for (const RulerItem& item : pass.ruler.items)
      if (item.kind == RulerItemKind::kText && ++texts % 4 == 0)
        rows.push_back(static_cast<int>((std::int64_t{item.rect.top} + item.rect.bottom) / 2));
  }
  return rows;
}

bool CPertDoc::SharedNotesInBands(const SharedPass& pass) const { return pass.notes_in_bands; }

void CPertDoc::DrawSharedBand(CDC* dc, const RECT& clip, SharedPass& pass, int band, int layers) {
  if (band < 0 || static_cast<size_t>(band) >= pass.changes.size()) return;
  DrawContext ctx = pass.ctx;
  ctx.clip = RECT{std::max(clip.left, ctx.clip.left), std::max(clip.top, ctx.clip.top),
                  std::min(clip.right, ctx.clip.right), std::min(clip.bottom, ctx.clip.bottom)};
  if (ctx.clip.right <= ctx.clip.left || ctx.clip.bottom <= ctx.clip.top) return;
  ctx.shared = &pass;
  ctx.shared_layers = layers;
  workpaint::BandChanges& changes = pass.changes[static_cast<size_t>(band)];
  changes.clip = ctx.clip;
  workpaint::DrawAsBand(changes, [&] { DrawNetwork(dc, ctx); });
}

long long CPertDoc::SharedBandWorks() { return sharedpass::WorksReachedByBands(); }

void CPertDoc::FinishSharedPass(CDC* dc, SharedPass& pass) {
  for (const workpaint::BandChanges& changes : pass.changes)
    for (const auto& [work, replaced] : changes.name_replaced)
      workpaint::NoteNameReplaced(*work, replaced);
  if (!dc) return;
  if (pass.annotations_at_end)
    for (CAnnotation* annotation : annotations)
      if (annotation) annotation->Draw(dc);
  // The overview's thumbnail shows no drag under way.
  if (!pass.ctx.overview) DrawInteractionTips(dc, pass.ctx);
}
