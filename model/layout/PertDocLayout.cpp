// The diagram relayout: after the schedule is computed it normalises the rows, fills the day
// table X of the time axis, gives every node and work its x, spaces crowded nodes apart, sizes
// the left and right margins, assigns the node rows and lets every element compute its
// rectangle. It keeps no state of its own: each call rewrites X and every position.
//
// A work is a large object of its own on the heap, so a sweep over the works costs more than
// anything the layout computes per work. A relayout therefore reads each work once, into a
// table (LayoutWorks), computes on that table and puts its results into the works in one more
// sweep, where each work also computes its rectangle. The node spacing of form 0 lives in
// NodeSpacing.cpp.
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "base/DateUtil.h"
#include "base/IntMath.h"
#include "base/StepTimes.h"
#include "base/SweepCrew.h"
#include "base/ThreadSpare.h"
#include "base/gdi/TextMeasurer.h"
#include "model/document/DocView.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/layout/LayoutUtil.h"
#include "model/layout/NodeSpacing.h"
#include "model/layout/RelayoutRun.h"
#include "model/network/NetworkLists.h"
#include "model/network/WorkTable.h"
#include "model/settings/Kinds.h"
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

// Widths of a work's texts: the one shown by the settings' language (the foreign name for 1,
// the larger of both for a language other than 0 and 1, else the name).
int ShownTextWidth(const CPertProp& prop, int name, int foreign) {
  if (prop.language == 1) return foreign;
  if (prop.language != 0 && foreign > name) return foreign;
  return name;
}

// The width of the text a work shows on its arrow.
int MeasureShownText(const CPertProp& prop, CPertJob& work,
                     const TextMeasure::FontHint& hint = {}) {
  int name = 0;
  int foreign = 0;
  work.MeasureNames(hint, name, foreign);
  return ShownTextWidth(prop, name, foreign);
}

// CPertDoc::TimeToX for the many times of one step, over the day table as it stands: the same
// arithmetic, inline, for times inside the table; the width of a day's units is kept from one
// call to the next while the days' widths are alike.
class TimeX {
 public:
  // The tables are held as plain pointers and sizes: they stay as they are while a step
  // turns its times into x, and a sweep that writes bytes meanwhile would otherwise make the
  // compiler read their places again after each write.
  explicit TimeX(const CPertDoc& doc)
      : doc_(doc),
        starts_(doc.time_base().day_x.data()),
        start_count_(static_cast<std::int64_t>(doc.time_base().day_x.size())),
        widths_(doc.time_base().day_width.data()),
        width_count_(doc.time_base().day_width.size()),
        scaled_(doc.pert_prop && FormOf(doc.pert_prop->pert_mode) != DiagramForm::kBar) {}
  [[gnu::always_inline]] int operator()(int minutes, bool interpolate = false) const {
    const std::int64_t t = minutes;
    const std::int64_t day = t / kDay;
    if (!scaled_ || t < 0 || day + 1 >= start_count_) return doc_.TimeToX(minutes, interpolate);
    const std::int64_t r = t % kDay;
    const std::int64_t start = day == 0 ? 0 : starts_[static_cast<size_t>(day)];
    if (interpolate) {
      const std::int64_t next = starts_[static_cast<size_t>(day) + 1];
      return Sat((start + (next - start) * r / kDay) / 100);
    }
    const int widthDay = static_cast<int>(std::min<std::int64_t>(day, kLastDay));
    const std::int16_t width = static_cast<size_t>(widthDay) < width_count_
                                   ? widths_[static_cast<size_t>(widthDay)]
                                   : std::int16_t{100};
    if (!known_ || width != width_) {
      units_ = timeaxis::DayUnits(doc_, widthDay);
      width_ = width;
      known_ = true;
    }
    return Sat((r * units_ / kDay + start) / 100);
  }

 private:
  const CPertDoc& doc_;
  const std::int32_t* starts_;
  std::int64_t start_count_;
  const std::int16_t* widths_;
  size_t width_count_;
  bool scaled_;
  mutable bool known_ = false;
  mutable std::int16_t width_ = 0;
  mutable std::int64_t units_ = 0;
};

// The works of some kinds a sweep over the works lists as it meets them, in list order.
struct ListedWorks {
  std::vector<int> milestones;  // listed milestones
  // Listed works whose name stands on their arrow: not grouped, virtual or milestones; and the
  // widths of their shown texts (measured while the table is read, else -1 until needed).
  std::vector<int> named;
  std::vector<int> named_width;
  std::vector<int> grouped;  // works of a group

  void Clear() {
    for (std::vector<int>* list : {&milestones, &named, &named_width, &grouped}) list->clear();
  }
  // The lists of a later part of the works after these.
  void Append(const ListedWorks& later) {
    std::vector<int> ListedWorks::*const lists[] = {&ListedWorks::milestones, &ListedWorks::named,
                                                    &ListedWorks::named_width,
                                                    &ListedWorks::grouped};
    for (const auto list : lists)
      (this->*list).insert((this->*list).end(), (later.*list).begin(), (later.*list).end());
  }
};

// What one relayout knows of the works: their fields, read in one sweep, what follows from
// them, and the results of the steps for each work until the last sweep puts them in.
struct LayoutWorks : ListedWorks {
  network::WorkTable table;
  std::vector<int> in;       // per node: the listed works (both nodes in the list) ending there
  std::vector<int> out;      // per node: the listed works starting there
  std::vector<char> listed;  // per work: both node numbers name nodes of the list
  // Widths of the milestone labels, by place in `milestones`; -1 until measured.
  std::vector<int> label_width;
  // The label widths of the last relayouts on this thread, two per place in `milestones` (the
  // caption the name, then the foreign name), each with everything it was worked out from (the
  // time zone the date is formatted in is the process's and stays): a label is a date
  // formatted and measured, which costs more than all else a relayout does for a milestone,
  // and an edit changes few labels.
  struct LabelMemo {
    QString caption;
    int minutes = -1;  // the date's time, from the project's start
    std::int64_t zero = 0;
    LOGFONTW font{};
    unsigned generation = 0;  // the text measurer's
    bool opens = false;
    bool valid = false;
    int width = 0;
  };
  std::vector<LabelMemo> label_memo;

  // Results for the works, indexed like the list.
  std::vector<int> rec_start;
  std::vector<int> rec_stop;
  std::vector<signed char> has_rec;  // 1: rec_start and rec_stop are the work's x
  std::vector<signed char> visible;  // is_visible, -1 left as it is
  std::vector<signed char> outside;  // outside_focus, -1 left as it is

  // What each chunk of the sweep listed; the chunks' lists are joined in order.
  std::vector<ListedWorks> chunk_lists;

