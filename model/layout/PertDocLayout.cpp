// The diagram relayout: after the schedule is computed it normalises the rows, fills the day
// table X of the time axis, gives every node and work its x, spaces crowded nodes apart, sizes
// the left and right margins, assigns the node rows and lets every element compute its
// rectangle. It keeps no state of its own: each call rewrites X and every position.
//
// The node spacing of form 0 lives in NodeSpacing.cpp.
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "base/DateUtil.h"
#include "base/IntMath.h"
#include "base/gdi/TextMeasurer.h"
#include "model/document/DocView.h"
#include "model/document/PertDoc.h"
#include "model/elements/Kinds.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/layout/LayoutUtil.h"
#include "model/layout/NodeSpacing.h"
#include "model/network/NetworkLists.h"
#include "model/settings/PertProp.h"

using network::HasListedNodes;
using network::NodeCount;

namespace {

constexpr int kLastDay = kDayTableSize - 1;

int BoundDay(std::int64_t day) {
  return static_cast<int>(std::clamp<std::int64_t>(day, 0, kLastDay));
}

CPertDot* Node(const CPertDoc& doc, int number) { return doc.dots[static_cast<size_t>(number)]; }

// The font a work's texts use: its own, its display group's, or the document's work font.
LOGFONTW WorkFont(const CPertDoc& doc, const CPertWork& work) {
  if (work.use_mayfont) return work.font;
  if (work.group_show && work.group_show->is_use_custom_font) return work.group_show->font;
  return doc.pert_prop->work_logfont;
}

// Node radius of the settings' node style.
int NodeRadius(const CPertProp& prop) { return prop.dot_style == 1 ? prop.crl_x : prop.cr_x; }

// What the layout steps need to know of the works, gathered in one pass over them (the works
// are large objects; every pass over ten thousand of them costs): the incoming and outgoing
// work counts per node, the milestones, and the works whose name may need room on its arrow.
struct LayoutFacts {
  std::vector<int> in;
  std::vector<int> out;
  std::vector<int> milestones;  // work indexes, in list order
  std::vector<int>
      named;  // works that are not ext_enable, hide_name, grouped, virtual or milestones
  LayoutFacts() = default;
  explicit LayoutFacts(const CPertDoc& doc) {
    Reset(doc);
    for (size_t i = 1; i < doc.tasks.size(); ++i) Add(doc, doc.tasks[i], static_cast<int>(i));
  }
  void Reset(const CPertDoc& doc) {
    in.assign(doc.dots.size(), 0);
    out.assign(doc.dots.size(), 0);
    milestones.clear();
    named.clear();
  }
  void Add(const CPertDoc& doc, const CPertJob* work, int index) {
    if (!HasListedNodes(doc, work)) return;
    ++out[static_cast<size_t>(work->pert_predot)];
    ++in[static_cast<size_t>(work->pert_postdot)];
    if (KindOf(work->job_type) == WorkKind::kMilestone)
      milestones.push_back(index);
    else if (!work->ext_enable && !work->hide_name && !work->group &&
             KindOf(work->job_type) != WorkKind::kVirtual)
      named.push_back(index);
  }
  // A milestone that opens the network: its start node has one outgoing work and no incoming.
  bool OpensNetwork(const CPertWork& work) const {
    return out[static_cast<size_t>(work.pert_predot)] == 1 &&
           in[static_cast<size_t>(work.pert_predot)] == 0;
  }
};

// The label of a milestone: its caption, "/" and the date text (either alone when the other is
// empty). The date is the requested start of a milestone that opens the network, else its
// requested finish shown as a finish.
QString MilestoneLabel(const CPertDoc& doc, const CPertWork& work, bool opensNetwork,
                       bool foreign) {
  const QString caption = foreign ? work.forign_name : work.name;
  const QString date = opensNetwork ? MinutesToDateText(work.ask_start_time, doc.gczero_time, false)
                                    : MinutesToDateText(work.ask_stop_time, doc.gczero_time, true);
  if (caption.isEmpty()) return date;
  if (date.isEmpty()) return caption;
  return caption + QStringLiteral("/") + date;
}

// The x span of a milestone's box between its nodes: a milestone that opens the network ends
// at its end node and reaches the label's width + 12 to the left; any other starts at its start
// node and is that wide.
void PlaceMilestone(const CPertDoc& doc, const CPertWork& work, const LayoutFacts& facts, int& left,
                    int& right) {
  const bool opens = facts.OpensNetwork(work);
  const int language = doc.pert_prop->language;
  const QString label = MilestoneLabel(doc, work, opens, language == 1 || language == 3);
  const int width = TextMeasure::Extent(WorkFont(doc, work), label).cx;
  if (opens) {
    right = Node(doc, work.pert_postdot)->x;
    left = Sat(static_cast<std::int64_t>(right) - width - 12);
  } else {
    left = Node(doc, work.pert_predot)->x;
    right = Sat(static_cast<std::int64_t>(left) + width + 12);
  }
}

// Milestones take their box's ends for both nodes and for their own x of start and finish.
void PlaceMilestones(CPertDoc& doc, const LayoutFacts& facts) {
  for (int index : facts.milestones) {
    CPertJob* work = doc.tasks[static_cast<size_t>(index)];
    int left = 0;
    int right = 0;
    PlaceMilestone(doc, *work, facts, left, right);
    Node(doc, work->pert_predot)->x = left;
    Node(doc, work->pert_postdot)->x = right;
    work->rec_start_time = left;
    work->rec_stop_time = right;
  }
}

// Widths of a work's texts: the one shown by the settings' language (the foreign name for 1,
// the larger of both for a language other than 0 and 1, else the name), and the third width.
int ShownTextWidth(const CPertProp& prop, const SIZE& name, const SIZE& foreign) {
  if (prop.language == 1) return foreign.cx;
  if (prop.language != 0 && foreign.cx > name.cx) return foreign.cx;
  return name.cx;
}

// ---- the node positions of the logic-form spacing ----

// Node x values kept sorted by x: position p of `order_` holds a node whose x is value_[p] plus
// the pending shift of p's block. Shifting every node from some position on (a suffix) adds to
// the rest of that block directly and to the pending shift of each later block, so a shift
// costs about 2 √n steps and reading an x one step. x stays non-decreasing along the positions
// as long as every shift is non-negative.
class SortedPositions {
 public:
  explicit SortedPositions(const std::vector<int>& x)
      : n_(static_cast<int>(x.size())), pos_(x.size()) {
    order_.resize(x.size());
    for (int i = 0; i < n_; ++i) order_[static_cast<size_t>(i)] = i;
    std::stable_sort(order_.begin(), order_.end(), [&x](int a, int b) {
      return x[static_cast<size_t>(a)] < x[static_cast<size_t>(b)];
    });
    value_.resize(x.size());
    for (int p = 0; p < n_; ++p) {
      const int node = order_[static_cast<size_t>(p)];
      pos_[static_cast<size_t>(node)] = p;
      value_[static_cast<size_t>(p)] = x[static_cast<size_t>(node)];
    }
    block_ = 32;
    while (block_ * block_ < n_) block_ *= 2;
    pending_.assign(static_cast<size_t>(n_ / block_ + 1), 0);
  }

