/*
 * Implements a work's resource counter, whose sub-materials start with the fixed cost accounts and
 * continue with the work's own resources. CopyFrom copies the values and rebuilds the four lists.
 * CloneWhole adds what CopyFrom leaves out by walking the source and copy lines in step through
 * CompleteLine. AddDefaultAccounts appends the accounts that SummarizeCosts later reads by
 * position from the front of `submat_array`, recording them in `accounts`. ClearLists empties
 * `accounts` together with the lists it points into, so a cost summary has to rebuild it.
 */
#include "model/resources/SourceCount.h"
#include "base/DayLength.h"

#include <array>
#include <cmath>
#include <utility>

#include "model/ModelTexts.h"
#include "model/resources/CostAccounts.h"

namespace {

// The negative test comes before the cast, so a negative index is rejected instead of wrapping to
// a huge unsigned value.
template <typename T>
bool RemoveAt(OwnerList<T>& list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return false;
  list.Erase(static_cast<std::size_t>(index));
  return true;
}

// The texts of the default accounts, made once: every work of a plan starts with the same
// accounts, and the copies share the texts instead of each allocating its own.
struct DefaultAccountTexts {
  QString code, name, unit;
};
// The function-local static is built once by the lambda, on first use. The headcount account takes
// the counter's headcount unit text rather than the unit in the table.
const std::array<DefaultAccountTexts, kCostAccountCount>& DefaultAccounts() {
  static const std::array<DefaultAccountTexts, kCostAccountCount> texts = [] {
    std::array<DefaultAccountTexts, kCostAccountCount> made;
    for (std::size_t i = 0; i < kCostAccountCount; ++i) {
      const FixedResourceLine& a = kCostAccounts[i];
      made[i] = {QString::fromUtf8(a.code), QString::fromUtf8(a.name),
                 QString::fromUtf8(i == kHeadcountAccount ? kCounterHeadcountUnitText : a.unit)};
    }
    return made;
  }();
  return texts;
}

}  // namespace

// Passes no owner, so the base also gets no document.
CSourceCount::CSourceCount() : CSourceCount(nullptr, nullptr) {}

// The document reaches the base only when there is an owning work; a counter made without a work
// has no document.
CSourceCount::CSourceCount(CPertWork* owner, CPlanContext* document)
    : CPertCount(owner != nullptr ? document : nullptr), work(owner) {
  kind = kSrcCount;
  code = QStringLiteral("G00000000001");
  name = QStringLiteral("工程量");
}

CSourceCount::~CSourceCount() = default;

// The self-copy guard matters because ClearLists would empty this counter's own lists before they
// could be read. `CounterReals::operator=` copies the six reals through the base subobject.
void CSourceCount::CopyFrom(const CSourceCount& other) {
  if (&other == this) return;
  doc = other.doc;
  CopyCommonValues(other);
  plan = other.plan;
  real = other.real;
  CounterReals::operator=(other);

  // Sub-resources are rebuilt as CPertCount lines with no document, while sub-materials take the
  // copied `doc`.
  ClearLists();
  for (const CPertSource* sub : other.sub_srcs)
    sub_srcs.emplace_back<CPertCount>(nullptr)->CopyAsCount(*sub);
  for (const CPertSource* material : other.submat_array)
    submat_array.emplace_back(doc)->CopyFrom(*material);
  for (const CPertContact* contact : other.contact_array)
    contact_array.emplace_back()->CopyFrom(*contact);
  for (const CPertChart* chart : other.chart_array) chart_array.emplace_back()->CopyFrom(*chart);
}

