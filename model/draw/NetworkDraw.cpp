// The network pass: paints every network diagram form (all but the bar network) into a context
// for one rectangle of the diagram, layer by layer in a fixed order, so that node bars lie under
// the works, nodes over them, front lines over the nodes, and the frozen ruler and region column
// over everything that scrolls beneath them.
//
// The works of the pass are the ones the drawing index finds near the clip rectangle; every one
// of them still tests its own band against the rectangle before it draws.
#include <QFont>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/gdi/DC.h"
#include "base/gdi/FontUtil.h"
#include "model/document/PertDoc.h"
#include "model/draw/NetworkDrawIndex.h"
#include "model/draw/NetworkPaint.h"
#include "model/draw/SharedPass.h"
#include "model/draw/WorkPainting.h"
#include "model/elements/Annotation.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/PertScript.h"
#include "model/elements/PertTitle.h"
#include "model/layout/DrawContext.h"
#include "model/settings/Kinds.h"
#include "model/settings/PenTable.h"
#include "model/settings/PertProp.h"
#include "model/settings/TimeRuler.h"

namespace {

// The works found near the clip rectangle that are shown and meet it, in list order; a work whose
// shown flag is clear gets an empty rectangle.
std::vector<CPertJob*> WorksMeeting(CPertDoc& doc, const RECT& clip, const std::vector<int>& near) {
  std::vector<CPertJob*> meeting;
  meeting.reserve(near.size());
  for (size_t k = 0; k < near.size(); ++k) {
    netpaint::FetchWorksAhead(doc, near, k, near.size());
    CPertJob* work = doc.tasks[static_cast<size_t>(near[k])];
    if (!work) continue;
    work->CalcRect();
    if (work->is_visible && work->HitsRect(clip, false)) meeting.push_back(work);
  }
  return meeting;
}

// Draws the works with one pass number. Drawing a work leaves every work's place as it was, so
// the works found for one layer are those of the next.
void DrawWorksLayer(CDC* dc, const RECT& clip, int overview, int pass,
                    const std::vector<CPertJob*>& works) {
  for (CPertJob* work : works) work->Draw(dc, clip, overview, pass);
}

// The time grid behind the works; in a band of a shared pass the one built for the whole pass.
void TimeGrid(CPertDoc& doc, CDC* dc, const RECT& clip, int overview, const SharedPass* shared) {
  if (shared) {
    if (shared->grid.drawn)
      doc.time_ruler->PaintBuilt(dc, shared->grid.items, shared->grid.line_colour, false, clip);
  } else if (!overview && doc.time_ruler) {
    doc.time_ruler->DrawGridLines(dc, doc.time_base().gczero_time, doc.page.draw_origin, clip);
  }
}

// The resource panel, the notes box, the title band and the page frame over the grid.
void PageNotes(CPertDoc& doc, CDC* dc, int overview, const RECT* within = nullptr) {
  const CPertProp& prop = *doc.pert_prop;
  const POINT origin = doc.page.draw_origin;
  if (IsTimeScaled(FormOf(prop.pert_mode)) && prop.is_show_src == 1) {
    doc.DrawResourcePanel(dc, origin.x, origin.y);
    doc.DrawResourceBandLabels(dc, origin.x, origin.y);
  }
  if (doc.pert_script) doc.pert_script->Draw(dc, overview, within);
  if (doc.pert_title) doc.pert_title->Draw(dc, within);
}

// The time ruler and the region-description column: before the annotations while both stand at
// their home place (`moved` false), after them over a background fill once a scroll moved the
// frozen bands (`moved` true), so that they cover what scrolls beneath them.
void FrozenBands(CPertDoc& doc, CDC* dc, const RECT& clip, int overview, bool moved,
                 const SharedPass* shared) {
  const CPertProp& prop = *doc.pert_prop;
  const PageGeometry& g = doc.page;
  const bool away =
      g.table_rect.left > g.page_rect.left || g.ruler_frame_rect.top > g.title_rect.bottom;
  if (away != moved) return;
  const QBrush background(QColorFromRef(doc.color_set[CPertColorSet::kBackground]));
  const QBrush oldBrush = dc->SelectBrush(background);
  const QPen oldPen = dc->SelectPen(NullPen());
  const std::int64_t start = doc.time_base().gczero_time;
  const POINT origin = doc.page.draw_origin;
  if (!overview && doc.time_ruler) {
    if (moved) {
      const RECT band{g.ruler_frame_rect.left, g.ruler_frame_rect.top, g.ruler_frame_rect.right,
                      Sat(std::int64_t{g.ruler_frame_rect.top} + prop.time_height)};
      dc->FillRect(band, background);
    }
    if (!shared)
      doc.time_ruler->Draw(dc, start, origin, clip);
    else if (shared->ruler.drawn)
      doc.time_ruler->PaintBuilt(dc, shared->ruler.items, shared->ruler.line_colour, false, clip);
  }
  if (prop.show_sel && doc.time_ruler) {
    if (!shared)
      doc.time_ruler->DrawFrame(dc, origin);
    else if (shared->frame.drawn)
      doc.time_ruler->PaintBuilt(dc, shared->frame.items, shared->frame.line_colour, true, clip);
  }
  if (moved) dc->FillRect(g.table_rect, background);
  doc.DrawDiagramBorder(dc, 0);
  dc->SelectPen(oldPen);
  dc->SelectBrush(oldBrush);
}

}  // namespace

