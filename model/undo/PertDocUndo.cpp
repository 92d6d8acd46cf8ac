// Undo snapshots of the plan. Before every change the document copies its network part into a
// snapshot, and undo and redo rebuild the document from one. The copies are whole: every value
// the plan file holds of an element comes back with it, so that an undo never loses what the
// planner entered, and the copies point only at each other, never at the elements they were
// made from. The schedule and the layout are computed again by the caller after a restore.
// The resource catalogue stays outside the snapshots: a restore derives its use counts again
// from the works it put in place (CPertDoc::RecountResourceKinds).
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/SweepCrew.h"
#include "model/document/DocView.h"
#include "model/document/PertDoc.h"
#include "model/elements/Annotation.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/PertUndo.h"
#include "model/elements/PlanChange.h"
#include "model/gantt/GanttState.h"
#include "model/resources/PertChart.h"
#include "model/resources/PertCount.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"

namespace {

// ---- whole copies of single elements ----
// The elements' own copy operations also make the second work of the Gantt table's copy and
// paste, and so leave out what two works must not share: the group id, the bar fill, a
// resource line's use count and ratios. A snapshot is the same works again and needs all of it;
// these fill in what the copy operations leave out.

// The cell part and what CPertWork::CopyFrom leaves out. The copy joins no group and no display
// group here: the copies of those take their members when they are made.
void CompleteWork(CPertWork& to, const CPertWork& from) {
  to.CPertCell::operator=(from);
  to.group_id = from.group_id;
  std::copy(std::begin(from.spare_durations), std::end(from.spare_durations),
            std::begin(to.spare_durations));
  to.bar_type = from.bar_type;
  to.from_point = from.from_point;
  to.to_point = from.to_point;
  to.name_replaced = from.name_replaced;
  to.group = nullptr;
  to.group_show = nullptr;
}

// ---- whole lists ----

// An empty slot (a gap a damaged file left) stays an empty slot.
template <typename T, typename Copy>
void CopyList(OwnerList<T>& to, const OwnerList<T>& from, Copy copy) {
  to.clear();
  to.reserve(from.size());
  for (const T* item : from) to.push_back(item ? copy(*item) : nullptr);
}

// The same for the long lists, works and nodes, element by element: where `to` holds an element
// of the list's own class in a slot already (a snapshot taken over an older one), it takes the
// values in place (`assign`); elsewhere a new element (`make`) takes them. Both ways give the
// same element. Each slot is copied on its own, so the copy of a long list runs in chunks side
// by side (base/SweepCrew.h): a chunk writes only the elements and slots of its own part of
// `to` and reads only `from`. Copying an element reads and writes many fields, texts and small
// lists, so a list is split as a plain sweep over kCopyWeight times its elements would be.
constexpr size_t kCopyWeight = 4;

// The copy waits on memory far more than it computes: the element read and the one written a
// few slots ahead are asked for whole, so that their lines are on the way while this one copies.
constexpr size_t kCopyAhead = 4;

template <typename T>
void PrefetchWhole(const T* element, bool forWriting) {
  if (!element) return;
  const char* first = reinterpret_cast<const char*>(element);
  for (size_t offset = 0; offset < sizeof(T); offset += 64) {
    if (forWriting)
      __builtin_prefetch(first + offset, 1);
    else
      __builtin_prefetch(first + offset, 0);
  }
}

template <typename T, typename Make, typename Assign>
void CopyListInPlace(OwnerList<T>& to, const OwnerList<T>& from, Make make, Assign assign) {
  const size_t n = from.size();
  to.resize(n);
  const int chunks = sweep::ChunksFor(n * kCopyWeight);
  sweep::Run(chunks, [&](int chunk) {
    const size_t last = sweep::ChunkStart(n, chunks, chunk + 1);
    for (size_t i = sweep::ChunkStart(n, chunks, chunk); i < last; ++i) {
      if (i + kCopyAhead < last) {
        PrefetchWhole(from[i + kCopyAhead], false);
        PrefetchWhole(to[i + kCopyAhead], true);
      }
      const T* item = from[i];
      T* old = to[i];
      if (item && old && typeid(*old) == typeid(T)) {
        assign(*old, *item);
        continue;
      }
      std::unique_ptr<T> made;
      if (item) {
        made = make();
        assign(*made, *item);
      }
      to.Reset(i, std::move(made));
    }
  });
}

// `count` elements made by `make` in the empty list `to`, in chunks side by side as above: the
// storage of a later snapshot, whose memory is then the snapshot's to copy into.
template <typename T, typename Make>
void MakeElements(OwnerList<T>& to, size_t count, Make make, bool crew = true) {
  to.resize(count);
  const int chunks = crew ? sweep::ChunksFor(count * kCopyWeight) : 1;
  sweep::Run(chunks, [&](int chunk) {
    const size_t last = sweep::ChunkStart(count, chunks, chunk + 1);
    for (size_t i = sweep::ChunkStart(count, chunks, chunk); i < last; ++i) to.Reset(i, make());
  });
}

// Every value and plan change of `from` over `to`, which belongs to `doc`; the resource counter
// is the caller's.
void AssignWorkValues(CPlanContext* doc, CPertJob& to, const CPertJob& from) {
  to.doc = doc;
  to.CPertWork::CopyFrom(from);
  CompleteWork(to, from);
  // The same texts: the relayout after an undo measures none of them again.
  to.TakeMeasuredTexts(from);
  to.info_rect = RECT{};  // the notes box places its cards again when it draws
  CopyList(to.plan_change, from.plan_change,
           [](const CPlanChange& change) { return std::make_unique<CPlanChange>(change); });
}

// The snapshot's copy of a work shares the resource counter until one side changes it: an edit
// seldom touches the counters, and they are most of a work.
void ShareWholeWork(CPertDoc& doc, CPertJob& to, const CPertJob& from) {
  AssignWorkValues(&doc, to, from);
  to.source_count.ShareFrom(from.source_count);
}

// The node's values; its lists of works are built again from the works.
void AssignNode(CPertDoc& doc, CPertDot& to, const CPertDot& from) {
  to.doc = &doc;
  to.CopyFrom(from);
  to.second_x = from.second_x;
  to.incoming.clear();
  to.outgoing.clear();
}

std::unique_ptr<CPertJobType> CopyRegion(CPertDoc* doc, const CPertJobType& from) {
  auto to = std::make_unique<CPertJobType>(doc);
  to->CopyFrom(from);
  CompleteWork(*to, from);
  return to;
}

// Each copied work, found by the work it was copied from (the copies stand at the same places
// as their sources).
class CopiedWorks {
 public:
  CopiedWorks(const OwnerList<CPertJob>& sources, const OwnerList<CPertJob>& copies) {
    pairs_.reserve(sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
      if (sources[i]) pairs_.emplace_back(sources[i], copies[i]);
    std::sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) {
      return std::less<const CPertWork*>()(a.first, b.first);
    });
  }
  // The copy of `source`, or null for a work that was not copied.
  CPertWork* Find(const CPertWork* source) const {
    const auto found = std::lower_bound(pairs_.begin(), pairs_.end(), source,
                                        [](const Pair& pair, const CPertWork* work) {
                                          return std::less<const CPertWork*>()(pair.first, work);
                                        });
    return found != pairs_.end() && found->first == source ? found->second : nullptr;
  }