namespace {

// What the lines' own copy operations leave out, since they also make the second work of the
// Gantt table's copy and paste, which must not share it: the kind, "give", the ratios, the
// amounts, the use count and a quantity line's prices and work days.
void CompleteLine(CPertSource& to, const CPertSource& from) {
  to.kind = from.kind;
  to.plan = from.plan;
  to.real = from.real;
  to.give = from.give;
  to.define_plan = from.define_plan;
  to.define_real = from.define_real;
  to.count = from.count;
  // Only a quantity line carries prices and sub-materials; the kind spares the type test on the
  // many lines of other kinds.
  const auto* fromCount = from.kind == kSrcCount ? dynamic_cast<const CPertCount*>(&from) : nullptr;
  auto* toCount = fromCount ? dynamic_cast<CPertCount*>(&to) : nullptr;
  if (fromCount && toCount) {
    toCount->worker_price = fromCount->worker_price;
    toCount->equip_price = fromCount->equip_price;
    toCount->material_price = fromCount->material_price;
    toCount->work_days = fromCount->work_days;
    const OwnerList<CPertSource>& materials = fromCount->submat_array;
    // Lines are paired by index and the walk stops at the shorter list. Recursion reaches
    // sub-materials and sub-resources at every depth.
    for (size_t i = 0; i < materials.size() && i < toCount->submat_array.size(); ++i)
      if (materials[i] && toCount->submat_array[i])
        CompleteLine(*toCount->submat_array[i], *materials[i]);
  }
  for (size_t i = 0; i < from.sub_srcs.size() && i < to.sub_srcs.size(); ++i)
    if (from.sub_srcs[i] && to.sub_srcs[i]) CompleteLine(*to.sub_srcs[i], *from.sub_srcs[i]);
}

}  // namespace

// The default constructor leaves `work` and `doc` null. The CopyFrom call then sets `doc` from
// this counter.
std::unique_ptr<CSourceCount> CSourceCount::CloneWhole() const {
  // The copy belongs to no work until one adopts it: the work this counter names may be gone
  // while an undo snapshot still shares the counter.
  auto to = std::make_unique<CSourceCount>();
  // The lists made to measure first.
  to->sub_srcs.reserve(sub_srcs.size());
  to->submat_array.reserve(submat_array.size());
  to->CopyFrom(*this);
  // CompleteLine runs after CopyFrom so that the lists it pairs by index already exist in the
  // copy.
  CompleteLine(*to, *this);
  for (size_t i = 0; i < chart_array.size() && i < to->chart_array.size(); ++i)
    if (chart_array[i] && to->chart_array[i]) to->chart_array[i]->kind = chart_array[i]->kind;
  return to;
}

// Only the direct sub-materials and sub-resources are updated. Lines nested below them keep their
// document.
void CSourceCount::SetDocument(CPlanContext* document) {
  doc = document;
  for (CPertSource* material : submat_array)
    if (material != nullptr) material->doc = document;
  for (CPertSource* sub : sub_srcs)
    if (sub != nullptr) sub->doc = document;
}

// Appends at the current end. The cost summary reads the first `accounts.size()` sub-materials as
// the accounts, so these must precede any own resource. Only the headcount account starts with a
// use count of 1.
void CSourceCount::AddDefaultAccounts() {
  const auto& texts = DefaultAccounts();
  for (std::size_t i = 0; i < kCostAccountCount; ++i) {
    auto* account =
        submat_array.emplace_back<CSrcAccount>(doc, texts[i].code, texts[i].name, texts[i].unit);
    account->use_count = i == kHeadcountAccount ? 1 : 0;
  }
  auto* quantity = sub_srcs.emplace_back<CPertCount>(doc);
  quantity->code = QStringLiteral("G00000000001");
  quantity->name = QStringLiteral("工程量");
  quantity->use_count = 1;
}

