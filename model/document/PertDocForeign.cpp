// The foreign JSON dialect: plans written by another scheduling program, which describes its
// tasks between numbered nodes and joins them by typed links with lags and leads. The arrow
// network of this program has no links: a link becomes a virtual work between its two nodes, a
// lag becomes a hung work that lasts the lag, and a lead cuts the predecessor in two so that the
// successor can start from the cut. Partitions (named row bands) become region dividers.
//
// Lag L and lead N are whole minutes (the file gives seconds); "pre" and "post" are the node
// numbers a link leaves and enters.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/ErrorLog.h"
#include "base/InsertOrder.h"
#include "base/Json.h"
#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "model/ModelTexts.h"
#include "model/document/DocumentRefusal.h"
#include "model/document/ForeignDialect.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/resources/SourceCount.h"
#include "model/settings/Kinds.h"

namespace {

// Leads split works and so add works; a file whose links would make more works than this is
// refused rather than allowed to exhaust the memory.
constexpr size_t kMaxConvertedWorks = size_t{1} << 20;

enum class LinkType { kFinishStart, kStartStart, kFinishFinish, kStartFinish };

struct ForeignLink {
  int entry = 0;  // place in the file's list, for the error log
  int pre = 0;
  int post = 0;
  int row = 0;  // the file's 0-based row; negative: the successor's row
  std::int32_t lag = 0;
  LinkType type = LinkType::kFinishStart;
};

// A JSON number as a 32-bit integer (reals cut towards zero); false for anything else and for
// numbers outside the 32-bit range.
bool ReadInt32(const JsonValue* v, std::int32_t& out) {
  if (!v || !v->IsNumber()) return false;
  if (v->IsInt()) {
    out = v->GetInt();
    return true;
  }
  if (v->IsInt64() || v->IsUint64()) return false;
  const double d = std::trunc(v->GetDouble());
  if (!std::isfinite(d) || d < std::numeric_limits<std::int32_t>::min() ||
      d > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<std::int32_t>(d);
  return true;
}

// A link has a type when its "type" is exactly the two letters.
bool HasType(const JsonValue& link, const char* letters) {
  const JsonValue* t = JsonFindMember(link, "type");
  return t && t->IsString() && t->GetStringLength() == 2 && t->GetString()[0] == letters[0] &&
         t->GetString()[1] == letters[1];
}

LinkType TypeOf(const JsonValue& link) {
  if (HasType(link, "SF")) return LinkType::kStartFinish;
  if (HasType(link, "SS")) return LinkType::kStartStart;
  if (HasType(link, "FF")) return LinkType::kFinishFinish;
  return LinkType::kFinishStart;
}

// The links skipped while a plan is read, written to the error log together when the reading
// ends (a file of many links that cannot convert would otherwise open the log for each).
class SkippedLinks {
 public:
  SkippedLinks() = default;
  SkippedLinks(const SkippedLinks&) = delete;
  SkippedLinks& operator=(const SkippedLinks&) = delete;
  ~SkippedLinks() { WriteErrorLogTexts(lines_); }
  void Add(int entry, const char* why) {
    lines_.push_back(QString::asprintf("foreign link %d skipped: %s\n", entry, why));
  }

 private:
  QStringList lines_;
};

}  // namespace

namespace foreign {

void AddForeignNodes(CPertDoc& doc) {
  int largest = 0;
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    largest = std::max({largest, doc.tasks[i]->pert_predot, doc.tasks[i]->pert_postdot});
  // A network has at most two nodes per work; a larger number is left for the network check
  // to refuse.
  if (static_cast<size_t>(largest) > doc.tasks.size() * 2 + 2) return;
  while (doc.dots.size() <= static_cast<size_t>(largest)) doc.dots.emplace_back(&doc);
}

void ReadJsonLinks(CPertDoc& doc, const JsonValue& list) {
  if (!list.IsArray()) return;
  const int nodeCount = static_cast<int>(doc.dots.size());
  SkippedLinks skipped;

  // The links that can be converted, in the order of their lags; of equal lags the earlier in
  // the file comes first, so that a plan converts the same way every time.
  std::vector<ForeignLink> links;
  int entry = 0;
  for (const JsonValue& e : list.GetArray()) {
    ++entry;
    ForeignLink link;
    link.entry = entry;
    if (!e.IsObject()) {
      skipped.Add(entry, "not an object");
      continue;
    }
    if (!ReadInt32(JsonFindMember(e, "pert_predot"), link.pre) ||
        !ReadInt32(JsonFindMember(e, "pert_postdot"), link.post) || link.pre < 1 || link.post < 1 ||
        link.pre >= nodeCount || link.post >= nodeCount) {
      skipped.Add(entry, "a node number out of range");
      continue;
    }
    const JsonValue* lag = JsonFindMember(e, "lag");
    if (lag && !ReadInt32(lag, link.lag)) {
      skipped.Add(entry, "a lag that is no 32-bit number");
      continue;
    }
    const JsonValue* row = JsonFindMember(e, "pert_row");
    if (row && (!ReadInt32(row, link.row) || link.row >= kMaxPlanRow)) {
      skipped.Add(entry, "a row out of range");
      continue;
    }
    link.type = TypeOf(e);
    links.push_back(link);
  }
  std::stable_sort(links.begin(), links.end(),
                   [](const ForeignLink& a, const ForeignLink& b) { return a.lag < b.lag; });

  // A lead cuts a work in two at a new node that takes the number after the work's start, and
  // every later number moves up by one. Rewriting every work for each cut would make many
  // leads cost the square of the plan, so the conversion keeps each work's nodes as node
  // identities, which a cut never changes, and the identities in their order, which answers an
  // identity's number and takes a new one after another without renumbering the rest; the works,
  // groups and nodes take their numbers once, at the end. The nodes of the
  // links are nodes of the file, whose order among themselves no cut changes, so their
  // identities (their numbers in the file) compare as the numbers would.
  //
  // A work's node number outside the node list has no identity: it is moved up by every cut
  // when it lies beyond the list (as the list grows by one with each cut) and otherwise stays.
  struct End {
    int node = 0;  // identity, or 0 for a number outside the list
    int raw = 0;   // the number outside the list, as the file gave it
    int cutsBefore = 0;
  };
  InsertOrder order(nodeCount);
  const auto number = [&order](int node) { return order.PlaceOf(node); };
  int cuts = 0;
  const auto endOf = [&](int value) {
    End end;
    if (value >= 1 && value < nodeCount)
      end.node = value;
    else
      end.raw = value;
    end.cutsBefore = cuts;
    return end;
  };
  const auto numberOf = [&](const End& end) {
    if (end.node) return number(end.node);
    return end.raw >= nodeCount ? end.raw + (cuts - end.cutsBefore) : end.raw;
  };

  // The works by place in the list: their ends, and by node identity those starting and those
  // ending there, in list order.
  std::vector<End> from;
  std::vector<End> to;
  std::vector<std::vector<int>> starting(static_cast<size_t>(nodeCount));
  std::vector<std::vector<int>> ending(static_cast<size_t>(nodeCount));
  std::unordered_map<const CPertWork*, int> placeOf;
  const auto index = [&](int i) {
    const CPertJob* work = doc.tasks[static_cast<size_t>(i)];
    if (from[static_cast<size_t>(i)].node)
      starting[static_cast<size_t>(from[static_cast<size_t>(i)].node)].push_back(i);
    if (to[static_cast<size_t>(i)].node)
      ending[static_cast<size_t>(to[static_cast<size_t>(i)].node)].push_back(i);
    placeOf[work] = i;
  };
  from.resize(doc.tasks.size());
  to.resize(doc.tasks.size());
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    from[i] = endOf(doc.tasks[i]->pert_predot);
    to[i] = endOf(doc.tasks[i]->pert_postdot);
    index(static_cast<int>(i));
  }
  // The groups' ends, which follow the numbers as the works' do.
  std::unordered_map<const CPertGroup*, std::pair<End, End>> groupEnds;
  for (const CPertGroup* g : doc.groups)
    if (g) groupEnds[g] = {endOf(g->pert_predot), endOf(g->pert_postdot)};

