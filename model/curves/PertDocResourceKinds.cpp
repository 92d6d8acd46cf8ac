// The document's catalogue of resource kinds: one line per resource code that the works use,
// with the number of registrations that hold it, so that the resource curves can offer every
// kind and a kind leaves, together with its curve settings, when the last work that used it
// lets it go.
//
// A work registers each of its own resources once (and each resource's direct sub-resources
// once); a release undoes exactly what the registration did, so that one work's release never
// takes away a registration that another work holds.
//
// The catalogue is not part of an undo snapshot. An undo or a redo therefore derives the counts
// again from the works it puts in place, and an entry that leaves while an undo or redo step
// may still bring its resource back is set aside with its curve settings, not deleted: the
// planner's curve comes back with the work.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/DayLength.h"
#include "model/document/DocView.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertWork.h"
#include "model/resources/CostAccounts.h"
#include "model/resources/PertCount.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcGraph.h"
#include "model/resources/SrcKinds.h"
#include "model/settings/PertProp.h"

namespace {

// After the eight cost accounts, the three count kinds whose curves count handovers, work starts
// and work ends.
constexpr FixedResourceLine kCountKinds[] = {
    {"T00000000009", "工作交接", kCountUnitText},
    {"T00000000010", "开始工作", kCountUnitText},
    {"T00000000011", "结束工作", kCountUnitText},
};
static_assert(kCostAccountCount + std::size(kCountKinds) == CPertDoc::kBuiltInResourceKinds);

}  // namespace

void CPertDoc::AddBuiltInResourceKinds() {
  const auto add = [this](const FixedResourceLine& k) {
    sources_kind.emplace_back<CSrcAccount>(this, QString::fromUtf8(k.code),
                                           QString::fromUtf8(k.name), QString::fromUtf8(k.unit));
  };
  for (const FixedResourceLine& k : kCostAccounts) add(k);
  for (const FixedResourceLine& k : kCountKinds) add(k);
}

CPertSource* CPertDoc::FindResourceKind(const QString& code) const {
  for (CPertSource* entry : sources_kind)
    if (entry != nullptr && entry->code == code) return entry;
  return nullptr;
}

void CPertDoc::AddResourceKind(std::unique_ptr<CPertSource> line) {
  if (line == nullptr) return;
  for (const CPertSource* sub : line->sub_srcs) {
    CPertSource* entry = FindResourceKind(sub->code);
    if (entry == nullptr) {
      entry = sources_kind.emplace_back(this);
      entry->CopyFrom(*sub);
      entry->is_imported = 0;
    }
    ++entry->count;
  }
  if (CPertSource* entry = FindResourceKind(line->code)) {
    ++entry->count;  // the line handed over goes with `line`
  } else {
    line->doc = this;
    line->is_imported = 0;  // a kind of the plan, whichever line brought it
    ++line->count;
    sources_kind.push_back(std::move(line));
  }
  if (pert_prop != nullptr && pert_prop->is_show_src != 0) SetModifiedAndUpdate();
}

namespace {

// An entry that left the catalogue, with the place it had.
struct LeftEntry {
  std::unique_ptr<CPertSource> entry;
  size_t index = 0;
};

}  // namespace

void CPertDoc::SetResourceKindAside(std::unique_ptr<CPertSource> entry, size_t index) {
  SetAsideResourceKind aside;
  aside.code = entry->code;
  aside.entry = std::move(entry);
  aside.entry_index = index;
  for (size_t g = 0; g < src_graphs.size(); ++g) {
    if (src_graphs[g] != nullptr && src_graphs[g]->code == aside.code) {
      aside.curve = src_graphs.Release(g);
      aside.curve_index = g;
      break;
    }
  }
  // The latest departure of a code is the one to come back.
  std::erase_if(set_aside_kinds,
                [&aside](const SetAsideResourceKind& kept) { return kept.code == aside.code; });
  set_aside_kinds.push_back(std::move(aside));
}

void CPertDoc::RemoveResourceKind(const CPertSource& line) {
  if (static_cast<int>(sources_kind.size()) <= kBuiltInResourceKinds) return;

  // Lowers the count of the entry with the code; an entry whose count runs out leaves the
  // catalogue and is kept in `left` until the end, so that a caller that passed the entry
  // itself can still read it. `found` tells whether there was an entry.
  std::vector<LeftEntry> left;
  const auto releaseOne = [this, &left](const QString& code, bool& found) {
    found = false;
    for (size_t i = kBuiltInResourceKinds; i < sources_kind.size(); ++i) {
      CPertSource* entry = sources_kind[i];
      if (entry == nullptr || entry->code != code) continue;
      found = true;
      // A count stored at 0 or below (a damaged file) runs out at its first release as well.
      if (--entry->count > 0) return;
      left.push_back(LeftEntry{sources_kind.Release(i), i});
      return;
    }
  };

  bool found = false;
  releaseOne(line.code, found);
  if (found) {
    for (const CPertSource* sub : line.sub_srcs) {
      bool subFound = false;
      if (sub != nullptr) releaseOne(sub->code, subFound);
    }
  }
  // The curve settings go with the entry, or wait beside it while the resource may come back.
  for (LeftEntry& gone : left) {
    const QString code = gone.entry->code;
    if (!ResourceKindMayReturn(code)) {
      RemoveCurveByCode(code);
      std::erase_if(set_aside_kinds,
                    [&code](const SetAsideResourceKind& kept) { return kept.code == code; });
      continue;
    }
    SetResourceKindAside(std::move(gone.entry), gone.index);
  }
  if (pert_prop != nullptr && pert_prop->is_show_src != 0) SetModifiedAndUpdate();
}

