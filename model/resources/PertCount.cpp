/*
 * Holds a quantity line that has three unit prices, a work-day figure and an owned list of
 * sub-materials beside the base line's sub-resources. CopyFrom only forwards to CopyAsCount, which
 * builds both lists from new lines before it replaces the old ones. The sub-material functions all
 * find entries by exact code through FindSubMaterial, so the first entry with a code wins.
 */
#include "model/resources/PertCount.h"

#include <utility>

CPertCount::CPertCount(CPlanContext* document) : CPertSource(document) {
  kind = kSrcCount;
  price = 0;
}

CPertCount::~CPertCount() = default;

std::unique_ptr<CPertSource> CPertCount::Clone() const {
  return std::make_unique<CPertCount>(nullptr);
}

void CPertCount::CopyFrom(const CPertCount& other) {
  if (&other == this) return;
  CopyAsCount(other);
}

void CPertCount::CopyAsCount(const CPertSource& other) {
  if (&other == this) return;
  kind = other.kind;
  CopyCommonValues(other);

  // New lists are built before the old ones go, so that copying from a line inside this one
  // stays valid. A sub-resource that is not a CPertCount gives its base values only.
  OwnerList<CPertSource> subs;
  subs.reserve(other.sub_srcs.size());
  for (const CPertSource* sub : other.sub_srcs)
    subs.emplace_back<CPertCount>(nullptr)->CopyAsCount(*sub);
  OwnerList<CPertSource> materials;
  // The cast keeps the count-only values when the source is a CPertCount or a class derived from
  // it. Its sub-materials join this line's document, while the sub-resources built above stay
  // without one.
  if (const auto* count = dynamic_cast<const CPertCount*>(&other)) {
    worker_price = count->worker_price;
    equip_price = count->equip_price;
    material_price = count->material_price;
    work_days = count->work_days;
    materials.reserve(count->submat_array.size());
    for (const CPertSource* material : count->submat_array)
      materials.emplace_back(doc)->CopyFrom(*material);
  } else {
    worker_price = 0;
    equip_price = 0;
    material_price = 0;
    work_days = 0;
  }
  sub_srcs = std::move(subs);
  submat_array = std::move(materials);
}

int CPertCount::FindSubMaterial(const QString& text) const {
  for (std::size_t i = 0; i < submat_array.size(); ++i)
    if (submat_array[i]->code == text) return static_cast<int>(i);
  return -1;
}

CPertSource* CPertCount::GetSubMaterial(const QString& text) const {
  const int index = FindSubMaterial(text);
  return index < 0 ? nullptr : submat_array[static_cast<std::size_t>(index)];
}

bool CPertCount::AddSubMaterial(std::unique_ptr<CPertSource>& line) {
  // A null line or a code already present leaves `line` with the caller, so codes added only
  // through here stay unique.
  if (line == nullptr || FindSubMaterial(line->code) >= 0) return false;
  submat_array.push_back(std::move(line));
  return true;
}

void CPertCount::MergeSubMaterial(std::unique_ptr<CPertSource> line) {
  if (line == nullptr) return;
  // Only the plan is folded in: an existing plan of 2 and a new line with plan 3 give 5, and every
  // other value of the new line is deleted with it.
  if (CPertSource* present = GetSubMaterial(line->code)) {
    present->plan += line->plan;
    return;
  }
  submat_array.push_back(std::move(line));
}

bool CPertCount::RemoveSubMaterial(const QString& text) {
  const int index = FindSubMaterial(text);
  if (index < 0) return false;
  submat_array.Erase(static_cast<std::size_t>(index));
  return true;
}

bool CPertCount::SubMaterialCodeMatches(int index, const QString& pattern) const {
  // The negative test comes first because a negative int cast to size_t would wrap to a huge
  // index.
  if (index < 0 || static_cast<std::size_t>(index) >= submat_array.size()) return false;
  return CodeMatchesWildcard(submat_array[static_cast<std::size_t>(index)]->code, pattern);
}

// Trace of code "AB12" against "A*2": 'A' matches; '*' sets star=1 and resume=1; 'B' and then '1'
// fail, and each failure moves resume on; '2' matches at c=3, the pattern ends, and the result is
// true.
bool CodeMatchesWildcard(const QString& code, const QString& pattern) {
  // Greedy match with one back-tracking point: the last '*' seen and where the code stood then.
  qsizetype c = 0;
  qsizetype p = 0;
  qsizetype star = -1;
  qsizetype resume = 0;
  while (c < code.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = c;
    } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == code[c])) {
      ++c;
      ++p;
    } else if (star >= 0) {
      // Lets the last '*' take one more code character, then retries the rest of the pattern from
      // just after that star.
      p = star + 1;
      c = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}
