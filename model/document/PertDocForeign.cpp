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
#include <vector>

#include "base/ErrorLog.h"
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

void LogSkippedLink(int entry, const char* why) {
  WriteErrorLog("foreign link %d skipped: %s\n", entry, why);
}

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

  // The links that can be converted, in the order of their lags; of equal lags the earlier in
  // the file comes first, so that a plan converts the same way every time.
  std::vector<ForeignLink> links;
  int entry = 0;
  for (const JsonValue& e : list.GetArray()) {
    ++entry;
    ForeignLink link;
    link.entry = entry;
    if (!e.IsObject()) {
      LogSkippedLink(entry, "not an object");
      continue;
    }
    if (!ReadInt32(JsonFindMember(e, "pert_predot"), link.pre) ||
        !ReadInt32(JsonFindMember(e, "pert_postdot"), link.post) || link.pre < 1 || link.post < 1 ||
        link.pre >= nodeCount || link.post >= nodeCount) {
      LogSkippedLink(entry, "a node number out of range");
      continue;
    }
    const JsonValue* lag = JsonFindMember(e, "lag");
    if (lag && !ReadInt32(lag, link.lag)) {
      LogSkippedLink(entry, "a lag that is no 32-bit number");
      continue;
    }
    const JsonValue* row = JsonFindMember(e, "pert_row");
    if (row && (!ReadInt32(row, link.row) || link.row >= kMaxPlanRow)) {
      LogSkippedLink(entry, "a row out of range");
      continue;
    }
    link.type = TypeOf(e);
    links.push_back(link);
  }
  std::stable_sort(links.begin(), links.end(),
                   [](const ForeignLink& a, const ForeignLink& b) { return a.lag < b.lag; });

  // The working node numbers of every link, raised by the splits of the leads.
  std::vector<int> pre(links.size());
  std::vector<int> post(links.size());
  for (size_t k = 0; k < links.size(); ++k) {
    pre[k] = links[k].pre;
    post[k] = links[k].post;
  }

  int largestId = 0;
  for (size_t i = 1; i < doc.tasks.size(); ++i) largestId = std::max(largestId, doc.tasks[i]->id);
  const auto append = [&](int kind, int from, int to, int minutes, int row) {
    if (doc.tasks.size() >= kMaxConvertedWorks)
      throw DocumentRefusal(
          "too many works",
          QString::fromUtf8(kCauseTooManyWorks).arg(static_cast<qulonglong>(kMaxConvertedWorks)));
    CPertJob* work = doc.tasks.emplace_back(&doc, kind);
    work->id = largestId == std::numeric_limits<int>::max() ? largestId : ++largestId;
    work->pert_predot = from;
    work->pert_postdot = to;
    work->duration = minutes;
    work->pert_row = row;
    return work;
  };

  // Cuts work `x` N minutes before its end: a new node follows x's start node (every node number
  // after it moves up by one, in the works, the groups and the links still to come), x ends
  // there and a new work of N minutes runs from it to x's old end, in one group with x.
  const auto split = [&](CPertJob* x, int n, size_t from) {
    const int cut = x->pert_predot;
    const auto raise = [cut](int& node) {
      if (node > cut) ++node;
    };
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      raise(doc.tasks[i]->pert_predot);
      raise(doc.tasks[i]->pert_postdot);
    }
    for (CPertGroup* g : doc.groups) {
      raise(g->pert_predot);
      raise(g->pert_postdot);
    }
    for (size_t k = from; k < links.size(); ++k) {
      raise(pre[k]);
      raise(post[k]);
    }
    doc.dots.Insert(static_cast<size_t>(cut) + 1, std::make_unique<CPertDot>(&doc));
    const int end = x->pert_postdot;
    CPertJob* y = append(ToInt(WorkKind::kOrdinary), cut + 1, end, n, x->pert_row);
    x->pert_postdot = cut + 1;
    x->duration -= n;
    doc.MakeGroup(y, x);
    return cut + 1;
  };

  for (size_t k = 0; k < links.size(); ++k) {
    const ForeignLink& link = links[k];
    if (link.type == LinkType::kStartFinish) {
      LogSkippedLink(link.entry, "a start-to-finish link");
      continue;
    }
    const bool finishFinish = link.type == LinkType::kFinishFinish;
    // The successor: the first work ending (finish-to-finish) or starting at the link's post.
    CPertJob* successor = nullptr;
    for (size_t i = 1; i < doc.tasks.size() && !successor; ++i) {
      const int node = finishFinish ? doc.tasks[i]->pert_postdot : doc.tasks[i]->pert_predot;
      if (node == post[k]) successor = doc.tasks[i];
    }
    if (link.row < 0 && !successor) {
      LogSkippedLink(link.entry, "no successor work to take the row from");
      continue;
    }
    const int row = link.row >= 0 ? link.row + 1 : successor->pert_row;
    const int minutes = link.lag / 60;

    if (minutes >= 1) {
      if (post[k] <= pre[k]) {
        LogSkippedLink(link.entry, "a lag whose successor node comes before its predecessor");
        continue;
      }
      if (link.type == LinkType::kStartStart && !successor) {
        LogSkippedLink(link.entry, "no successor work for a start-to-start lag");
        continue;
      }
      CPertJob* hung = append(ToInt(WorkKind::kHung), pre[k], post[k], minutes, row);
      hung->name.clear();
      hung->source_count->AddDefaultAccounts();
      if (link.type == LinkType::kStartStart && successor->plan_start_time >= 0)
        hung->plan_start_time = successor->plan_start_time - minutes;
      continue;
    }
    if (minutes == 0) {
      append(ToInt(WorkKind::kVirtual), pre[k], post[k], 0, row);
      continue;
    }

    // A lead of N minutes.
    if (doc.tasks.size() <= 1) {
      LogSkippedLink(link.entry, "a lead before any work; the later links are dropped too");
      break;
    }
    const int n = -minutes;
    std::vector<CPertJob*> candidates;
    // A work starting at a node that does not exist cannot be cut; the network check refuses
    // such a file afterwards.
    for (size_t i = 1; i < doc.tasks.size(); ++i)
      if (doc.tasks[i]->pert_postdot == pre[k] && doc.tasks[i]->duration > n &&
          doc.tasks[i]->pert_predot >= 1 &&
          static_cast<size_t>(doc.tasks[i]->pert_predot) < doc.dots.size())
        candidates.push_back(doc.tasks[i]);
    if (candidates.empty()) continue;
    if (finishFinish && !successor) {
      LogSkippedLink(link.entry, "no successor work for a finish-to-finish lead");
      continue;
    }
    const size_t sharing = static_cast<size_t>(std::count(post.begin(), post.end(), post[k]));
    // The node the virtual works enter, read after each split has moved the numbers.
    const auto target = [&] { return finishFinish ? successor->pert_postdot : post[k]; };
    if (candidates.size() == 1 && sharing == 1) {
      const int cut = split(candidates.front(), n, k);
      append(ToInt(WorkKind::kVirtual), cut, target(), 0, row);
    } else {
      for (CPertJob* x : candidates) {
        const int cut = split(x, n, k);
        append(ToInt(WorkKind::kVirtual), cut, target(), 0, row + 1);
      }
    }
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
