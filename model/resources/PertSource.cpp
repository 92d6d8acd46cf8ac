/*
 * Implements the base resource line: a deep copy that rebuilds the sub-resource list, lookup, add
 * and remove of sub-resources by exact code, and scaling of sub-resource plans by their ratios. It
 * also cleans ratios before they are written, builds cost accounts, and maps a code's first
 * character to a kind number.
 */
#include "model/resources/PertSource.h"

#include <cmath>
#include <utility>

CPertSource::CPertSource(CPlanContext* document) : doc(document) {}

CPertSource::~CPertSource() = default;

// The new line shares this line's document but takes none of its values; the JSON reader fills it.
std::unique_ptr<CPertSource> CPertSource::Clone() const {
  return std::make_unique<CPertSource>(doc);
}

// The copied sub-resources get a null document, and "give" and the catalogue count stay as they
// are, so a copy never changes the registration tally.
void CPertSource::CopyFrom(const CPertSource& other) {
  if (&other == this) return;
  kind = other.kind;
  CopyCommonValues(other);
  plan = other.plan;
  real = other.real;
  define_plan = other.define_plan;
  define_real = other.define_real;
  is_imported = other.is_imported;

  // The copies are made before the old list goes, so that copying from one of this line's own
  // sub-resources stays valid.
  OwnerList<CPertSource> copies;
  copies.reserve(other.sub_srcs.size());
  for (const CPertSource* sub : other.sub_srcs) copies.emplace_back(nullptr)->CopyFrom(*sub);
  sub_srcs = std::move(copies);
}

// Linear search in which the first match wins; AddSubResource relies on it to refuse duplicate
// codes.
CPertSource* CPertSource::FindSubResource(const QString& text) const {
  for (CPertSource* sub : sub_srcs)
    if (sub->code == text) return sub;
  return nullptr;
}

// A parent plan of 10 and a sub-resource with define_plan 0.3 give that sub-resource a plan of 3.
// The actual amounts are left unchanged.
void CPertSource::ScaleSubAmounts() {
  for (CPertSource* sub : sub_srcs) sub->plan = sub->define_plan * plan;
}

bool CPertSource::AddSubResource(std::unique_ptr<CPertSource>& line) {
  if (line == nullptr || FindSubResource(line->code) != nullptr) return false;
  sub_srcs.push_back(std::move(line));
  return true;
}

bool CPertSource::RemoveSubResource(const QString& text) {
  for (std::size_t i = 0; i < sub_srcs.size(); ++i) {
    if (sub_srcs[i]->code == text) {
      sub_srcs.Erase(i);
      return true;
    }
  }
  return false;
}

double CPertSource::CleanRatio(double value) {
  // A positive 1e-200 becomes 0 and positive infinity becomes 0 through the 1e100 test. A negative
  // 1e-200 stays unchanged, because only positive tiny values are cleared.
  if (std::isnan(value) || (value > 0 && value < 1e-100) || value > 1e100) return 0;
  return value;
}

CSrcAccount::CSrcAccount(CPlanContext* document) : CPertSource(document) { kind = kSrcAccount; }

CSrcAccount::CSrcAccount(const QString& accountCode, const QString& accountName,
                         const QString& accountUnit)
    : CSrcAccount(nullptr, accountCode, accountName, accountUnit) {}

CSrcAccount::CSrcAccount(CPlanContext* document, const QString& accountCode,
                         const QString& accountName, const QString& accountUnit)
    : CPertSource(document) {
  kind = kSrcAccount;
  code = accountCode;
  name = accountName;
  unit = accountUnit;
}

int SourceKindFromCode(const QString& code) {
  // Empty is tested first because front() needs a character. "T00000000010" gives right(2) "10",
  // which lies in 9 to 11, so the result is 8; "T00000000003" gives 3 and so kSrcAccount.
  if (code.isEmpty()) return kSrcGraph;
  switch (code.front().unicode()) {
    case u'R':
      return kSrcWorker;
    case u'J':
      return kSrcEquipment;
    case u'C':
      return kSrcMaterial;
    case u'G':
      return kSrcCount;
    case u'T': {
      const int number = code.right(2).toInt();  // 0 when the two are no number
      return number >= 9 && number <= 11 ? 8 : kSrcAccount;
    }
    case u'P':
      return 12;
    case u'Z':
      return kSrcDefine;
    default:
      return kSrcGraph;
  }
}
