// The schedule computation: one critical-path routine run as a plan pass and a forecast pass.
// It gives every node its early, late and scheduled time, every work its computed start and
// finish, marks the critical works and nodes, sets the project duration T and renumbers the
// nodes by time at the end of each pass.
//
// The work objects are large and lie far apart in memory, so reading them is most of the cost of
// a computation. Everything both passes need is read from them in one sweep, into compact
// records laid out by end node: the forward and the scheduled pass then walk those records in
// order. The late times are pushed from each node to the start nodes of the works entering it,
// so that the backward pass walks the same records backwards. The passes hand their results on
// to each other in the records (a plan without progress gives the same schedule in both, and
// then the second pass is not run), and one sweep at the end writes back what changed. Node
// numbers change only at the very end too: inside the computation a node is named by its number
// on entry (its id), and each pass visits the nodes in the order of its own numbering.
//
// On a large plan the sweep that reads the works and the one that writes them back go in
// chunks of the works to the sweep crew's threads (base/SweepCrew.h): each work has a record of
// its own, and what a chunk finds besides (milestones, assistant works, records that changed)
// is taken chunk by chunk in list order, so that the results are those of one sweep whatever
// the number of threads. The write-back first tells from the records which works changed, then
// writes those, asking for each work's memory a few works ahead.
//
// The passes are a function of what the sweep reads. When a computation wrote nothing back, its
// records are kept; the next one that reads the very same records (an unchanged plan computed
// again) would write nothing either, and it stops once they are read.
//
// Times read from a damaged file may be anything, so the sums saturate instead of wrapping, and
// a work that runs against the numbering reads the values its nodes hold at that moment, as the
// steps written node by node would.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <ranges>
#include <span>
#include <type_traits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/IntMath.h"
#include "base/LargePageAllocator.h"
#include "base/Prefetch.h"
#include "base/SweepCrew.h"
#include "model/calendar/CalendarSteps.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertScript.h"
#include "model/network/NetworkLists.h"
#include "model/network/WorkTable.h"
#include "model/schedule/ScheduleReuse.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace {

// The kinds of work as the passes tell them apart.
enum class PassKind : std::uint8_t { kOrdinary, kVirtual, kMilestone, kAssistant, kHung, kOther };

PassKind PassKindOf(int jobType) {
  switch (KindOf(jobType)) {
    case WorkKind::kOrdinary:
      return PassKind::kOrdinary;
    case WorkKind::kVirtual:
      return PassKind::kVirtual;
    case WorkKind::kMilestone:
      return PassKind::kMilestone;
    case WorkKind::kAssistant:
      return PassKind::kAssistant;
    case WorkKind::kHung:
      return PassKind::kHung;
    default:
      return PassKind::kOther;
  }
}

// Rules a work follows in one pass, worked out for both passes when the work is read.
constexpr std::uint8_t kFixedStart = 1;         // it starts at its actual start
constexpr std::uint8_t kFinishesAtActual = 2;   // it finishes at its actual finish
constexpr std::uint8_t kStartsAtActual = 4;     // its latest start is its actual start
constexpr std::uint8_t kMayStartAsPlanned = 8;  // it waits for a planned start after its start
constexpr std::uint8_t kReleasesStart = 16;     // it takes its start node off the critical path
// Flags of a work.
constexpr std::uint8_t kFollowsCalendar = 1;  // the calendar applies to the work
constexpr std::uint8_t kTime1Set = 2;         // a pass gave the work its calendar span
constexpr std::uint8_t kCritical = 4;         // the pass found the work critical
constexpr std::uint8_t kNeverCritical = 8;    // a milestone or a finished work
constexpr std::uint8_t kAgainstOrder = 16;    // its end node is not numbered after its start node
constexpr std::uint8_t kPulledBack = 32;      // the scheduled pass pulled it back: critical
// The flags each forward step gives anew.
constexpr std::uint8_t kPassFlags = kCritical | kAgainstOrder | kPulledBack;

// The schedule fields of one work, together, as the passes read and write them. Arrays of two
// are indexed by the pass: 0 the plan pass, 1 the forecast pass.
struct PassWork {
  int from;  // start and end node ids; -1 for a work outside the network
  int to;
  // The least start the work may take: its requested start and the status dates (the lowest
  // int when nothing bounds it); with kFixedStart the start itself.
  int floor[2];
  int real_start;
  int real_stop;
  int plan_start;
  int length[2];  // pass duration d[w]
  int start;      // computed start and finish, handed on from pass to pass
  int finish;
  int time1;  // calendar span
  PassKind kind;
  std::uint8_t rules[2];
  std::uint8_t flags;
  bool operator==(const PassWork&) const = default;
};

// The flags a record takes when it is read; the others are the passes' own.
constexpr std::uint8_t kReadFlags = kFollowsCalendar | kNeverCritical;

// Whether two records hold the same as read: the times and flags the passes give are left out.
[[gnu::always_inline]] inline bool SameInputs(const PassWork& a, const PassWork& b) {
  return a.from == b.from && a.to == b.to && a.floor[0] == b.floor[0] && a.floor[1] == b.floor[1] &&
         a.real_start == b.real_start && a.real_stop == b.real_stop &&
         a.plan_start == b.plan_start && a.length[0] == b.length[0] && a.length[1] == b.length[1] &&
         a.kind == b.kind && a.rules[0] == b.rules[0] && a.rules[1] == b.rules[1] &&
         (a.flags & kReadFlags) == (b.flags & kReadFlags);
}

// Whether a record runs by other rules in the forecast pass than in the plan pass.
[[gnu::always_inline]] inline bool PassesDiffer(const PassWork& w) {
  return w.floor[0] != w.floor[1] || w.rules[0] != w.rules[1] || w.length[0] != w.length[1];
}

// The start node a record by list index takes for a gap in the works list.
constexpr int kGapInList = std::numeric_limits<int>::min();

// What a computation read besides the records, and what it left in the document: a computation
// that wrote nothing back keeps them, with its records, for the next one to compare.
struct ReadAsBefore {
  bool valid = false;  // the last computation wrote nothing back
  int nodes = 0;
  int works = 0;
  int status_date = 0;
  int previous_status_date = 0;
  bool document_calendar = false;
  unsigned passes = 0;  // the pass order, a bit per flag
  int total_time = 0;
  int estimate_duration = 0;
  std::vector<std::int32_t> rest_before;  // the calendar's counts
};

// A milestone of the network as read, by place in the list.
struct MilestoneRead {
  int index;
  int from;
  int to;
  int finish;  // its requested finish
};

// What the passes of a computation gave before the steps after them, kept for the next: one
// that reads the same but in a few works gives the same elsewhere, and runs the passes only
// where something can change.
struct PassResults {
  ReadAsBefore read;  // what the computation read besides the records; valid when kept
  int total = 0;      // T of the forward pass
  // By node id as the computation left them: the early times, the late times of the backward
  // pass and the node times of the scheduled pass.
  std::vector<int> early, late, event;
  std::vector<int> out_degree, in_degree;
  // The milestones of the network as read, by the node ids the next computation reads: one
  // that reads only the works that changed takes the others' from here. The passes are not
  // reused on a plan with milestones (see MayReuseKeptResults).
  std::vector<MilestoneRead> milestones;
};

// A work's times as a scheduled pass left them in its record.
struct ScheduledWork {
  int start;
  int finish;
  int time1;
  std::uint8_t flags;
};

// The fields of a work as they were read (after the clean-up of the kinds) that the passes do
// not hold, with the work's place in the list: the write-back compares with them and writes
// only what changed. The start and end node are the record's, for a work of the network.
struct WorkBack {
  int index;  // place in the works list
  int time1;
  int compute_start;
  int compute_stop;
  int estimate_start;
  int estimate_stop;
  int extra;  // an assistant work's duration, a milestone's requested finish; 0 for the others
  std::uint8_t bits;
  bool operator==(const WorkBack&) const = default;
};
// The fields of a work a computation reads, as they stood when it last read or wrote them, by
// place in the list: a work that still holds them reads as it did, into the record it left.
// An entry is a copy of the line of the work that holds the nodes, the results and most of the
// other fields the schedule reads (CPertWork's second line), so that it is compared with the
// work at once; the three fields the schedule reads in the work's first line are kept apart
// (WorkHead). An entry fills one cache line: the write-back takes the entries out of order, one
// line each.
struct alignas(64) WorkInputs {
  int pre, post, is_keywork, time1;
  int compute_start, compute_stop, estimate_start, estimate_stop;
  int leave_time, is_valid_vaction, real_start, real_stop;
  int ask_start, ask_stop, plan_start, plan_stop;
};
static_assert(sizeof(WorkInputs) == 64);

// The fields the schedule reads in the work's first line, as kept beside its WorkInputs.
struct WorkHead {
  int kind;  // job_type
  int job_status;
  int duration;
};

// The work's fields that WorkInputs copies lie in the same order in one line of the work.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr std::size_t kInputsLine = offsetof(CPertJob, pert_predot);
static_assert(kInputsLine % 64 == 0);
static_assert(offsetof(CPertJob, pert_postdot) - kInputsLine == offsetof(WorkInputs, post));
static_assert(offsetof(CPertJob, is_keywork) - kInputsLine == offsetof(WorkInputs, is_keywork));
static_assert(offsetof(CPertJob, time1) - kInputsLine == offsetof(WorkInputs, time1));
static_assert(offsetof(CPertJob, compute_start_time) - kInputsLine ==
              offsetof(WorkInputs, compute_start));
static_assert(offsetof(CPertJob, compute_stop_time) - kInputsLine ==
              offsetof(WorkInputs, compute_stop));
static_assert(offsetof(CPertJob, estimate_start_time) - kInputsLine ==
              offsetof(WorkInputs, estimate_start));
static_assert(offsetof(CPertJob, estimate_stop_time) - kInputsLine ==
              offsetof(WorkInputs, estimate_stop));
static_assert(offsetof(CPertJob, leave_time) - kInputsLine == offsetof(WorkInputs, leave_time));
static_assert(offsetof(CPertJob, is_valid_vaction) - kInputsLine ==
              offsetof(WorkInputs, is_valid_vaction));
static_assert(offsetof(CPertJob, real_start_time) - kInputsLine ==
              offsetof(WorkInputs, real_start));
static_assert(offsetof(CPertJob, real_stop_time) - kInputsLine == offsetof(WorkInputs, real_stop));
static_assert(offsetof(CPertJob, ask_start_time) - kInputsLine == offsetof(WorkInputs, ask_start));
static_assert(offsetof(CPertJob, ask_stop_time) - kInputsLine == offsetof(WorkInputs, ask_stop));
static_assert(offsetof(CPertJob, plan_start_time) - kInputsLine ==
              offsetof(WorkInputs, plan_start));
static_assert(offsetof(CPertJob, plan_stop_time) - kInputsLine == offsetof(WorkInputs, plan_stop));
#pragma GCC diagnostic pop

[[gnu::always_inline]] inline const void* InputsLine(const CPertJob& w) { return &w.pert_predot; }

[[gnu::always_inline]] inline void KeepInputs(const CPertJob& w, WorkInputs& line, WorkHead& head) {
  std::memcpy(&line, InputsLine(w), sizeof(WorkInputs));
  head = {w.job_type, w.job_status, w.duration};
}

// Whether a work holds what `line` and `head` kept of it.
[[gnu::always_inline]] inline bool ReadsAsKept(const CPertJob& w, const WorkInputs& line,
                                               const WorkHead& head) {
  if (w.job_type != head.kind || w.job_status != head.job_status || w.duration != head.duration)
    return false;
#if defined(__SSE2__)
  const auto* now = static_cast<const __m128i*>(InputsLine(w));
  const auto* was = reinterpret_cast<const __m128i*>(&line);
  const __m128i same = _mm_and_si128(
      _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(now), _mm_load_si128(was)),
                    _mm_cmpeq_epi32(_mm_loadu_si128(now + 1), _mm_load_si128(was + 1))),
      _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(now + 2), _mm_load_si128(was + 2)),
                    _mm_cmpeq_epi32(_mm_loadu_si128(now + 3), _mm_load_si128(was + 3))));
  return _mm_movemask_epi8(same) == 0xFFFF;
#else
  return std::memcmp(InputsLine(w), &line, sizeof(WorkInputs)) == 0;
#endif
}

constexpr std::uint8_t kKeyWork = 1;          // is_keywork is 1
constexpr std::uint8_t kKeyWorkOther = 2;     // is_keywork is neither 0 nor 1
constexpr std::uint8_t kReadAsAssistant = 4;  // job_type is the assistant kind
constexpr std::uint8_t kOwnCalendar = 8;      // is_valid_vaction is set

// An assistant work of the network: it lasts no time or becomes an ordinary work once the
// degrees of its nodes are known. Its record as read, and what its slot held before.
struct AssistantRead {
  int index;
  PassWork read;
  PassWork was;
};

// The forecast pass's times, when another pass ran after it.
struct ForecastBack {
  int start;
  int finish;
};

// What a sweep over a run of the works list finds besides the records (see ReadWork).
struct ReadChunk {
  std::vector<MilestoneRead> milestone_reads;
  std::vector<AssistantRead> assistants;
  std::vector<int> changed;  // slots whose records read differently
  std::vector<int> left;     // start nodes such records no longer have
  bool passes_alike = true;
  bool outgoing_valid = true;
  bool as_before = true;
  int present = 0;
  size_t stop = 0;  // where the sweep stopped, and where its run ends
  size_t last = 0;
};

// The node fields a computation writes, as they were read.
struct NodeBack {
  int early, late, event, first_out, critical, out_degree, in_degree;
  bool operator==(const NodeBack&) const = default;
};

// The working arrays of a computation. A computation fills every entry it reads, so one set
// serves any document; it is kept between computations (one per thread) so that they allocate
// nothing once the arrays have grown to the plan.
struct ScheduleScratch {
  // The arrays by work lie on large pages: the records are scattered to their slots.
  template <typename T>
  using WorkArray = std::vector<T, LargePageAllocator<T>>;
  WorkArray<PassWork> pass;  // by slot: the works of the network by end node id, in list order
                             // within a node, then the works outside the network
  WorkArray<WorkBack> back;  // by slot
  WorkArray<ForecastBack> forecast;  // by slot
  WorkArray<int> slot_of;            // by list index; -1 for a gap in the list
  WorkArray<WorkInputs> inputs;      // by list index: what each work held when last read or
                                     // written back
  WorkArray<WorkHead> heads;         // ... of its first line
  // The slots stay as they are while every work ends at the same node (or stays outside the
  // network, or a gap) as when they were laid out: the records then go straight to them.
  bool layout_valid = false;
  // When a work's place changed, the records by list index, to be laid out anew.
  WorkArray<PassWork> stage;
  WorkArray<WorkBack> stage_back;
  std::vector<MilestoneRead> milestone_reads;  // in list order
  std::vector<AssistantRead> assistants;       // in list order
  std::vector<ReadChunk> read_chunks;          // by chunk of a sweep of reading
  std::vector<int> group;                      // by node id + 1: the number of works ending there
  // By node id: the first slot of the works ending there, and the slot after their last.
  std::vector<int> slot_first, slot_end;
  std::vector<int> fill, fill_end;
  // Nodes by id.
  std::vector<int> early, late, event, first_out, out_degree, in_degree, bound, least_out, latest;
  std::vector<char> critical;
  std::vector<NodeBack> node_back;
  std::vector<int> order;       // node ids by number in the current pass
  std::vector<int> position;    // number of each node id in the current pass
  std::vector<int> back_arcs;   // slots of works against the numbering
  std::vector<int> milestones;  // slots, in list order
  std::vector<int> released;    // start nodes released by finished works
  // The slots of the works leaving each node: by node id, the first and the one after the last
  // in `out_items`, slots in order within a node. Built once asked for, they stay while every
  // work of the network keeps its slot and its start node (its nodes numbered anew too).
  std::vector<int> out_first, out_end, out_items;
  bool outgoing_valid = false;
  std::vector<CPertDot*> dots;
  std::vector<char> permute_seen;      // room for the reordering of the nodes
  std::vector<int> tied, tied_around;  // the nodes milestones moved, and those around them
  network::TimeOrderScratch time_order;
  ReadAsBefore read_as_before;
  PassResults kept;
  CalendarSteps steps;  // the calendar steps of the passes, indexed from the plan's rest days
  // For a computation that reuses the kept results: by slot, what the last computation's
  // scheduled pass gave; the slots whose records read differently; by node id, the marks below.
  WorkArray<ScheduledWork> scheduled;
  std::vector<int> changed;
  std::vector<int> changed_works;  // by list index: the works whose fields changed
  std::vector<int> visit;          // the slots a write-back that skips the others looks at
  std::vector<char> visit_marks;   // by slot: whether it is among them
  // By chunk of the write-back: the nodes, then the slots whose works it writes, and whether
  // there were any works.
  std::vector<std::vector<int>> write_lists;
  std::vector<int> node_write_list;  // the nodes a write-back beside the works' writes
  std::vector<char> chunk_wrote;
  std::vector<int> left;       // the nodes a work that read differently no longer starts at
  std::vector<int> left_ends;  // ... and those a work that moved no longer ends at
  std::vector<std::uint8_t> redo;
  std::vector<int> pass_late, pass_event;  // by node id, as this computation's passes left them
  // The slots of the works of the network: the first ones of `pass`, as the layout last left.
  int listed = 0;
  // After an edit: the slots the moving works left, and the ones they take; the works that join
  // nodes that have works, by node and slot.
  std::vector<int> freed, moved_to;
  std::vector<std::pair<int, int>> joining;
  std::vector<int> inserted;  // the works found inserted into the list
  // After an edit that added one work, by list index: how the work reads (see MatchWorks).
  std::vector<std::uint8_t> match;
  WorkArray<ScheduledWork> scheduled_spare;  // the kept times as the records are laid out anew
  // For a computation after an edit that added works and nodes: by the number a node had after
  // the last computation, its number now; and the nodes whose times are all worked out again
  // (the fresh ones and a last node that is no longer last).
  std::vector<int> node_map;
  std::vector<int> fresh_nodes;