void CSourceCount::SummarizeCosts(int duration) {
  // Returns without changes when there are too few sub-materials. A null slot stops the loop
  // partway, leaving the earlier slots of `accounts` set.
  if (submat_array.size() < accounts.size()) return;
  for (size_t k = 0; k < accounts.size(); ++k) {
    CPertSource* account = submat_array[k];
    if (account == nullptr) return;
    accounts[k] = account;
  }
  // The accounts in the order of the fixed content: labour, equipment, material, management
  // and other costs, the total cost, the head count and the labour days.
  CPertSource& labour = *accounts[0];
  CPertSource& headcount = *accounts[kHeadcountAccount];
  CPertSource& labourDays = *accounts[7];
  CPertSource& total = *accounts[5];
  // Clears both the summed and the stored amounts, then re-sums every account from zero.
  for (CPertSource* account : accounts) {
    account->plan = account->real = 0;
    account->plan_acc = account->real_acc = 0;
    account->price = 0;
    account->give = 0;
    account->unit.clear();
  }
  const QString money = QString::fromUtf8(kMoneyUnitText);
  // Without a work, `days` is 0, so per-day lines contribute nothing and no head count is added.
  // For example, a duration of 3*kDay gives 3 days.
  const double days = work != nullptr ? duration / static_cast<double>(kDay) : 0.0;

  const auto addCost = [&money](CPertSource& account, const CPertSource& line, double plan,
                                double real) {
    account.plan_acc += line.price * plan;
    account.real_acc += line.price * real;
    account.unit = money;
  };
  const auto add = [&](const CPertSource& line) {
    double plan = line.plan;
    double real = line.real;
    // A use count of 1 marks amounts per day. Plan 2 over 3 days becomes 6.
    if (line.use_count == 1) {
      plan *= days;
      real *= days;
    }
    switch (line.kind) {
      case kSrcWorker:
        addCost(labour, line, plan, real);
        // The head count is the per-day amount rounded up: plan 6 over 3 days adds 2, plan 5 over
        // 2 days adds 3. The guard avoids dividing by zero days.
        if (days > 0) {
          headcount.plan_acc += std::ceil(plan / days);
          headcount.real_acc += std::ceil(real / days);
        }
        headcount.unit = QString::fromUtf8(kHeadcountUnitText);
        headcount.use_count = 1;
        labourDays.plan_acc += plan;
        labourDays.real_acc += real;
        break;
      case kSrcEquipment:
        addCost(*accounts[1], line, plan, real);
        break;
      case kSrcMaterial:
        addCost(*accounts[2], line, plan, real);
        break;
      // Every other kind goes to account 4. Account 3 receives no summed amount here.
      default:
        addCost(*accounts[4], line, plan, real);
        break;
    }
  };
  // Starts after the fixed accounts. A resource with sub-lines contributes those sub-lines instead
  // of itself.
  for (size_t i = kFirstOwnResource; i < submat_array.size(); ++i) {
    const CPertSource* material = submat_array[i];
    if (material == nullptr) continue;
    if (material->sub_srcs.empty()) {
      add(*material);
    } else {
      for (const CPertSource* sub : material->sub_srcs)
        if (sub != nullptr) add(*sub);
    }
  }

  total.unit = money;
  // Account 5 is the total and is skipped here. An account whose `come_from` is 1 takes its
  // entered amounts instead of the summed ones. Only accounts 0–4 add to the total, so the head
  // count and labour days are left out.
  for (size_t k = 0; k < accounts.size(); ++k) {
    if (k == 5) continue;
    CPertSource& account = *accounts[k];
    const bool entered = account.come_from == 1;
    account.plan = entered ? account.plan_in : account.plan_acc;
    account.real = entered ? account.real_in : account.real_acc;
    if (k < 5) {
      total.plan_acc += account.plan;
      total.real_acc += account.real;
    }
  }
  total.plan = total.plan_acc;
  total.real = total.real_acc;
}

void CSourceCount::AddContact(std::unique_ptr<CPertContact> contact) {
  if (contact != nullptr) contact_array.push_back(std::move(contact));
}

void CSourceCount::AddChart(std::unique_ptr<CPertChart> chart) {
  if (chart != nullptr) chart_array.push_back(std::move(chart));
}

void CSourceCount::ClearLists() {
  sub_srcs.clear();
  submat_array.clear();
  contact_array.clear();
  chart_array.clear();
  // `accounts` points into `submat_array`, so it is reset when the list's members are deleted.
  accounts.fill(nullptr);
}

bool CSourceCount::RemoveContact(int index) { return RemoveAt(contact_array, index); }

bool CSourceCount::RemoveChart(int index) { return RemoveAt(chart_array, index); }

int CSourceCount::FindChart(const QString& text) const {
  // Only the searched text is trimmed; each chart code is compared exactly as stored.
  const QString wanted = text.trimmed();
  for (std::size_t i = 0; i < chart_array.size(); ++i)
    if (chart_array[i]->code == wanted) return static_cast<int>(i);
  return -1;
}

int CSourceCount::FindContact(const CPertContact& contact) const {
  for (std::size_t i = 0; i < contact_array.size(); ++i)
    if (contact_array[i]->code == contact.code && contact_array[i]->sub_code == contact.sub_code)
      return static_cast<int>(i);
  return -1;
}

bool CSourceCount::ContactCodeMatches(int index, const QString& pattern) const {
  if (index < 0 || static_cast<std::size_t>(index) >= contact_array.size()) return false;
  return CodeMatchesWildcard(contact_array[static_cast<std::size_t>(index)]->code, pattern);
}

bool CSourceCount::ChartCodeMatches(int index, const QString& pattern) const {
  if (index < 0 || static_cast<std::size_t>(index) >= chart_array.size()) return false;
  return CodeMatchesWildcard(chart_array[static_cast<std::size_t>(index)]->code, pattern);
}
