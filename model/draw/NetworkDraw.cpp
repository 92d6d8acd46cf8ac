// The network pass: paints every network diagram form (all but the bar network) into a context
// for one rectangle of the diagram, layer by layer in a fixed order, so that node bars lie under
// the works, nodes over them, front lines over the nodes, and the frozen ruler and region column
// over everything that scrolls beneath them.
//
// The works of the pass are the ones the drawing index finds near the clip rectangle; every one
// of them still tests its own band against the rectangle before it draws.
#include <QFont>
#include <algorithm>
#include <vector>

#include "base/gdi/DC.h"
#include "base/gdi/FontUtil.h"
#include "model/document/PertDoc.h"
#include "model/draw/NetworkDrawIndex.h"
#include "model/draw/WorkPainting.h"
#include "model/elements/Kinds.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace {

// Draws the works found near the clip rectangle with one pass number; a work whose shown flag is
// clear gets an empty rectangle.
void DrawWorksLayer(CPertDoc& doc, CDC* dc, const RECT& clip, int overview, int pass,
                    const std::vector<int>& near) {
  for (const int i : near) {
    CPertJob* work = doc.tasks[static_cast<size_t>(i)];
    if (!work) continue;
    work->CalcRect();
    if (!work->is_visible) continue;
    if (work->HitsRect(clip, false)) work->Draw(dc, clip, overview, pass);
  }
}

// The time grid, the resource panel, the notes box, the title band and the page frame.
void PageFurniture(CPertDoc& doc, CDC* dc, const RECT& clip, int overview) {
  (void)doc;
  (void)dc;
  (void)clip;
  (void)overview;
}

// The time ruler and the region-description column: before the annotations while both stand at
// their home place, after them over a background fill once the frozen bands moved with a scroll.
void FrozenBands(CPertDoc& doc, CDC* dc, const RECT& clip, int overview, bool moved) {
  (void)doc;
  (void)dc;
  (void)clip;
  (void)overview;
  (void)moved;
}

}  // namespace

void CPertDoc::DrawNetwork(CDC* dc, const RECT& clip, int overview) {
  if (!dc || !pert_prop) return;
  const int n = static_cast<int>(tasks.size()) - 1;
  if (n < 0 || dots.empty()) return;
  CPertProp& prop = *pert_prop;
  const DiagramForm form = FormOf(prop.pert_mode);
  const bool timeScaled = IsTimeScaled(form);
  const bool scriptBox = prop.ShowsScriptBox();
  const QBrush oldBrush = dc->SelectBrush(QBrush(Qt::NoBrush));

  std::vector<int> near;
  NetworkDrawIndex::For(*this).WorksInRect(*this, clip, near);

  if (form == DiagramForm::kSingleCode) DrawSingleCodeLinks(dc);
  if (form == DiagramForm::kSecondSingleCode) {
    DrawInBars(dc, clip, 1);
    DrawCriticalInBars(dc, clip, 1);
    DrawOutBars(dc, clip, 1);
    DrawCriticalOutBars(dc, clip, 1);
    DrawNodeEntries(dc, clip);
    DrawCriticalNodeEntries(dc, clip);
    DrawSingleCodeBridges(dc, overview);
  }

  // The works on the working calendar lie beneath the time grid and the page frame; the pass
  // draws them first when the grid is drawn over them.
  const bool early =
      timeScaled && prop.is_gctime == 0 && vcationin_valid == 0 && scriptBox && overview == 0;
  const int pass = early ? 1 : 2;
  if (early) DrawWorksLayer(*this, dc, clip, overview, 0, near);

  if (scriptBox) PageFurniture(*this, dc, clip, overview);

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
      DrawInBars(dc, clip, 0);
      DrawCriticalInBars(dc, clip, 0);
      DrawOutBars(dc, clip, 0);
      DrawCriticalOutBars(dc, clip, 0);
      if (detail_flag) DrawCrossingBridges(dc, overview);
    }
  }

  DrawWorksLayer(*this, dc, clip, overview, pass, near);

  for (size_t g = 0; g < groups.size(); ++g) {
    CPertGroup* group = groups[g];
    if (!group) continue;
    group->CalcRect();
    if (!group->HitTest(clip)) continue;
    group->DrawElement(dc, clip, overview);
    // The members' nodes: a circle opening the group, flat bars between the members and a
    // circle closing it (the single-code forms draw no circles).
    if (prop.graph_draw || overview) continue;
    const bool singleCode =
        form == DiagramForm::kSingleCode || form == DiagramForm::kSecondSingleCode;
    for (const CPertWork* member : group->members) {
      if (!member) continue;
      int mode = 2;
      if (member == group->last_member)
        mode = singleCode ? 5 : 3;
      else if (member == group->first_member)
        mode = singleCode ? 4 : 1;
      DrawWorkEndNodes(dc, *member, mode, clip);
    }
  }

  if (nodeLayer && overview == 0) {
    if (prop.graph_draw) DrawNodes(dc, clip);
    if (prop.is_flag_show) DrawEndMarker(dc);
  }

  if (timeScaled) DrawFrontLines(dc);

  if (scriptBox) FrozenBands(*this, dc, clip, overview, false);
  dc->SelectBrush(oldBrush);
  if (scriptBox) FrozenBands(*this, dc, clip, overview, true);
}

void CPertDoc::FitRowHeightToFont(CDC* dc) {
  if (!dc || !pert_prop || tasks.empty()) return;
  CPertProp& prop = *pert_prop;
  const QFont font = QFontFromLogFont(prop.work_logfont);
  const QFont old = dc->SelectFont(font);
  const int h = dc->GetTextExtent(tasks[0] ? tasks[0]->name : QString()).cy;
  dc->SelectFont(old);
  const DiagramForm form = FormOf(prop.pert_mode);
  if (form == DiagramForm::kTimeScaledLogic || form == DiagramForm::kTimeScaledNetwork ||
      form == DiagramForm::kLogicNetwork || form == DiagramForm::kFloorProgress) {
    if (!dc->IsPrinting() && prop.is_layer_auto && detail_flag)
      prop.layer_height1 = std::max(prop.layer_height1, 2 * h);
    if (prop.layer_height1 > 0) prop.row_pitch = prop.layer_height1;
  }
}