  // Returns the memory of arrays far larger than the plan at hand, so that one huge plan does
  // not hold on to it for good. When the records read go with it, the next computation has
  // nothing to compare with.
  void Trim(size_t works, size_t nodes) {
    auto trim = [](auto& v, size_t need) {
      if (v.capacity() <= 8 * need + 4096) return false;
      std::decay_t<decltype(v)>().swap(v);
      return true;
    };
    if (trim(pass, works) | trim(back, works) | trim(slot_of, works) | trim(inputs, works) |
        trim(heads, works))
      layout_valid = false;
    if (!layout_valid || trim(node_back, nodes)) read_as_before.valid = false;
    if (!layout_valid || trim(scheduled, works) | trim(changed, works)) kept.read.valid = false;
    for (auto* v : {&kept.early, &kept.late, &kept.event, &kept.out_degree, &kept.in_degree,
                    &pass_late, &pass_event})
      if (trim(*v, nodes)) kept.read.valid = false;
    if (trim(kept.milestones, works)) kept.read.valid = false;
    trim(redo, nodes), trim(left, works), trim(left_ends, works), trim(changed_works, works);
    trim(forecast, works), trim(stage, works), trim(stage_back, works);
    trim(back_arcs, works), trim(milestones, works), trim(released, works);
    if (trim(out_items, works) | trim(out_first, nodes) | trim(out_end, nodes))
      outgoing_valid = false;
    trim(milestone_reads, works), trim(assistants, works);
    if (trim(slot_first, nodes) | trim(slot_end, nodes)) layout_valid = false;
    for (auto* v : {&group, &fill, &fill_end, &early, &late, &event, &first_out, &out_degree,
                    &in_degree, &bound, &least_out, &latest, &order, &position})
      trim(*v, nodes);
    trim(critical, nodes), trim(dots, nodes), trim(permute_seen, nodes), trim(tied, nodes),
        trim(tied_around, works), trim(visit, works), trim(visit_marks, works);
    trim(node_map, nodes), trim(fresh_nodes, nodes), trim(freed, works), trim(moved_to, works);
    trim(joining, works), trim(scheduled_spare, works), trim(inserted, works), trim(match, works);
  }
};

// The chunks a sweep of the computation over `count` works is split into. A computation
// after an edit runs in a millisecond or two on a plan of ten thousand works, where the helper
// threads, kept awake by the sweep crew, still take a share of the reading and the
// write-back worth their waking; below that a sweep stays on the calling thread.
int ChunksOfWorks(size_t count) {
  constexpr size_t kSplitFrom = 4096;
  constexpr size_t kChunkWorks = 2048;
  const int chunks = sweep::ChunksFor(count);
  if (chunks > 1 || count < kSplitFrom) return chunks;
  // A sweep of any size is split only when the crew has helpers.
  if (sweep::ChunksFor(std::numeric_limits<std::uint32_t>::max()) <= 1) return 1;
  return static_cast<int>(count / kChunkWorks);
}

// Gives an array room for `n` entries and a few more, so that a plan that grows by a node or a
// work at each edit does not have its arrays moved to fresh memory at every computation.
template <typename V>
V& Roomy(V& v, size_t n) {
  if (v.capacity() < n) v.reserve(n + n / 16 + 64);
  return v;
}

template <typename T>
void SetIfDifferent(T& field, T value) {
  if constexpr (std::is_floating_point_v<T>) {
    // Compared bit for bit: -0.0 equals 0.0 but is written as "-0.0".
    if (std::memcmp(&field, &value, sizeof(T)) != 0) field = value;
  } else if (field != value) {
    field = value;
  }
}

class ScheduleRun {
 public:
  ScheduleRun(CPertDoc& doc, ScheduleScratch& scratch)
      : doc_(doc), s_(scratch), time_base_(doc.time_base()) {}

  // Runs the passes in turn, each under its forecast flag; `copyForecast` marks the pass whose
  // times also go to the forecast fields and its T to the forecast T.
  struct PassOrder {
    bool forecast;
    bool copyForecast;
  };
  void Run(std::span<const PassOrder> passes) {
    network::FillNodeGaps(doc_);
    // What the edits since the last computation noted of the node numbers, for this one alone.
    noted_.swap(doc_.fresh_node_numbers);
    doc_.fresh_node_numbers.clear();
    nodes_ = static_cast<int>(doc_.dots.size());
    works_ = static_cast<int>(doc_.tasks.size());
    if (nodes_ < 2 || works_ < 2) return;
    s_.steps.Follow(time_base_);
    steps_ = s_.steps.tables();
    status_date_ = time_base_.MinutesFromTime(doc_.current_time);
    previous_status_date_ = time_base_.MinutesFromTime(doc_.last_current_time);
    document_calendar_ = doc_.is_vcation != 0 && doc_.vcationin_valid == 0;
    unsigned passBits = static_cast<unsigned>(passes.size());
    for (const PassOrder& pass : passes)
      passBits = passBits << 2 | (pass.forecast ? 1u : 0u) | (pass.copyForecast ? 2u : 0u);
    ReadAsBefore& before = s_.read_as_before;
    const bool mayBeAsBefore = ReadsAs(before, passBits);
    before.valid = false;
    // The kept results serve a computation of both passes of a plan they may repeat: the same
    // plan but for a few works, or one that an edit gave works and nodes, numbering the nodes
    // anew in a way that it noted.
    mapped_ = false;
    s_.fresh_nodes.clear();
    may_reuse_ = passes.size() == 2 && ReadsAs(s_.kept.read, passBits, false);
    if (may_reuse_ &&
        (s_.kept.read.nodes != nodes_ || s_.kept.read.works != works_ || !noted_.empty()))
      may_reuse_ = mapped_ = PrepareNodeMap();
    if (Gather(mayBeAsBefore)) {
      // Nothing was written: the kept results stand when the records were left as they were.
      if (!read_changed_only_) s_.kept.read.valid = false;
      before.valid = true;
      return;
    }
    s_.kept.read.valid = false;
    const int totalOnEntry = doc_.total_time;
    const int estimateOnEntry = doc_.estimate_duration;
    forecast_ = ForecastTimes::kAsRead;
    reuse_ = may_reuse_ && MayReuseKeptResults();
    RunPass(passes[0].forecast);
    // Still set when the pass reused the kept results to its end (see ReuseForward).
    const bool reused = reuse_;
    reuse_ = false;
    // Asked once: the answer walks every work of the network.
    const bool repeats = passes.size() == 2 && SecondPassRepeatsTheFirst();
    const bool keep = repeats && s_.assistants.empty();
    if (passes[0].copyForecast) doc_.estimate_duration = doc_.total_time;
    if (passes.size() < 2) {
      if (passes[0].copyForecast) forecast_ = ForecastTimes::kLastPass;
    } else if (repeats) {
      // The one pass reused the kept results, and the works read only where they changed.
      write_changed_only_ = reused && read_changed_only_;
      if (passes[1].copyForecast) doc_.estimate_duration = doc_.total_time;
      if (passes[0].copyForecast || passes[1].copyForecast) forecast_ = ForecastTimes::kLastPass;
    } else {
      if (passes[0].copyForecast) {
        forecast_ = ForecastTimes::kKept;
        KeepForecast();
      }
      RunPass(passes[1].forecast);
      if (passes[1].copyForecast) {
        doc_.estimate_duration = doc_.total_time;
        forecast_ = ForecastTimes::kLastPass;
      }
    }
    const bool wroteNothing =
        WriteBack() && doc_.total_time == totalOnEntry && doc_.estimate_duration == estimateOnEntry;
    if (wroteNothing) Remember(before, passBits);
    if (keep) KeepResults(passBits);
    s_.Trim(static_cast<size_t>(works_), static_cast<size_t>(nodes_));
  }

  // Counts the computations that reused kept results, for the tests.
  static long& ReusedCount() {
    thread_local long count = 0;
    return count;
  }
  // Counts the computations that read only the works that changed, and those that wrote back
  // only where something may have, for the tests.
  static long& ReadChangedOnlyCount() {
    thread_local long count = 0;
    return count;
  }
  static long& WroteChangedOnlyCount() {
    thread_local long count = 0;
    return count;
  }
  static long& ScheduledRepeatedCount() {
    thread_local long count = 0;
    return count;
  }
  static long& NodesBesideWorksCount() {
    thread_local long count = 0;
    return count;
  }

 private:
  // Whether `read` was kept by a computation that read what this one reads besides the records;
  // without `sizes` the number of nodes and works may differ.
  bool ReadsAs(const ReadAsBefore& read, unsigned passBits, bool sizes = true) const {
    return read.valid && (!sizes || (read.nodes == nodes_ && read.works == works_)) &&
           read.status_date == status_date_ && read.previous_status_date == previous_status_date_ &&
           read.document_calendar == document_calendar_ && read.passes == passBits &&
           read.total_time == doc_.total_time && read.estimate_duration == doc_.estimate_duration &&
           read.rest_before == time_base_.rest_before;
  }
  void Remember(ReadAsBefore& read, unsigned passBits) const {
    read.valid = true;
    read.nodes = nodes_;
    read.works = works_;
    read.status_date = status_date_;
    read.previous_status_date = previous_status_date_;
    read.document_calendar = document_calendar_;
    read.passes = passBits;
    read.total_time = doc_.total_time;
    read.estimate_duration = doc_.estimate_duration;
    read.rest_before.assign(time_base_.rest_before.begin(), time_base_.rest_before.end());
  }

  // ---- reusing the results of the last computation ----

  // Keeps what the passes gave, by the node ids the next computation will read: the second
  // pass repeated the first, every work runs with the numbering and none is an assistant work.
  // Without milestones each time is then a function of the times before (after) it alone, and
  // the next computation may reuse the times; with them it reuses the reading alone.
  void KeepResults(unsigned passBits) {
    PassResults& kept = s_.kept;
    kept.milestones.assign(s_.milestone_reads.begin(), s_.milestone_reads.end());
    for (MilestoneRead& m : kept.milestones) {
      m.from = s_.position[static_cast<size_t>(m.from)];
      m.to = s_.position[static_cast<size_t>(m.to)];
    }
    const size_t nodes = static_cast<size_t>(nodes_);
    for (std::vector<int>* v :
         {&kept.early, &kept.late, &kept.event, &kept.out_degree, &kept.in_degree})
      v->resize(nodes);
    for (size_t k = 0; k < nodes; ++k) {
      const size_t at = static_cast<size_t>(s_.position[k]);
      kept.early[at] = s_.early[k];
      kept.late[at] = s_.pass_late[k];
      kept.event[at] = s_.pass_event[k];
      kept.out_degree[at] = s_.out_degree[k];
      kept.in_degree[at] = s_.in_degree[k];
    }
    kept.total = pass_total_;
    Remember(kept.read, passBits);
  }

  // Whether this computation may take the kept results where nothing before (after) a node
  // changed: the records were read straight into the slots of the last computation, the plan
  // is of the kind it kept its results for, and few works read differently, each with the
  // numbering.
  bool MayReuseKeptResults() const {
    if (!read_in_place_ || !s_.milestone_reads.empty() || !s_.assistants.empty() ||
        !passes_alike_ || status_date_ >= 0 || s_.out_degree[0] != 0 ||
        s_.changed.size() > static_cast<size_t>(nodes_ / 32 + 8))
      return false;
    for (const int slot : s_.changed) {
      const PassWork& w = s_.pass[static_cast<size_t>(slot)];
      if (w.from < 1 || w.from >= w.to) return false;
    }
    return true;
  }

 private:
  // ---- a computation after an edit that added works and nodes ----
  //
  // The edit appended works to the list and made room for fresh nodes, each time moving the
  // node numbers from the fresh one on up by one, and noted the fresh numbers. The last
  // computation's records, layout and results follow the nodes to their numbers now; a fresh
  // node starts with no works. The works appended, and those that now end at another node, are
  // read as changed and move (see FindSlotsForMovingWorks). Whatever does not follow the
  // numbers noted reads as changed too, as after any edit, or the works are all read anew.

  // The map from the numbers the last computation gave the nodes to their numbers now; answers
  // whether what the edit noted fits the plan.
  bool PrepareNodeMap() {
    const int keptNodes = s_.kept.read.nodes;
    if (noted_.size() > network::kMostFreshNodesNoted || keptNodes < 2 ||
        static_cast<std::int64_t>(nodes_) < keptNodes + static_cast<std::int64_t>(noted_.size()) ||
        works_ < s_.kept.read.works)
      return false;
    std::vector<int>& map = s_.node_map;
    map.resize(static_cast<size_t>(keptNodes));
    for (int k = 0; k < keptNodes; ++k) map[static_cast<size_t>(k)] = k;
    for (const int fresh : noted_) {
      // Nodes 0 and 1 keep their parts in the passes.
      if (fresh < 2) return false;
      for (auto at = std::lower_bound(map.begin(), map.end(), fresh); at != map.end(); ++at) ++*at;
    }
    kept_nodes_ = keptNodes;
    return true;
  }

  // A node number a work held when last read, as the edit left it.
  int MappedNumber(int number) const {
    if (number < 0) return number;
    if (number < kept_nodes_) return s_.node_map[static_cast<size_t>(number)];
    for (const int fresh : noted_)
      if (number >= fresh && number < std::numeric_limits<int>::max()) ++number;
    return number;
  }

  // What a work held, with its nodes as the edit numbered them (an entry that stays as it was is
  // not written).
  void MapKeptNodes(WorkInputs& was) const {
    const int pre = MappedNumber(was.pre);
    const int post = MappedNumber(was.post);
    if (pre != was.pre || post != was.post) {
      was.pre = pre;
      was.post = post;
    }
  }

  // Moves the per-node ranges kept by the ids of the last computation to the numbers it gave
  // the nodes.
  void RenumberRanges(std::vector<int>& first, std::vector<int>& end, size_t keptNodes) {
    std::vector<int>& toFirst = s_.fill;
    std::vector<int>& toEnd = s_.fill_end;
    toFirst.resize(keptNodes);
    toEnd.resize(keptNodes);
    for (size_t k = 0; k < keptNodes; ++k) {
      const size_t number = static_cast<size_t>(s_.position[k]);
      toFirst[number] = first[k];
      toEnd[number] = end[k];
    }
    toFirst.swap(first);
    toEnd.swap(end);
  }

  // Takes the layout, the records and the kept results to the numbers the edit gave the nodes
  // and to the longer works list.
  void MapThroughEdit(size_t keptNodes) {
    const size_t nodes = static_cast<size_t>(nodes_);
    const std::vector<int>& map = s_.node_map;
    std::vector<int>& spread = s_.fill;
    std::vector<int>& spreadEnd = s_.fill_end;
    // A fresh node's range is empty, where the node before it ends.
    auto ranges = [&](std::vector<int>& first, std::vector<int>& end) {
      Roomy(spread, nodes).assign(nodes, -1);
      Roomy(spreadEnd, nodes).resize(nodes);
      for (size_t k = 0; k < keptNodes; ++k) {
        spread[static_cast<size_t>(map[k])] = first[k];
        spreadEnd[static_cast<size_t>(map[k])] = end[k];
      }
      for (size_t k = 0; k < nodes; ++k)
        if (spread[k] < 0) spread[k] = spreadEnd[k] = k > 0 ? spreadEnd[k - 1] : 0;
      spread.swap(first);
      spreadEnd.swap(end);
    };
    ranges(s_.slot_first, s_.slot_end);
    if (s_.outgoing_valid) ranges(s_.out_first, s_.out_end);
    // The fresh nodes, and a last node that is no longer last, are worked out again throughout.
    size_t next = 0;
    for (size_t k = 0; k < nodes; ++k) {
      if (next < keptNodes && static_cast<size_t>(map[next]) == k)
        ++next;
      else
        s_.fresh_nodes.push_back(static_cast<int>(k));
    }
    if (static_cast<size_t>(map[keptNodes - 1]) != nodes - 1)
      s_.fresh_nodes.push_back(map[keptNodes - 1]);
    // The map keeps the order of the nodes and leaves those before the first fresh one where
    // they are: the values move up in place, from the last down to the first that stays, and
    // the fresh nodes between them take `fresh`.
    auto values = [&](std::vector<int>& v, int fresh) {
      Roomy(v, nodes).resize(nodes);
      size_t above = nodes;  // the lowest place given a value so far
      for (size_t k = keptNodes; k-- > 0;) {
        const size_t to = static_cast<size_t>(map[k]);
        std::fill(v.begin() + static_cast<std::ptrdiff_t>(to) + 1,
                  v.begin() + static_cast<std::ptrdiff_t>(above), fresh);
        if (to == k) break;
        v[to] = v[k];
        above = to;
      }
    };
    constexpr int kUnknown = std::numeric_limits<int>::min();
    values(s_.kept.early, kUnknown);
    values(s_.kept.late, kUnknown);
    values(s_.kept.event, kUnknown);
    values(s_.kept.out_degree, 0);
    values(s_.kept.in_degree, 0);
    for (PassWork& w : s_.pass) {
      if (w.from < 0) continue;
      const int from = map[static_cast<size_t>(w.from)];
      const int to = map[static_cast<size_t>(w.to)];
      // A record whose nodes keep their numbers is left as it was in memory.
      if (from == w.from && to == w.to) continue;
      w.from = from;
      w.to = to;
    }
    const size_t works = static_cast<size_t>(works_);
    s_.slot_of.resize(works, -1);
    s_.inputs.resize(works);
    s_.heads.resize(works);
  }