namespace netpaint {

void FetchWorksAhead(const CPertDoc& doc, const std::vector<int>& near, size_t k, size_t end) {
  constexpr size_t kAhead = 8;
  const auto workAt = [&](size_t at) { return doc.tasks[static_cast<size_t>(near[at])]; };
  const auto fetchNode = [&](int number) {
    if (number > 0 && static_cast<size_t>(number) < doc.dots.size())
      __builtin_prefetch(doc.dots[static_cast<size_t>(number)]);
  };
  if (k + 2 * kAhead < end) __builtin_prefetch(workAt(k + 2 * kAhead));
  if (k + kAhead < end)
    if (const CPertJob* ahead = workAt(k + kAhead)) {
      fetchNode(ahead->pert_predot);
      fetchNode(ahead->pert_postdot);
    }
}

}  // namespace netpaint

void CPertDoc::DrawNetwork(CDC* dc, const DrawContext& ctx) {
  if (!dc || !pert_prop) return;
  const RECT& clip = ctx.clip;
  const int overview = ctx.overview ? 1 : 0;
  const int n = static_cast<int>(tasks.size()) - 1;
  if (n < 0 || dots.empty()) return;
  CPertProp& prop = *pert_prop;
  const DiagramForm form = FormOf(prop.pert_mode);
  const bool timeScaled = IsTimeScaled(form);
  const bool scriptBox = prop.ShowsScriptBox();
  const QBrush oldBrush = dc->SelectBrush(HollowBrush());

  // A band of a shared pass takes the works placed for the whole pass that reach into it.
  const SharedPass* shared = ctx.shared;
  std::vector<CPertJob*> works;
  if (shared) {
    works = sharedpass::WorksReaching(*shared, clip);
  } else {
    std::vector<int> near;
    NetworkDrawIndex::For(*this).WorksInRect(*this, clip, near);
    works = WorksMeeting(*this, clip, near);
  }

  // A band of a shared pass draws the layers it is asked for: all of them in its strip, or what
  // lies beneath the page's notes and title, then, once those are drawn over the whole page,
  // what lies over them.
  const bool beneath = !shared || (ctx.shared_layers & DrawContext::kBeneathNotes);
  const bool notes = !shared || (ctx.shared_layers & DrawContext::kPageNotes);
  const bool over = !shared || (ctx.shared_layers & DrawContext::kOverNotes);
  const bool early =
      timeScaled && prop.is_gctime == 0 && vcationin_valid == 0 && scriptBox && overview == 0;
  const int pass = early ? 1 : 2;
  if (beneath) {
    if (form == DiagramForm::kSingleCode) netpaint::DrawSingleCodeLinks(*this, *dc, clip);
    if (form == DiagramForm::kSecondSingleCode) {
      DrawNodeBars(dc, clip, 1);
      DrawNodeEntries(dc, clip);
      DrawCriticalNodeEntries(dc, clip);
      DrawSingleCodeBridges(dc, overview, clip);
    }
    // The works on the working calendar lie beneath the time grid and the page frame; the pass
    // draws them first when the grid is drawn over them.
    if (early) DrawWorksLayer(dc, clip, overview, 0, works);
    if (scriptBox) TimeGrid(*this, dc, clip, overview, shared);
  }
  // A band leaves out the notes' and title's texts that set no pixel in its part of the page.
  if (scriptBox && notes) PageNotes(*this, dc, overview, shared ? &clip : nullptr);
  if (!over) {
    dc->SelectBrush(oldBrush);
    return;
  }

  if (prop.graph_draw && timeScaled) {
    DrawVerticalVirtuals(dc, clip);
    DrawCriticalVerticalVirtuals(dc, clip);
  }
  const bool nodeLayer =
      timeScaled || form == DiagramForm::kLogicNetwork || form == DiagramForm::kMixedNetwork;
  if (nodeLayer) {
    if (!prop.graph_draw) {
      DrawNodeLines(dc, clip);
      DrawCriticalNodeLines(dc, clip);
    } else {
      // A band of a shared pass takes its bars from those found for the whole pass; elsewhere
      // the nodes near the clip rectangle are found once for the bars and their hop arcs.
      const bool bridges = detail_flag != 0;
      if (!shared || !shared->bar_items ||
          !netpaint::DrawPassBarsNear(*this, dc, clip, *shared->bar_items, bridges, overview)) {
        const netpaint::NodesNear near =
            netpaint::NodePositionsNear(*this, clip, shared ? &shared->bar_nodes : nullptr);
        netpaint::DrawNodeBarsNear(*this, dc, clip, near, bridges, overview);
      }
    }
  }

  DrawWorksLayer(dc, clip, overview, pass, works);

  if (shared) {
    for (CPertGroup* group : shared->groups) group->DrawElement(dc, clip, overview);
  } else {
    for (size_t g = 0; g < groups.size(); ++g) {
      CPertGroup* group = groups[g];
      if (!group) continue;
      group->CalcRect();
      if (!group->HitTest(clip)) continue;
      group->DrawElement(dc, clip, overview);
    }
  }

  for (CPertGroupShow* show : group_shows) {
    if (!show) continue;
    if (!shared) show->CalcRect();
    show->Draw(dc);
  }

  if (nodeLayer && overview == 0) {
    if (prop.graph_draw) DrawNodes(dc, clip);
    if (prop.is_flag_show) DrawEndMarker(dc);
  }

  if (timeScaled) DrawFrontLines(dc);

  if (scriptBox) FrozenBands(*this, dc, clip, overview, false, shared);
  dc->SelectBrush(oldBrush);
  // The annotations, between the two places of the frozen bands (at the end of a shared pass).
  if (IsTimeScaledMode() && !shared)
    for (CAnnotation* annotation : annotations)
      if (annotation) annotation->Draw(dc);
  if (scriptBox) FrozenBands(*this, dc, clip, overview, true, shared);
}