  std::int64_t X(int node) const { return ValueAt(pos_[static_cast<size_t>(node)]); }

  // First position whose x is at least v (n when none).
  int LowerBound(std::int64_t v) const {
    int low = 0;
    int high = n_;
    while (low < high) {
      const int mid = low + (high - low) / 2;
      if (ValueAt(mid) < v)
        low = mid + 1;
      else
        high = mid;
    }
    return low;
  }

  // Every node whose x is greater than v moves by delta (delta >= 0).
  void ShiftAfter(std::int64_t v, std::int64_t delta) {
    if (v == std::numeric_limits<std::int64_t>::max()) return;
    AddSuffix(LowerBound(v + 1), delta);
  }

  // One node moves by delta (delta >= 0) while every other node of a larger x lies at least
  // delta further right: it goes to the end of the nodes sharing its x first.
  void MoveTieUp(int node, std::int64_t delta) {
    const int at = pos_[static_cast<size_t>(node)];
    const std::int64_t v = ValueAt(at);
    int last = at;
    while (last + 1 < n_ && ValueAt(last + 1) == v) ++last;
    if (last != at) {
      const int other = order_[static_cast<size_t>(last)];
      std::swap(order_[static_cast<size_t>(last)], order_[static_cast<size_t>(at)]);
      pos_[static_cast<size_t>(node)] = last;
      pos_[static_cast<size_t>(other)] = at;
    }
    value_[static_cast<size_t>(last)] += delta;
  }