  // How many links enter a link's node. A cut moves up the numbers of the link being read and
  // of those still to come, never those of the links already read: these keep the number
  // their node had when they were read, and count where that number is the node's now. The
  // links still to come count by their node.
  std::vector<int> entering(static_cast<size_t>(nodeCount), 0);
  for (const ForeignLink& link : links) ++entering[static_cast<size_t>(link.post)];
  std::unordered_map<int, int> enteredBefore;
  const auto linksEntering = [&](int node) {
    const auto found = enteredBefore.find(number(node));
    return entering[static_cast<size_t>(node)] + (found == enteredBefore.end() ? 0 : found->second);
  };

  int largestId = 0;
  for (size_t i = 1; i < doc.tasks.size(); ++i) largestId = std::max(largestId, doc.tasks[i]->id);
  const auto append = [&](int kind, int start, int end, int minutes, int row) {
    if (doc.tasks.size() >= kMaxConvertedWorks)
      throw DocumentRefusal(
          "too many works",
          QString::fromUtf8(kCauseTooManyWorks).arg(static_cast<qulonglong>(kMaxConvertedWorks)));
    CPertJob* work = doc.tasks.emplace_back(&doc, kind);
    work->id = largestId == std::numeric_limits<int>::max() ? largestId : ++largestId;
    work->duration = minutes;
    work->pert_row = row;
    End a;
    a.node = start;
    End b;
    b.node = end;
    from.push_back(a);
    to.push_back(b);
    index(static_cast<int>(doc.tasks.size()) - 1);
    return work;
  };
  // Gives a work its node numbers as they stand, for the group's ends read from them.
  const auto placeNumbers = [&](CPertWork* work) {
    const auto found = placeOf.find(work);
    if (found == placeOf.end()) return;
    work->pert_predot = numberOf(from[static_cast<size_t>(found->second)]);
    work->pert_postdot = numberOf(to[static_cast<size_t>(found->second)]);
  };

