// The foreign reader as it stood before its links and its clean-up were made linear: the
// reading of the links and the clean-up of groups and virtual works after the load, kept
// word for word as the reference the tests compare the reader's plans with (and the
// benchmarks time the reader against). ReferenceForeignDoc reads a plan through them.
#pragma once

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
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/network/NetworkLists.h"
#include "model/resources/SourceCount.h"
#include "model/settings/Kinds.h"

namespace foreignref {

// Leads split works and so add works; a file whose links would make more works than this is
// refused rather than allowed to exhaust the memory.
inline constexpr size_t kMaxConvertedWorks = size_t{1} << 20;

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
inline bool ReadInt32(const JsonValue* v, std::int32_t& out) {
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
inline bool HasType(const JsonValue& link, const char* letters) {
  const JsonValue* t = JsonFindMember(link, "type");
  return t && t->IsString() && t->GetStringLength() == 2 && t->GetString()[0] == letters[0] &&
         t->GetString()[1] == letters[1];
}

inline LinkType TypeOf(const JsonValue& link) {
  if (HasType(link, "SF")) return LinkType::kStartFinish;
  if (HasType(link, "SS")) return LinkType::kStartStart;
  if (HasType(link, "FF")) return LinkType::kFinishFinish;
  return LinkType::kFinishStart;
}

inline void LogSkippedLink(int entry, const char* why) {
  WriteErrorLog("foreign link %d skipped: %s\n", entry, why);
}

// Node use of a set of works: how often each node is a start and an end.
struct ChainCheck {
  std::map<int, int> starts;
  std::map<int, int> ends;
  void Add(const CPertWork& work) {
    ++starts[work.pert_predot];
    ++ends[work.pert_postdot];
  }
  // One chain: every node starts and ends at most one work, exactly one node only starts and
  // exactly one only ends.
  bool IsChain() const {
    int onlyStart = 0;
    int onlyEnd = 0;
    for (const auto& [node, count] : starts) {
      if (count > 1) return false;
      if (!ends.count(node)) ++onlyStart;
    }
    for (const auto& [node, count] : ends) {
      if (count > 1) return false;
      if (!starts.count(node)) ++onlyEnd;
    }
    return onlyStart == 1 && onlyEnd == 1;
  }
};

inline void ReadJsonLinks(CPertDoc& doc, const JsonValue& list) {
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
    if (doc.tasks.size() >= kMaxConvertedWorks) throw nodrix::JsonError("too many works");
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

inline void RemoveDuplicateGroups(CPertDoc& doc) {
  // Of two groups with one id the earlier goes; its works stay with the later one.
  for (size_t i = 0; i < doc.groups.size(); ++i) {
    CPertGroup* earlier = doc.groups[i];
    if (!earlier) continue;
    CPertGroup* later = nullptr;
    for (size_t j = i + 1; j < doc.groups.size() && !later; ++j)
      if (doc.groups[j] && doc.groups[j]->id == earlier->id) later = doc.groups[j];
    if (!later) continue;
    for (size_t w = 1; w < doc.tasks.size(); ++w) {
      CPertJob* work = doc.tasks[w];
      if (!work || work->group != earlier) continue;
      const bool member =
          std::find(later->members.begin(), later->members.end(), work) != later->members.end();
      work->group = member ? later : nullptr;
      if (!member) work->group_id = -1;
    }
    earlier->members.clear();
    doc.groups.Erase(i);
    --i;
  }

  // A group must be one chain of non-milestones on its first member's row.
  for (int g = static_cast<int>(doc.groups.size()) - 1; g >= 0; --g) {
    CPertGroup* group = doc.groups[static_cast<size_t>(g)];
    if (!group) continue;
    bool valid = !group->members.empty() && group->members.front();
    ChainCheck chain;
    if (valid) {
      const int row = group->members.front()->pert_row;
      for (const CPertWork* member : group->members) {
        if (!member || KindOf(member->job_type) == WorkKind::kMilestone ||
            member->pert_row != row) {
          valid = false;
          break;
        }
        chain.Add(*member);
      }
    }
    if (!valid || !chain.IsChain()) doc.RemoveGroup(group);
  }

  // The virtual work at i when it joins two nodes of the list, with the node links rebuilt
  // for it (every deletion changes them); null otherwise.
  const auto linkedVirtual = [&doc](int i) -> const CPertJob* {
    if (i >= static_cast<int>(doc.tasks.size())) return nullptr;
    const CPertJob* work = doc.tasks[static_cast<size_t>(i)];
    if (!work || KindOf(work->job_type) != WorkKind::kVirtual ||
        !network::IsNodeNumber(doc, work->pert_predot) ||
        !network::IsNodeNumber(doc, work->pert_postdot))
      return nullptr;
    network::FillNodeGaps(doc);
    doc.RebuildNodeLinks();
    return work;
  };

  // Virtual works that only repeat a link are merged away.
  for (int i = static_cast<int>(doc.tasks.size()) - 1; i >= 1; --i) {
    const CPertJob* work = linkedVirtual(i);
    if (!work) continue;
    const CPertDot* start = doc.dots[static_cast<size_t>(work->pert_predot)];
    const CPertDot* end = doc.dots[static_cast<size_t>(work->pert_postdot)];
    const bool keeps = !start->incoming.empty() && start->outgoing.size() != 1 &&
                       end->incoming.size() != 1 && !end->outgoing.empty();
    if (!keeps) doc.DeleteWork(i, true);
  }

  // Virtual works parallel to another path go.
  for (int i = static_cast<int>(doc.tasks.size()) - 1; i >= 1; --i) {
    const CPertJob* work = linkedVirtual(i);
    if (!work) continue;
    if (doc.CountPaths(work->pert_predot, work->pert_postdot) > 1) doc.DeleteWork(i, false);
  }
}

}  // namespace foreignref

// A document that reads the links and cleans up after a foreign load as the reference does.
struct ReferenceForeignDoc : CPertDoc {
  void ReadJsonLinks(const JsonValue& list) override { foreignref::ReadJsonLinks(*this, list); }
  void RemoveDuplicateGroups() override { foreignref::RemoveDuplicateGroups(*this); }
};
