#include "model/resources/PertSource.h"

#include <cmath>
#include <utility>

CPertSource::CPertSource(CPertDoc* document)
    : doc(document), distribution(QStringLiteral("平均")) {}

CPertSource::~CPertSource() { DeleteAllObjects(sub_srcs); }

CPertSource* CPertSource::Clone() const { return new CPertSource(doc); }

void CPertSource::CopyFrom(const CPertSource& other) {
  if (&other == this) return;
  kind = other.kind;
  CopyCommonValues(other);
  plan = other.plan;
  real = other.real;
  define_plan = other.define_plan;
  define_real = other.define_real;

  // The copies are made before the old list goes, so that copying from one of this line's own
  // sub-resources stays valid.
  std::vector<CPertSource*> copies;
  copies.reserve(other.sub_srcs.size());
  for (const CPertSource* sub : other.sub_srcs) {
    auto* copy = new CPertSource(nullptr);
    copy->CopyFrom(*sub);
    copies.push_back(copy);
  }
  std::swap(sub_srcs, copies);
  DeleteAllObjects(copies);
}

void CPertSource::CopyCommonValues(const CPertSource& other) {
  name = other.name;
  fname = other.fname;
  code = other.code;
  plan_in = other.plan_in;
  real_in = other.real_in;
  plan_acc = other.plan_acc;
  real_acc = other.real_acc;
  price = other.price;
  unit = other.unit;
  distribution = other.distribution;
  use_count = other.use_count;
  come_from = other.come_from;
  above_max = other.above_max;
  above_nom = other.above_nom;
}

CPertSource* CPertSource::FindSubResource(const QString& text) const {
  for (CPertSource* sub : sub_srcs)
    if (sub->code == text) return sub;
  return nullptr;
}

void CPertSource::ScaleSubAmounts() {
  for (CPertSource* sub : sub_srcs) sub->plan = sub->define_plan * plan;
}

bool CPertSource::AddSubResource(CPertSource* line) {
  if (line == nullptr || FindSubResource(line->code) != nullptr) return false;
  sub_srcs.push_back(line);
  return true;
}

bool CPertSource::RemoveSubResource(const QString& text) {
  for (auto it = sub_srcs.begin(); it != sub_srcs.end(); ++it) {
    if ((*it)->code == text) {
      CPertSource* sub = *it;
      sub_srcs.erase(it);
      delete sub;
      return true;
    }
  }
  return false;
}

double CPertSource::CleanRatio(double value) {
  if (std::isnan(value) || (value > 0 && value < 1e-100) || value > 1e100) return 0;
  return value;
}

CSrcAccount::CSrcAccount(CPertDoc* document) : CPertSource(document) { kind = kSrcAccount; }

CSrcAccount::CSrcAccount(const QString& accountCode, const QString& accountName,
                         const QString& accountUnit)
    : CSrcAccount(nullptr, accountCode, accountName, accountUnit) {}

CSrcAccount::CSrcAccount(CPertDoc* document, const QString& accountCode, const QString& accountName,
                         const QString& accountUnit)
    : CPertSource(document) {
  kind = kSrcAccount;
  code = accountCode;
  name = accountName;
  unit = accountUnit;
}