  // Cuts the work at `i` N minutes before its end: a new node follows its start node (every node
  // number after that moves up by one), the work ends there and a new work of N minutes runs
  // from it to the work's old end, in one group with it. Answers the new node.
  const auto split = [&](int i, int n) {
    CPertJob* x = doc.tasks[static_cast<size_t>(i)];
    const int start = from[static_cast<size_t>(i)].node;
    ++cuts;
    const int made = order.InsertAfter(start);
    starting.emplace_back();
    ending.emplace_back();
    const int end = to[static_cast<size_t>(i)].node;
    std::vector<int>& endingAtEnd = ending[static_cast<size_t>(end)];
    endingAtEnd.erase(std::find(endingAtEnd.begin(), endingAtEnd.end(), i));
    to[static_cast<size_t>(i)].node = made;
    ending[static_cast<size_t>(made)].push_back(i);
    CPertJob* y = append(ToInt(WorkKind::kOrdinary), made, end, n, x->pert_row);
    x->duration -= n;
    // The group's first and last members are chosen by their node numbers.
    placeNumbers(x);
    placeNumbers(y);
    if (x->group)
      for (CPertWork* member : x->group->members) placeNumbers(member);
    doc.MakeGroup(y, x);
    if (CPertGroup* g = x->group) {
      const auto first = placeOf.find(g->first_member);
      const auto last = placeOf.find(g->last_member);
      if (first != placeOf.end() && last != placeOf.end())
        groupEnds[g] = {from[static_cast<size_t>(first->second)],
                        to[static_cast<size_t>(last->second)]};
    }
    return made;
  };

  for (size_t k = 0; k < links.size(); ++k) {
    if (k > 0) {
      const int node = links[k - 1].post;
      --entering[static_cast<size_t>(node)];
      ++enteredBefore[number(node)];
    }
    const ForeignLink& link = links[k];
    if (link.type == LinkType::kStartFinish) {
      skipped.Add(link.entry, "a start-to-finish link");
      continue;
    }
    const bool finishFinish = link.type == LinkType::kFinishFinish;
    // The successor: the first work ending (finish-to-finish) or starting at the link's post.
    const std::vector<int>& at = (finishFinish ? ending : starting)[static_cast<size_t>(link.post)];
    CPertJob* successor = at.empty() ? nullptr : doc.tasks[static_cast<size_t>(at.front())];
    const int successorPlace = at.empty() ? 0 : at.front();
    if (link.row < 0 && !successor) {
      skipped.Add(link.entry, "no successor work to take the row from");
      continue;
    }
    const int row = link.row >= 0 ? link.row + 1 : successor->pert_row;
    const int minutes = link.lag / 60;

    if (minutes >= 1) {
      if (link.post <= link.pre) {
        skipped.Add(link.entry, "a lag whose successor node comes before its predecessor");
        continue;
      }
      if (link.type == LinkType::kStartStart && !successor) {
        skipped.Add(link.entry, "no successor work for a start-to-start lag");
        continue;
      }
      CPertJob* hung = append(ToInt(WorkKind::kHung), link.pre, link.post, minutes, row);
      hung->name.clear();
      hung->source_count->AddDefaultAccounts();
      if (link.type == LinkType::kStartStart && successor->plan_start_time >= 0)
        hung->plan_start_time = successor->plan_start_time - minutes;
      continue;
    }
    if (minutes == 0) {
      append(ToInt(WorkKind::kVirtual), link.pre, link.post, 0, row);
      continue;
    }

    // A lead of N minutes.
    if (doc.tasks.size() <= 1) {
      skipped.Add(link.entry, "a lead before any work; the later links are dropped too");
      break;
    }
    const int n = -minutes;
    // A work starting at a node that does not exist cannot be cut; the network check refuses
    // such a file afterwards.
    std::vector<int> candidates;
    for (int i : ending[static_cast<size_t>(link.pre)])
      if (doc.tasks[static_cast<size_t>(i)]->duration > n && from[static_cast<size_t>(i)].node)
        candidates.push_back(i);
    if (candidates.empty()) continue;
    if (finishFinish && !successor) {
      skipped.Add(link.entry, "no successor work for a finish-to-finish lead");
      continue;
    }
    // The node the virtual works enter.
    const auto target = [&] {
      return finishFinish ? to[static_cast<size_t>(successorPlace)].node : link.post;
    };
    if (candidates.size() == 1 && linksEntering(link.post) == 1) {
      const int cut = split(candidates.front(), n);
      append(ToInt(WorkKind::kVirtual), cut, target(), 0, row);
    } else {
      for (int i : candidates) {
        const int cut = split(i, n);
        append(ToInt(WorkKind::kVirtual), cut, target(), 0, row + 1);
      }
    }
  }