bool CPertDoc::ResourceKindMayReturn(const QString& code) const {
  for (size_t i = 1; i < tasks.size(); ++i)
    if (tasks[i] != nullptr && tasks[i]->UsesResourceKind(code)) return true;
  for (const IDocView* view : Views())
    if (view != nullptr && view->UndoStepsUseResource(code)) return true;
  return false;
}

void CPertDoc::RecountResourceKinds(const OwnerList<CPertJob>& former) {
  // The registrations of the plan's works, code by code in the order a registration of every
  // work makes them, each with the first line that names the code.
  struct Tally {
    QString code;
    int count = 0;
    const CPertSource* line = nullptr;
  };
  std::vector<Tally> tally;
  QHash<QString, size_t> tallyOf;
  for (size_t i = 1; i < tasks.size(); ++i) {
    if (tasks[i] == nullptr) continue;
    tasks[i]->ForEachRegisteredLine([&](const CPertSource& line) {
      const auto found = tallyOf.constFind(line.code);
      if (found != tallyOf.constEnd()) {
        ++tally[*found].count;
        return;
      }
      tallyOf.insert(line.code, tally.size());
      tally.push_back(Tally{line.code, 1, &line});
    });
  }
  // The codes the former works used, gathered only when an entry the works leave unused asks
  // for them (rarely: an undo mostly gives back works that use what the others used).
  std::optional<QSet<QString>> formerCodes;
  const auto formerUsed = [&former, &formerCodes](const QString& code) {
    if (!formerCodes) {
      formerCodes.emplace();
      for (size_t i = 1; i < former.size(); ++i)
        if (former[i] != nullptr)
          former[i]->ForEachRegisteredLine(
              [&formerCodes](const CPertSource& line) { formerCodes->insert(line.code); });
    }
    return formerCodes->contains(code);
  };

  // Every entry takes its count; the registrations of a code all go to its first entry.
  QSet<QString> counted;
  for (CPertSource* entry : sources_kind) {
    if (entry == nullptr) continue;
    const auto found = tallyOf.constFind(entry->code);
    entry->count =
        found != tallyOf.constEnd() && !counted.contains(entry->code) ? tally[*found].count : 0;
    counted.insert(entry->code);
  }

  // Entries only the former works used leave, with their curve settings: the step that now
  // holds those works may bring them back. An unused entry the former works did not use either
  // stays as it is (with its derived count of 0).
  for (size_t i = sources_kind.size(); i-- > static_cast<size_t>(kBuiltInResourceKinds);) {
    CPertSource* entry = sources_kind[i];
    if (entry == nullptr || entry->count > 0 || tallyOf.contains(entry->code) ||
        !formerUsed(entry->code))
      continue;
    SetResourceKindAside(sources_kind.Release(i), i);
  }

  // Codes the works use without an entry: the set-aside entries return to their places, the
  // last to leave first, so that each comes back between the neighbours it left; then new
  // entries follow as a registration appends them.
  for (auto aside = set_aside_kinds.rbegin(); aside != set_aside_kinds.rend(); ++aside) {
    const auto found = tallyOf.constFind(aside->code);
    if (found == tallyOf.constEnd() || !aside->entry || FindResourceKind(aside->code) != nullptr)
      continue;
    aside->entry->count = tally[*found].count;
    sources_kind.Insert(std::min(aside->entry_index, sources_kind.size()), std::move(aside->entry));
  }
  for (const Tally& t : tally) {
    if (FindResourceKind(t.code) != nullptr) continue;
    CPertSource* entry = sources_kind.emplace_back(this);
    entry->CopyFrom(*t.line);
    entry->is_imported = 0;
    entry->count = t.count;
  }

  // Set-aside kinds whose code has an entry again give their curve settings back in the same
  // order (unless the code has curve settings already) and are done with; those that nothing
  // may bring back any more are deleted.
  const auto hasCurve = [this](const QString& code) {
    return std::any_of(src_graphs.begin(), src_graphs.end(),
                       [&code](const CSrcGraph* g) { return g != nullptr && g->code == code; });
  };
  for (auto aside = set_aside_kinds.rbegin(); aside != set_aside_kinds.rend(); ++aside) {
    if (!aside->curve || FindResourceKind(aside->code) == nullptr || hasCurve(aside->code))
      continue;
    src_graphs.Insert(std::min(aside->curve_index, src_graphs.size()), std::move(aside->curve));
  }
  std::erase_if(set_aside_kinds, [&](const SetAsideResourceKind& aside) {
    return FindResourceKind(aside.code) != nullptr ||
           (!formerUsed(aside.code) && !ResourceKindMayReturn(aside.code));
  });
}