  // One sweep over the works (in chunks side by side, see base/SweepCrew.h); `measureNames`
  // also measures the named works' texts where that needs nothing but the work itself: those in
  // the document's work font (the others wait until needed, on the calling thread, since the
  // numbers of other fonts belong to the thread that asks).
  void Gather(CPertDoc& doc, bool measureNames) {
    const size_t n = doc.tasks.size();
    const int nodes = NodeCount(doc);
    table.Resize(n);
    if (n > 0) table.SetAbsent(0);
    network::SizeForRefill(listed, n);
    if (n > 0) listed[0] = 0;
    // The x are read only where has_rec is set, after they were written.
    network::SizeForRefill(rec_start, n);
    network::SizeForRefill(rec_stop, n);
    has_rec.assign(n, 0);
    visible.assign(n, -1);
    outside.assign(n, -1);
    const TextMeasure::FontHint hint =
        measureNames ? TextMeasure::HintFor(doc.pert_prop->work_logfont) : TextMeasure::FontHint{};
    const int chunks = sweep::ChunksFor(n);
    if (chunks > 1 && chunk_lists.size() < static_cast<size_t>(chunks))
      chunk_lists.resize(static_cast<size_t>(chunks));
    // A sweep of one chunk lists straight into these lists. The table and the flags are
    // written through plain pointers (see WorkTable::Filler).
    const network::WorkTable::Filler fill(table);
    char* const listedAt = listed.data();
    sweep::Run(chunks, [&](int chunk) {
      ListedWorks& lists =
          chunks == 1 ? static_cast<ListedWorks&>(*this) : chunk_lists[static_cast<size_t>(chunk)];
      lists.Clear();
      const size_t first = std::max<size_t>(sweep::ChunkStart(n, chunks, chunk), 1);
      const size_t last = sweep::ChunkStart(n, chunks, chunk + 1);
      const unsigned nodeLimit = static_cast<unsigned>(nodes);
      const auto list = doc.tasks.begin();  // an iterator of the chunk's own
      for (size_t i = first; i < last; ++i) {
        if (i + network::kPrefetchAhead < last) {
          if (const CPertJob* ahead =
                  list[static_cast<std::ptrdiff_t>(i + network::kPrefetchAhead)]) {
            network::PrefetchTableFields(ahead);
            if (measureNames) ahead->PrefetchMeasuredTexts();
          }
        }
        CPertJob* work = list[static_cast<std::ptrdiff_t>(i)];
        if (!work) {
          fill.SetAbsent(i);
          listedAt[i] = 0;
          continue;
        }
        fill.Take(i, *work);
        if (work->group) lists.grouped.push_back(static_cast<int>(i));
        const bool isListed = static_cast<unsigned>(work->pert_predot) < nodeLimit &&
                              static_cast<unsigned>(work->pert_postdot) < nodeLimit;
        listedAt[i] = isListed;
        if (!isListed) continue;
        const WorkKind kind = KindOf(work->job_type);
        if (kind == WorkKind::kMilestone) {
          lists.milestones.push_back(static_cast<int>(i));
        } else if (!work->ext_enable && !work->hide_name && !work->group &&
                   kind != WorkKind::kVirtual) {
          lists.named.push_back(static_cast<int>(i));
          lists.named_width.push_back(measureNames && InHintedFont(doc, *work, hint)
                                          ? MeasureShownText(*doc.pert_prop, *work, hint)
                                          : -1);
        }
      }
    });
    if (chunks > 1) {
      Clear();
      for (int chunk = 0; chunk < chunks; ++chunk) Append(chunk_lists[static_cast<size_t>(chunk)]);
    }
    // The degrees, from the table.
    in.assign(static_cast<size_t>(nodes), 0);
    out.assign(static_cast<size_t>(nodes), 0);
    int* const inAt = in.data();
    int* const outAt = out.data();
    const int* const fromAt = table.from.data();
    const int* const toAt = table.to.data();
    for (size_t i = 1; i < n; ++i) {
      if (!listedAt[i]) continue;
      ++outAt[fromAt[i]];
      ++inAt[toAt[i]];
    }
    label_width.assign(milestones.size(), -1);
    if (label_memo.size() < 2 * milestones.size()) label_memo.resize(2 * milestones.size());
  }

  // The work's texts are measured in the hinted font: the document's work font (as
  // CPertWork::MeasureText chooses the font), while the measurer's generation is the hint's.
  static bool InHintedFont(const CPertDoc& doc, const CPertJob& work,
                           const TextMeasure::FontHint& hint) {
    return !work.use_mayfont && !(work.group_show && work.group_show->is_use_custom_font) &&
           work.doc == &doc && hint.font == &doc.pert_prop->work_logfont &&
           TextMeasure::Generation() == hint.generation;
  }

  // Both node numbers name nodes of the list (whose gaps are filled).
  bool Listed(int i) const { return listed[static_cast<size_t>(i)]; }
  // A milestone that opens the network: its start node has one outgoing work and no incoming.
  bool OpensNetwork(int i) const {
    const size_t from = static_cast<size_t>(table.from[static_cast<size_t>(i)]);
    return out[from] == 1 && in[from] == 0;
  }
  void SetRec(int i, int start, int stop) {
    rec_start[static_cast<size_t>(i)] = start;
    rec_stop[static_cast<size_t>(i)] = stop;
    has_rec[static_cast<size_t>(i)] = 1;
  }
};

// The nodes during a relayout: read in one sweep when it starts, computed on, and put back in one
// sweep before the works compute their rectangles.
struct LayoutNodes : network::NodeRowTable {
  std::vector<int> time;  // event_time
  std::vector<int> critical_min;
  std::vector<int> critical_max;
  std::vector<char> critical;

  // Without `allX` only the placeholder node 0 gives its x: the time-scaled forms place every
  // other node anew, and x lies on a line of the node that the other fields do not share.
  void Read(const CPertDoc& doc, bool allX = true) {
    const size_t n = doc.dots.size();
    for (std::vector<int>* field :
         {&time, &x, &row_min, &row_max, &row, &critical_min, &critical_max})
      field->resize(n);
    critical.resize(n);
    if (!allX && n > 0) x[0] = doc.dots[0]->x;
    // Each node gives only its own entries: the sweep runs in chunks side by side.
    sweep::ForRuns(n, [&](size_t first, size_t last) {
      // Plain pointers of the chunk's own, which the byte flags written cannot be taken to move.
      const auto list = doc.dots.begin();  // an iterator of the chunk's own
      int* const timeAt = time.data();
      int* const xAt = x.data();
      int* const rowMinAt = row_min.data();
      int* const rowMaxAt = row_max.data();
      int* const rowAt = row.data();
      int* const criticalMinAt = critical_min.data();
      int* const criticalMaxAt = critical_max.data();
      char* const criticalAt = critical.data();
      const bool everyX = allX;
      for (size_t k = first; k < last; ++k) {
        if (k + network::kPrefetchAhead < last) {
          const CPertDot* ahead = list[static_cast<std::ptrdiff_t>(k + network::kPrefetchAhead)];
          if (everyX)
            network::PrefetchNode(ahead);
          else
            __builtin_prefetch(static_cast<const PertDotValues*>(ahead));
        }
        const CPertDot* node = list[static_cast<std::ptrdiff_t>(k)];
        timeAt[k] = node->event_time;
        if (everyX) xAt[k] = node->x;
        rowMinAt[k] = node->row_min;
        rowMaxAt[k] = node->row_max;
        rowAt[k] = node->row;
        criticalMinAt[k] = node->critical_row_min;
        criticalMaxAt[k] = node->critical_row_max;
        criticalAt[k] = node->critical == 1;
      }
    });
  }
  // Puts the x back; with `ranges` the row ranges; with `rows` the node rows and what
  // AssignNodeRows gave besides.
  void Put(CPertDoc& doc, bool ranges, bool rows) const {
    sweep::ForRuns(doc.dots.size(), [&](size_t first, size_t last) {
      for (size_t k = first; k < last; ++k) {
        if (k + network::kPrefetchAhead < last)
          network::PrefetchNode(doc.dots[k + network::kPrefetchAhead]);
        CPertDot* node = doc.dots[k];
        const auto put = [](int& field, int value) { network::PutIfChanged(field, value); };
        put(node->x, x[k]);
        if (ranges) {
          put(node->row_min, row_min[k]);
          put(node->row_max, row_max[k]);
          put(node->critical_row_min, critical_min[k]);
          put(node->critical_row_max, critical_max[k]);
        }
        if (rows) PutRowsInto(*node, k);
      }
    });
  }
  // Widens the row ranges of the two nodes of work i by its row, and the critical ranges of a
  // critical node by the row of a critical work.
  void TakeWork(const network::WorkTable& table, size_t i) {
    const int workRow = table.row[i];
    const bool criticalWork = table.keywork[i] == 1;
    for (const int k : {table.from[i], table.to[i]}) {
      const size_t node = static_cast<size_t>(k);
      row_max[node] = std::max(row_max[node], workRow);
      row_min[node] = std::min(row_min[node], workRow);
      if (criticalWork && critical[node]) {
        critical_max[node] = std::max(critical_max[node], workRow);
        critical_min[node] = std::min(critical_min[node], workRow);
      }
    }
  }
  // TakeWork for every work marked in `listed` (indexed like the table), in list order.
  void TakeWorks(const network::WorkTable& table, const std::vector<char>& listed) {
    // Plain pointers: the byte flags read would otherwise not let the compiler keep them.
    int* const rowMax = row_max.data();
    int* const rowMin = row_min.data();
    int* const criticalMax = critical_max.data();
    int* const criticalMin = critical_min.data();
    const char* const criticalNode = critical.data();
    const char* const listedAt = listed.data();
    const int* const from = table.from.data();
    const int* const to = table.to.data();
    const int* const rowOf = table.row.data();
    const int* const keywork = table.keywork.data();
    const size_t n = std::min(listed.size(), table.from.size());
    for (size_t i = 1; i < n; ++i) {
      if (!listedAt[i]) continue;
      const int workRow = rowOf[i];
      const bool criticalWork = keywork[i] == 1;
      for (const int k : {from[i], to[i]}) {
        const size_t node = static_cast<size_t>(k);
        rowMax[node] = std::max(rowMax[node], workRow);
        rowMin[node] = std::min(rowMin[node], workRow);
        if (criticalWork && criticalNode[node]) {
          criticalMax[node] = std::max(criticalMax[node], workRow);
          criticalMin[node] = std::min(criticalMin[node], workRow);
        }
      }
    }
  }
  // Takes the x back from the nodes.
  void ReadX(const CPertDoc& doc) {
    for (size_t k = 0; k < doc.dots.size(); ++k) x[k] = doc.dots[k]->x;
  }
};