  // The node a work ends at as its record names it, -1 outside the network.
  int EndOf(const CPertJob& w) const {
    const bool listed = w.pert_predot >= 0 && w.pert_predot < nodes_ && w.pert_postdot >= 0 &&
                        w.pert_postdot < nodes_;
    return listed ? w.pert_postdot : -1;
  }

  // After an edit that added works and nodes, a work that now ends at another node, and each
  // work appended, moves: to a slot another moving work left at the node it ends at, or, at a
  // node that had no works, to the end of the works of the network (a work outside the network
  // there moves on to the end). Finds the slots they leave and the ones they take in `moved_to`
  // (-1 for the end); answers false when the works cannot all move so.
  bool FindSlotsForMovingWorks(const std::vector<int>& moving) {
    std::vector<int>& freed = s_.freed;
    std::vector<int>& to = s_.moved_to;
    freed.clear();
    if (static_cast<size_t>(s_.listed) > s_.pass.size()) return false;
    for (const int i : moving) {
      const int slot = s_.slot_of[static_cast<size_t>(i)];
      // A work outside the network that moves is left to a full read.
      if (slot >= s_.listed) return false;
      if (slot >= 0) freed.push_back(slot);
    }
    to.assign(moving.size(), -1);
    size_t taken = 0;
    for (size_t m = 0; m < moving.size(); ++m) {
      const int end = EndOf(*doc_.tasks[static_cast<size_t>(moving[m])]);
      for (size_t f = taken; f < freed.size(); ++f) {
        if (s_.pass[static_cast<size_t>(freed[f])].to != end) continue;
        std::swap(freed[f], freed[taken]);
        to[m] = freed[taken++];
        break;
      }
      // A node that keeps works of its own takes the work among them once they are laid out
      // anew.
      if (to[m] < 0 && end >= 0 &&
          s_.slot_first[static_cast<size_t>(end)] != s_.slot_end[static_cast<size_t>(end)])
        to[m] = kJoinsItsNode;
    }
    // The slots left over go when the records are laid out anew.
    unused_from_ = taken;
    return true;
  }

  // Lays the records out anew in the order of the nodes, from the slots they hold, leaving out
  // those no work holds any more: the works ending at each node, with those of `joining` (node
  // and slot, by node; the last slots of the arrays), then the works outside the network. Far
  // less than reading the works again.
  void LayOutRecordsAnew(const std::vector<std::pair<int, int>>& joining) {
    const size_t nodes = static_cast<size_t>(nodes_);
    const size_t present = s_.pass.size();
    const size_t scheduled = s_.scheduled.size();
    ScheduleScratch::WorkArray<PassWork>& pass = s_.stage;
    ScheduleScratch::WorkArray<WorkBack>& back = s_.stage_back;
    ScheduleScratch::WorkArray<ScheduledWork>& kept = s_.scheduled_spare;
    pass.resize(present);
    back.resize(present);
    kept.resize(std::max(scheduled, present));
    size_t at = 0;
    auto copy = [&](size_t slot) {
      if (s_.back[slot].index < 0) return;
      pass[at] = s_.pass[slot];
      back[at] = s_.back[slot];
      if (slot < scheduled) kept[at] = s_.scheduled[slot];
      s_.slot_of[static_cast<size_t>(back[at].index)] = static_cast<int>(at);
      ++at;
    };
    size_t next = 0;
    for (size_t k = 0; k < nodes; ++k) {
      const int first = static_cast<int>(at);
      for (int slot = s_.slot_first[k]; slot < s_.slot_end[k]; ++slot)
        copy(static_cast<size_t>(slot));
      for (; next < joining.size() && static_cast<size_t>(joining[next].first) == k; ++next)
        copy(static_cast<size_t>(joining[next].second));
      s_.slot_first[k] = first;
      s_.slot_end[k] = static_cast<int>(at);
    }
    const int listed = static_cast<int>(at);
    // The joining records are the last ones.
    for (size_t slot = static_cast<size_t>(s_.listed); slot < present - joining.size(); ++slot)
      copy(slot);
    pass.resize(at);
    back.resize(at);
    kept.resize(static_cast<size_t>(listed));
    pass.swap(s_.pass);
    back.swap(s_.back);
    kept.swap(s_.scheduled);
    s_.listed = listed;
    s_.outgoing_valid = false;
  }