 private:
  std::int64_t ValueAt(int p) const {
    return value_[static_cast<size_t>(p)] + pending_[static_cast<size_t>(p / block_)];
  }
  void AddSuffix(int p, std::int64_t delta) {
    if (delta == 0 || p >= n_) return;
    const int blockEnd = std::min(n_, (p / block_ + 1) * block_);
    for (int i = p; i < blockEnd; ++i) value_[static_cast<size_t>(i)] += delta;
    for (size_t b = static_cast<size_t>(p / block_) + 1; b < pending_.size(); ++b)
      pending_[b] += delta;
  }

  int n_;
  int block_ = 32;
  std::vector<int> order_;
  std::vector<int> pos_;
  std::vector<std::int64_t> value_;
  std::vector<std::int64_t> pending_;
};

// Steps of the relayout that share the facts gathered once per relayout.
void LayoutFormZeroNodes(CPertDoc& doc, const LayoutFacts& facts);
void ComputeMargins(CPertDoc& doc, const LayoutFacts& facts);

}  // namespace

// ---- SortByKey ----

void SortByKey(int* keys, int* values, int first, int last) {
  while (first < last) {
    const int pivot = keys[first + (last - first) / 2];
    int i = first;
    int j = last;
    while (i <= j) {
      while (keys[i] < pivot) ++i;
      while (keys[j] > pivot) --j;
      if (i <= j) {
        std::swap(keys[i], keys[j]);
        std::swap(values[i], values[j]);
        ++i;
        --j;
      }
    }
    // Recurse into the smaller part, loop over the larger one.
    if (j - first < last - i) {
      SortByKey(keys, values, first, j);
      first = i;
    } else {
      SortByKey(keys, values, i, last);
      last = j;
    }
  }
}

// ---- rows ----

namespace {

// The row normalisation; with `facts` it also gathers the layout facts in the same pass over
// the works.
void NormalizeRowsOf(CPertDoc& doc, LayoutFacts* facts) {
  doc.max_layer = 0;
  if (doc.tasks.size() < 2 && doc.dots.size() < 2 && doc.task_types.size() < 2) return;
  std::int64_t count = 0;
  std::int64_t lowest = 1000000;
  bool seen = false;
  std::vector<CPertJob*> firstMembers;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    CPertJob* work = doc.tasks[i];
    if (!work) continue;
    seen = true;
    count = std::max<std::int64_t>(count, work->pert_row);
    lowest = std::min<std::int64_t>(lowest, work->pert_row);
    if (work->group && work->group->first_member == work) firstMembers.push_back(work);
    if (facts) facts->Add(doc, work, static_cast<int>(i));
  }
  for (size_t i = 1; i < doc.task_types.size(); ++i) {
    if (!doc.task_types[i]) continue;
    seen = true;
    lowest = std::min<std::int64_t>(lowest, doc.task_types[i]->pert_row);
  }
  // No row in use: nothing to move.
  if (!seen) return;
  const std::int64_t shift = lowest - 1;
  if (shift != 0)
    for (size_t i = 1; i < doc.tasks.size(); ++i)
      if (CPertJob* work = doc.tasks[i]) work->pert_row = Sat(work->pert_row - shift);
  // A group's row is its first member's.
  for (CPertJob* work : firstMembers) work->group->pert_row = work->pert_row;
  for (size_t i = 1; i < doc.task_types.size(); ++i) {
    CPertJobType* divider = doc.task_types[i];
    if (!divider) continue;
    count = std::max<std::int64_t>(count, divider->pert_row);
    divider->pert_row = Sat(divider->pert_row - shift);
  }
  doc.max_layer = Sat(count + 1 - lowest);
}

}  // namespace