// A step of the relayout run on its own: the works and the nodes are read (with the settings
// there, and the node list's gaps filled), the step runs on them.
template <class Step>
void OnReadWorksAndNodes(CPertDoc& doc, Step step) {
  if (!doc.pert_prop) return;
  network::FillNodeGaps(doc);
  LayoutWorks works;
  works.Gather(doc, false);
  LayoutNodes nodes;
  nodes.Read(doc);
  step(works, nodes);
}

// The label of a milestone: its caption, "/" and the date text (either alone when the other is
// empty). The date is the requested start of a milestone that opens the network, else its
// requested finish shown as a finish.
QString MilestoneLabel(const CPertDoc& doc, const CPertWork& work, bool opensNetwork,
                       bool foreign) {
  const QString caption = foreign ? work.forign_name : work.name;
  const QString date =
      opensNetwork ? MinutesToDateText(work.ask_start_time, doc.time_base().gczero_time, false)
                   : MinutesToDateText(work.ask_stop_time, doc.time_base().gczero_time, true);
  if (caption.isEmpty()) return date;
  if (date.isEmpty()) return caption;
  return caption + QStringLiteral("/") + date;
}

// The width of the label of the milestone at place m of the milestones, with the caption
// chosen by `foreign`. The box of a milestone shows the foreign name for languages 1 and 3; the
// margins count it for every language but 0 and 2. The box's width is kept for the relayout.
int MilestoneLabelWidth(const CPertDoc& doc, LayoutWorks& works, size_t m, bool foreign) {
  const int language = doc.pert_prop->language;
  const bool boxLabel = foreign == (language == 1 || language == 3);
  if (boxLabel && works.label_width[m] >= 0) return works.label_width[m];
  const int index = works.milestones[m];
  const CPertJob& work = *doc.tasks[static_cast<size_t>(index)];
  const bool opens = works.OpensNetwork(index);
  const QString& caption = foreign ? work.forign_name : work.name;
  const int minutes = opens ? work.ask_start_time : work.ask_stop_time;
  const std::int64_t zero = doc.time_base().gczero_time;
  const LOGFONTW font = WorkFont(doc, work);
  const unsigned generation = TextMeasure::Generation();
  LayoutWorks::LabelMemo& memo = works.label_memo[2 * m + (foreign ? 1 : 0)];
  if (!(memo.valid && memo.generation == generation && memo.opens == opens &&
        memo.minutes == minutes && memo.zero == zero && memo.font == font &&
        memo.caption == caption)) {
    const int width = TextMeasure::Extent(font, MilestoneLabel(doc, work, opens, foreign)).cx;
    memo = {caption, minutes, zero, font, generation, opens, true, width};
  }
  if (boxLabel) works.label_width[m] = memo.width;
  return memo.width;
}

// The x span of the box of the milestone at place m between its nodes: a milestone that opens
// the network ends at its end node and reaches the label's width + 12 to the left; any other
// starts at its start node and is that wide. Both nodes and the milestone's own x of start and
// finish take the box's ends.
void PlaceMilestone(CPertDoc& doc, LayoutWorks& works, std::vector<int>& nodeX, size_t m) {
  const int index = works.milestones[m];
  const int language = doc.pert_prop->language;
  const int width = MilestoneLabelWidth(doc, works, m, language == 1 || language == 3);
  int& start = nodeX[static_cast<size_t>(works.table.from[static_cast<size_t>(index)])];
  int& end = nodeX[static_cast<size_t>(works.table.to[static_cast<size_t>(index)])];
  int left = 0;
  int right = 0;
  if (works.OpensNetwork(index)) {
    right = end;
    left = Sat(static_cast<std::int64_t>(right) - width - 12);
  } else {
    left = start;
    right = Sat(static_cast<std::int64_t>(left) + width + 12);
  }
  start = left;
  end = right;
  works.SetRec(index, left, right);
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

// The working arrays of the form-0 node positions, lent from one relayout to the next on this
// thread.
struct FormZeroArrays {
  std::vector<std::int64_t> x;
  std::vector<int> order;
  std::vector<char> skipped;
  std::vector<layout::SpacedNode> scan;
  layout::Widening widening;
  std::vector<std::int64_t> spaced_x;  // the node x after the spacing
  std::vector<char> may_need_room;     // per named work
};

// Steps of the relayout that share the works read once per relayout.
void LayoutFormZeroNodes(CPertDoc& doc, LayoutWorks& works, LayoutNodes& nodes);
void ComputeMargins(CPertDoc& doc, LayoutWorks& works, const std::vector<int>& nodeX);
void PutIntoWorks(CPertDoc& doc, const LayoutWorks& works, const std::vector<int>& nodeX,
                  bool rectangles, bool hideShows);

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

// The row normalisation. With `works` the rows come from the table (and it follows every
// change); without, from a sweep of their own. Answers how far the rows moved down.
std::int64_t NormalizeRowsOf(CPertDoc& doc, LayoutWorks* works) {
  doc.max_layer = 0;
  if (doc.tasks.size() < 2 && doc.dots.size() < 2 && doc.task_types.size() < 2) return 0;
  std::int64_t count = 0;
  std::int64_t lowest = 1000000;
  bool seen = false;
  std::vector<CPertJob*> firstMembers;
  if (works) {
    const network::WorkTable& table = works->table;
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      if (!table.present[i]) continue;
      seen = true;
      count = std::max<std::int64_t>(count, table.row[i]);
      lowest = std::min<std::int64_t>(lowest, table.row[i]);
    }
    for (int i : works->grouped) {
      CPertJob* work = doc.tasks[static_cast<size_t>(i)];
      if (work->group->first_member == work) firstMembers.push_back(work);
    }
  } else {
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      network::PrefetchAhead(doc.tasks, i, [](const CPertJob* w) { return &w->pert_row; });
      network::PrefetchAhead(doc.tasks, i, [](const CPertJob* w) { return &w->group; });
      CPertJob* work = doc.tasks[i];
      if (!work) continue;
      seen = true;
      count = std::max<std::int64_t>(count, work->pert_row);
      lowest = std::min<std::int64_t>(lowest, work->pert_row);
      if (work->group && work->group->first_member == work) firstMembers.push_back(work);
    }
  }
  for (size_t i = 1; i < doc.task_types.size(); ++i) {
    if (!doc.task_types[i]) continue;
    seen = true;
    lowest = std::min<std::int64_t>(lowest, doc.task_types[i]->pert_row);
  }
  // No row in use: nothing to move.
  if (!seen) return 0;
  const std::int64_t shift = lowest - 1;
  if (shift != 0) {
    for (size_t i = 1; i < doc.tasks.size(); ++i)
      if (CPertJob* work = doc.tasks[i]) {
        work->pert_row = Sat(work->pert_row - shift);
        if (works) works->table.row[i] = work->pert_row;
      }
  }
  // A group's row is its first member's.
  for (CPertJob* work : firstMembers) work->group->pert_row = work->pert_row;
  for (size_t i = 1; i < doc.task_types.size(); ++i) {
    CPertJobType* divider = doc.task_types[i];
    if (!divider) continue;
    count = std::max<std::int64_t>(count, divider->pert_row);
    divider->pert_row = Sat(divider->pert_row - shift);
  }
  doc.max_layer = Sat(count + 1 - lowest);
  return shift;
}

}  // namespace

