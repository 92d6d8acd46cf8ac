// The eight fixed cost accounts of a plan, in their order: labour, equipment, material,
// management and other costs, the total cost, the head count and the labour days. Every work's
// resource counter holds one line of each as its first sub-materials, and a new document's
// catalogue of resource kinds starts with them; a curve finds an account by its code, so both
// take the codes from here.
#pragma once

#include <cstddef>
#include <iterator>

#include "model/ModelTexts.h"

// The code, name and unit of a resource line that every plan has.
struct FixedResourceLine {
  const char* code;
  const char* name;
  const char* unit;
};

// The units are the ones the document's catalogue shows.
inline constexpr FixedResourceLine kCostAccounts[] = {
    {"T00000000001", "人工费", kMoneyUnitText},     {"T00000000002", "设备费", kMoneyUnitText},
    {"T00000000003", "材料费", kMoneyUnitText},     {"T00000000004", "管理费", kMoneyUnitText},
    {"T00000000005", "其他费", kMoneyUnitText},     {"T00000000006", "总费用", kMoneyUnitText},
    {"T00000000007", "总人数", kHeadcountUnitText}, {"T00000000008", "人工日", kLabourDayUnitText},
};
inline constexpr std::size_t kCostAccountCount = std::size(kCostAccounts);

// The head-count account. A work's counter keeps it per working day, in its own unit
// (kCounterHeadcountUnitText).
inline constexpr std::size_t kHeadcountAccount = 6;