  // The numbers as they stand after the cuts: the new nodes take their places in the list.
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    doc.tasks[i]->pert_predot = numberOf(from[i]);
    doc.tasks[i]->pert_postdot = numberOf(to[i]);
  }
  for (CPertGroup* g : doc.groups) {
    const auto found = groupEnds.find(g);
    if (found == groupEnds.end()) continue;
    g->pert_predot = numberOf(found->second.first);
    g->pert_postdot = numberOf(found->second.second);
  }
  if (cuts > 0) {
    while (doc.dots.size() < static_cast<size_t>(order.Size())) doc.dots.emplace_back(&doc);
    doc.dots.Permute(order.Items());
  }
}

void ReadJsonPartitions(CPertDoc& doc, const JsonValue& list) {
  if (!list.IsArray()) return;
  std::map<int, const CPertJob*> byId;
  for (size_t i = 1; i < doc.tasks.size(); ++i) byId[doc.tasks[i]->id] = doc.tasks[i];
  for (const JsonValue& e : list.GetArray()) {
    auto divider = std::make_unique<CPertJobType>(&doc);
    const int lowest = divider->pert_row;
    divider->name = JsonGetString(e, "name");
    std::int32_t row = 0;
    if (ReadInt32(JsonFindMember(e, "pert_row"), row)) {
      divider->pert_row = row >= kMaxPlanRow ? kMaxPlanRow : std::max(row + 1, -kMaxPlanRow);
    } else {
      // Below the lowest of its works.
      int below = lowest;
      if (const JsonValue* ids = JsonFindMember(e, "tasks"); ids && ids->IsArray()) {
        for (const JsonValue& id : ids->GetArray()) {
          std::int32_t key = 0;
          if (!ReadInt32(&id, key)) continue;
          const auto found = byId.find(key);
          if (found != byId.end() && found->second->pert_row < kMaxPlanRow)
            below = std::max(below, found->second->pert_row + 1);
        }
      }
      divider->pert_row = below;
    }
    doc.task_types.push_back(std::move(divider));
  }
}

void ConvertForeignTimes(CPertDoc& doc) {
  // A work nothing leads into starts no earlier than its planned start; the plan itself is then
  // worked out from the network alone.
  std::vector<char> entered(doc.dots.size(), 0);
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const int to = doc.tasks[i]->pert_postdot;
    if (to >= 0 && static_cast<size_t>(to) < entered.size()) entered[static_cast<size_t>(to)] = 1;
  }
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    CPertJob* work = doc.tasks[i];
    const int from = work->pert_predot;
    if (from >= 0 && static_cast<size_t>(from) < entered.size() &&
        !entered[static_cast<size_t>(from)])
      work->ask_start_time = work->plan_start_time;
  }
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    doc.tasks[i]->plan_start_time = -1;
    doc.tasks[i]->plan_stop_time = -1;
  }
  if (doc.tasks.size() < 3) return;
  doc.SortWorksByStartNode();
  doc.RenumberNodesTopologically();
  doc.ComputeSchedule();
  doc.UpdateAllGroups();
  doc.Relayout();
  doc.NormalizeRows();
}

}  // namespace foreign

void CPertDoc::ReadJsonLinks(const JsonValue& list) { foreign::ReadJsonLinks(*this, list); }