void CPertDoc::RemoveCurveByCode(const QString& code) {
  for (size_t i = 0; i < src_graphs.size(); ++i) {
    if (src_graphs[i] != nullptr && src_graphs[i]->code == code) {
      src_graphs.Erase(i);
      return;
    }
  }
}

void CPertDoc::TrimResourceKinds() {
  while (static_cast<int>(sources_kind.size()) > kBuiltInResourceKinds)
    sources_kind.Erase(sources_kind.size() - 1);
}

void CPertDoc::RebuildResourceKinds() {
  sources_kind.clear();
  AddBuiltInResourceKinds();
  for (size_t i = 1; i < tasks.size(); ++i)
    if (tasks[i] != nullptr) RegisterOwnResources(*tasks[i]);
}

void CPertDoc::SetUserResourceValues(const QString& code, int first, int last, double plan,
                                     double real, bool actual) {
  auto* user = dynamic_cast<CDefineSource*>(FindResourceKind(code));
  if (user == nullptr) return;
  const std::int64_t days = (std::max(0, total_time) + std::int64_t{1430}) / kDay + 1;
  const int n = static_cast<int>(std::min<std::int64_t>(days, kDayTableSize + 1));
  if (user->DayCount() < n) user->SetDayCount(n);
  std::vector<double>& values = actual ? user->define_src_real : user->define_src_plan;
  const int from = std::max(first, 1);
  const int to = std::min(last, user->DayCount() - 1);
  for (int d = from; d <= to; ++d) values[static_cast<size_t>(d)] = actual ? real : plan;
}

void CPertDoc::MoveUserResourceKindsToCurves() {
  for (size_t i = 0; i < sources_kind.size();) {
    const auto* user = dynamic_cast<const CDefineSource*>(sources_kind[i]);
    if (user == nullptr || user->kind != kSrcDefine) {
      ++i;
      continue;
    }
    for (CSrcGraph* graph : src_graphs)
      if (graph != nullptr && graph->code == user->code)
        graph->SetStoredValuesFromDays(*user, time_base().gczero_time);
    sources_kind.Erase(i);
  }
}

// ---- a work's own resources ----

void CPertDoc::RegisterOwnResources(CPertWork& work) {
  if (work.doc == nullptr || work.source_count == nullptr) return;
  const OwnerList<CPertSource>& own = std::as_const(work.source_count)->submat_array;
  for (size_t i = own.size(); i-- > CPertCount::kFirstOwnResource;) {
    if (own[i] == nullptr) continue;
    auto copy = std::make_unique<CPertSource>(this);
    copy->CopyFrom(*own[i]);
    AddResourceKind(std::move(copy));
  }
}

void CPertDoc::ReleaseOwnResources(const CPertWork& work) {
  if (work.doc == nullptr || work.source_count == nullptr) return;
  const OwnerList<CPertSource>& own = std::as_const(work.source_count)->submat_array;
  for (size_t i = CPertCount::kFirstOwnResource; i < own.size(); ++i)
    if (own[i] != nullptr) RemoveResourceKind(*own[i]);
}

void CPertDoc::DeleteSubResources(CPertWork& work) {
  if (work.source_count == nullptr) return;
  OwnerList<CPertSource>& own = work.source_count->submat_array;
  while (own.size() > static_cast<size_t>(CPertCount::kFirstOwnResource)) {
    const std::unique_ptr<CPertSource> line = own.Release(own.size() - 1);
    if (work.doc != nullptr && line != nullptr) RemoveResourceKind(*line);
  }
}

void CPertDoc::ReplaceImportedResources(std::vector<ImportedResources>& imports) {
  for (ImportedResources& entry : imports) {
    if (entry.work == nullptr || entry.work->source_count == nullptr) continue;
    for (CPertSource* line : entry.lines) {
      if (line == nullptr) continue;
      line->doc = this;
      line->is_imported = 1;
      auto copy = std::make_unique<CPertSource>(this);
      copy->CopyFrom(*line);
      AddResourceKind(std::move(copy));
    }
  }
  for (size_t i = 1; i < tasks.size(); ++i) {
    CPertJob* work = tasks[i];
    if (work == nullptr || work->source_count == nullptr) continue;
    OwnerList<CPertSource>& own = work->source_count->submat_array;
    for (size_t k = own.size(); k-- > static_cast<size_t>(CPertCount::kFirstOwnResource);) {
      if (own[k] == nullptr || own[k]->is_imported == 0) continue;
      const std::unique_ptr<CPertSource> line = own.Release(k);
      if (work->doc != nullptr) RemoveResourceKind(*line);
    }
  }
  for (ImportedResources& entry : imports) {
    if (entry.work == nullptr || entry.work->source_count == nullptr) continue;
    OwnerList<CPertSource>& own = entry.work->source_count->submat_array;
    while (!entry.lines.empty()) own.push_back(entry.lines.Release(0));
  }
}