void CPertDoc::NormalizeRows() { NormalizeRowsOf(*this, nullptr); }

// ---- the whole relayout ----

void CPertDoc::Relayout() {
  network::FillNodeGaps(*this);
  LayoutFacts facts;
  facts.Reset(*this);
  NormalizeRowsOf(*this, &facts);
  if (!pert_prop) return;
  const DiagramForm form = FormOf(pert_prop->pert_mode);
  const bool haveNetwork = tasks.size() >= 2 && dots.size() >= 2;

  const bool timeScaled = IsTimeScaled(form);
  if (timeScaled) {
    if (pert_prop->show_sel) FocusWindow();
    day_x.resize(kDayTableSize);
    day_width.resize(kDayTableSize, CPertCalendar::kNormalWidth);
    day_x[0] = 0;
    for (int d = 1; d < kDayTableSize; ++d)
      day_x[static_cast<size_t>(d)] =
          Sat(timeaxis::DayUnits(*this, d - 1) + day_x[static_cast<size_t>(d - 1)]);
    for (int k = 1; k < NodeCount(*this); ++k)
      dots[static_cast<size_t>(k)]->x = TimeToX(dots[static_cast<size_t>(k)]->event_time);

    std::int64_t end = total_time;
    const int status = MinutesFromTime(current_time);
    if (status >= end) end = status;
    diagram_end_x = TimeToX(Sat((end - 1) / kDay * kDay + kDay));
  }
  if (!haveNetwork) return;

  // The x of the works (time-scaled forms) and the row ranges of the nodes (all forms but 4)
  // are independent of each other and taken in one pass over the works.
  const bool rows = form != DiagramForm::kSingleCode;
  if (rows) {
    const int rowLimit = Sat(static_cast<std::int64_t>(max_layer) + 2);
    for (int k = 1; k < NodeCount(*this); ++k) {
      CPertDot* node = dots[static_cast<size_t>(k)];
      node->row_max = 0;
      node->critical_row_max = 0;
      node->row_min = rowLimit;
      node->critical_row_min = rowLimit;
    }
  }
  const int windowFrom = pert_prop->show_fromtime;
  const int windowTo = pert_prop->show_totime;
  const bool focus = pert_prop->show_sel != 0;
  for (size_t i = 1; i < tasks.size(); ++i) {
    CPertJob* work = tasks[i];
    if (!work) continue;
    if (timeScaled) {
      work->is_visible = 1;
      if (HasListedNodes(*this, work)) {
        if (KindOf(work->job_type) == WorkKind::kMilestone) {
          int left = 0;
          int right = 0;
          PlaceMilestone(*this, *work, facts, left, right);
          Node(*this, work->pert_predot)->x = left;
          Node(*this, work->pert_postdot)->x = right;
          work->rec_start_time = left;
          work->rec_stop_time = right;
        } else {
          // The time-scaled logic diagram places the works again after its spacing.
          if (form != DiagramForm::kTimeScaledLogic) {
            work->rec_start_time = TimeToX(work->compute_start_time);
            work->rec_stop_time = TimeToX(work->compute_stop_time);
          }
          const bool overlaps =
              work->compute_start_time < windowTo && work->compute_stop_time >= windowFrom;
          work->outside_focus = !focus || overlaps ? 0 : 1;
        }
      }
    }
    if (!rows) continue;
    if (work->group && work->group->first_member) {
      work->pert_row = work->group->first_member->pert_row;
      work->group->pert_row = work->pert_row;
    }
    if (!HasListedNodes(*this, work)) continue;
    const int row = work->pert_row;
    for (CPertDot* node : {Node(*this, work->pert_predot), Node(*this, work->pert_postdot)}) {
      node->row_max = std::max(node->row_max, row);
      node->row_min = std::min(node->row_min, row);
      if (work->is_keywork == 1 && node->critical == 1) {
        node->critical_row_max = std::max(node->critical_row_max, row);
        node->critical_row_min = std::min(node->critical_row_min, row);
      }
    }
  }
  if (timeScaled) {
    for (CPertGroupShow* show : group_shows) {
      if (!show || show->is_show_works_line) continue;
      for (CPertWork* work : show->works)
        if (work) work->is_visible = 0;
    }
  }

  if (rows) {
    if (form == DiagramForm::kLogicNetwork || form == DiagramForm::kMixedNetwork)
      SpaceLogicNodes(25);
    else if (form == DiagramForm::kSecondSingleCode)
      SpaceLogicNodes(35);
    else if (form == DiagramForm::kTimeScaledLogic)
      LayoutFormZeroNodes(*this, facts);

    ComputeMargins(*this, facts);
    if (pert_prop->graph_draw || form == DiagramForm::kSecondSingleCode) AssignNodeRows();

    if (IsTimeScaled(form) || form == DiagramForm::kLogicNetwork) {
      for (CPertGroup* group : groups) {
        if (!group) continue;
        if (group->first_member) group->rec_start_time = group->first_member->rec_start_time;
        if (group->last_member) group->rec_stop_time = group->last_member->rec_stop_time;
      }
    }
    for (size_t i = 1; i < tasks.size(); ++i)
      if (tasks[i]) tasks[i]->CalcRect();
    for (CPertGroup* group : groups)
      if (group) group->CalcRect();
    for (size_t i = 1; i < task_types.size(); ++i)
      if (task_types[i]) task_types[i]->CalcRect();
  }
  AssignEndNodeRows();
}