  // Puts the moving works into the slots FindSlotsForMovingWorks found for them, the others
  // at the end of the works of the network by end node (those outside it at the very end). Their
  // records read as changed.
  void PlaceMovingWorks(std::vector<int>& moving, std::vector<int>& to) {
    // Those without a slot by end node, the works outside the network last.
    std::vector<int>& order = s_.fill;
    order.clear();
    auto key = [&](size_t m) {
      const int end = EndOf(*doc_.tasks[static_cast<size_t>(moving[m])]);
      return end >= 0 ? end : std::numeric_limits<int>::max();
    };
    for (size_t m = 0; m < moving.size(); ++m)
      if (to[m] == -1) order.push_back(static_cast<int>(m));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return key(static_cast<size_t>(a)) < key(static_cast<size_t>(b));
    });
    PassWork unread{};
    unread.from = kGapInList;
    int lastEnd = -1;
    for (const int m : order) {
      const int end = key(static_cast<size_t>(m));
      const int present = static_cast<int>(s_.pass.size());
      int slot = present;
      if (end != std::numeric_limits<int>::max()) {
        slot = s_.listed++;
        if (slot < present) {
          s_.pass.push_back(s_.pass[static_cast<size_t>(slot)]);
          s_.back.push_back(s_.back[static_cast<size_t>(slot)]);
          s_.slot_of[static_cast<size_t>(s_.back.back().index)] = present;
        } else {
          s_.pass.emplace_back();
          s_.back.emplace_back();
        }
        const size_t node = static_cast<size_t>(end);
        if (end != lastEnd) s_.slot_first[node] = slot;
        s_.slot_end[node] = slot + 1;
        lastEnd = end;
      } else {
        s_.pass.emplace_back();
        s_.back.emplace_back();
      }
      to[static_cast<size_t>(m)] = slot;
    }
    // Those joining nodes that have works wait at the very end.
    std::vector<std::pair<int, int>>& joining = s_.joining;
    joining.clear();
    for (size_t m = 0; m < moving.size(); ++m) {
      if (to[m] != kJoinsItsNode) continue;
      to[m] = static_cast<int>(s_.pass.size());
      s_.pass.emplace_back();
      s_.back.emplace_back();
      joining.emplace_back(EndOf(*doc_.tasks[static_cast<size_t>(moving[m])]), to[m]);
    }
    for (size_t m = 0; m < moving.size(); ++m) {
      const size_t i = static_cast<size_t>(moving[m]);
      const int slot = to[m];
      s_.pass[static_cast<size_t>(slot)] = unread;
      s_.back[static_cast<size_t>(slot)].index = static_cast<int>(i);
      s_.slot_of[i] = slot;
      const CPertJob& w = *doc_.tasks[i];
      if (s_.outgoing_valid && EndOf(w) >= 0) AddOutgoing(w.pert_predot, slot);
    }
    // A slot no work took is left out as the records are laid out anew, with the works that
    // join nodes that have works.
    for (size_t f = unused_from_; f < s_.freed.size(); ++f)
      s_.back[static_cast<size_t>(s_.freed[f])].index = -1;
    if (!joining.empty() || unused_from_ < s_.freed.size()) {
      std::stable_sort(joining.begin(), joining.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      LayOutRecordsAnew(joining);
    }
  }

  // Takes `slot` off the works leaving node `from`: the last of them takes its place.
  void RemoveOutgoing(int from, int slot) {
    const size_t node = static_cast<size_t>(from);
    int* const first = s_.out_items.data() + s_.out_first[node];
    int* const end = s_.out_items.data() + s_.out_end[node];
    int* const at = std::find(first, end, slot);
    if (at == end) {
      s_.outgoing_valid = false;
      return;
    }
    *at = *(end - 1);
    --s_.out_end[node];
  }

  // Lists `slot` among the works leaving node `from`: the node's list moves to the end of the
  // items, and the place it left stays unused until the lists are built again.
  void AddOutgoing(int from, int slot) {
    std::vector<int>& items = s_.out_items;
    const size_t node = static_cast<size_t>(from);
    const int first = s_.out_first[node];
    const int end = s_.out_end[node];
    const int at = static_cast<int>(items.size());
    items.resize(items.size() + static_cast<size_t>(end - first) + 1);
    std::copy(items.begin() + first, items.begin() + end, items.begin() + at);
    items.back() = slot;
    s_.out_first[node] = at;
    s_.out_end[node] = static_cast<int>(items.size());
  }

  // ---- reading the document ----

  // The clean-up of the kinds goes straight into the works (it is the same in both
  // passes); all else the passes need goes into the records. With `mayBeAsBefore` the records of
  // the last computation, which wrote nothing back, are still in place: each is compared as it
  // is replaced, and when all read the same the answer is true and the records stop there.
  bool Gather(bool mayBeAsBefore) {
    bool asBefore = mayBeAsBefore;
    const size_t nodes = static_cast<size_t>(nodes_);
    const size_t works = static_cast<size_t>(works_);
    s_.node_back.resize(nodes);
    for (std::vector<int>* v : {&s_.early, &s_.late, &s_.event, &s_.first_out}) v->resize(nodes);
    s_.critical.resize(nodes);
    Roomy(s_.out_degree, nodes).assign(nodes, 0);
    Roomy(s_.in_degree, nodes).assign(nodes, 0);
    Roomy(s_.bound, nodes).assign(nodes, 0);
    Roomy(s_.group, nodes + 1).assign(nodes + 1, 0);
    // The nodes lie apart in memory like the works: on a large plan they are read in runs on
    // the sweep crew's threads, each run writing only its nodes' entries. They are read later,
    // as chunks of the sweep that finds the changed works (which reads none of the nodes'
    // entries), or on their own before anything else asks for them (TakeNodesRead).
    nodes_differ_.store(false);
    nodes_left_ = true;

    s_.milestone_reads.clear();
    s_.assistants.clear();
    passes_alike_ = true;
    int present = 0;
    // The records go to the slots of the last layout as long as each work keeps its place in it.
    // Its nodes may have been numbered anew at its end: the slots of the works ending at each
    // node follow it to its new number.
    // After an edit that added nodes and works, the layout is that of the plan before it.
    const size_t keptNodes = mapped_ ? static_cast<size_t>(kept_nodes_) : nodes;
    const size_t keptWorks = mapped_ ? static_cast<size_t>(s_.kept.read.works) : works;
    bool layoutKept = s_.layout_valid && s_.slot_of.size() == keptWorks &&
                      s_.slot_first.size() == keptNodes && s_.position.size() == keptNodes;
    if (layoutKept) {
      RenumberRanges(s_.slot_first, s_.slot_end, keptNodes);
      // The works leaving each node follow it to its new number the same way.
      if (s_.outgoing_valid && s_.out_first.size() == keptNodes)
        RenumberRanges(s_.out_first, s_.out_end, keptNodes);
      else
        s_.outgoing_valid = false;
      if (mapped_) MapThroughEdit(keptNodes);
      // The passes walk the slots in the order of the nodes: once the slots of the nodes lie
      // far, on the whole, from those of the node before, they are laid out anew. A numbering
      // by time after an edit mostly swaps nodes close in time, whose slots lie close: the
      // records are then walked nearly in order still.
      std::int64_t apart = 0;  // the slots between those of each node and the node before
      for (size_t k = 1; k < nodes; ++k) apart += std::abs(s_.slot_first[k] - s_.slot_end[k - 1]);
      if (apart > kMeanSlotsApart * static_cast<std::int64_t>(nodes) + 4096) {
        // When the kept results may serve, the records are laid out anew where they are; else
        // the works are all read again.
        layoutKept =
            may_reuse_ && s_.listed >= 0 && static_cast<size_t>(s_.listed) <= s_.pass.size();
        if (layoutKept) {
          s_.joining.clear();
          LayOutRecordsAnew(s_.joining);
        }
      }
      if (!layoutKept) s_.outgoing_valid = false;
    }
    // The kept results were mapped with the layout.
    if (mapped_ && !layoutKept) may_reuse_ = false;
    size_t placed = 1;
    s_.changed.clear();
    s_.left.clear();
    s_.left_ends.clear();
    s_.inputs.resize(works);
    s_.heads.resize(works);
    read_changed_only_ = layoutKept && may_reuse_ && ReadChangedWorks(asBefore);
    TakeNodesRead(asBefore);
    if (read_changed_only_)
      placed = works;
    else if (layoutKept)
      placed = asBefore ? ReadWorksInChunks<true, true>(1, present, asBefore)
                        : ReadWorksInChunks<true, false>(1, present, asBefore);
    read_in_place_ = layoutKept && placed >= works;
    if (!read_in_place_) {
      // A work changed its place: the records read so far go back to their places in the list,
      // the rest are read there, and all are laid out anew.
      asBefore = false;
      s_.layout_valid = false;
      s_.stage.resize(works);
      s_.stage_back.resize(works);
      for (size_t i = 1; i < placed; ++i) {
        const int slot = s_.slot_of[i];
        if (slot < 0) {
          s_.stage[i].from = kGapInList;
          continue;
        }
        s_.stage[i] = s_.pass[static_cast<size_t>(slot)];
        s_.stage_back[i] = s_.back[static_cast<size_t>(slot)];
      }
      ReadWorksInChunks<false, false>(placed, present, asBefore);
      PlaceRecords(present);
    }
    if (ApplyAssistantRule(asBefore)) return true;
    FinishRecords();
    return false;
  }

  // Reads the nodes from `first` to `last` into the node arrays, and notes when one differs from
  // what the entries held.
  void ReadNodes(size_t first, size_t last) {
    bool same = true;
    for (size_t k = first; k < last; ++k) {
      // The fields read lie in one line of the node.
      if (k + 2 * kReadAhead < last) __builtin_prefetch(&doc_.dots[k + 2 * kReadAhead]->early_time);
      const CPertDot* dot = doc_.dots[k];
      const NodeBack read = {dot->early_time,      dot->late_time, dot->event_time,
                             dot->first_out_start, dot->critical,  dot->out_degree,
                             dot->in_degree};
      same = same && s_.node_back[k] == read;
      s_.node_back[k] = read;
      s_.early[k] = read.early;
      s_.late[k] = read.late;
      s_.event[k] = read.event;
      s_.first_out[k] = read.first_out;
      s_.critical[k] = static_cast<char>(read.critical);
    }
    if (!same) nodes_differ_.store(true, std::memory_order_relaxed);
  }

  // Reads the nodes when Gather left them to be read later and no sweep read them yet; clears
  // `asBefore` when a node differs.
  void TakeNodesRead(bool& asBefore) {
    if (nodes_left_) {
      nodes_left_ = false;
      sweep::ForRuns(static_cast<size_t>(nodes_),
                     [this](size_t first, size_t last) { ReadNodes(first, last); });
    }
    asBefore = asBefore && !nodes_differ_.load();
  }

  // The sweep of ReadChangedWorks: the works whose fields changed, in `changed` those that keep
  // their slots and in `moving` those that do not. With `kMapped`, after an edit that added works
  // and nodes (see MapThroughEdit), a work reads as before when it holds what it held with its
  // nodes' numbers mapped, and the works appended move. Answers false when a work changed its
  // place otherwise or too many changed.
  template <bool kMapped>
  bool FindChangedWorks(std::vector<int>& changed, std::vector<int>& moving) {
    const size_t works = static_cast<size_t>(works_);
    const size_t keptWorks = kMapped ? static_cast<size_t>(s_.kept.read.works) : works;
    const size_t growth = works - keptWorks;  // the works the edit added
    const size_t most = works / 16 + 16;
    changed.clear();
    moving.clear();
    std::vector<int>& inserted = s_.inserted;
    inserted.clear();
    WorkInputs* const inputs = s_.inputs.data();
    const WorkHead* const heads = s_.heads.data();
    const int* const slotOf = s_.slot_of.data();
    // After an edit that added one work, on a large plan, the works were compared in chunks.
    const bool matched = kMapped && growth == 1 && MatchWorks(keptWorks);
    const std::uint8_t* const match = s_.match.data();
    // Whether the work at `i` reads as what place `o` (i or the one before) held.
    auto readsAsKept = [&](size_t i, const CPertJob& w, size_t o) {
      if (!matched) return ReadsAsKept(w, inputs[o], heads[o]);
      if (o == i) return (match[i] & kReadsAsItsPlace) != 0;
      if ((match[i] & kReadsAsItsPlace) != 0) return ReadsAsKept(w, inputs[o], heads[o]);
      return (match[i] & kReadsAsThePlaceBefore) != 0;
    };
    size_t mappedUpTo = matched ? keptWorks : 0;
    for (size_t i = 1; i < works; ++i) {
      if (!matched) {
        if (i + 2 * kReadAhead < works) Prefetch(doc_.tasks[i + 2 * kReadAhead]);
        if (i + kReadAhead < works) PrefetchRatesOfVirtual(doc_.tasks[i + kReadAhead]);
      }
      CPertJob* w = doc_.tasks[i];
      // The place the work had in the list, past the works found inserted before it.
      const size_t o = i - inserted.size();
      if (kMapped && o >= keptWorks) {
        if (!w) continue;
        if (changed.size() + moving.size() == most) return false;
        moving.push_back(static_cast<int>(i));
        continue;
      }
      const int slot = slotOf[o];
      if (!w || slot < 0) {
        if (!w && slot < 0) continue;
        if (kMapped && w && changed.size() + moving.size() < most) {
          moving.push_back(static_cast<int>(i));
          continue;
        }
        return false;
      }
      if constexpr (kMapped) {
        // What the work held, with its nodes as the edit numbered them.
        if (o >= mappedUpTo) {
          MapKeptNodes(inputs[o]);
          mappedUpTo = o + 1;
        }
      }
      if (readsAsKept(i, *w, o)) {
        // Its record stands; a dummy's progress figures lie apart and are cleared again (when
        // the works were matched in chunks, there).
        if (!matched && PassKindOf(w->job_type) == PassKind::kVirtual) ClearRates(*w);
        continue;
      }
      if (changed.size() + moving.size() == most) return false;
      if constexpr (kMapped) {
        // A work inserted into the list: the one after it holds what this place held.
        const CPertJob* next = i + 1 < works ? doc_.tasks[i + 1] : nullptr;
        if (inserted.size() < growth && next && readsAsKept(i + 1, *next, o)) {
          inserted.push_back(static_cast<int>(i));
          moving.push_back(static_cast<int>(i));
          continue;
        }
      }
      if (KeepsItsSlot(*w, slot))
        changed.push_back(static_cast<int>(i));
      else if (kMapped)
        moving.push_back(static_cast<int>(i));
      else
        return false;
    }
    if (!inserted.empty()) FollowInsertedWorks(inserted, keptWorks);
    return true;
  }

  // How a work reads after an edit that added one work: as what its place held, or as what the
  // place before it held (looked at only when not as the first), as it does after the place
  // where the work was inserted into the list.
  static constexpr std::uint8_t kReadsAsItsPlace = 1;
  static constexpr std::uint8_t kReadsAsThePlaceBefore = 2;

  // For FindChangedWorks after an edit that added one work, on a large plan: what the works
  // held takes the node numbers the edit gave, and each work is compared with what its place
  // and the place before held, in chunks of the list on several threads (each chunk maps and
  // compares only its own entries, and clears only the figures of its own works: a dummy's are
  // cleared whether it reads as before or is read again). FindChangedWorks then follows the
  // list with the answers alone. Answers false, having done nothing, on a plan too small to
  // split.
  bool MatchWorks(size_t keptWorks) {
    const size_t works = static_cast<size_t>(works_);
    const int chunks = ChunksOfWorks(works - 1);
    if (chunks == 1) return false;
    WorkInputs* const inputs = s_.inputs.data();
    const WorkHead* const heads = s_.heads.data();
    sweep::Run(chunks, [&](int chunk) {
      const size_t first = 1 + sweep::ChunkStart(keptWorks - 1, chunks, chunk);
      const size_t last = 1 + sweep::ChunkStart(keptWorks - 1, chunks, chunk + 1);
      for (size_t o = first; o < last; ++o) MapKeptNodes(inputs[o]);
    });
    Roomy(s_.match, works).resize(works);
    std::uint8_t* const match = s_.match.data();
    sweep::Run(chunks, [&](int chunk) {
      const size_t first = 1 + sweep::ChunkStart(works - 1, chunks, chunk);
      const size_t last = 1 + sweep::ChunkStart(works - 1, chunks, chunk + 1);
      for (size_t i = first; i < last; ++i) {
        if (i + 2 * kReadAhead < last) Prefetch(doc_.tasks[i + 2 * kReadAhead]);
        if (i + kReadAhead < last) PrefetchRatesOfVirtual(doc_.tasks[i + kReadAhead]);
        CPertJob* w = doc_.tasks[i];
        std::uint8_t m = 0;
        if (w) {
          if (i < keptWorks && ReadsAsKept(*w, inputs[i], heads[i]))
            m = kReadsAsItsPlace;
          else if (i - 1 >= 1 && i - 1 < keptWorks && ReadsAsKept(*w, inputs[i - 1], heads[i - 1]))
            m = kReadsAsThePlaceBefore;
          if (PassKindOf(w->job_type) == PassKind::kVirtual) ClearRates(*w);
        }
        match[i] = m;
      }
    });
    return true;
  }

  // FindChangedWorks without an edit that added works and nodes, on a large plan in chunks of
  // the list on several threads: each chunk lists the works of its run that changed, and
  // clears only the figures of its own works.
  bool FindChangedWorksInChunks(std::vector<int>& changed, std::vector<int>& moving) {
    const size_t works = static_cast<size_t>(works_);
    const size_t count = works - 1;
    const size_t most = works / 16 + 16;
    const int chunks = ChunksOfWorks(count);
    if (chunks == 1) return FindChangedWorks<false>(changed, moving);
    changed.clear();
    moving.clear();
    std::vector<ReadChunk>& outs = s_.read_chunks;
    for (int c = 0; c < chunks; ++c) FreshReadChunk(static_cast<size_t>(c));
    const WorkInputs* const inputs = s_.inputs.data();
    const WorkHead* const heads = s_.heads.data();
    const int* const slotOf = s_.slot_of.data();
    // The nodes left to be read go first, in the chunks of their own sweep (the first of them
    // mostly taken by the calling thread, awake when the helpers are not yet).
    const size_t nodes = static_cast<size_t>(nodes_);
    const int extra = nodes_left_ ? sweep::ChunksFor(nodes) : 0;
    nodes_left_ = false;
    sweep::Run(chunks + extra, [&](int taken) {
      if (taken < extra) {
        ReadNodes(sweep::ChunkStart(nodes, extra, taken),
                  sweep::ChunkStart(nodes, extra, taken + 1));
        return;
      }
      const int chunk = taken - extra;
      ReadChunk& out = outs[static_cast<size_t>(chunk)];
      const size_t first = 1 + sweep::ChunkStart(count, chunks, chunk);
      const size_t last = 1 + sweep::ChunkStart(count, chunks, chunk + 1);
      out.as_before = true;  // here: no work of the run changed its place
      for (size_t i = first; i < last; ++i) {
        if (i + 2 * kReadAhead < works) Prefetch(doc_.tasks[i + 2 * kReadAhead]);
        if (i + kReadAhead < works) PrefetchRatesOfVirtual(doc_.tasks[i + kReadAhead]);
        CPertJob* w = doc_.tasks[i];
        const int slot = slotOf[i];
        if (!w || slot < 0) {
          if (!w && slot < 0) continue;
          out.as_before = false;
          return;
        }
        if (ReadsAsKept(*w, inputs[i], heads[i])) {
          if (PassKindOf(w->job_type) == PassKind::kVirtual) ClearRates(*w);
          continue;
        }
        if (out.changed.size() == most || !KeepsItsSlot(*w, slot)) {
          out.as_before = false;
          return;
        }
        out.changed.push_back(static_cast<int>(i));
      }
    });
    for (int c = 0; c < chunks; ++c) {
      const ReadChunk& out = outs[static_cast<size_t>(c)];
      if (!out.as_before || changed.size() + out.changed.size() > most) return false;
      changed.insert(changed.end(), out.changed.begin(), out.changed.end());
    }
    return true;
  }

  // The works after those inserted into the list take what their places held before: their
  // slots and what they held, and the slots their places in the list. An inserted work has no
  // slot yet.
  void FollowInsertedWorks(const std::vector<int>& inserted, size_t keptWorks) {
    size_t before = inserted.size();  // the works inserted before the place at hand
    for (size_t i = static_cast<size_t>(works_) - 1; i >= 1 && before > 0; --i) {
      int& slot = s_.slot_of[i];
      if (static_cast<size_t>(inserted[before - 1]) == i) {
        slot = -1;
        --before;
        continue;
      }
      const size_t o = i - before;
      if (o >= keptWorks) {
        slot = -1;
        continue;
      }
      slot = s_.slot_of[o];
      s_.inputs[i] = s_.inputs[o];
      s_.heads[i] = s_.heads[o];
      if (slot >= 0) s_.back[static_cast<size_t>(slot)].index = static_cast<int>(i);
    }
  }

  // Reads only the works that changed since the last computation read them or wrote them back,
  // when it kept its results: the records of the others are still in their slots, and the
  // times and marks its passes left there are those a pass that reuses the results restores, or
  // a full pass gives anew. Answers false, having changed nothing, when a work changed its place
  // or too many changed: then they are all read.
  bool ReadChangedWorks(bool& asBefore) {
    std::vector<int>& changed = s_.changed_works;  // those in place, then those that move
    std::vector<int>& moving = s_.visit;
    const bool found = mapped_ ? FindChangedWorks<true>(changed, moving)
                               : FindChangedWorksInChunks(changed, moving);
    if (!found || (!moving.empty() && !FindSlotsForMovingWorks(moving))) return false;
    TakeNodesRead(asBefore);
    // The degrees as the last computation left them, less what the works read again gave.
    const size_t nodes = static_cast<size_t>(nodes_);
    Roomy(s_.out_degree, nodes).assign(s_.kept.out_degree.begin(), s_.kept.out_degree.end());
    Roomy(s_.in_degree, nodes).assign(s_.kept.in_degree.begin(), s_.kept.in_degree.end());
    for (size_t k = 0; k < nodes; ++k) s_.group[k + 1] = s_.in_degree[k];
    auto unread = [this](int slot) {
      const PassWork& was = s_.pass[static_cast<size_t>(slot)];
      if (was.from < 0) return;
      --s_.out_degree[static_cast<size_t>(was.from)];
      --s_.in_degree[static_cast<size_t>(was.to)];
      --s_.group[static_cast<size_t>(was.to) + 1];
    };
    for (const int i : changed) unread(s_.slot_of[static_cast<size_t>(i)]);
    if (!moving.empty()) {
      // A moving work leaves its start node, and its slot the works leaving that node, and
      // its end node, which is worked out again.
      for (const int slot : s_.freed) {
        unread(slot);
        const int from = s_.pass[static_cast<size_t>(slot)].from;
        if (from < 0) continue;
        s_.left.push_back(from);
        s_.left_ends.push_back(s_.pass[static_cast<size_t>(slot)].to);
        if (s_.outgoing_valid) RemoveOutgoing(from, slot);
      }
      PlaceMovingWorks(moving, s_.moved_to);
      changed.insert(changed.end(), moving.begin(), moving.end());
    }
    ReadChunk& out = FreshReadChunk(0);
    for (const int i : changed) {
      const size_t at = static_cast<size_t>(i);
      const size_t slot = static_cast<size_t>(s_.slot_of[at]);
      if (asBefore)
        ReadWork<true, true>(at, *doc_.tasks[at], slot, asBefore, out);
      else
        ReadWork<true, false>(at, *doc_.tasks[at], slot, asBefore, out);
    }
    MergeRead(out);
    if (!s_.kept.milestones.empty()) {
      if (mapped_) MapKeptMilestones();
      TakeKeptMilestones(changed);
    }
    ++ReadChangedOnlyCount();
    return true;
  }

  // After an edit that added works and nodes: the kept milestones take the numbers the edit
  // gave their nodes, and their places in the list move past the works inserted before them
  // (`inserted` holds the places those took, in order).
  void MapKeptMilestones() {
    const std::vector<int>& inserted = s_.inserted;
    size_t before = 0;  // the works inserted before the milestone at hand
    for (MilestoneRead& m : s_.kept.milestones) {
      while (before < inserted.size() && inserted[before] <= m.index + static_cast<int>(before))
        ++before;
      m.index += static_cast<int>(before);
      m.from = MappedNumber(m.from);
      m.to = MappedNumber(m.to);
    }
  }

  // After a reading of the works that changed (`changed`, by list index): the milestones the
  // last computation read of the others join those read now, in list order.
  void TakeKeptMilestones(const std::vector<int>& changed) {
    std::vector<int>& reread = s_.fill;
    reread.assign(changed.begin(), changed.end());
    std::ranges::sort(reread);
    std::vector<MilestoneRead>& read = s_.milestone_reads;
    const std::vector<MilestoneRead>& kept = s_.kept.milestones;
    const size_t fresh = read.size();
    for (const MilestoneRead& m : kept)
      if (!std::ranges::binary_search(reread, m.index)) read.push_back(m);
    if (fresh > 0)
      std::ranges::inplace_merge(
          read, read.begin() + static_cast<std::ptrdiff_t>(fresh),
          [](const MilestoneRead& a, const MilestoneRead& b) { return a.index < b.index; });
  }

  // Reads the works from `first` on into their records: with `kDirect` straight into the slots
  // of the last layout, until a work whose place there changed (answered; the end of the list
  // when none did), else by list index into the stage. With `kCompare` each record is compared
  // with what its slot held, and `asBefore` cleared when one differs. `present` counts the works.
  template <bool kDirect, bool kCompare, bool kCount = true>
  size_t ReadWorks(size_t first, size_t last, int& present, bool& asBefore, ReadChunk& out) {
    const size_t works = static_cast<size_t>(works_);
    for (size_t i = first; i < last; ++i) {
      // Little is done per work here, so the works are asked for twice as far ahead as in the
      // other sweeps.
      if (i + 2 * kReadAhead < works) Prefetch(doc_.tasks[i + 2 * kReadAhead]);
      // A virtual work has its progress figures cleared; they lie apart from the other fields
      // and are asked for once the kind of the work, asked for earlier, is there.
      if (i + kReadAhead < works) {
        PrefetchRatesOfVirtual(doc_.tasks[i + kReadAhead]);
        // The slots are all over the arrays: those of a work a few ahead are asked for.
        if constexpr (kDirect) {
          const int ahead = s_.slot_of[i + kReadAhead];
          if (ahead >= 0) {
            PrefetchRecord<1>(s_.pass.data() + ahead);
            __builtin_prefetch(s_.back.data() + ahead, 1);
          }
        }
      }
      CPertJob* w = doc_.tasks[i];
      if (!w) {
        if constexpr (kDirect) {
          if (s_.slot_of[i] >= 0) return i;
        } else {
          s_.stage[i].from = kGapInList;
        }
        continue;
      }
      [[maybe_unused]] size_t slot = 0;
      if constexpr (kDirect) {
        const int at = s_.slot_of[i];
        if (at < 0 || !KeepsItsSlot(*w, at)) return i;
        slot = static_cast<size_t>(at);
      }
      ++present;
      ReadWork<kDirect, kCompare, kCount>(i, *w, slot, asBefore, out);
    }
    return last;
  }

  // What a sweep of reading finds besides the records, by chunk: merged in the order of the
  // chunks, it is what one sweep in list order finds.
  ReadChunk& FreshReadChunk(size_t chunk) {
    if (s_.read_chunks.size() <= chunk) s_.read_chunks.resize(chunk + 1);
    ReadChunk& out = s_.read_chunks[chunk];
    out.milestone_reads.clear();
    out.assistants.clear();
    out.changed.clear();
    out.left.clear();
    out.passes_alike = true;
    out.outgoing_valid = true;
    return out;
  }
  void MergeRead(const ReadChunk& out) {
    s_.milestone_reads.insert(s_.milestone_reads.end(), out.milestone_reads.begin(),
                              out.milestone_reads.end());
    s_.assistants.insert(s_.assistants.end(), out.assistants.begin(), out.assistants.end());
    s_.changed.insert(s_.changed.end(), out.changed.begin(), out.changed.end());
    s_.left.insert(s_.left.end(), out.left.begin(), out.left.end());
    if (!out.passes_alike) passes_alike_ = false;
    if (!out.outgoing_valid) s_.outgoing_valid = false;
  }

  // ReadWorks from `from` on, on a large plan in chunks of the list on several threads: each
  // work has a slot (or a place in the stage) of its own, and a chunk writes only its works,
  // their records and what was read of them. The works are counted at their nodes after the
  // sweep. Answers as ReadWorks: the first work whose place changed, and the results of the
  // chunks after it are left out.
  template <bool kDirect, bool kCompare>
  size_t ReadWorksInChunks(size_t from, int& present, bool& asBefore) {
    const size_t works = static_cast<size_t>(works_);
    const size_t count = works - from;
    const int chunks = ChunksOfWorks(count);
    std::vector<ReadChunk>& outs = s_.read_chunks;
    for (int c = 0; c < chunks; ++c) FreshReadChunk(static_cast<size_t>(c));
    sweep::Run(chunks, [&](int chunk) {
      ReadChunk& out = outs[static_cast<size_t>(chunk)];
      const size_t first = from + sweep::ChunkStart(count, chunks, chunk);
      const size_t last = from + sweep::ChunkStart(count, chunks, chunk + 1);
      out.present = 0;
      out.as_before = true;
      out.stop = ReadWorks<kDirect, kCompare, false>(first, last, out.present, out.as_before, out);
      out.last = last;
    });
    size_t placed = works;
    for (int c = 0; c < chunks; ++c) {
      const ReadChunk& out = outs[static_cast<size_t>(c)];
      MergeRead(out);
      present += out.present;
      asBefore = asBefore && out.as_before;
      if (out.stop < out.last) {
        placed = out.stop;
        break;
      }
    }
    // The works read, counted at their nodes: every slot holds one when all kept their places.
    int* const outDegree = s_.out_degree.data();
    int* const inDegree = s_.in_degree.data();
    int* const group = s_.group.data();
    auto countAt = [&](const PassWork& r) {
      if (r.from < 0) return;
      ++outDegree[r.from];
      ++inDegree[r.to];
      ++group[r.to + 1];
    };
    if (!kDirect) {
      for (size_t i = from; i < works; ++i)
        if (s_.stage[i].from != kGapInList) countAt(s_.stage[i]);
    } else if (placed == works) {
      for (const PassWork& r : s_.pass) countAt(r);
    } else {
      for (size_t i = 1; i < placed; ++i)
        if (doc_.tasks[i]) countAt(s_.pass[static_cast<size_t>(s_.slot_of[i])]);
    }
    return placed;
  }

  // Whether a work ends at the node (or stays outside the network) its slot in the last layout
  // is for. The records name the nodes by their numbers since the last computation.
  bool KeepsItsSlot(const CPertJob& w, int slot) const {
    const bool listed = w.pert_predot >= 0 && w.pert_predot < nodes_ && w.pert_postdot >= 0 &&
                        w.pert_postdot < nodes_;
    return s_.pass[static_cast<size_t>(slot)].to == (listed ? w.pert_postdot : -1);
  }

  // Reads one work into its record: the slot `slot` with `kDirect` (see ReadWorks). What it
  // finds besides the record goes to `out`; with `kCount` it counts the work at its nodes.
  template <bool kDirect, bool kCompare, bool kCount = true>
  void ReadWork(size_t i, CPertJob& work, size_t slot, bool& asBefore, ReadChunk& out) {
    CPertJob* const w = &work;
    const int pre = w->pert_predot;
    const int post = w->pert_postdot;
    const bool listed = pre >= 0 && pre < nodes_ && post >= 0 && post < nodes_;
    if (kCount && listed) {
      ++s_.out_degree[static_cast<size_t>(pre)];
      ++s_.in_degree[static_cast<size_t>(post)];
      ++s_.group[static_cast<size_t>(post) + 1];
    }
    if (w->duration < 0) w->duration = 0;
    const int duration = w->duration;
    // A running work lasts from its actual start to the status date plus what remains;
    // without an actual start there is nothing to count from, and the plain duration stands.
    int forecastLength = duration;
    if (w->leave_time > 0 && w->real_start_time != -1)
      forecastLength = Sat(static_cast<std::int64_t>(time_base_.WorkingMinutes(
                               w->real_start_time, status_date_, w->is_valid_vaction != 0)) +
                           w->leave_time);
    const PassKind kind = PassKindOf(w->job_type);
    int planLength = duration;
    int extra = 0;
    switch (kind) {
      case PassKind::kVirtual:
        SetIfDifferent(w->duration, 0);
        SetIfDifferent(w->is_valid_vaction, 0);
        ClearTimes(*w);
        ClearRates(*w);
        planLength = forecastLength = 0;
        break;
      case PassKind::kMilestone:
        SetIfDifferent(w->duration, 0);
        SetIfDifferent(w->is_valid_vaction, 0);
        planLength = forecastLength = 0;
        if (listed) {
          extra = w->ask_stop_time;
          out.milestone_reads.push_back({static_cast<int>(i), pre, post, extra});
        }
        break;
      case PassKind::kHung:
        // Its progress is dropped, so it is not counted either: the length is the plain
        // duration in every computation, the first one included.
        SetIfDifferent(w->is_valid_vaction, 0);
        ClearTimes(*w);
        forecastLength = duration;
        break;
      case PassKind::kAssistant:
        // Decided once the degrees are known.
        if (!listed) planLength = forecastLength = 0;
        extra = duration;
        break;
      default:
        break;
    }
    PassWork r;
    r.from = listed ? pre : -1;
    r.to = listed ? post : -1;
    r.real_start = w->real_start_time;
    r.real_stop = w->real_stop_time;
    r.plan_start = w->plan_start_time;
    r.length[0] = planLength;
    r.length[1] = forecastLength;
    r.start = w->compute_start_time;
    r.finish = w->compute_stop_time;
    r.time1 = w->time1;
    r.kind = kind;
    const int status = w->job_status;
    SetRules(r, w->ask_start_time, w->leave_time, status);
    r.flags = static_cast<std::uint8_t>(
        (document_calendar_ && w->is_valid_vaction != 0 ? kFollowsCalendar : 0) |
        (kind == PassKind::kMilestone || status == 1 ? kNeverCritical : 0));
    const WorkBack b = BackOf(*w, static_cast<int>(i), kind, extra);
    KeepInputs(*w, s_.inputs[i], s_.heads[i]);
    const bool ruleLater = kind == PassKind::kAssistant && listed;
    if (ruleLater)
      out.assistants.push_back({static_cast<int>(i), r, kDirect ? s_.pass[slot] : r});
    else if (PassesDiffer(r))
      out.passes_alike = false;
    if constexpr (kDirect) {
      PassWork& to = s_.pass[slot];
      WorkBack& back = s_.back[slot];
      if constexpr (kCompare) asBefore = asBefore && (ruleLater || SameInputs(to, r)) && back == b;
      // A work the edit appended was listed as it got its slot.
      if (to.from != r.from && to.from != kGapInList) out.outgoing_valid = false;
      if (may_reuse_ && !SameInputs(to, r)) {
        out.changed.push_back(static_cast<int>(slot));
        if (to.from != r.from && to.from >= 0) out.left.push_back(to.from);
      }
      to = r;
      if (!(back == b)) back = b;  // a line left as it was is not written back to memory
    } else {
      s_.stage[i] = r;
      s_.stage_back[i] = b;
    }
  }

  // What the write-back compares a work's fields with, as they stand: `kind` after the clean-up
  // of the kinds, `extra` as ReadWork finds it.
  static WorkBack BackOf(const CPertJob& w, int index, PassKind kind, int extra) {
    const int keyWork = w.is_keywork;
    return {index,
            w.time1,
            w.compute_start_time,
            w.compute_stop_time,
            w.estimate_start_time,
            w.estimate_stop_time,
            extra,
            static_cast<std::uint8_t>((keyWork == 1 ? kKeyWork : 0) |
                                      (keyWork != 0 && keyWork != 1 ? kKeyWorkOther : 0) |
                                      (kind == PassKind::kAssistant ? kReadAsAssistant : 0) |
                                      (w.is_valid_vaction != 0 ? kOwnCalendar : 0))};
  }

  // Moves the records read into the stage to their slots: by end node, in list order within a
  // node, then the works outside the network.
  void PlaceRecords(int present) {
    const size_t nodes = static_cast<size_t>(nodes_);
    const size_t works = static_cast<size_t>(works_);
    std::vector<int>& fill = s_.fill;
    fill.resize(nodes);
    if (nodes > 0) fill[0] = 0;
    for (size_t k = 1; k < nodes; ++k) fill[k] = fill[k - 1] + s_.group[k];
    int tail = 0;
    for (size_t k = 0; k < nodes; ++k) tail += s_.group[k + 1];
    s_.pass.resize(static_cast<size_t>(present));
    s_.back.resize(static_cast<size_t>(present));
    Roomy(s_.slot_of, works).assign(works, -1);
    Roomy(s_.slot_first, nodes).assign(fill.begin(), fill.end());
    s_.slot_end.resize(nodes);
    for (size_t k = 0; k < nodes; ++k) s_.slot_end[k] = fill[k] + s_.group[k + 1];
    for (size_t i = 1; i < works; ++i) {
      // The slots are written all over the array: the slot of a record a few ahead is asked for
      // before it is written.
      if (i + kReadAhead < works) {
        const PassWork& ahead = s_.stage[i + kReadAhead];
        if (ahead.from != kGapInList && ahead.to >= 0)
          PrefetchRecord<1>(s_.pass.data() + fill[static_cast<size_t>(ahead.to)]);
      }
      const PassWork& read = s_.stage[i];
      if (read.from == kGapInList) continue;
      const int slot = read.to >= 0 ? fill[static_cast<size_t>(read.to)]++ : tail++;
      s_.slot_of[i] = slot;
      s_.pass[static_cast<size_t>(slot)] = read;
      s_.back[static_cast<size_t>(slot)] = s_.stage_back[i];
    }
    s_.layout_valid = true;
    s_.outgoing_valid = false;
  }

  // An assistant work at a free end becomes an ordinary work for good (written back at the
  // end); any other lasts no time. With `asBefore` its record is compared with what its slot
  // held; answers `asBefore` as it stands after them.
  bool ApplyAssistantRule(bool& asBefore) {
    for (const AssistantRead& read : s_.assistants) {
      PassWork w = read.read;
      const size_t a = static_cast<size_t>(w.from);
      const size_t e = static_cast<size_t>(w.to);
      if ((s_.out_degree[e] == 0 && s_.in_degree[e] == 1) ||
          (s_.in_degree[a] == 0 && s_.out_degree[a] == 1)) {
        w.kind = PassKind::kOrdinary;
      } else {
        w.length[0] = w.length[1] = 0;
      }
      if (PassesDiffer(w)) passes_alike_ = false;
      asBefore = asBefore && SameInputs(read.was, w);
      s_.pass[static_cast<size_t>(s_.slot_of[static_cast<size_t>(read.index)])] = w;
    }
    return asBefore;
  }

  // Makes ready for the passes once the records are in their slots.
  void FinishRecords() {
    const size_t nodes = static_cast<size_t>(nodes_);
    // A milestone that closes the network bounds the late time of its start node; of several,
    // the last in the list.
    s_.milestones.clear();
    for (const MilestoneRead& m : s_.milestone_reads) {
      if (s_.out_degree[static_cast<size_t>(m.to)] == 0 &&
          s_.in_degree[static_cast<size_t>(m.from)] != 0)
        s_.bound[static_cast<size_t>(m.from)] = m.finish;
      s_.milestones.push_back(s_.slot_of[static_cast<size_t>(m.index)]);
    }
    listed_ = 0;
    for (size_t k = 1; k <= nodes; ++k) listed_ += s_.group[k];
    s_.listed = listed_;
    outgoing_ready_ = false;

    s_.order.resize(nodes);
    s_.position.resize(nodes);
    for (int k = 0; k < nodes_; ++k) s_.order[static_cast<size_t>(k)] = k;
    for (int k = 0; k < nodes_; ++k) s_.position[static_cast<size_t>(k)] = k;
    numbered_as_read_ = true;
  }

  // The rules of both passes: the start bounded by the requested start, the actual start and
  // the status dates; the actual times in the plan pass only once the work is reported (as
  // running or finished), in the forecast pass whenever they are known.
  void SetRules(PassWork& r, int askStart, int leave, int status) const {
    const bool notStarted = status == 0;
    const bool virtualOrHung = r.kind == PassKind::kVirtual || r.kind == PassKind::kHung;
    if (notStarted && !virtualOrHung && r.real_start == -1 && r.real_stop == -1) {
      // Most works: not reported, bounded by their requested start and the status dates.
      r.floor[0] = std::max(askStart, previous_status_date_);
      r.floor[1] = leave < 0 ? std::max(r.floor[0], status_date_) : r.floor[0];
      r.rules[0] = kMayStartAsPlanned;
      r.rules[1] = kMayStartAsPlanned | (leave == 0 ? kReleasesStart : 0);
      return;
    }
    const bool startKinds = r.kind == PassKind::kOrdinary || r.kind == PassKind::kAssistant ||
                            r.kind == PassKind::kMilestone;
    for (int f = 0; f < 2; ++f) {
      const bool forecast = f == 1;
      std::uint8_t rules = 0;
      int floor = std::numeric_limits<int>::min();
      if (!virtualOrHung) {
        const bool atActual = r.real_start != -1 && (forecast || !notStarted);
        floor = atActual ? r.real_start : askStart;
        if (notStarted) floor = std::max(floor, previous_status_date_);
        if (forecast && leave < 0) floor = std::max(floor, status_date_);
        if (atActual) rules |= kFixedStart;
        if (r.real_stop != -1 && (forecast || status == 1)) rules |= kFinishesAtActual;
        if (notStarted && (!forecast || r.real_start == -1)) rules |= kMayStartAsPlanned;
      }
      if (startKinds && r.real_start != -1 && (forecast || !notStarted)) rules |= kStartsAtActual;
      if (status == 1 || (forecast && leave == 0)) rules |= kReleasesStart;
      r.floor[f] = floor;
      r.rules[f] = rules;
    }
  }

  // The works lie far apart in memory and each read of one waits for memory: the sweep asks for
  // the fields of a work a few works ahead of the one it reads.
  static constexpr size_t kReadAhead = network::kPrefetchAhead;
  // How far apart, on the whole, the slots of the nodes may lie before they are laid out anew.
  // The passes take the nodes in turn: slots a few hundred records (some ten kilobytes) away
  // from those of the node before are still near in the caches, while laying out anew copies
  // every record. After an edit that moves most times, a numbering by time puts the nodes some
  // fifty slots, on the whole, from where they were.
  static constexpr std::int64_t kMeanSlotsApart = 256;
  // The forward pass takes the nodes in the order of their numbering, and the records of a node
  // lie near, but seldom right after, those of the node before: the first records of the node
  // this many nodes ahead are asked for. (The backward pass finds them in the caches.)
  static constexpr int kPassAhead = 12;
  static void Prefetch(const CPertJob* w) {
    if (w) w->PrefetchScheduleFields();
  }

  // A record may straddle two lines: both are asked for, to read (0) or to write (1).
  template <int kWrite>
  static void PrefetchRecord(const PassWork* record) {
    __builtin_prefetch(record, kWrite);
    __builtin_prefetch(reinterpret_cast<const char*>(record + 1) - 1, kWrite);
  }

  static void PrefetchRatesOfVirtual(const CPertJob* w) {
    if (!w || KindOf(w->job_type) != WorkKind::kVirtual) return;
    __builtin_prefetch(&w->done_rate, 1);  // the seven figures cleared share its line
  }

  static void ClearTimes(CPertJob& w) {
    for (int* time : {&w.plan_start_time, &w.plan_stop_time, &w.real_start_time, &w.real_stop_time,
                      &w.ask_start_time, &w.ask_stop_time, &w.leave_time})
      SetIfDifferent(*time, -1);
  }
  static void ClearRates(CPertJob& w) {
    SetIfDifferent(w.done_rate, -1.0);
    for (double* rate : {&w.done_lockrate, &w.real_lockdone, &w.done_lastrate, &w.done_thisrate,
                         &w.real_done, &w.real_thisdone})
      SetIfDifferent(*rate, 0.0);
  }

  // ---- one pass ----

  // Which works follow the calendar comes in no order the processor could guess: the choice
  // takes no branch.
  int FinishFrom(const PassWork& w, int start, int length) const {
    return steps_.FinishOver(start, length, (w.flags & kFollowsCalendar) != 0);
  }
  int StartBefore(const PassWork& w, int finish, int length) const {
    return steps_.StartOver(finish, length, (w.flags & kFollowsCalendar) != 0);
  }
  // The start of a work whose start node lies at `start`, bounded by its rules.
  static int BoundedStart(const PassWork& w, int f, int start) {
    return (w.rules[f] & kFixedStart) != 0 ? w.floor[f] : std::max(start, w.floor[f]);
  }

  void RunPass(bool forecast) {
    const int f = forecast ? 1 : 0;
    const int last = nodes_ - 1;
    s_.latest.resize(static_cast<size_t>(nodes_));
    s_.least_out.resize(static_cast<size_t>(nodes_));
    // The arrays through plain pointers held here: the records' one-byte fields may alias
    // anything, and the compiler would fetch every array's address again after each write.
    const int* const order = s_.order.data();
    const int* const position = s_.position.data();
    const int* const first = s_.slot_first.data();
    const int* const end = s_.slot_end.data();
    const int* const bound = s_.bound.data();
    const int* const inDegree = s_.in_degree.data();
    PassWork* const pass = s_.pass.data();
    int* const early = s_.early.data();
    int* const late = s_.late.data();
    int* const event = s_.event.data();
    int* const latest = s_.latest.data();
    int* const leastOut = s_.least_out.data();
    int* const firstOut = s_.first_out.data();
    char* const critical = s_.critical.data();
    const bool asRead = numbered_as_read_;
    const bool documentCalendar = document_calendar_;
    const int statusDate = status_date_;
    const CTimeBase& timeBase = time_base_;
    const CalendarSteps::Tables steps = steps_;
    auto endingAt = [pass, first, end](int id) {
      return std::span<PassWork>(pass + first[id], pass + end[id]);
    };
    std::vector<int>& backArcs = s_.back_arcs;
    if (reuse_) ++ReusedCount();

    // The works ending at the nodes numbered 0 and 1 take no part in the forward and the
    // scheduled pass; they, and every work whose end node is not numbered after its start node,
    // run against the numbering.
    backArcs.clear();
    for (int p = 0; p <= std::min(1, last); ++p) {
      for (PassWork& w : endingAt(order[p])) {
        w.flags = static_cast<std::uint8_t>((w.flags & ~kPassFlags) | kAgainstOrder);
        if (w.from != 0) backArcs.push_back(static_cast<int>(&w - pass));
      }
    }

    // The forward pass: early event times. The finish of a work is kept in its record for
    // the scheduled pass, which mostly starts the work at the same time.
    // The steps node by node hold the arrays' addresses by value, as the loops did.
    // Inlined into the plain loop below too, where it then keeps the arrays in registers.
    // clang-format off
    auto forwardAt = [=, this, &backArcs](int p) __attribute__((always_inline)) {
      // clang-format on
      const int k = order[p];
      int best = 0;
      for (PassWork& w : endingAt(k)) {
        const bool against = asRead ? w.from >= k : position[w.from] >= p;
        w.flags =
            static_cast<std::uint8_t>((w.flags & ~kPassFlags) | (against ? kAgainstOrder : 0));
        if (against) backArcs.push_back(static_cast<int>(&w - pass));
        const int start = BoundedStart(w, f, early[w.from]);
        const int finish =
            (w.rules[f] & kFinishesAtActual) != 0
                ? w.real_stop
                : steps.FinishOver(start, w.length[f], (w.flags & kFollowsCalendar) != 0);
        w.start = start;
        w.finish = finish;
        best = std::max(best, finish);
      }
      early[k] = best;
    };
    early[order[1]] = 0;
    int total = 0;
    if (reuse_) {
      total = ReuseForward(forwardAt);
    } else if (asRead) {
      total = f != 0 ? ForwardInOrder<true, 1>(order, position, first, end, pass, early)
                     : ForwardInOrder<true, 0>(order, position, first, end, pass, early);
    } else {
      total = f != 0 ? ForwardInOrder<false, 1>(order, position, first, end, pass, early)
                     : ForwardInOrder<false, 0>(order, position, first, end, pass, early);
    }
    doc_.total_time = total;
    pass_total_ = total;
    in_order_ = backArcs.empty();

    // The backward pass: late event times. A node's late time is the least latest start of
    // the works leaving it; it is final once every node after it is, and then goes to the start
    // nodes of the works entering it. Works against the numbering read the late time their end
    // node holds before the pass; the works leaving node 0 and the last node are not counted.
    auto latestStart = [&](const PassWork& w, int lateEnd) {
      return (w.rules[f] & kStartsAtActual) != 0
                 ? w.real_start
                 : steps.StartOver(lateEnd, w.length[f], (w.flags & kFollowsCalendar) != 0);
    };
    std::fill(latest, latest + nodes_, total);
    for (const int slot : backArcs) {
      const PassWork& w = pass[slot];
      if (position[w.from] < last)
        latest[w.from] = std::min(latest[w.from], latestStart(w, late[w.to]));
    }
    auto settleLate = [&](int k) {
      int best = std::max(latest[k], early[k]);
      const int b = bound[k];
      if (b > 0 && b < best) best = std::max(early[k], b);
      late[k] = best;
    };
    if (reuse_ && total == s_.kept.total) {
      ReuseBackward(total, latestStart, settleLate);
    } else {
      late[order[last]] = total;
      for (int p = last; p >= 2; --p) {
        const int k = order[p];
        if (p < last) settleLate(k);
        // The works ending at the node all finish at its late time at the latest.
        const CalendarSteps::StartsBefore before(steps, late[k]);
        for (const PassWork& w : endingAt(k))
          if (w.from != 0 && (w.flags & kAgainstOrder) == 0)
            latest[w.from] =
                std::min(latest[w.from],
                         (w.rules[f] & kStartsAtActual) != 0
                             ? w.real_start
                             : before.StartOver(w.length[f], (w.flags & kFollowsCalendar) != 0));
      }
      if (last >= 2) settleLate(order[1]);
      if (reuse_) MarkChangedLate();
    }
    Roomy(s_.pass_late, static_cast<size_t>(nodes_)).assign(late, late + nodes_);

    // The scheduled pass: node times and the works' computed times; and the least start
    // among the works leaving each node.
    std::fill(leastOut, leastOut + nodes_, std::numeric_limits<int>::max());
    // `cached`: the records hold the finish the forward pass gave for the start it gave.
    auto scheduleAt = [=, this, &timeBase](int p, bool cached) {
      const int k = order[p];
      const int endLate = late[k];
      int best = 0;
      for (PassWork& w : endingAt(k)) {
        // A record the read left as the last computation's passes did may still carry their
        // marks where this pass did not run the forward step.
        w.flags &= static_cast<std::uint8_t>(~(kCritical | kPulledBack));
        const int startEvent = event[w.from];
        const std::uint8_t rules = w.rules[f];
        int length = w.length[f];
        int start = BoundedStart(w, f, startEvent);
        int finish = 0;
        bool finished = false;
        if ((rules & kMayStartAsPlanned) != 0 && start < w.plan_start) {
          // The work starts at its planned start; when that runs past the late time of its end
          // node it becomes critical and is pulled back to finish there.
          start = w.plan_start;
          finish = FinishFrom(w, start, length);
          finished = true;
          if (finish > endLate) {
            w.flags |= kCritical | kPulledBack;
            finish = endLate;
            start = StartBefore(w, endLate, length);
          }
        }
        if ((rules & kFinishesAtActual) != 0) {
          finish = w.real_stop;
          finished = true;
        }
        if (!finished) {
          if (documentCalendar) {
            if ((w.flags & kFollowsCalendar) != 0) {
              const int calendarFinish =
                  cached && start == w.start ? w.finish : timeBase.CalendarFinish(start, length);
              length = Sat(static_cast<std::int64_t>(calendarFinish) - start);
            }
            w.time1 = length;
            w.flags |= kTime1Set;
          }
          finish = Sat(static_cast<std::int64_t>(start) + length);
        }
        w.start = start;
        w.finish = finish;
        leastOut[w.from] = std::min(leastOut[w.from], start);
        best = std::max({best, finish, startEvent});
      }
      event[k] = best;
    };
    event[order[1]] = 0;
    if (reuse_) {
      ReuseScheduled(scheduleAt);
    } else if (!(f != 0 ? ScheduledRepeatsForward<1>() : ScheduledRepeatsForward<0>())) {
      for (int p = 2; p <= last; ++p) scheduleAt(p, true);
    }
    Roomy(s_.pass_event, static_cast<size_t>(nodes_)).assign(event, event + nodes_);
    for (int p = 0; p <= std::min(1, last); ++p)
      for (const PassWork& w : endingAt(order[p]))
        leastOut[w.from] = std::min(leastOut[w.from], w.start);

    // Node by node, each reading only the node's own values: the first start
    // among the works leaving the node, at most T; the node is critical when its late time is
    // reached; a node that only starts works lies at the earliest of their starts.
    for (int k = 1; k < nodes_; ++k) {
      firstOut[k] = std::min(total, leastOut[k]);
      critical[k] = 0;
      if (late[k] <= event[k] && (!forecast || late[k] > statusDate)) {
        late[k] = event[k];
        critical[k] = 1;
      }
      if (inDegree[k] == 0) event[k] = std::max(std::min(late[k], leastOut[k]), 0);
    }

    // In one sweep over the works, with the marks of the numbering by time (set again below
    // around the nodes that milestones move): the critical works, those that finish exactly at
    // a critical node's late time; finished works release their start node, once every work has
    // been looked at; an assistant work fills the time up to its end node (its duration follows
    // in the write-back).
    const bool markHere = s_.milestones.empty();
    std::vector<char>& marked = s_.time_order.marked;
    Roomy(marked, static_cast<size_t>(nodes_)).assign(static_cast<size_t>(nodes_), 0);
    std::vector<int>& released = s_.released;
    released.clear();
    PassWork* const networkEnd = pass + listed_;
    // The works' scheduled times for a next computation, when this one may keep its results.
    ScheduledWork* scheduled = nullptr;
    if (markHere && s_.assistants.empty() && passes_alike_ && status_date_ < 0) {
      s_.scheduled.resize(static_cast<size_t>(listed_));
      scheduled = s_.scheduled.data();
    }
    for (PassWork* w = pass; w != networkEnd; ++w) {
      if (scheduled) *scheduled++ = {w->start, w->finish, w->time1, w->flags};
      const int to = w->to;
      if ((w->flags & kNeverCritical) == 0 && critical[to] && w->finish == late[to])
        w->flags |= kCritical;
      if ((w->rules[f] & kReleasesStart) != 0) released.push_back(w->from);
      if (w->kind == PassKind::kAssistant) w->finish = event[to];
      if (event[w->from] == event[to])
        marked[static_cast<size_t>(w->from)] = marked[static_cast<size_t>(to)] = 1;
    }
    for (const int k : released) critical[k] = 0;

    // The numbering by time.
    if (!markHere) TieMilestones();
    const bool moved = network::SortNodesByTime(s_.event, s_.out_degree, s_.in_degree, marked,
                                                s_.order, s_.time_order);
    if (moved) numbered_as_read_ = false;
    for (int p = 0; p < nodes_; ++p)
      s_.position[static_cast<size_t>(s_.order[static_cast<size_t>(p)])] = p;
    if (doc_.total_time == 0) doc_.total_time = 30;
  }

  // The forward pass of RunPass over every node in the order of the numbering (as the numbering
  // on entry with `kAsRead`), for pass `F`; answers T. A work that runs with the numbering, is
  // started by its start node and finishes by its length takes the short step, with the fields
  // of the pass at hand known to the compiler; the others take the whole step.
  // The arrays come as RunPass holds them: the nodes by number, the numbers by node, the first
  // and the end slot of each node's works, the records and the early times.
  template <bool kAsRead, int F>
  int ForwardInOrder(const int* order, const int* position, const int* first, const int* end,
                     PassWork* pass, int* early) {
    const int last = nodes_ - 1;
    const CalendarSteps::Tables steps = steps_;
    constexpr std::uint8_t kUncommon = kFixedStart | kFinishesAtActual;
    int total = 0;
    for (int p = 2; p <= last; ++p) {
      if (p + kPassAhead <= last) PrefetchRecord<1>(pass + first[order[p + kPassAhead]]);
      const int k = order[p];
      int best = 0;
      for (PassWork *w = pass + first[k], *const e = pass + end[k]; w != e; ++w) {
        const int from = w->from;
        const bool against = kAsRead ? from >= k : position[from] >= p;
        const auto flags = static_cast<std::uint8_t>(w->flags & ~kPassFlags);
        int finish = 0;
        if (((w->rules[F] & kUncommon) | static_cast<int>(against)) == 0) [[likely]] {
          const int start = std::max(early[from], w->floor[F]);
          finish = steps.FinishOver(start, w->length[F], (flags & kFollowsCalendar) != 0);
          w->flags = flags;
          w->start = start;
          w->finish = finish;
        } else {
          finish = WholeForwardStep<F>(*w, against, flags);
        }
        best = std::max(best, finish);
      }
      early[k] = best;
      total = std::max(total, best);
    }
    return total;
  }

  // The forward step of one work in ForwardInOrder, `flags` its flags without the pass's own;
  // answers its finish.
  template <int F>
  [[gnu::noinline]] int WholeForwardStep(PassWork& w, bool against, std::uint8_t flags) {
    if (against) {
      flags |= kAgainstOrder;
      s_.back_arcs.push_back(static_cast<int>(&w - s_.pass.data()));
    }
    w.flags = flags;
    const int start = BoundedStart(w, F, s_.early[static_cast<size_t>(w.from)]);
    const int finish = (w.rules[F] & kFinishesAtActual) != 0
                           ? w.real_stop
                           : steps_.FinishOver(start, w.length[F], (flags & kFollowsCalendar) != 0);
    w.start = start;
    w.finish = finish;
    return finish;
  }

  // Calls visit(slot) for the slots of the works of the network in order, but for those of the
  // works ending at nodes `a` and `b` (ids): each node's works hold a run of slots of their own,
  // so the slots are taken in up to three runs, without asking each record where it ends.
  template <class Visit>
  void ForSlotsOutside(int a, int b, int listed, const Visit& visit) const {
    // A node without works leaves out no slot.
    auto runOf = [this](int k) {
      const int first = s_.slot_first[static_cast<size_t>(k)];
      const int end = s_.slot_end[static_cast<size_t>(k)];
      return first < end ? std::pair(first, end) : std::pair(0, 0);
    };
    auto [lowFirst, lowEnd] = runOf(a);
    auto [highFirst, highEnd] = runOf(b);
    if (highFirst < lowFirst) {
      std::swap(lowFirst, highFirst);
      std::swap(lowEnd, highEnd);
    }
    for (int slot = 0; slot < lowFirst; ++slot) visit(slot);
    for (int slot = lowEnd; slot < highFirst; ++slot) visit(slot);
    for (int slot = std::max(lowEnd, highEnd); slot < listed; ++slot) visit(slot);
  }

  // ---- a scheduled pass that repeats the forward pass ----
  //
  // Where no work waits for a planned start after the start the forward pass gave it, every
  // node's scheduled time is its early time and every work keeps the times the forward pass
  // gave it: the scheduled pass then only gives the works their calendar spans and marks, and
  // the nodes the least start among the works leaving them. Whether it is so is asked of each
  // work on its own, without a branch (no work waiting for its planned start, none whose start
  // node's early time lies past its end node's, none whose calendar span would give another
  // finish, where a sum saturated), so that the works are taken in the order of the slots,
  // without a turn per node; besides, no work may run against the numbering, nor start at
  // node 0 with other times there. Answers whether it was so, having changed nothing otherwise.
  template <int F>
  bool ScheduledRepeatsForward() {
    const int n0 = s_.order[0];
    const int n1 = s_.order[1];
    int* const early = s_.early.data();
    int* const event = s_.event.data();
    if (!s_.back_arcs.empty() ||
        (s_.out_degree[static_cast<size_t>(n0)] != 0 && early[n0] != event[n0]))
      return false;
    PassWork* const pass = s_.pass.data();
    const int listed = listed_;
    const bool documentCalendar = document_calendar_;
    // All bits set when a work's span follows the calendar: the scheduled pass then gives it
    // the span from the forward pass's start to its finish, else its length.
    auto calendarMask = [documentCalendar](const PassWork& w) {
      return -static_cast<int>(documentCalendar & ((w.flags & kFollowsCalendar) != 0));
    };
    // The span from start to finish, saturated, gives the finish back from the start exactly
    // when it lies in the 32-bit range; the length does when the saturated sum is the finish.
    // Both are worked out and one taken, without a branch: which works follow the calendar
    // comes in no order the processor could guess.
    bool differs = false;
    ForSlotsOutside(
        n0, n1, listed, [&](int slot) __attribute__((always_inline)) {
          const PassWork& w = pass[slot];
          const std::uint8_t rules = w.rules[F];
          differs |= ((rules & kMayStartAsPlanned) != 0) & (w.start < w.plan_start);
          differs |= early[w.from] > early[w.to];
          const std::int64_t span = static_cast<std::int64_t>(w.finish) - w.start;
          const int calendar = calendarMask(w);
          const int spanLeaves = static_cast<int>(span != static_cast<int>(span));
          const int sumMisses =
              static_cast<int>(Sat(static_cast<std::int64_t>(w.start) + w.length[F]) != w.finish);
          differs |= ((rules & kFinishesAtActual) == 0) &
                     (((spanLeaves & calendar) | (sumMisses & ~calendar)) != 0);
        });
    if (differs) return false;
    int* const leastOut = s_.least_out.data();
    // Every span from start to finish that the calendar gives lies in the 32-bit range.
    ForSlotsOutside(
        n0, n1, listed, [&](int slot) __attribute__((always_inline)) {
          PassWork& w = pass[slot];
          w.flags &= static_cast<std::uint8_t>(~(kCritical | kPulledBack));
          if (documentCalendar && (w.rules[F] & kFinishesAtActual) == 0) {
            const int calendar = calendarMask(w);
            const int span = static_cast<int>(static_cast<std::int64_t>(w.finish) - w.start);
            w.time1 = (span & calendar) | (w.length[F] & ~calendar);
            w.flags |= kTime1Set;
          }
          leastOut[w.from] = std::min(leastOut[w.from], w.start);
        });
    for (int k = 0; k < nodes_; ++k)
      if (k != n0) event[k] = early[k];
    ++ScheduledRepeatedCount();
    return true;
  }

  // ---- a pass that reuses the kept results ----
  //
  // The first pass of a computation that may reuse them: the nodes stand at their ids, every
  // work runs with the numbering, and a node's time in each pass is a function of the works
  // entering (leaving) it and of the times of the nodes at their other ends alone. So a node is
  // worked out again only when one of those works read differently or one of those times
  // changed, which the marks carry along the works; every other node keeps the kept time, and
  // its works the times the kept scheduled pass gave them.
  static constexpr std::uint8_t kForward = 1;     // the early time is worked out again
  static constexpr std::uint8_t kEarlyDone = 2;   // ... and was: the records hold its finishes
  static constexpr std::uint8_t kBackward = 4;    // the late time is worked out again
  static constexpr std::uint8_t kSchedule = 8;    // the scheduled node time is worked out again
  static constexpr std::uint8_t kScheduled = 16;  // ... and was: the records hold its times

  // Marks the end nodes of the works leaving node `k`, or the start nodes of those entering it.
  void MarkOutgoing(int k, std::uint8_t mark) {
    for (const int slot : NetworkWorks{*this}.Outgoing(k))
      s_.redo[static_cast<size_t>(s_.pass[static_cast<size_t>(slot)].to)] |= mark;
  }
  void MarkIncoming(int k, std::uint8_t mark) {
    const size_t end = static_cast<size_t>(s_.slot_end[static_cast<size_t>(k)]);
    for (size_t slot = static_cast<size_t>(s_.slot_first[static_cast<size_t>(k)]); slot < end;
         ++slot)
      s_.redo[static_cast<size_t>(s_.pass[slot].from)] |= mark;
  }

  // The forward pass where it can change; answers T.
  template <class ForwardAt>
  int ReuseForward(const ForwardAt& forwardAt) {
    std::vector<std::uint8_t>& redo = s_.redo;
    Roomy(redo, static_cast<size_t>(nodes_)).assign(static_cast<size_t>(nodes_), 0);
    for (const int k : s_.fresh_nodes)
      redo[static_cast<size_t>(k)] |= kForward | kBackward | kSchedule;
    for (const int slot : s_.changed) {
      const PassWork& w = s_.pass[static_cast<size_t>(slot)];
      redo[static_cast<size_t>(w.to)] |= kForward | kSchedule;
      redo[static_cast<size_t>(w.from)] |= kBackward;
    }
    for (const int k : s_.left) redo[static_cast<size_t>(k)] |= kBackward;
    for (const int k : s_.left_ends) redo[static_cast<size_t>(k)] |= kForward | kSchedule;
    const std::vector<int>& kept = s_.kept.early;
    // An edit that moves most of the plan makes the passes work out most nodes again, and the
    // marks and the kept times then cost more than the plain passes: past this many nodes
    // worked out again the computation runs every pass and the write-back in full.
    const int mostRedone = nodes_ / 8 + 64;
    const size_t arcsOnEntry = s_.back_arcs.size();
    int redone = 0;
    int total = 0;
    for (int k = 2; k < nodes_; ++k) {
      const size_t at = static_cast<size_t>(k);
      if ((redo[at] & kForward) != 0) {
        if (++redone > mostRedone) {
          reuse_ = false;
          s_.back_arcs.resize(arcsOnEntry);  // the works met so far are met again
          total = 0;
          for (int p = 2; p < nodes_; ++p) {
            forwardAt(p);
            total = std::max(total, s_.early[static_cast<size_t>(p)]);
          }
          return total;
        }
        forwardAt(k);
        redo[at] |= kEarlyDone;
        if (s_.early[at] != kept[at]) {
          redo[at] |= kBackward;
          MarkOutgoing(k, kForward);
        }
      } else {
        s_.early[at] = kept[at];
      }
      total = std::max(total, s_.early[at]);
    }
    return total;
  }

  // The backward pass where it can change, T being the kept one: a late time is the least latest
  // start of the works leaving the node, taken here from the node's own works.
  template <class LatestStart, class SettleLate>
  void ReuseBackward(int total, const LatestStart& latestStart, const SettleLate& settleLate) {
    std::vector<std::uint8_t>& redo = s_.redo;
    const std::vector<int>& kept = s_.kept.late;
    int* const late = s_.late.data();
    const int last = nodes_ - 1;
    for (int k = last; k >= 1; --k) {
      const size_t at = static_cast<size_t>(k);
      if (k == last) {
        late[k] = total;
      } else if ((redo[at] & kBackward) != 0) {
        int best = total;
        for (const int slot : NetworkWorks{*this}.Outgoing(k)) {
          const PassWork& w = s_.pass[static_cast<size_t>(slot)];
          if ((w.flags & kAgainstOrder) == 0) best = std::min(best, latestStart(w, late[w.to]));
        }
        s_.latest[at] = best;
        settleLate(k);
      } else {
        late[k] = kept[at];
      }
      if (late[k] != kept[at]) {
        redo[at] |= kSchedule;
        MarkIncoming(k, kBackward);
      }
    }
  }

  // After a full backward pass: the scheduled times of the nodes whose late time changed.
  void MarkChangedLate() {
    for (size_t k = 1; k < static_cast<size_t>(nodes_); ++k)
      if (s_.late[k] != s_.kept.late[k]) s_.redo[k] |= kSchedule;
  }

  // The scheduled pass where it can change; the works of the nodes left as they were take their
  // kept times.
  template <class ScheduleAt>
  void ReuseScheduled(const ScheduleAt& scheduleAt) {
    std::vector<std::uint8_t>& redo = s_.redo;
    const std::vector<int>& kept = s_.kept.event;
    for (int k = 2; k < nodes_; ++k) {
      const size_t at = static_cast<size_t>(k);
      if ((redo[at] & kSchedule) != 0) {
        scheduleAt(k, (redo[at] & kEarlyDone) != 0);
        redo[at] |= kScheduled;
        if (s_.event[at] != kept[at]) MarkOutgoing(k, kSchedule);
      } else {
        s_.event[at] = kept[at];
      }
    }
    int* const leastOut = s_.least_out.data();
    for (int slot = 0; slot < listed_; ++slot) {
      PassWork& w = s_.pass[static_cast<size_t>(slot)];
      if ((redo[static_cast<size_t>(w.to)] & kScheduled) != 0) continue;
      const ScheduledWork& was = s_.scheduled[static_cast<size_t>(slot)];
      w.start = was.start;
      w.finish = was.finish;
      w.time1 = was.time1;
      const std::uint8_t pulledBack = was.flags & kPulledBack;
      w.flags = static_cast<std::uint8_t>((w.flags & ~(kCritical | kPulledBack | kTime1Set)) |
                                          (was.flags & kTime1Set) | pulledBack |
                                          (pulledBack != 0 ? kCritical : 0));
      leastOut[w.from] = std::min(leastOut[w.from], w.start);
    }
  }

  // The plan pass and the forecast pass compute alike when every work follows the same rules
  // in both (no status date in effect, no progress but finished works) and each pass can take
  // the nodes strictly in its numbering: no work runs against it (a work ending at node 0 does)
  // or starts at node 0, so that nothing a pass reads was left by the one before. The second
  // pass would then repeat the first, and its results stand for both.
  bool SecondPassRepeatsTheFirst() const {
    if (!passes_alike_ || status_date_ >= 0 || !in_order_ || s_.out_degree[0] != 0) return false;
    // Numbered as on entry, the first pass met no work against the numbering either.
    if (numbered_as_read_) return true;
    for (int slot = 0; slot < listed_; ++slot) {
      const PassWork& w = s_.pass[static_cast<size_t>(slot)];
      if (s_.position[static_cast<size_t>(w.from)] >= s_.position[static_cast<size_t>(w.to)])
        return false;
    }
    return true;
  }

  // The forecast pass ran first: its times are kept for the forecast fields.
  void KeepForecast() {
    const size_t present = s_.pass.size();
    s_.forecast.resize(present);
    for (size_t slot = 0; slot < present; ++slot)
      s_.forecast[slot] = {s_.pass[slot].start, s_.pass[slot].finish};
  }

  // The works of the network as the numbering by time asks for them, by slot.
  struct NetworkWorks {
    ScheduleRun& run;
    int Count() const { return run.listed_; }
    int From(int w) const { return run.s_.pass[static_cast<size_t>(w)].from; }
    int To(int w) const { return run.s_.pass[static_cast<size_t>(w)].to; }
    int Start(int w) const { return run.s_.pass[static_cast<size_t>(w)].start; }
    int Finish(int w) const { return run.s_.pass[static_cast<size_t>(w)].finish; }
    const std::vector<int>& Milestones() const { return run.s_.milestones; }
    auto Incoming(int k) const {
      return std::views::iota(run.s_.slot_first[static_cast<size_t>(k)],
                              run.s_.slot_end[static_cast<size_t>(k)]);
    }
    std::span<const int> Outgoing(int k) const {
      run.BuildOutgoing();
      const size_t first = static_cast<size_t>(run.s_.out_first[static_cast<size_t>(k)]);
      const size_t end = static_cast<size_t>(run.s_.out_end[static_cast<size_t>(k)]);
      return {run.s_.out_items.data() + first, end - first};
    }
  };

  // The slots of the works leaving each node, once per computation.
  void BuildOutgoing() {
    if (outgoing_ready_) return;
    outgoing_ready_ = true;
    const size_t nodes = static_cast<size_t>(nodes_);
    // Lists that moved to the end of the items leave places unused: once they are as many as
    // the works, the lists are built again.
    if (s_.outgoing_valid && s_.out_first.size() == nodes &&
        s_.out_items.size() >= static_cast<size_t>(listed_) &&
        s_.out_items.size() <= 2 * static_cast<size_t>(listed_) + 64)
      return;
    std::vector<int>& first = s_.out_first;
    std::vector<int>& end = s_.out_end;
    Roomy(first, nodes).assign(nodes, 0);
    end.resize(nodes);
    for (int slot = 0; slot < listed_; ++slot)
      ++first[static_cast<size_t>(s_.pass[static_cast<size_t>(slot)].from)];
    int at = 0;
    for (size_t k = 0; k < nodes; ++k) {
      const int count = first[k];
      first[k] = end[k] = at;
      at += count;
    }
    s_.out_items.resize(static_cast<size_t>(listed_));
    for (int slot = 0; slot < listed_; ++slot) {
      const size_t from = static_cast<size_t>(s_.pass[static_cast<size_t>(slot)].from);
      s_.out_items[static_cast<size_t>(end[from]++)] = slot;
    }
    s_.outgoing_valid = true;
  }

  // The milestones tie their nodes' times together (see network::TieMilestoneNodes). The marks of
  // the numbering by time were set from the times before: those of the nodes moved, and of the
  // nodes at the other end of their works, are set again from the works at each.
  void TieMilestones() {
    const NetworkWorks works{*this};
    std::vector<int>& moved = s_.tied;
    moved.clear();
    network::TieMilestoneNodes(s_.event, s_.out_degree, s_.in_degree, works, moved);
    if (moved.empty()) return;
    std::vector<int>& again = s_.tied_around;
    again.clear();
    for (const int k : moved) {
      again.push_back(k);
      for (const int w : works.Incoming(k)) again.push_back(works.From(w));
      for (const int w : works.Outgoing(k)) again.push_back(works.To(w));
    }
    const int* const event = s_.event.data();
    char* const marked = s_.time_order.marked.data();
    for (const int k : again) marked[k] = 0;
    for (const int k : again) {
      bool mark = false;
      for (const int w : works.Incoming(k)) mark = mark || event[works.From(w)] == event[k];
      for (const int w : works.Outgoing(k)) mark = mark || event[works.To(w)] == event[k];
      marked[k] = mark ? 1 : 0;
    }
  }

  // ---- writing back ----

  // Only what changed is written: a computation after a small edit, or none, leaves most
  // works and nodes as they were. Answers whether nothing was.
  bool WriteBack() {
    const size_t nodes = static_cast<size_t>(nodes_);
    // The nodes whose fields changed are listed first and then written, each node's memory
    // asked for a few nodes ahead: after an edit that moves most times, most nodes change.
    // On a large plan in runs on the sweep crew's threads, each run listing and writing only
    // its own nodes.
    const int nodeChunks = sweep::ChunksFor(nodes);
    std::vector<std::vector<int>>& lists = s_.write_lists;
    if (lists.size() < static_cast<size_t>(nodeChunks))
      lists.resize(static_cast<size_t>(nodeChunks));
    std::atomic<bool> nodesWritten = false;
    bool moved = false;
    for (size_t p = 0; p < nodes && !moved; ++p) moved = s_.order[p] != static_cast<int>(p);
    // `changedNodes`: room for the nodes listed, of the chunk's own.
    auto writeNodes = [&](size_t first, size_t last, std::vector<int>& changedNodes) {
      changedNodes.clear();
      for (size_t k = first; k < last; ++k) {
        const NodeBack& was = s_.node_back[k];
        if (s_.early[k] == was.early && s_.late[k] == was.late && s_.event[k] == was.event &&
            s_.first_out[k] == was.first_out && s_.critical[k] == was.critical &&
            s_.out_degree[k] == was.out_degree && s_.in_degree[k] == was.in_degree)
          continue;
        changedNodes.push_back(static_cast<int>(k));
      }
      if (!changedNodes.empty()) nodesWritten.store(true, std::memory_order_relaxed);
      for (size_t n = 0; n < changedNodes.size(); ++n) {
        if (n + kReadAhead < changedNodes.size())
          prefetch::ToWrite(
              &doc_.dots[static_cast<size_t>(changedNodes[n + kReadAhead])]->early_time);
        const size_t k = static_cast<size_t>(changedNodes[n]);
        CPertDot* dot = doc_.dots[k];
        dot->early_time = s_.early[k];
        dot->late_time = s_.late[k];
        dot->event_time = s_.event[k];
        dot->first_out_start = s_.first_out[k];
        dot->critical = s_.critical[k];
        dot->out_degree = s_.out_degree[k];
        dot->in_degree = s_.in_degree[k];
      }
    };
    auto permuteNodes = [&] {
      if (moved) doc_.dots.Permute(std::span<const int>(s_.order.data(), nodes), s_.permute_seen);
    };
    // The nodes of a plan whose nodes take one chunk go, with their new order, as one more chunk
    // of the works' sweep, beside the works (which read neither the nodes nor their order); on a
    // larger plan the nodes go in chunks before the works, then the order.
    const bool nodesBeside = nodeChunks == 1;
    const std::function<void()> nodesChunk = [&] {
      writeNodes(0, nodes, s_.node_write_list);
      permuteNodes();
    };
    if (!nodesBeside) {
      sweep::Run(nodeChunks, [&](int chunk) {
        writeNodes(sweep::ChunkStart(nodes, nodeChunks, chunk),
                   sweep::ChunkStart(nodes, nodeChunks, chunk + 1),
                   lists[static_cast<size_t>(chunk)]);
      });
      permuteNodes();
    }
    const std::function<void()>* beside = nodesBeside ? &nodesChunk : nullptr;

    // The records and what was read lie side by side by slot; a work is looked at only when
    // something of it changed. The records take the new numbers too, so that the next
    // computation finds them as it reads the works.
    bool worksWritten = false;
    if (write_changed_only_) {
      ++WroteChangedOnlyCount();
      const std::vector<int>& visit = SlotsThatMayChange();
      if (WriteBackWorks(visit.data(), visit.size(), moved, beside)) worksWritten = true;
    } else if (WriteBackWorks(nullptr, s_.pass.size(), moved, beside)) {
      worksWritten = true;
    }
    return !worksWritten && !moved && !nodesWritten.load();
  }

  // What the write-back gives a work from its record: the forecast times, the critical mark,
  // the calendar span, and for an assistant work its duration.
  struct WorkResult {
    int estimate_start;
    int estimate_stop;
    int key_work;
    int time1;
    int duration;
    bool converted;  // an assistant work that became an ordinary one
    bool assistant;  // an assistant work of the network
  };
  WorkResult ResultOf(size_t slot) const {
    const PassWork& w = s_.pass[slot];
    const WorkBack& b = s_.back[slot];
    const ForecastBack* kept = forecast_ == ForecastTimes::kKept ? &s_.forecast[slot] : nullptr;
    WorkResult r;
    r.estimate_start = kept                                    ? kept->start
                       : forecast_ == ForecastTimes::kLastPass ? w.start
                                                               : b.estimate_start;
    r.estimate_stop = kept                                    ? kept->finish
                      : forecast_ == ForecastTimes::kLastPass ? w.finish
                                                              : b.estimate_stop;
    r.key_work = (w.flags & kCritical) != 0 ? 1 : 0;
    r.time1 = (w.flags & kTime1Set) != 0 ? w.time1 : b.time1;
    r.converted = w.kind == PassKind::kOrdinary && (b.bits & kReadAsAssistant) != 0;
    r.assistant = w.kind == PassKind::kAssistant && w.from >= 0;
    r.duration = r.assistant
                     ? time_base_.WorkingMinutes(w.start, w.finish, (b.bits & kOwnCalendar) != 0)
                     : b.extra;
    return r;
  }

  int Renumbered(int number) const {
    return number >= 0 && number < nodes_ ? s_.position[static_cast<size_t>(number)] : number;
  }

  // Whether the work in `slot` has anything to write back; its record takes the new numbers of
  // its nodes when they moved. Reads only the records, but for a work outside the network that
  // may still name a node at one end.
  bool MustWriteBack(size_t slot, bool moved) {
    PassWork& w = s_.pass[slot];
    const WorkBack& b = s_.back[slot];
    bool nodesAsRead = true;
    if (moved) {
      if (w.from >= 0) {
        // A record of the network names two nodes of the plan.
        const int* const position = s_.position.data();
        const int from = position[w.from];
        const int to = position[w.to];
        nodesAsRead = from == w.from && to == w.to;
        w.from = from;
        w.to = to;
      } else {
        const CPertJob* work = doc_.tasks[static_cast<size_t>(b.index)];
        nodesAsRead = Renumbered(work->pert_predot) == work->pert_predot &&
                      Renumbered(work->pert_postdot) == work->pert_postdot;
      }
    }
    // The common case, settled on the times alone.
    if (w.start != b.compute_start || w.finish != b.compute_stop || !nodesAsRead) return true;
    const WorkResult r = ResultOf(slot);
    const bool keyWorkAsRead =
        (b.bits & kKeyWorkOther) == 0 && ((b.bits & kKeyWork) != 0) == (r.key_work != 0);
    return !(r.estimate_start == b.estimate_start && r.estimate_stop == b.estimate_stop &&
             keyWorkAsRead && r.time1 == b.time1 && !r.converted &&
             (!r.assistant || r.duration == b.extra));
  }

  // Writes back the work in `slot`, which MustWriteBack found changed.
  void WriteBackWork(size_t slot, bool moved) {
    const PassWork& w = s_.pass[slot];
    WorkBack& b = s_.back[slot];
    const WorkResult r = ResultOf(slot);
    const size_t index = static_cast<size_t>(b.index);
    CPertJob* work = doc_.tasks[index];
    // What the next computation reads of the work, as it now stands: the entry held all of it
    // as read, and takes what is written here. (Were it to differ from the work elsewhere, the
    // next computation would read the work again.) The work's first line is written only for
    // the rare kinds that change it; the fields written otherwise share one line with the entry
    // of what was read.
    WorkInputs& kept = s_.inputs[index];
    if (r.converted) {
      work->job_type = ToInt(WorkKind::kOrdinary);
      s_.heads[index].kind = work->job_type;
    }
    if (r.assistant) {
      SetIfDifferent(work->duration, r.duration);
      s_.heads[index].duration = work->duration;
    }
    if (moved) {
      // A work of the network: MustWriteBack gave its record the new numbers.
      work->pert_predot = kept.pre = w.from >= 0 ? w.from : Renumbered(work->pert_predot);
      work->pert_postdot = kept.post = w.from >= 0 ? w.to : Renumbered(work->pert_postdot);
    }
    // MustWriteBack found something of the work changed: the line is written as a whole.
    work->compute_start_time = kept.compute_start = w.start;
    work->compute_stop_time = kept.compute_stop = w.finish;
    work->estimate_start_time = kept.estimate_start = r.estimate_start;
    work->estimate_stop_time = kept.estimate_stop = r.estimate_stop;
    work->is_keywork = kept.is_keywork = r.key_work;
    work->time1 = kept.time1 = r.time1;
    // What BackOf would read of the work, from what was just written.
    b.time1 = r.time1;
    b.compute_start = w.start;
    b.compute_stop = w.finish;
    b.estimate_start = r.estimate_start;
    b.estimate_stop = r.estimate_stop;
    b.extra = r.converted ? 0 : r.assistant ? r.duration : b.extra;
    b.bits = static_cast<std::uint8_t>((r.key_work != 0 ? kKeyWork : 0) |
                                       (w.kind == PassKind::kAssistant ? kReadAsAssistant : 0) |
                                       (work->is_valid_vaction != 0 ? kOwnCalendar : 0));
  }

  // Writes back what changed of the works in the slots listed in `picked` (every slot in order
  // when null, `count` of them); answers whether anything did. The records tell which works
  // changed; those are written in a second sweep that asks for each work's memory a few works
  // ahead, since the works lie apart and nearly every write waits for memory otherwise. The
  // slots follow the nodes, not the list: the entry of the works list that leads to a work is
  // asked for twice as far ahead, so that finding the work does not wait for memory either.
  // On a large plan the slots go in chunks to several threads: each work has one slot, and a
  // chunk writes only its own works, their records and what was read of them.
  bool WriteBackWorks(const int* picked, size_t count, bool moved,
                      const std::function<void()>* beside) {
    const int chunks = ChunksOfWorks(count);
    std::vector<std::vector<int>>& lists = s_.write_lists;
    if (lists.size() < static_cast<size_t>(chunks)) lists.resize(static_cast<size_t>(chunks));
    std::vector<char>& wrote = s_.chunk_wrote;
    wrote.assign(static_cast<size_t>(chunks), 0);
    // A task beside the works is taken first, as chunk 0 of the sweep; with the works in one
    // chunk, before them on the calling thread.
    const int extra = beside && chunks > 1 ? 1 : 0;
    if (beside && extra == 0) (*beside)();
    if (extra > 0) ++NodesBesideWorksCount();
    sweep::Run(chunks + extra, [&](int taken) {
      if (taken < extra) {
        (*beside)();
        return;
      }
      const int chunk = taken - extra;
      const size_t first = sweep::ChunkStart(count, chunks, chunk);
      const size_t last = sweep::ChunkStart(count, chunks, chunk + 1);
      std::vector<int>& list = lists[static_cast<size_t>(chunk)];
      // Room for every work of the chunk, filled through a plain pointer.
      Roomy(list, last - first).resize(last - first);
      int* listEnd = list.data();
      for (size_t n = first; n < last; ++n) {
        const size_t slot = picked ? static_cast<size_t>(picked[n]) : n;
        if (MustWriteBack(slot, moved)) *listEnd++ = static_cast<int>(slot);
      }
      const size_t listed = static_cast<size_t>(listEnd - list.data());
      const auto& works = doc_.tasks;
      for (size_t n = 0; n < listed; ++n) {
        if (n + 2 * kReadAhead < listed)
          works.PrefetchEntry(
              static_cast<size_t>(s_.back[static_cast<size_t>(list[n + 2 * kReadAhead])].index));
        if (n + kReadAhead < listed) {
          const int index = s_.back[static_cast<size_t>(list[n + kReadAhead])].index;
          const CPertJob* ahead = works[static_cast<size_t>(index)];
          // The line of the nodes and times is written; the first line is left alone.
          prefetch::ToWrite(&ahead->plan_stop_time);
          prefetch::ToWrite(s_.inputs.data() + index);
        }
        WriteBackWork(static_cast<size_t>(list[n]), moved);
      }
      wrote[static_cast<size_t>(chunk)] = listed > 0 ? 1 : 0;
    });
    return std::ranges::any_of(wrote, [](char c) { return c != 0; });
  }

  // The slots whose work the write-back may find changed after a pass that reused the kept
  // results, each once: the works that read differently, those ending at a node the scheduled
  // pass worked out again, and those at a node numbered anew. Every other work's record holds
  // what the last computation wrote back: the scheduled pass left it the times it had, and its
  // end node its late and scheduled time, which alone make it critical (a late time that
  // changed has the node worked out again).
  const std::vector<int>& SlotsThatMayChange() {
    std::vector<int>& visit = s_.visit;
    visit.clear();
    for (size_t k = 0; k < static_cast<size_t>(nodes_); ++k) {
      const bool renumbered = s_.position[k] != static_cast<int>(k);
      if ((s_.redo[k] & kScheduled) != 0 || renumbered)
        for (int slot = s_.slot_first[k]; slot < s_.slot_end[k]; ++slot) visit.push_back(slot);
      if (renumbered) {
        const std::span<const int> leaving = NetworkWorks{*this}.Outgoing(static_cast<int>(k));
        visit.insert(visit.end(), leaving.begin(), leaving.end());
      }
    }
    for (const int i : s_.changed_works) visit.push_back(s_.slot_of[static_cast<size_t>(i)]);
    // A work outside the network may name a node at one end.
    for (int slot = listed_; slot < static_cast<int>(s_.pass.size()); ++slot) visit.push_back(slot);
    // In the order of the slots, each once: marked by slot and taken in order, which costs far
    // less than sorting when an edit moved most of the plan.
    std::vector<char>& marks = s_.visit_marks;
    marks.assign(s_.pass.size(), 0);
    for (const int slot : visit) marks[static_cast<size_t>(slot)] = 1;
    visit.clear();
    for (size_t slot = 0; slot < marks.size(); ++slot)
      if (marks[slot] != 0) visit.push_back(static_cast<int>(slot));
    return visit;
  }

  CPertDoc& doc_;
  ScheduleScratch& s_;
  const CTimeBase& time_base_;
  CalendarSteps::Tables steps_;
  int nodes_ = 0;
  int works_ = 0;
  int listed_ = 0;  // slots of the works of the network
  int status_date_ = 0;
  int previous_status_date_ = 0;
  bool document_calendar_ = false;
  bool may_reuse_ = false;  // the kept results were read as this computation reads
  bool mapped_ = false;     // ... with the node numbers an edit noted (see PrepareNodeMap)
  int kept_nodes_ = 0;      // then the nodes of the last computation
  size_t unused_from_ = 0;  // the slots left by moving works that no work took
  static constexpr int kJoinsItsNode = -2;  // a moving work's slot: among its node's works
  std::vector<int> noted_;                  // the fresh node numbers the edits noted
  bool reuse_ = false;                      // the pass at hand reuses them
  bool read_in_place_ = false;              // the records were read straight into the last layout
  bool read_changed_only_ = false;   // ... and only those of the works that changed were read
  bool write_changed_only_ = false;  // the write-back looks only where something may change
  bool outgoing_ready_ = false;      // the works leaving each node are listed for this computation
  bool nodes_left_ = false;          // Gather left the nodes to be read later (see ReadNodes)
  std::atomic<bool> nodes_differ_ = false;  // a node read differs from its entry
  int pass_total_ = 0;                      // T of the last forward pass
  bool passes_alike_ = false;               // every work follows the same rules in both passes
  bool in_order_ = false;                   // the last pass met no work against its numbering
  bool numbered_as_read_ = true;            // the nodes stand at their numbers on entry (ids)
  // Where the forecast fields come from: no forecast pass ran, it ran before the last pass (its
  // times are kept), or it is the last pass.
  enum class ForecastTimes { kAsRead, kKept, kLastPass };
  ForecastTimes forecast_ = ForecastTimes::kAsRead;
};

