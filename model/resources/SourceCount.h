// The resource counter of a work (kind 6): its own plan and actual are the work's quantity of
// work; its sub-materials are the eight fixed cost accounts followed by the work's resources; it
// links the work to contracts and drawings.
#pragma once

#include <array>
#include <vector>

#include "model/resources/PertChart.h"
#include "model/resources/PertContact.h"
#include "model/resources/PertCount.h"

class CPertWork;

class CSourceCount : public CPertCount {
 public:
  CSourceCount();
  // The counter of `owner`: the work's document (none without a work), code "G00000000001",
  // name "工程量".
  explicit CSourceCount(CPertWork* owner);
  ~CSourceCount() override;

  // Its own members first ("last_real" ... "chart_array", "price" among them), then every member
  // of the CPertCount object; "workdays" is cleaned like a ratio before it is written.
  void WriteJsonMembers(JsonWriter& out) override;
  // Reads its own members, appends the contracts and drawings of the object (the lists are not
  // emptied first), then reads the CPertCount members.
  void FromJsonMembers(const JsonMembers& object) override;

  // The job's JSON member "source_count": WriteJson makes `object` a JSON object holding the
  // counter (ToJson); ReadJson reads it back (FromJson). Anything in a file is safe to pass.
  void WriteJson(JsonValue& object, JsonAllocator& allocator) { ToJson(object, allocator); }
  using CPertCount::WriteJson;
  void ReadJson(const JsonValue& object) { FromJson(object); }

  // Copies the document and the values of a work's counter (not its kind, "give", ratios, use
  // count, the three unit prices, the work days or the work pointer), then replaces all four
  // lists with copies: sub-resources as CPertCount, sub-materials as plain lines, contracts and
  // drawings.
  void CopyFrom(const CSourceCount& other);

  // Appends the fixed content of a new work's counter: the eight cost accounts as sub-materials
  // and the quantity line "G00000000001" as a sub-resource.
  void AddDefaultAccounts();

  // Appends a link (taking ownership).
  void AddContact(CPertContact* contact);
  void AddChart(CPertChart* chart);
  // Deletes the members of all four lists.
  void ClearLists();
  // Takes out and deletes the link at `index`; false for an index out of range.
  bool RemoveContact(int index);
  bool RemoveChart(int index);
  // Index of the first drawing whose code equals `text` trimmed at both ends, or -1.
  int FindChart(const QString& text) const;
  // Index of the first contract whose code and sub-code both equal those of `contact`, or -1.
  int FindContact(const CPertContact& contact) const;
  // True when the code of the link at `index` matches the wildcard `pattern`; false for an index
  // out of range.
  bool ContactCodeMatches(int index, const QString& pattern) const;
  bool ChartCodeMatches(int index, const QString& pattern) const;

  CPertWork* work = nullptr;  // owning work; a back reference
  // The first eight sub-materials, set only by the cost summary; not owned.
  std::array<CPertSource*, 8> accounts{};
  double last_real = 0;
  double plan_done = 0;
  double this_done = 0;
  double last_thisdone = 0;
  double define = 0;
  double workdays = 0;
  std::vector<CPertContact*> contact_array;  // owned contract links
  std::vector<CPertChart*> chart_array;      // owned drawing links
};