void CPertDoc::RelayoutAndRedraw() {
  Relayout();
  if (IDocView* view = GetPertView()) view->OnUpdate(0);
}

// ---- form 0: node spacing, text room and work x ----

namespace {

void LayoutFormZeroNodes(CPertDoc& doc, const LayoutFacts& facts) {
  const int nodes = NodeCount(doc);
  if (nodes < 2) return;
  doc.day_width.resize(kDayTableSize, CPertCalendar::kNormalWidth);
  doc.day_x.resize(kDayTableSize, 0);

  // 1. Nodes in order of their scheduled time; equal times by number.
  std::vector<int> order;
  order.reserve(static_cast<size_t>(nodes));
  for (int k = 1; k < nodes; ++k) order.push_back(k);
  std::sort(order.begin(), order.end(), [&doc](int a, int b) {
    const int ta = doc.dots[static_cast<size_t>(a)]->event_time;
    const int tb = doc.dots[static_cast<size_t>(b)]->event_time;
    return ta != tb ? ta < tb : a < b;
  });

  // 2. The node of each milestone on the network side takes no part in the spacing.
  std::vector<char> skipped(static_cast<size_t>(nodes), 0);
  skipped[0] = 1;
  for (int index : facts.milestones) {
    const CPertJob* work = doc.tasks[static_cast<size_t>(index)];
    const bool startHasIncoming = facts.in[static_cast<size_t>(work->pert_predot)] > 0;
    skipped[static_cast<size_t>(startHasIncoming ? work->pert_postdot : work->pert_predot)] = 1;
  }
  std::vector<layout::SpacedNode> scan;
  scan.reserve(order.size());
  for (int k : order) {
    if (skipped[static_cast<size_t>(k)]) continue;
    const CPertDot* node = doc.dots[static_cast<size_t>(k)];
    scan.push_back({k, node->row_min, node->row_max, BoundDay(node->event_time / kDay)});
  }

  // Widths below zero (a damaged calendar) can move nodes left; the ordered line needs moves to
  // the right only.
  const bool ordered = std::none_of(doc.day_width.begin(), doc.day_width.end(),
                                    [](std::int16_t w) { return w < 0; });

  std::vector<std::int64_t> x(static_cast<size_t>(nodes), 0);
  for (int k = 1; k < nodes; ++k) x[static_cast<size_t>(k)] = doc.dots[static_cast<size_t>(k)]->x;
  // Additions to X: widen[d] is added to every day from d on (d = the widened day + 1).
  layout::Widening widening;
  widening.widen.assign(static_cast<size_t>(kDayTableSize) + 1, 0);

  auto textRoom = [&](auto& pos) {
    // 4. Room for the texts of each work whose name stays on its arrow.
    const int radius = NodeRadius(*doc.pert_prop);
    for (int index : facts.named) {
      CPertJob* work = doc.tasks[static_cast<size_t>(index)];
      SIZE nameSize;
      SIZE foreignSize;
      SIZE thirdSize;
      work->MeasureText(nullptr, nameSize, foreignSize, thirdSize);
      const std::int64_t width = ShownTextWidth(*doc.pert_prop, nameSize, foreignSize);
      const std::int64_t endX = pos.X(work->pert_postdot);
      const std::int64_t needed =
          width + 2 * static_cast<std::int64_t>(radius) + pos.X(work->pert_predot) - endX;
      if (needed <= 0) continue;
      const int k = BoundDay((static_cast<std::int64_t>(
                                  doc.dots[static_cast<size_t>(work->pert_postdot)]->event_time) -
                              1) /
                             kDay);
      const std::int64_t o =
          static_cast<std::int64_t>(doc.day_width[static_cast<size_t>(k)]) * needed;
      widening.end_shift += o / 100;
      widening.widen[static_cast<size_t>(k) + 1] += o;
      pos.ShiftFrom(work->pert_postdot, o / 100);
    }
    for (int k = 1; k < nodes; ++k) doc.dots[static_cast<size_t>(k)]->x = Sat(pos.X(k));
  };
  // 3. Spacing, then the text room.
  if (ordered) {
    layout::NodeLine pos(x);
    layout::SpaceNodes(pos, scan, doc.day_width, widening);
    textRoom(pos);
  } else {
    layout::PlainNodeLine pos(x);
    layout::SpaceNodesPairwise(pos, scan, doc.day_width, widening);
    textRoom(pos);
  }
  const std::vector<std::int64_t>& widen = widening.widen;
  const std::int64_t endShift = widening.end_shift;

  std::int64_t added = 0;
  for (int d = 0; d < kDayTableSize; ++d) {
    added += widen[static_cast<size_t>(d)];
    if (added != 0)
      doc.day_x[static_cast<size_t>(d)] = Sat(doc.day_x[static_cast<size_t>(d)] + added);
  }
  doc.diagram_end_x = Sat(doc.diagram_end_x + endShift);

  // 5. Work x from the spaced nodes and the widened table.
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    CPertJob* work = doc.tasks[i];
    if (!HasListedNodes(doc, work) || KindOf(work->job_type) == WorkKind::kMilestone) continue;
    const CPertDot* start = Node(doc, work->pert_predot);
    const CPertDot* end = Node(doc, work->pert_postdot);
    work->rec_start_time = work->compute_start_time == start->event_time
                               ? start->x
                               : std::max(doc.TimeToX(work->compute_start_time, true), start->x);
    const int finish = doc.TimeToX(work->compute_stop_time, true);
    work->rec_stop_time =
        end->x < finish || work->compute_stop_time == end->event_time ? end->x : finish;
  }
  // 6. Milestones with the spaced node x.
  PlaceMilestones(doc, facts);
}

}  // namespace