// One set of working arrays per thread; documents computed in turn share it.
ScheduleScratch& Scratch() {
  thread_local ScheduleScratch scratch;
  return scratch;
}

}  // namespace

void CPertDoc::ComputeSchedule() {
  if (tasks.size() < 2 || dots.size() < 3) {
    // Nothing to compute, but the status bar counts the works the plan holds now, not those of
    // the last computation (every work deleted). The plan keeps its total time: a plan without
    // works still draws its stored curves over it.
    ShowStatusCounts();
    return;
  }
  if (pert_script) pert_script->remark.clear();  // the notes box's remark lasts one run

  // Both passes run; the one under the flag the document had on entry runs second, so the
  // computed fields show that schedule, and the forecast fields always hold the forecast pass.
  const bool forecastShown = forecast_flag != 0;
  const ScheduleRun::PassOrder passes[] = {{!forecastShown, !forecastShown},
                                           {forecastShown, forecastShown}};
  ScheduleRun(*this, Scratch()).Run(passes);

  // A new plan without a required finish of its own is due when its last day ends.
  if (end_follows_plan) {
    const std::int64_t last = std::max(total_time, estimate_duration);
    const std::int64_t days = std::max<std::int64_t>(1, (last + kDay - 1) / kDay);
    gcstop_time = time_base_.gczero_time + days * 86400;
  }

  // The row pitch of the diagram form, and the x of the logic-network forms.
  if (pert_prop) {
    switch (FormOf(pert_prop->pert_mode)) {
      case DiagramForm::kTimeScaledLogic:
      case DiagramForm::kTimeScaledNetwork:
      case DiagramForm::kFloorProgress:
        pert_prop->row_pitch = pert_prop->layer_height1;
        break;
      case DiagramForm::kLogicNetwork:
        pert_prop->row_pitch = pert_prop->layer_height1;
        LayoutLogicX();
        break;
      case DiagramForm::kMixedNetwork:
      case DiagramForm::kSecondSingleCode:
        pert_prop->row_pitch = pert_prop->layer_height2;
        LayoutLogicX();
        break;
      case DiagramForm::kSingleCode:
        pert_prop->row_pitch = pert_prop->layer_height2;
        LayoutSingleCodeX();
        break;
      default:
        break;
    }
  }
  ShowStatusCounts();
}