 private:
  using Pair = std::pair<const CPertWork*, CPertWork*>;
  std::vector<Pair> pairs_;
};

// Every copied work from index 1 on whose group id is the number of a copied group joins that
// group (every such group, in group order); then each group finds its first and last member.
void AttachToGroups(const OwnerList<CPertGroup>& groups, const OwnerList<CPertJob>& works) {
  if (groups.empty()) return;
  JoinWorksToGroups(groups, works);
  for (CPertGroup* group : groups)
    if (group) group->UpdateEnds();
}

// Each display group with every style value, its members replaced by their copies in the same
// order. A member that is not among the copied works is left out.
void CopyDisplayGroups(CPertDoc& doc, OwnerList<CPertGroupShow>& to,
                       const OwnerList<CPertGroupShow>& from, const OwnerList<CPertJob>& sources,
                       const OwnerList<CPertJob>& copies) {
  to.clear();
  to.reserve(from.size());
  const bool anyMember = std::any_of(from.begin(), from.end(), [](const CPertGroupShow* show) {
    return show && !show->works.empty();
  });
  const std::unique_ptr<CopiedWorks> copied =
      anyMember ? std::make_unique<CopiedWorks>(sources, copies) : nullptr;
  for (const CPertGroupShow* source : from) {
    if (!source) {
      to.push_back(nullptr);
      continue;
    }
    auto copy = std::make_unique<CPertGroupShow>(*source);
    copy->owner = &doc;
    copy->works.clear();
    for (const CPertWork* member : source->works) {
      CPertWork* found = copied->Find(member);
      if (!found) continue;
      copy->works.push_back(found);
      found->group_show = copy.get();
    }
    to.push_back(std::move(copy));
  }
}