void CPertDoc::LayoutTimeScaledNodes() {
  if (!pert_prop) return;
  network::FillNodeGaps(*this);
  LayoutFormZeroNodes(*this, LayoutFacts(*this));
}

// ---- logic forms ----

namespace {

// The longest-path x of the logic forms: node 1 at 0, every later node (in number order) at the
// largest x of a start node plus the work's length; a node that does not get past the running
// maximum sits there, and with `levelShift` moves 15 further when its time is later than the
// previous node's.
void LongestPathX(CPertDoc& doc, const std::vector<int>& length, bool levelShift) {
  const int nodes = NodeCount(doc);
  network::NodeWorkLists incoming;
  incoming.Build(doc, false, 1, nodes - 1);
  std::vector<std::int64_t> x(static_cast<size_t>(std::max(nodes, 1)), 0);
  std::int64_t running = 0;
  for (int k = 2; k < nodes; ++k) {
    std::int64_t value = 0;
    for (const int* it = incoming.begin(k); it != incoming.end(k); ++it) {
      const CPertJob* work = doc.tasks[static_cast<size_t>(*it)];
      value = std::max(
          value, x[static_cast<size_t>(work->pert_predot)] + length[static_cast<size_t>(*it)]);
    }
    bool level = false;
    if (value < running) {
      value = running;
      level = true;
    } else if (value == running) {
      level = true;
    }
    if (levelShift && level && Node(doc, k)->event_time > Node(doc, k - 1)->event_time) value += 15;
    x[static_cast<size_t>(k)] = value;
    running = std::max(running, value);
  }
  doc.diagram_end_x = doc.logic_width = Sat(running);
  for (int k = 1; k < nodes; ++k) {
    CPertDot* node = Node(doc, k);
    node->x = node->second_x = Sat(x[static_cast<size_t>(k)]);
  }
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    CPertJob* work = doc.tasks[i];
    if (!HasListedNodes(doc, work)) continue;
    work->rec_start_time = Node(doc, work->pert_predot)->x;
    work->rec_stop_time = Node(doc, work->pert_postdot)->x;
  }
}

}  // namespace