void CPertDoc::NormalizeRows() { NormalizeRowsOf(*this, nullptr); }

namespace {

// The row ranges of the nodes after one opened row, from those of the last positions, which the
// nodes hold: every work's row r went to r + 1 where r >= opened (r > opened with `lower`), and
// then every row up by `shift`, except the row of work `openedWork`. The ranges of the other
// nodes follow that move, which keeps their order; the nodes of that work take their ranges
// from their works again, and so does the placeholder node 0, which keeps what it held (as
// every taking of the ranges leaves it). Answers whether every two ranges of the nodes but 0
// meet as `takenMin`/`takenMax` met: those that followed the move do; the others are compared
// with every range.
bool MapRowRanges(const LayoutWorks& works, LayoutNodes& nodes, const std::vector<int>& takenMin,
                  const std::vector<int>& takenMax, int opened, bool lower, int openedWork,
                  std::int64_t shift, int rowLimit) {
  const network::WorkTable& table = works.table;
  const size_t nodeCount = nodes.row_min.size();
  auto moved = [&](int row) {
    const bool down = lower ? row > opened : row >= opened;
    return static_cast<int>(std::int64_t{row} + (down ? 1 : 0) - shift);
  };
  for (size_t k = 1; k < nodeCount; ++k) {
    // A node no work reached holds the limit and 0 (every row lies between them).
    if (nodes.row_max[k] != 0) {
      nodes.row_min[k] = moved(nodes.row_min[k]);
      nodes.row_max[k] = moved(nodes.row_max[k]);
    } else {
      nodes.row_min[k] = rowLimit;
    }
    if (nodes.critical_max[k] != 0) {
      nodes.critical_min[k] = moved(nodes.critical_min[k]);
      nodes.critical_max[k] = moved(nodes.critical_max[k]);
    } else {
      nodes.critical_min[k] = rowLimit;
    }
  }
  // The nodes taken again: 0 and those of the work (not reset, and reset).
  std::vector<size_t> again{0};
  if (works.Listed(openedWork))
    for (const int k :
         {table.from[static_cast<size_t>(openedWork)], table.to[static_cast<size_t>(openedWork)]})
      if (k > 0 && std::find(again.begin(), again.end(), static_cast<size_t>(k)) == again.end())
        again.push_back(static_cast<size_t>(k));
  for (size_t a = 1; a < again.size(); ++a) {
    nodes.row_min[again[a]] = nodes.critical_min[again[a]] = rowLimit;
    nodes.row_max[again[a]] = nodes.critical_max[again[a]] = 0;
  }
  // Besides 0, at most the two nodes of the work: compared directly in the sweep over the works.
  const int againA = again.size() > 1 ? static_cast<int>(again[1]) : 0;
  const int againB = again.size() > 2 ? static_cast<int>(again[2]) : 0;
  auto isAgain = [againA, againB](int k) { return k == 0 || k == againA || k == againB; };
  // A work at one of them and at a node that followed the move widens the latter by a row it
  // already holds. The few such works are found in chunks side by side, and taken in order.
  const size_t workCount = table.present.size();
  const int chunks = sweep::ChunksFor(workCount);
  std::vector<std::vector<int>> found(static_cast<size_t>(chunks));
  sweep::Run(chunks, [&](int chunk) {
    const size_t first = std::max<size_t>(sweep::ChunkStart(workCount, chunks, chunk), 1);
    const size_t last = sweep::ChunkStart(workCount, chunks, chunk + 1);
    for (size_t i = first; i < last; ++i)
      if ((isAgain(table.from[i]) || isAgain(table.to[i])) && works.Listed(static_cast<int>(i)))
        found[static_cast<size_t>(chunk)].push_back(static_cast<int>(i));
  });
  for (const std::vector<int>& chunkFound : found)
    for (const int i : chunkFound) nodes.TakeWork(table, static_cast<size_t>(i));
  if (takenMin.size() != nodeCount || takenMax.size() != nodeCount) return false;
  auto meet = [](int minA, int maxA, int minB, int maxB) { return !(maxA < minB || maxB < minA); };
  for (size_t a = 1; a < again.size(); ++a) {
    const size_t k = again[a];
    for (size_t b = 1; b < nodeCount; ++b)
      if (b != k &&
          meet(takenMin[k], takenMax[k], takenMin[b], takenMax[b]) !=
              meet(nodes.row_min[k], nodes.row_max[k], nodes.row_min[b], nodes.row_max[b]))
        return false;
  }
  return true;
}

}  // namespace

// ---- the whole relayout ----

namespace layout {

struct RelayoutRun::State {
  LayoutWorks works;
  LayoutNodes nodes;
  DiagramForm form = DiagramForm::kBar;
  bool timeScaled = false;
  bool rows = false;     // all forms but 4 give the nodes row ranges
  bool stopped = false;  // no settings, or no network: nothing to finish
  bool nodesRead = false;
  bool positionsTaken = false;  // the x of the last positions are in `nodes` and `works`
  int x_takings = 0;
  // The row ranges of the nodes the x of the last positions were taken with.
  std::vector<int> taken_min;
  std::vector<int> taken_max;
  // The node rows of the first positions, put off until Finish, which needs them only when its
  // own node rows do not follow from the works alone: the rows of the works, the row ranges of
  // the nodes and the number of rows they were to be assigned with.
  bool earlier_rows_due = false;
  std::vector<int> earlier_work_rows;
  std::vector<int> earlier_min;
  std::vector<int> earlier_max;
  int earlier_max_layer = 0;
  int earlier_row_passes = 0;
  // How the rows changed since the last positions: kRowsAsTaken, one row opened by OpenRowAt
  // (every work's row at or below opened_row moved down by one, below it with opened_lower,
  // except opened_work's, which stayed or, with opened_lower, went below), or any change.
  enum RowChange { kRowsAsTaken, kRowOpened, kRowsChanged };
  RowChange row_change = kRowsAsTaken;
  int moved_ranges = 0;
  int opened_row = 0;
  bool opened_lower = false;
  int opened_work = 0;

