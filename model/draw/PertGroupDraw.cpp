// How a group draws itself in the network pass: the node circles and flat bars of its members,
// and one name (and, by setting, one time) over the whole of it. Its members draw their own
// lines; a member shows no name of its own.
#include <cstdint>
#include <utility>

#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "model/document/PertDoc.h"
#include "model/draw/WorkPainting.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/network/NetworkLists.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace {

const CPertDot* NodeAt(const CPertDoc& doc, int number) {
  return network::IsNodeNumber(doc, number) && number > 0 ? doc.dots[static_cast<size_t>(number)]
                                                          : nullptr;
}

}  // namespace

bool CPertGroup::DrawElement(CDC* dc, const RECT& clip, int plain) {
  if (!dc || !doc || !doc->pert_prop) return true;
  CPertDoc& d = *DocumentOf(doc);
  const CPertProp& prop = *d.pert_prop;
  const DiagramForm form = FormOf(prop.pert_mode);
  const bool singleCode =
      form == DiagramForm::kSingleCode || form == DiagramForm::kSecondSingleCode;

  // The members' nodes: a circle opening the group, flat bars between the members and a circle
  // closing it (the single-code forms draw no circles).
  if (!prop.graph_draw && !plain)
    for (const CPertWork* member : members) {
      if (!member) continue;
      int mode = 2;
      if (member == last_member)
        mode = singleCode ? 5 : 3;
      else if (member == first_member)
        mode = singleCode ? 4 : 1;
      d.DrawWorkEndNodes(dc, *member, mode, clip);
    }

  if (!first_member || !last_member) return true;
  // A band of a shared pass finds the group placed already (SharedPass.cpp).
  if (!workpaint::CurrentBand()) PlaceOverNodes();
  const std::int64_t x0 = d.page.draw_origin.x;

  if (form == DiagramForm::kMixedNetwork || singleCode || plain || !d.detail_flag) return true;
  // The name over the whole group, in the first member's display group's fonts and colours;
  // the time only while the settings show the group's time (the members show theirs
  // otherwise).
  const int y = d.RowLineY(pert_row);
  const RECT band{Sat(x0 + rec_start_time), Sat(std::int64_t{y} - prop.row_pitch / 2),
                  position.right, y};
  const TextLook look{hide_name != 0, !prop.show_group_time || hide_time != 0,
                      first_member->group_show};
  const int oldMode = dc->SetBkMode(win::TRANSPARENT);
  DrawTexts(dc, band, look);
  dc->SetBkMode(oldMode);
  return true;
}

void CPertGroup::PlaceOverNodes() {
  if (!doc || !first_member || !last_member) return;
  const CPertDot* start = NodeAt(*DocumentOf(doc), first_member->pert_predot);
  const CPertDot* end = NodeAt(*DocumentOf(doc), last_member->pert_postdot);
  const std::int64_t x0 = doc->page.draw_origin.x;
  if (start) position.left = Sat(x0 + start->x);
  if (end) position.right = Sat(x0 + end->x);
}