long schedule::ComputationsReusingResults() { return ScheduleRun::ReusedCount(); }

long schedule::ComputationsReadingChangedWorksOnly() { return ScheduleRun::ReadChangedOnlyCount(); }

long schedule::ComputationsWritingBackChangedWorksOnly() {
  return ScheduleRun::WroteChangedOnlyCount();
}

long schedule::ScheduledPassesRepeatingTheForwardPass() {
  return ScheduleRun::ScheduledRepeatedCount();
}

long schedule::ComputationsWritingNodesBesideWorks() {
  return ScheduleRun::NodesBesideWorksCount();
}

void schedule::ForgetKeptComputation() {
  ScheduleScratch& scratch = Scratch();
  scratch.layout_valid = false;
  scratch.outgoing_valid = false;
  scratch.read_as_before.valid = false;
  scratch.kept.read.valid = false;
}

void CPertDoc::ComputeSchedulePass() {
  const ScheduleRun::PassOrder pass[] = {{forecast_flag != 0, false}};
  ScheduleRun(*this, Scratch()).Run(pass);
}

namespace {

// The resource curve times of every work whose node at `end` (its start node for false, its end
// node for true) is in the list: the other end follows from that node's time, bounded by
// `nodeTime`, by the work's calendar or its plain duration.
template <class NodeTime>
void SetResourceTimes(CPertDoc& doc, bool end, NodeTime nodeTime) {
  const bool documentCalendar = doc.is_vcation != 0 && doc.vcationin_valid == 0;
  const CTimeBase& timeBase = doc.time_base();
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    CPertJob* w = doc.tasks[i];
    const int node = w ? (end ? w->pert_postdot : w->pert_predot) : 0;
    if (!w || !network::IsNodeNumber(doc, node) || !doc.dots[static_cast<size_t>(node)]) continue;
    const int time = nodeTime(*doc.dots[static_cast<size_t>(node)], *w);
    const bool calendar = documentCalendar && w->is_valid_vaction != 0;
    if (end) {
      w->curve_stop_time = time;
      w->curve_start_time = calendar ? timeBase.CalendarStart(time, w->duration)
                                     : Sat(static_cast<std::int64_t>(time) - w->duration);
    } else {
      w->curve_start_time = time;
      w->curve_stop_time = calendar ? timeBase.CalendarFinish(time, w->duration)
                                    : Sat(static_cast<std::int64_t>(time) + w->duration);
    }
  }
}

}  // namespace

void CPertDoc::SetEarlyResourceTimes() {
  SetResourceTimes(*this, false, [](const CPertDot& node, const CPertJob& w) {
    return std::max(node.early_time, w.ask_start_time);
  });
}

void CPertDoc::SetLateResourceTimes() {
  SetResourceTimes(*this, true,
                   [](const CPertDot& node, const CPertJob&) { return node.late_time; });
}