  // As a new run starts; the arrays keep their memory (every step sizes and fills those it
  // reads).
  void Reset() {
    form = DiagramForm::kBar;
    timeScaled = rows = stopped = nodesRead = positionsTaken = earlier_rows_due = false;
    x_takings = earlier_max_layer = earlier_row_passes = moved_ranges = 0;
    row_change = kRowsAsTaken;
    nodes.has_lists = false;
  }
};

namespace {

// The day table X of the time axis (through the focus window's widths when it is on) and the
// diagram's end x.
void FillDayTable(CPertDoc& doc) {
  if (doc.pert_prop->show_sel) doc.FocusWindow();
  doc.time_base().day_x.resize(kDayTableSize);
  doc.time_base().day_width.resize(kDayTableSize, CPertCalendar::kNormalWidth);
  std::vector<std::int32_t>& dayX = doc.time_base().day_x;
  const std::vector<std::int16_t>& widths = doc.time_base().day_width;
  dayX[0] = 0;
  // Most days have the width of the day before: its units are computed once for the run.
  std::int64_t units = timeaxis::DayUnits(doc, 0);
  for (int d = 1; d < kDayTableSize; ++d) {
    const size_t day = static_cast<size_t>(d - 1);
    if (day > 0 && widths[day] != widths[day - 1]) units = timeaxis::DayUnits(doc, d - 1);
    dayX[static_cast<size_t>(d)] = Sat(units + dayX[day]);
  }
  std::int64_t end = doc.total_time;
  const int status = doc.MinutesFromTime(doc.current_time);
  if (status >= end) end = status;
  doc.diagram_end_x = doc.TimeToX(Sat((end - 1) / kDay * kDay + kDay));
}

}  // namespace

RelayoutRun::RelayoutRun(CPertDoc& doc)
    : doc_(doc), state_(ThreadSpare<std::unique_ptr<State>>::Take()) {
  if (!state_) state_ = std::make_unique<State>();
  state_->Reset();
  network::FillNodeGaps(doc);
  const bool haveNetwork = doc.tasks.size() >= 2 && doc.dots.size() >= 2;
  state_->form = doc.pert_prop ? FormOf(doc.pert_prop->pert_mode) : DiagramForm::kBar;
  state_->timeScaled = IsTimeScaled(state_->form);
  state_->rows = state_->form != DiagramForm::kSingleCode;
  state_->works.Gather(
      doc, doc.pert_prop && haveNetwork && state_->form == DiagramForm::kTimeScaledLogic);
}

RelayoutRun::~RelayoutRun() { ThreadSpare<std::unique_ptr<State>>::Give(std::move(state_)); }

const network::WorkTable& RelayoutRun::Works() const { return state_->works.table; }

const std::vector<int>& RelayoutRun::NodeX() const { return state_->nodes.x; }

int RelayoutRun::XTakings() const { return state_->x_takings; }

int RelayoutRun::EarlierRowPasses() const { return state_->earlier_row_passes; }

int RelayoutRun::MovedRanges() const { return state_->moved_ranges; }

void RelayoutRun::AssignRowsOfPositions() {
  // The node rows of the positions taken so far, as a whole relayout leaves them: a node keeps
  // its row when no work offers one, so the next rows start from these. Finish gives the rest
  // of what AssignNodeRows writes. When Finish assigns node rows itself, these matter only where
  // its rows do not follow from the works alone, which it tells: the pass waits until then.
  if (state_->stopped) return;
  if (state_->rows &&
      (doc_.pert_prop->graph_draw || state_->form == DiagramForm::kSecondSingleCode)) {
    // A second change of the rows before Finish: the rows of the first come first.
    if (state_->earlier_rows_due) AssignEarlierRows();
    state_->earlier_rows_due = true;
    state_->earlier_work_rows = state_->works.table.row;
    state_->earlier_min = state_->nodes.row_min;
    state_->earlier_max = state_->nodes.row_max;
    state_->earlier_max_layer = doc_.max_layer;
    return;
  }
  network::AssignEndNodeRows(doc_, state_->works.table, state_->nodes);
}

void RelayoutRun::AssignEarlierRows() {
  // The node rows of the first positions, on the rows, row ranges and number of rows of then.
  State& s = *state_;
  s.earlier_rows_due = false;
  ++s.earlier_row_passes;
  network::WorkTable& table = s.works.table;
  LayoutNodes& nodes = s.nodes;
  auto exchange = [&] {
    table.row.swap(s.earlier_work_rows);
    nodes.row_min.swap(s.earlier_min);
    nodes.row_max.swap(s.earlier_max);
    std::swap(doc_.max_layer, s.earlier_max_layer);
  };
  exchange();
  network::AssignNodeRows(doc_, table, nodes, false);
  network::AssignEndNodeRows(doc_, table, nodes);
  exchange();
}

void RelayoutRun::OpenRowAt(int index, int lower) {
  AssignRowsOfPositions();
  State& s = *state_;
  const bool known = s.row_change == State::kRowsAsTaken && index >= 1 &&
                     static_cast<size_t>(index) < doc_.tasks.size() && doc_.tasks[index];
  s.row_change = known ? State::kRowOpened : State::kRowsChanged;
  if (known) {
    s.opened_row = doc_.tasks[static_cast<size_t>(index)]->pert_row;
    s.opened_lower = lower == 1;
    s.opened_work = index;
  }
  network::InsertRowAt(doc_, index, lower, &state_->works.table.row);
}

void RelayoutRun::ReadRows() {
  AssignRowsOfPositions();
  state_->row_change = State::kRowsChanged;
  network::WorkTable& table = state_->works.table;
  const size_t n = std::min(doc_.tasks.size(), table.present.size());
  for (size_t i = 1; i < n; ++i) {
    if (i + network::kPrefetchAhead < n && doc_.tasks[i + network::kPrefetchAhead])
      __builtin_prefetch(&doc_.tasks[i + network::kPrefetchAhead]->pert_row);
    if (table.present[i]) table.row[i] = doc_.tasks[i]->pert_row;
  }
}

void RelayoutRun::Positions() {
  CPertDoc& doc = doc_;
  LayoutWorks& works = state_->works;
  const network::WorkTable& table = works.table;
  const DiagramForm form = state_->form;
  const bool timeScaled = state_->timeScaled;
  const bool rows = state_->rows;
  state_->stopped = true;
  network::FillNodeGaps(doc);
  const std::int64_t normalShift = NormalizeRowsOf(doc, &works);
  const State::RowChange rowChange = state_->row_change;
  state_->row_change = State::kRowsAsTaken;
  if (!doc.pert_prop) return;
  CPertProp& prop = *doc.pert_prop;
  const bool haveNetwork = doc.tasks.size() >= 2 && doc.dots.size() >= 2;

  if (!haveNetwork) {
    if (timeScaled) {
      FillDayTable(doc);
      for (size_t k = 1; k < doc.dots.size(); ++k)
        doc.dots[k]->x = doc.TimeToX(doc.dots[k]->event_time);
    }
    return;
  }
  state_->stopped = false;
  // The nodes are read once; a second taking of the positions starts where the first left them.
  LayoutNodes& nodes = state_->nodes;
  if (!state_->nodesRead) nodes.Read(doc, !timeScaled);
  state_->nodesRead = true;
  const size_t nodeCount = doc.dots.size();

  // The row ranges of the nodes (all forms but 4); the placeholder node 0 is not reset, works
  // with an open end take it in all the same. A work of a group takes the row of the group's
  // first member, and so does the group.
  bool rangesMeet = false;  // every two ranges meet as with the last positions
  if (rows) {
    if (state_->positionsTaken) {
      state_->taken_min = nodes.row_min;
      state_->taken_max = nodes.row_max;
    }
    const int rowLimit = Sat(static_cast<std::int64_t>(doc.max_layer) + 2);
    // After one opened row the ranges follow the rows' move, but at the nodes of the work the
    // row was opened for; the rows of a group follow its first member, which that move does not
    // tell.
    if (state_->positionsTaken && rowChange == State::kRowOpened && works.grouped.empty() &&
        doc.max_layer < (1 << 28)) {
      ++state_->moved_ranges;
      rangesMeet =
          MapRowRanges(works, nodes, state_->taken_min, state_->taken_max, state_->opened_row,
                       state_->opened_lower, state_->opened_work, normalShift, rowLimit);
    } else {
      for (size_t k = 1; k < nodeCount; ++k) {
        nodes.row_min[k] = nodes.critical_min[k] = rowLimit;
        nodes.row_max[k] = nodes.critical_max[k] = 0;
      }
      for (int i : works.grouped) {
        CPertJob* work = doc.tasks[static_cast<size_t>(i)];
        if (!work->group->first_member) continue;
        work->pert_row = work->group->first_member->pert_row;
        work->group->pert_row = work->pert_row;
        works.table.row[static_cast<size_t>(i)] = work->pert_row;
      }
      nodes.TakeWorks(table, works.listed);
      rangesMeet =
          state_->positionsTaken && layout::RangesMeetAsBefore(state_->taken_min, state_->taken_max,
                                                               nodes.row_min, nodes.row_max);
    }
  }
  // Rows reach the x only through which row ranges of two nodes meet. When the rows changed
  // since the last positions but every two ranges meet as they did, the x stay as they are.
  if (state_->positionsTaken && (!rows || rangesMeet)) return;
  state_->positionsTaken = true;
  ++state_->x_takings;

  // The x of the nodes and of the works (time-scaled forms).
  if (timeScaled) {
    FillDayTable(doc);
    // The nodes mostly come in order of time, many at one time: each time is placed once.
    const TimeX timeX(doc);
    int lastTime = 0;
    int lastX = timeX(lastTime);
    for (size_t k = 1; k < nodeCount; ++k) {
      if (nodes.time[k] != lastTime) {
        lastTime = nodes.time[k];
        lastX = timeX(lastTime);
      }
      nodes.x[k] = lastX;
    }
    const int windowFrom = prop.show_fromtime;
    const int windowTo = prop.show_totime;
    const bool focus = prop.show_sel != 0;
    // Each work takes its own values (in chunks side by side); the milestones, which move their
    // nodes, follow in list order. A time that is its node's time has the x the node took
    // above (node 0, the placeholder, keeps an x of its own). The arrays are read through plain
    // pointers held by the chunk itself: the flags written are bytes, which the compiler must
    // otherwise take as writing into any array's bookkeeping and into the captured values.
    const bool placeWorks = form != DiagramForm::kTimeScaledLogic;
    sweep::ForRuns(doc.tasks.size(), [&](size_t first, size_t last) {
      const TimeX chunkX(doc);
      const char* const present = table.present.data();
      const char* const listed = works.listed.data();
      const int* const type = table.type.data();
      const int* const from = table.from.data();
      const int* const to = table.to.data();
      const int* const startTime = table.start_time.data();
      const int* const stopTime = table.stop_time.data();
      const int* const nodeTime = nodes.time.data();
      const int* const nodeX = nodes.x.data();
      int* const recStart = works.rec_start.data();
      int* const recStop = works.rec_stop.data();
      signed char* const hasRec = works.has_rec.data();
      signed char* const visible = works.visible.data();
      signed char* const outside = works.outside.data();
      const bool place = placeWorks;
      const bool focused = focus;
      const int fromTime = windowFrom;
      const int toTime = windowTo;
      for (size_t i = std::max<size_t>(first, 1); i < last; ++i) {
        if (!present[i]) continue;
        visible[i] = 1;
        if (!listed[i] || KindOf(type[i]) == WorkKind::kMilestone) continue;
        const int start = startTime[i];
        const int stop = stopTime[i];
        // The time-scaled logic diagram places the works again after its spacing.
        if (place) {
          const size_t a = static_cast<size_t>(from[i]);
          const size_t b = static_cast<size_t>(to[i]);
          recStart[i] = a != 0 && start == nodeTime[a] ? nodeX[a] : chunkX(start);
          recStop[i] = b != 0 && stop == nodeTime[b] ? nodeX[b] : chunkX(stop);
          hasRec[i] = 1;
        }
        const bool overlaps = start < toTime && stop >= fromTime;
        outside[i] = !focused || overlaps ? 0 : 1;
      }
    });
    for (size_t m = 0; m < works.milestones.size(); ++m) PlaceMilestone(doc, works, nodes.x, m);
  }
  if (!rows) return;
  if (form == DiagramForm::kLogicNetwork || form == DiagramForm::kMixedNetwork ||
      form == DiagramForm::kSecondSingleCode) {
    // The logic forms space the nodes on the nodes themselves.
    nodes.Put(doc, true, false);
    doc.SpaceLogicNodes(form == DiagramForm::kSecondSingleCode ? 35 : 25);
    nodes.ReadX(doc);
    return;
  }
  if (form == DiagramForm::kTimeScaledLogic) LayoutFormZeroNodes(doc, works, nodes);
}

void RelayoutRun::Finish() {
  if (state_->stopped) return;
  CPertDoc& doc = doc_;
  LayoutWorks& works = state_->works;
  LayoutNodes& nodes = state_->nodes;
  const DiagramForm form = state_->form;
  const bool rows = state_->rows;
  bool nodeRows = false;
  if (rows) {
    ComputeMargins(doc, works, nodes.x);
    nodeRows = doc.pert_prop->graph_draw || form == DiagramForm::kSecondSingleCode;
    if (nodeRows) {
      bool fromWorksAlone = true;
      const bool due = state_->earlier_rows_due;
      const std::vector<int> heldRows = due ? nodes.row : std::vector<int>();
      network::AssignNodeRows(doc, works.table, nodes, true, due ? &fromWorksAlone : nullptr);
      if (due && !fromWorksAlone) {
        // Some node rows rest on those of the first positions: assign those first, as a whole
        // relayout before the row change would have, and these again.
        nodes.row = heldRows;
        AssignEarlierRows();
        network::AssignNodeRows(doc, works.table, nodes);
      }
      state_->earlier_rows_due = false;
    }
  }
  if (state_->earlier_rows_due) AssignEarlierRows();
  // The nodes take their x, row ranges and rows before the works compute their rectangles.
  if (rows || state_->timeScaled) nodes.Put(doc, rows, nodeRows);
  // The works take their results and compute their rectangles.
  if (state_->timeScaled || rows) PutIntoWorks(doc, works, nodes.x, rows, state_->timeScaled);
  if (rows) {
    if (IsTimeScaled(form) || form == DiagramForm::kLogicNetwork) {
      for (CPertGroup* group : doc.groups) {
        if (!group) continue;
        if (group->first_member) group->rec_start_time = group->first_member->rec_start_time;
        if (group->last_member) group->rec_stop_time = group->last_member->rec_stop_time;
      }
    }
    for (CPertGroup* group : doc.groups)
      if (group) group->CalcRect();
    for (size_t i = 1; i < doc.task_types.size(); ++i)
      if (doc.task_types[i]) doc.task_types[i]->CalcRect();
  }
  // The node-row pass ends with the end node rows, which a second time gives alike.
  if (!nodeRows) network::AssignEndNodeRows(doc, works.table, nodes);
  for (const size_t k : {size_t{1}, doc.dots.size() - 1}) doc.dots[k]->row = nodes.row[k];
}

}  // namespace layout

