// The document's catalogue of resource kinds: one line per resource code that the works use,
// with the number of registrations that hold it, so that the resource curves can offer every
// kind and a kind leaves, together with its curve settings, when the last work that used it
// lets it go.
//
// A work registers each of its own resources once (and each resource's direct sub-resources
// once); a release undoes exactly what the registration did, so that one work's release never
// takes away a registration that another work holds.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/resources/CostAccounts.h"
#include "model/resources/PertSource.h"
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
    }
    ++entry->count;
  }
  if (CPertSource* entry = FindResourceKind(line->code)) {
    ++entry->count;  // the line handed over goes with `line`
  } else {
    line->doc = this;
    ++line->count;
    sources_kind.push_back(std::move(line));
  }
  if (pert_prop != nullptr && pert_prop->is_show_src != 0) SetModifiedAndUpdate();
}

void CPertDoc::RemoveResourceKind(const CPertSource& line) {
  if (static_cast<int>(sources_kind.size()) <= kBuiltInResourceKinds) return;

  // Lowers the count of the entry with the code; an entry whose count runs out leaves the
  // catalogue with its curve settings and is handed back, so that a caller that passed the
  // entry itself can still read it. `found` tells whether there was an entry.
  const auto releaseOne = [this](const QString& code, bool& found) {
    found = false;
    for (size_t i = kBuiltInResourceKinds; i < sources_kind.size(); ++i) {
      CPertSource* entry = sources_kind[i];
      if (entry == nullptr || entry->code != code) continue;
      found = true;
      // A count stored at 0 or below (a damaged file) runs out at its first release as well.
      if (--entry->count > 0) return std::unique_ptr<CPertSource>();
      std::unique_ptr<CPertSource> removed = sources_kind.Release(i);
      RemoveCurveByCode(code);
      return removed;
    }
    return std::unique_ptr<CPertSource>();
  };

  bool found = false;
  const std::unique_ptr<CPertSource> removed = releaseOne(line.code, found);
  if (found) {
    for (const CPertSource* sub : line.sub_srcs) {
      bool subFound = false;
      releaseOne(sub->code, subFound);
    }
  }
  if (pert_prop != nullptr && pert_prop->is_show_src != 0) SetModifiedAndUpdate();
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
    if (tasks[i] != nullptr) tasks[i]->RegisterOwnResources();
}

void CPertDoc::SetUserResourceValues(const QString& code, int first, int last, double plan,
                                     double real, bool actual) {
  auto* user = dynamic_cast<CDefineSource*>(FindResourceKind(code));
  if (user == nullptr) return;
  const std::int64_t days = (std::max(0, total_time) + std::int64_t{1430}) / 1440 + 1;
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
      if (graph != nullptr && graph->code == user->code) graph->SetStoredValuesFromDays(*user);
    sources_kind.Erase(i);
  }
}