void CPertDoc::DrawSharedNotes(CDC* dc, const SharedPass& pass) {
  if (!dc || !pert_prop || !pert_prop->ShowsScriptBox()) return;
  // As the whole pass draws them: after its first layers, with the hollow brush it draws with.
  const QBrush oldBrush = dc->SelectBrush(HollowBrush());
  PageNotes(*this, dc, pass.ctx.overview ? 1 : 0);
  dc->SelectBrush(oldBrush);
}

// The page without the network, for a plan that shows its resource curves only.
void CPertDoc::DrawResourceCurvesOnly(CDC* dc, const DrawContext& ctx) {
  if (!dc || !pert_prop || src_graphs.empty()) return;
  const POINT origin = page.draw_origin;
  if (time_ruler) time_ruler->Draw(dc, time_base().gczero_time, origin, ctx.clip);
  DrawDiagramBorder(dc, 1);
  if (pert_script) pert_script->Draw(dc, 0);
  if (pert_title) pert_title->Draw(dc);
  DrawResourcePanel(dc, origin.x, origin.y);
  DrawResourceBandLabels(dc, origin.x, origin.y);
}

void CPertDoc::FitRowHeightToFont(CDC* dc, const DrawContext&) {
  if (!dc || !pert_prop || tasks.empty()) return;
  CPertProp& prop = *pert_prop;
  const QFont font = QFontFromLogFont(prop.work_logfont);
  const QFont old = dc->SelectFont(font);
  const int h = dc->GetTextExtent(tasks[0] ? tasks[0]->name : QString()).cy;
  dc->SelectFont(old);
  const DiagramForm form = FormOf(prop.pert_mode);
  // The arrow networks (the time-scaled forms and the logic network) keep the first row height.
  if (IsTimeScaled(form) || form == DiagramForm::kLogicNetwork) {
    if (!dc->IsPrinting() && prop.is_layer_auto && detail_flag)
      prop.layer_height1 = std::max(prop.layer_height1, 2 * h);
    if (prop.layer_height1 > 0) prop.row_pitch = prop.layer_height1;
  }
}

void CPertDoc::DrawDiagramBorder(CDC* dc, int skip) {
  if (!dc || !pert_prop) return;
  const int oldMode = dc->SetBkMode(win::TRANSPARENT);
  const QPen oldPen = dc->SelectPen(workpaint::KindPen(*this, 14));
  const RECT& column = page.table_rect;
  dc->MoveTo(column.right, column.top);
  dc->LineTo(column.right, column.bottom);
  if (!skip)
    for (size_t i = 1; i < task_types.size(); ++i) {
      CPertJobType* region = task_types[i];
      if (!region) continue;
      if (!workpaint::CurrentBand()) region->CalcRect();
      region->DrawElement(dc, column, 0);
    }
  dc->SelectPen(oldPen);
  dc->SetBkMode(oldMode);
}