// Copies the network part of `from` (the document or a snapshot) into `to`; every copy names the
// document as its own. `to` may hold an older snapshot, whose works and nodes take the new
// values in place.
template <typename Source>
void CopyNetwork(CPertDoc& doc, const Source& from, CPertUndo& to) {
  // The display groups and groups point at the works: they go first.
  to.group_shows.clear();
  to.groups.clear();
  to.last_current_time = from.last_current_time;
  to.current_time = from.current_time;
  to.refresh_sel = from.refresh_sel;
  to.progresses = from.progresses;
  CopyList(to.task_types, from.task_types,
           [&doc](const CPertJobType& region) { return CopyRegion(&doc, region); });
  CopyListInPlace(
      to.tasks, from.tasks, [&doc] { return std::make_unique<CPertJob>(&doc, CPertJob::Unset{}); },
      [&doc](CPertJob& copy, const CPertJob& work) { ShareWholeWork(doc, copy, work); });
  CopyListInPlace(
      to.dots, from.dots, [&doc] { return std::make_unique<CPertDot>(&doc); },
      [&doc](CPertDot& copy, const CPertDot& node) { AssignNode(doc, copy, node); });
  CopyList(to.groups, from.groups,
           [&doc](const CPertGroup& group) { return CopyWholeGroup(&doc, group); });
  CopyList(to.annotations, from.annotations,
           [](const CAnnotation& annotation) { return annotation.Clone(); });
  AttachToGroups(to.groups, to.tasks);
  CopyDisplayGroups(doc, to.group_shows, from.group_shows, from.tasks, to.tasks);
}

// The document takes the network part of `part`, and `part` the document's.
void SwapNetwork(CPertDoc& doc, CPertUndo& part) {
  std::swap(doc.last_current_time, part.last_current_time);
  std::swap(doc.current_time, part.current_time);
  std::swap(doc.refresh_sel, part.refresh_sel);
  doc.progresses.swap(part.progresses);
  std::swap(doc.task_types, part.task_types);
  std::swap(doc.tasks, part.tasks);
  std::swap(doc.dots, part.dots);
  std::swap(doc.groups, part.groups);
  std::swap(doc.annotations, part.annotations);
  std::swap(doc.group_shows, part.group_shows);
}

// Puts the network part of `part` into the document; `part` keeps the document's former one.
void Exchange(CPertDoc& doc, CPertUndo& part) {
  // The views drop their selections while the works they name still live.
  for (IDocView* view : doc.Views())
    if (view) view->ClearSelection();

  // Nothing the document keeps may name a work or group of its former network: the current
  // work starts afresh, and the work held by the Gantt table's cut and copy leaves the group it
  // was copied from. (The views forget what their tools name after the undo or redo.)
  doc.Gantt().current_work = nullptr;
  if (doc.Gantt().held_work) {
    doc.Gantt().held_work->group = nullptr;
    doc.Gantt().held_work->group_show = nullptr;
  }

  SwapNetwork(doc, part);
  // As after a load, a group without members is dropped (no work points at it).
  for (size_t g = doc.groups.size(); g-- > 0;)
    if (!doc.groups[g] || doc.groups[g]->members.empty()) doc.groups.Erase(g);
}

}  // namespace

std::unique_ptr<CPertJob> CopyWholeWork(CPlanContext* doc, const CPertJob& from) {
  auto to = std::make_unique<CPertJob>(doc, CPertJob::Unset{});
  AssignWorkValues(doc, *to, from);
  // Shared until one side changes it: copying every counter of a large selection would cost
  // more than the rest of the copy.
  to->source_count.ShareFrom(from.source_count);
  return to;
}

std::unique_ptr<CPertGroup> CopyWholeGroup(CPlanContext* doc, const CPertGroup& from) {
  auto to = std::make_unique<CPertGroup>(doc);
  to->CPertWork::CopyFrom(from);
  CompleteWork(*to, from);
  return to;
}

void CPertDoc::SaveOrRestoreUndo(CPertUndo& snapshot, bool restore) {
  if (!restore) {
    CopyNetwork(*this, *this, snapshot);
    return;
  }
  // The copies are made before the document's present elements go, so that the document is
  // never half rebuilt and the views can still read what they select.
  CPertUndo copies;
  CopyNetwork(*this, snapshot, copies);
  Exchange(*this, copies);
  RecountResourceKinds(copies.tasks);
}

void CPertDoc::MakeUndoStorage(CPertUndo& storage) {
  MakeElements(storage.tasks, tasks.size(),
               [this] { return std::make_unique<CPertJob>(this, CPertJob::Unset{}); });
  MakeElements(storage.dots, dots.size(), [this] { return std::make_unique<CPertDot>(this); });
}

std::unique_ptr<CPertUndo> MakeUndoStorage(CPlanContext* doc, size_t works, size_t nodes) {
  auto storage = std::make_unique<CPertUndo>();
  // One chunk: the sweep crew is the thread's that edits the plan.
  MakeElements(
      storage->tasks, works, [doc] { return std::make_unique<CPertJob>(doc, CPertJob::Unset{}); },
      false);
  MakeElements(
      storage->dots, nodes, [doc] { return std::make_unique<CPertDot>(doc); }, false);
  return storage;
}

void CPertDoc::ExchangeUndo(CPertUndo& snapshot) {
  Exchange(*this, snapshot);
  RecountResourceKinds(snapshot.tasks);
}