void CPertDoc::LayoutLogicX() {
  if (!pert_prop || dots.size() < 2) return;
  network::FillNodeGaps(*this);
  const DiagramForm form = FormOf(pert_prop->pert_mode);
  const int radius = NodeRadius(*pert_prop);
  std::vector<int> length(tasks.size(), 0);
  for (size_t i = 1; i < tasks.size(); ++i) {
    CPertJob* work = tasks[i];
    if (!work) continue;
    const bool isVirtual = KindOf(work->job_type) == WorkKind::kVirtual;
    if (form == DiagramForm::kMixedNetwork) {
      length[i] = isVirtual ? 50 : 180;
    } else if (form == DiagramForm::kSecondSingleCode) {
      length[i] = isVirtual ? 50 : 200;
    } else if (isVirtual) {
      length[i] = 35;
    } else {
      SIZE nameSize;
      SIZE foreignSize;
      SIZE thirdSize;
      work->MeasureText(nullptr, nameSize, foreignSize, thirdSize);
      const int text = std::max(ShownTextWidth(*pert_prop, nameSize, foreignSize), thirdSize.cx);
      length[i] = std::max(
          30, Sat(static_cast<std::int64_t>(text) + 2 * static_cast<std::int64_t>(radius)));
    }
  }
  LongestPathX(*this, length, true);
}

void CPertDoc::LayoutSingleCodeX() {
  if (!pert_prop || dots.size() < 2) return;
  network::FillNodeGaps(*this);
  // Nodes where a virtual work ends: a virtual work starting there continues it.
  std::vector<char> virtualEnd(dots.size(), 0);
  for (size_t i = 1; i < tasks.size(); ++i) {
    const CPertJob* work = tasks[i];
    if (HasListedNodes(*this, work) && KindOf(work->job_type) == WorkKind::kVirtual)
      virtualEnd[static_cast<size_t>(work->pert_postdot)] = 1;
  }
  std::vector<int> length(tasks.size(), 250);
  for (size_t i = 1; i < tasks.size(); ++i) {
    const CPertJob* work = tasks[i];
    if (HasListedNodes(*this, work) && KindOf(work->job_type) == WorkKind::kVirtual &&
        !virtualEnd[static_cast<size_t>(work->pert_predot)])
      length[i] = 0;
  }
  LongestPathX(*this, length, false);
}

