// The resource counter of a work (kind 6): its own plan and actual are the work's quantity of
// work; its sub-materials are the eight fixed cost accounts followed by the work's resources; it
// links the work to contracts and drawings.
#pragma once

#include <array>
#include <memory>

#include "model/resources/PertChart.h"
#include "model/resources/PertContact.h"
#include "model/resources/PertCount.h"

class CPertWork;

// The six reals of a work's counter, stored and copied together; nothing computes with them.
struct CounterReals {
  double last_real = 0;
  double plan_done = 0;
  double this_done = 0;
  double last_thisdone = 0;
  double define = 0;
  double workdays = 0;
};

class CSourceCount : public CPertCount, public CounterReals {
 public:
  CSourceCount();
  // The counter of `owner` in the work's plan `document` (none without a work), code
  // "G00000000001", name "工程量".
  CSourceCount(CPertWork* owner, CPlanContext* document);
  ~CSourceCount() override;

  // Its own members first ("last_real" ... "chart_array", "price" among them), then every member
  // of the CPertCount object; "workdays" is cleaned like a ratio before it is written.
  void WriteJsonMembers(JsonWriter& out) override;
  // Reads its own members, appends the contracts and drawings of the object (the lists are not
  // emptied first), then reads the CPertCount members.
  void FromJsonMembers(const SourceJsonMembers& object) override;

  // The job's JSON member "source_count": WriteJson makes `object` a JSON object holding the
  // counter (ToJson); ReadJson reads it back (FromJson). Anything in a file is safe to pass.
  void WriteJson(JsonValue& object, JsonAllocator& allocator) { ToJson(object, allocator); }
  using CPertCount::WriteJson;
  void ReadJson(const JsonValue& object) { FromJson(object); }
  // True when this counter writes the same JSON object as `other`: the same members with the
  // same values (reals bit for bit, so that -0 and a ratio the writer would clean count as
  // changed) and the same lines, each line of a class that writes like the other's. A line of a
  // class it does not know answers false, so that a plan file always holds what it cannot judge.
  bool StoresAs(const CSourceCount& other) const;

  // Copies the document and the values of a work's counter (not its kind, "give", ratios, use
  // count, the three unit prices, the work days or the work pointer), then replaces all four
  // lists with copies: sub-resources as CPertCount, sub-materials as plain lines, contracts and
  // drawings.
  void CopyFrom(const CSourceCount& other);

  // A whole copy: every value and line, the ones CopyFrom leaves out too, with the same
  // document, belonging to no work until one adopts it. Works copied for the undo snapshots share
  // their counter until one of them changes it (CPertWork::source_count), and the one that changes
  // it first takes this copy.
  std::unique_ptr<CSourceCount> CloneWhole() const;
  // The counter now belongs to `owner` (a shared counter learns the work that changes it).
  void AdoptBy(CPertWork* owner) { work = owner; }

  // Makes `document` the document of the counter and of its sub-materials and sub-resources
  // (a work moved into another document).
  void SetDocument(CPlanContext* document);

  // Appends the fixed content of a new work's counter: the eight cost accounts as sub-materials
  // and the quantity line "G00000000001" as a sub-resource.
  void AddDefaultAccounts();

  // Sums the work's own resources into its eight cost accounts (the first eight sub-materials,
  // which `accounts` then names): labour, equipment and material costs at the lines' prices,
  // other kinds as other costs, the head count per day and the labour days; then every account
  // takes its entered or its summed amounts (its input source) and the total cost sums the first
  // five. A line of amounts per day counts them over the work's `duration` (minutes) in days.
  // Nothing happens to a counter with fewer than eight sub-materials; a work of no duration adds
  // no head count.
  void SummarizeCosts(int duration);

  // Appends a link.
  void AddContact(std::unique_ptr<CPertContact> contact);
  void AddChart(std::unique_ptr<CPertChart> chart);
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
  OwnerList<CPertContact> contact_array;  // contract links
  OwnerList<CPertChart> chart_array;      // drawing links
};