void CPertDoc::Relayout() {
  const StepTimer timer(steptimes::Step::kRelayout);
  ++layout_generation;
  layout::RelayoutRun run(*this);
  run.Positions();
  run.Finish();
}

void CPertDoc::RelayoutAndRedraw() {
  Relayout();
  UpdateAllViews(nullptr, 0);
}

// ---- form 0: node spacing, text room and work x ----

namespace {

void LayoutFormZeroNodes(CPertDoc& doc, LayoutWorks& works, LayoutNodes& nodeData) {
  const network::WorkTable& table = works.table;
  const int nodes = NodeCount(doc);
  if (nodes < 2) return;
  doc.time_base().day_width.resize(kDayTableSize, CPertCalendar::kNormalWidth);
  doc.time_base().day_x.resize(kDayTableSize, 0);
  const std::vector<int>& time = nodeData.time;
  const std::vector<int>& rowMin = nodeData.row_min;
  const std::vector<int>& rowMax = nodeData.row_max;
  FormZeroArrays arrays = ThreadSpare<FormZeroArrays>::Take();
  // The placeholder node 0 takes part in no move; the moves see it at 0.
  std::vector<std::int64_t>& x = arrays.x;
  x.assign(nodeData.x.begin(), nodeData.x.end());
  x[0] = 0;

  // Nodes in order of their scheduled time; equal times by number.
  std::vector<int>& order = arrays.order;
  order.clear();
  for (int k = 1; k < nodes; ++k) order.push_back(k);
  auto earlier = [&time](int a, int b) {
    const int ta = time[static_cast<size_t>(a)];
    const int tb = time[static_cast<size_t>(b)];
    return ta != tb ? ta < tb : a < b;
  };
  // The schedule numbers the nodes by time, so they mostly stand in this order already: the
  // order by number is the order by time when the times do not fall along the numbers.
  if (!std::is_sorted(time.begin() + 1, time.begin() + nodes))
    std::sort(order.begin(), order.end(), earlier);

  // The node of each milestone on the network side takes no part in the spacing.
  std::vector<char>& skipped = arrays.skipped;
  skipped.assign(static_cast<size_t>(nodes), 0);
  skipped[0] = 1;
  for (int index : works.milestones) {
    const int from = table.from[static_cast<size_t>(index)];
    const bool startHasIncoming = works.in[static_cast<size_t>(from)] > 0;
    skipped[static_cast<size_t>(startHasIncoming ? table.to[static_cast<size_t>(index)] : from)] =
        1;
  }
  std::vector<layout::SpacedNode>& scan = arrays.scan;
  scan.clear();
  for (int k : order) {
    if (skipped[static_cast<size_t>(k)]) continue;
    const size_t at = static_cast<size_t>(k);
    scan.push_back({k, rowMin[at], rowMax[at], BoundDay(time[at] / kDay)});
  }

  // Widths below zero (a damaged calendar) can move nodes left; the ordered line needs moves to
  // the right only.
  const bool ordered =
      std::none_of(doc.time_base().day_width.begin(), doc.time_base().day_width.end(),
                   [](std::int16_t w) { return w < 0; });

  // Additions to X: widen[d] is added to every day from d on (d = the widened day + 1).
  layout::Widening& widening = arrays.widening;
  widening.end_shift = 0;
  widening.widen.assign(static_cast<size_t>(kDayTableSize) + 1, 0);

  const int radius = NodeRadius(*doc.pert_prop);
  // `mayNeedRoom`, where given, leaves out the works that are known to need none.
  auto textRoom = [&](auto& pos, const std::vector<char>* mayNeedRoom) {
    // Room for the texts of each work whose name stays on its arrow.
    for (size_t n = 0; n < works.named.size(); ++n) {
      if (mayNeedRoom && !(*mayNeedRoom)[n]) continue;
      const size_t index = static_cast<size_t>(works.named[n]);
      int& width = works.named_width[n];
      if (width < 0) width = MeasureShownText(*doc.pert_prop, *doc.tasks[index]);
      const int endNode = table.to[index];
      const std::int64_t endX = pos.X(endNode);
      const std::int64_t needed = static_cast<std::int64_t>(width) +
                                  2 * static_cast<std::int64_t>(radius) + pos.X(table.from[index]) -
                                  endX;
      if (needed <= 0) continue;
      const int k =
          BoundDay((static_cast<std::int64_t>(time[static_cast<size_t>(endNode)]) - 1) / kDay);
      const std::int64_t o =
          static_cast<std::int64_t>(doc.time_base().day_width[static_cast<size_t>(k)]) * needed;
      widening.end_shift += o / 100;
      widening.widen[static_cast<size_t>(k) + 1] += o;
      pos.ShiftFrom(endNode, o / 100);
    }
    for (int k = 1; k < nodes; ++k) nodeData.x[static_cast<size_t>(k)] = Sat(pos.X(k));
  };
  // Spacing, then the text room.
  if (ordered) {
    layout::NodeLine pos(x);
    layout::SpaceNodes(pos, scan, doc.time_base().day_width, widening);
    // Each room moves every node from some x on to the right by a length of zero or more, which
    // keeps the order of the nodes and never narrows the distance from a node to one at its
    // right. A work whose end node lies at or right of its start node and that has room for its
    // text after the spacing keeps it through every room made after: only the others are taken
    // in turn. The few works that need room are found in chunks side by side; a width not
    // measured yet is measured in turn, on this thread.
    std::vector<std::int64_t>& spacedX = arrays.spaced_x;
    spacedX.resize(static_cast<size_t>(nodes));
    for (int k = 0; k < nodes; ++k) spacedX[static_cast<size_t>(k)] = pos.X(k);
    std::vector<char>& mayNeedRoom = arrays.may_need_room;
    mayNeedRoom.resize(works.named.size());
    sweep::ForRuns(works.named.size(), [&](size_t first, size_t last) {
      for (size_t n = first; n < last; ++n) {
        const size_t index = static_cast<size_t>(works.named[n]);
        const int width = works.named_width[n];
        const std::int64_t startX = spacedX[static_cast<size_t>(table.from[index])];
        const std::int64_t endX = spacedX[static_cast<size_t>(table.to[index])];
        const std::int64_t needed = static_cast<std::int64_t>(width) +
                                    2 * static_cast<std::int64_t>(radius) + startX - endX;
        mayNeedRoom[n] = width < 0 || needed > 0 || startX > endX;
      }
    });
    textRoom(pos, &mayNeedRoom);
  } else {
    layout::PlainNodeLine pos(x);
    layout::SpaceNodesPairwise(pos, scan, doc.time_base().day_width, widening);
    textRoom(pos, nullptr);
  }
  const std::vector<std::int64_t>& widen = widening.widen;
  const std::int64_t endShift = widening.end_shift;

  std::int64_t added = 0;
  for (int d = 0; d < kDayTableSize; ++d) {
    added += widen[static_cast<size_t>(d)];
    if (added != 0)
      doc.time_base().day_x[static_cast<size_t>(d)] =
          Sat(doc.time_base().day_x[static_cast<size_t>(d)] + added);
  }
  doc.diagram_end_x = Sat(doc.diagram_end_x + endShift);

  // Work x from the spaced nodes and the widened table (each work its own, in chunks side by
  // side).
  sweep::ForRuns(doc.tasks.size(), [&](size_t first, size_t last) {
    const TimeX timeX(doc);
    for (size_t i = std::max<size_t>(first, 1); i < last; ++i) {
      if (!works.Listed(static_cast<int>(i)) || KindOf(table.type[i]) == WorkKind::kMilestone)
        continue;
      const size_t start = static_cast<size_t>(table.from[i]);
      const size_t end = static_cast<size_t>(table.to[i]);
      const int startX = nodeData.x[start];
      const int endX = nodeData.x[end];
      const int startTime = table.start_time[i];
      const int stopTime = table.stop_time[i];
      // A work that starts (ends) at its node's time starts (ends) at the node.
      works.SetRec(static_cast<int>(i),
                   startTime == time[start] ? startX : std::max(timeX(startTime, true), startX),
                   stopTime == time[end] ? endX : std::min(endX, timeX(stopTime, true)));
    }
  });
  // Milestones with the spaced node x.
  for (size_t m = 0; m < works.milestones.size(); ++m) PlaceMilestone(doc, works, nodeData.x, m);
  ThreadSpare<FormZeroArrays>::Give(std::move(arrays));
}

// The results of the steps go into the works, in one sweep; with `rectangles` each work then
// computes its rectangle. With `hideShows` the works of a display group whose works line is off
// are not visible.
void PutIntoWorks(CPertDoc& doc, const LayoutWorks& works, const std::vector<int>& nodeX,
                  bool rectangles, bool hideShows) {
  const int nodeCount = static_cast<int>(std::min(nodeX.size(), doc.dots.size()));
  std::vector<CPertWork*> hidden;
  if (hideShows) {
    for (const CPertGroupShow* show : doc.group_shows)
      if (show && !show->is_show_works_line)
        hidden.insert(hidden.end(), show->works.begin(), show->works.end());
    std::sort(hidden.begin(), hidden.end());
  }
  auto isHidden = [&hidden](CPertWork* work) {
    return !hidden.empty() && std::binary_search(hidden.begin(), hidden.end(), work);
  };
  const POINT origin = doc.page.draw_origin;
  const std::int64_t pitch = doc.pert_prop ? doc.pert_prop->row_pitch : 0;
  // Each work takes only its own values: the sweep runs in chunks side by side.
  sweep::ForRuns(doc.tasks.size(), [&](size_t first, size_t last) {
    // The arrays through plain pointers of the chunk's own: the works' byte fields written
    // would otherwise make the compiler read each array's place again after every work.
    const auto list = doc.tasks.begin();  // an iterator of the chunk's own
    const char* const present = works.table.present.data();
    const int* const fromOf = works.table.from.data();
    const int* const toOf = works.table.to.data();
    const signed char* const visible = works.visible.data();
    const signed char* const hasRec = works.has_rec.data();
    const signed char* const outside = works.outside.data();
    const int* const recStart = works.rec_start.data();
    const int* const recStop = works.rec_stop.data();
    const int* const xOf = nodeX.data();
    const int nodeLimit = nodeCount;
    const CPertDoc* const owner = &doc;
    const POINT at = origin;
    const std::int64_t rowPitch = pitch;
    const bool place = rectangles;
    for (size_t i = std::max<size_t>(first, 1); i < last; ++i) {
      if (i + network::kPrefetchAhead < last) {
        if (const CPertJob* ahead = list[static_cast<std::ptrdiff_t>(i + network::kPrefetchAhead)])
          network::PrefetchPutFields(ahead);
      }
      if (!present[i]) continue;
      CPertJob* work = list[static_cast<std::ptrdiff_t>(i)];
      // Most values are those the work holds from the last relayout.
      const auto put = [](auto& field, auto value) { network::PutIfChanged(field, value); };
      if (visible[i] >= 0)
        put(work->is_visible, static_cast<std::uint8_t>(visible[i] && !isHidden(work) ? 1 : 0));
      if (hasRec[i]) {
        put(work->rec_start_time, recStart[i]);
        put(work->rec_stop_time, recStop[i]);
      }
      if (outside[i] >= 0) put(work->outside_focus, int{outside[i]});
      if (!place) continue;
      // The nodes hold the x of `nodeX` now: a visible work takes its rectangle from the array
      // rather than from its node objects, as CalcRect would.
      if (work->is_visible && work->doc == owner) {
        const int from = fromOf[i];
        const int to = toOf[i];
        work->PlaceBetween(
            from >= 0 && from < nodeLimit ? xOf[static_cast<size_t>(from)] : work->rec_start_time,
            to >= 0 && to < nodeLimit ? xOf[static_cast<size_t>(to)] : work->rec_stop_time, at,
            rowPitch);
      } else {
        work->CalcRect();
      }
    }
  });
  // Works of those display groups that are not in the list are not visible either.
  for (CPertWork* work : hidden)
    if (work) work->is_visible = 0;
}

}  // namespace