void CPertDoc::SpaceLogicNodes(int gap) {
  network::FillNodeGaps(*this);
  const int nodes = NodeCount(*this);
  diagram_end_x = logic_width;
  for (int k = 1; k < nodes; ++k)
    dots[static_cast<size_t>(k)]->x = dots[static_cast<size_t>(k)]->second_x;

  std::vector<int> order;
  for (int k = 1; k < nodes; ++k) order.push_back(k);
  std::sort(order.begin(), order.end(), [this](int a, int b) {
    const int ta = dots[static_cast<size_t>(a)]->event_time;
    const int tb = dots[static_cast<size_t>(b)]->event_time;
    return ta != tb ? ta < tb : a < b;
  });
  // Every move shifts the nodes right of a point, as a suffix of the nodes sorted by x.
  std::vector<int> x(static_cast<size_t>(std::max(nodes, 1)), std::numeric_limits<int>::min());
  std::vector<int> rowMin(x.size(), 0), rowMax(x.size(), 0);
  for (int k = 1; k < nodes; ++k) {
    x[static_cast<size_t>(k)] = dots[static_cast<size_t>(k)]->x;
    rowMin[static_cast<size_t>(k)] = dots[static_cast<size_t>(k)]->row_min;
    rowMax[static_cast<size_t>(k)] = dots[static_cast<size_t>(k)]->row_max;
  }
  SortedPositions pos(x);
  std::int64_t end = diagram_end_x;
  for (size_t ai = 0; ai < order.size(); ++ai) {
    const int a = order[ai];
    for (size_t bi = ai + 1; bi < order.size(); ++bi) {
      const int b = order[bi];
      const std::int64_t xa = pos.X(a);
      const std::int64_t xb = pos.X(b);
      const std::int64_t distance = xa > xb ? xa - xb : xb - xa;
      if (distance > gap - 1) break;
      if (rowMax[static_cast<size_t>(a)] < rowMin[static_cast<size_t>(b)] ||
          rowMax[static_cast<size_t>(b)] < rowMin[static_cast<size_t>(a)])
        continue;
      const std::int64_t move = gap - distance;
      pos.ShiftAfter(std::min(xa, xb), move);
      if (xa == xb) pos.MoveTieUp(b > a ? b : a, move);
      end += move;
    }
  }
  for (int k = 1; k < nodes; ++k) dots[static_cast<size_t>(k)]->x = Sat(pos.X(k));
  diagram_end_x = Sat(end);
  for (size_t i = 1; i < tasks.size(); ++i) {
    CPertJob* work = tasks[i];
    if (!HasListedNodes(*this, work)) continue;
    work->rec_start_time = Node(*this, work->pert_predot)->x;
    work->rec_stop_time = KindOf(work->job_type) == WorkKind::kVirtual
                              ? work->rec_start_time
                              : Node(*this, work->pert_postdot)->x;
  }
}

// ---- margins ----

namespace {

void ComputeMargins(CPertDoc& doc, const LayoutFacts& facts) {
  const CPertProp& prop = *doc.pert_prop;
  SIZE caption;
  if (!TextMeasure::Current().Measure(prop.table_logfont, QString::fromUtf8("工程标尺"), caption))
    return;
  doc.start_width = Sat(static_cast<std::int64_t>(caption.cx) + 20);
  doc.stop_width = 0;

  const int language = prop.language;
  for (int index : facts.milestones) {
    const CPertJob* work = doc.tasks[static_cast<size_t>(index)];
    const bool opens = facts.OpensNetwork(*work);
    const QString label = MilestoneLabel(doc, *work, opens, language != 0 && language != 2);
    const std::int64_t width = TextMeasure::Extent(WorkFont(doc, *work), label).cx;
    if (!opens) {
      const std::int64_t needed = Node(doc, work->pert_predot)->x + width + 42;
      if (static_cast<std::int64_t>(doc.diagram_end_x) + doc.stop_width < needed)
        doc.stop_width = Sat(needed - doc.diagram_end_x);
    } else {
      const std::int64_t v = Node(doc, work->pert_postdot)->x - width - 35;
      if (v < -static_cast<std::int64_t>(doc.start_width))
        doc.start_width =
            Sat(std::max<std::int64_t>(-v, static_cast<std::int64_t>(caption.cx) + 20));
    }
  }
}

}  // namespace

void CPertDoc::ComputeDiagramMargins() {
  if (!pert_prop) return;
  network::FillNodeGaps(*this);
  ComputeMargins(*this, LayoutFacts(*this));
}