void CPertDoc::LayoutTimeScaledNodes() {
  OnReadWorksAndNodes(*this, [this](LayoutWorks& works, LayoutNodes& nodes) {
    LayoutFormZeroNodes(*this, works, nodes);
    nodes.Put(*this, false, false);
    PutIntoWorks(*this, works, nodes.x, false, false);
  });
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
      const int text =
          std::max(ShownTextWidth(*pert_prop, nameSize.cx, foreignSize.cx), thirdSize.cx);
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

void ComputeMargins(CPertDoc& doc, LayoutWorks& works, const std::vector<int>& nodeX) {
  const CPertProp& prop = *doc.pert_prop;
  SIZE caption;
  // The caption is measured once per measurer generation, as the texts of the works are.
  if (!TextMeasure::Measure(prop.table_logfont, QString::fromUtf8("工程标尺"), caption)) return;
  doc.start_width = Sat(static_cast<std::int64_t>(caption.cx) + 20);
  doc.stop_width = 0;

  const int language = prop.language;
  for (size_t m = 0; m < works.milestones.size(); ++m) {
    const int index = works.milestones[m];
    const bool opens = works.OpensNetwork(index);
    const std::int64_t width = MilestoneLabelWidth(doc, works, m, language != 0 && language != 2);
    if (!opens) {
      const std::int64_t needed =
          nodeX[static_cast<size_t>(works.table.from[static_cast<size_t>(index)])] + width + 42;
      if (static_cast<std::int64_t>(doc.diagram_end_x) + doc.stop_width < needed)
        doc.stop_width = Sat(needed - doc.diagram_end_x);
    } else {
      const std::int64_t v =
          nodeX[static_cast<size_t>(works.table.to[static_cast<size_t>(index)])] - width - 35;
      if (v < -static_cast<std::int64_t>(doc.start_width))
        doc.start_width =
            Sat(std::max<std::int64_t>(-v, static_cast<std::int64_t>(caption.cx) + 20));
    }
  }
}

}  // namespace

void CPertDoc::ComputeDiagramMargins() {
  OnReadWorksAndNodes(*this, [this](LayoutWorks& works, const LayoutNodes& nodes) {
    ComputeMargins(*this, works, nodes.x);
  });
}

void CPertDoc::RelayoutWithNewWork(CPertJob* work, int lower) {
  // The positions tell whether the new work meets another one on its row. Only then a row is
  // opened and the positions are taken again; the relayout finishes once.
  const StepTimer timer(steptimes::Step::kRelayout);
  layout::RelayoutRun run(*this);
  run.Positions();
  const int index = FindWorkIndex(work);
  if (index >= 1 && network::RowConflict(*this, run.Works(), run.NodeX(), index)) {
    run.OpenRowAt(index, lower);
    run.Positions();
  }
  work->doc = this;
  run.Finish();
}
