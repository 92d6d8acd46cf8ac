// A work of the plan: ordinary work, virtual (dummy) work, milestone, assistant work or hung
// work (job_type 0, 1, 3, 4, 5). Entry 0 of the document's works list is the project row.
#pragma once

#include <cstdint>
#include <vector>

#include "base/IntMath.h"
#include "base/OwnerList.h"
#include "model/elements/PertWork.h"

class WorkLinks;
#include "model/elements/PlanChange.h"

class CPertJob : public CPertWork {
 public:
  // Every constructor runs SetDefaults and then sets the kind to 0, except the one that takes
  // a kind.
  CPertJob();
  explicit CPertJob(CPlanContext* document);
  CPertJob(CPlanContext* document, POINT from, POINT to);
  // A work of the given kind; a plain work (0) gets the default cost accounts.
  CPertJob(CPlanContext* document, int type);
  // A copy of `source` belonging to `document` (see CopyFrom for what an assignment copies).
  CPertJob(CPlanContext* document, const CPertJob& source);
  // A work that holds only the members' own initial values and no resource counter, for a copy
  // that sets every value next (the undo snapshot's): the defaults, a name and a counter with
  // its accounts made only to be overwritten, are left out.
  struct Unset {};
  CPertJob(CPlanContext* document, Unset);
  ~CPertJob() override;

  static std::unique_ptr<CObject> CreateObject();

  // ---- drawing (model/draw) ----
  // Draws the work into the context in the current diagram form. `plain` leaves out the texts
  // and node circles. The network drawing calls it either twice, pass 0 and then pass 1, or once
  // with pass 2: pass 0 draws the lines of the works that follow rest days, pass 1 the lines of
  // the others, the virtual works, hung works, milestones and every text; pass 2 all of it.
  // FALSE when the work has no document to draw from.
  bool Draw(CDC* dc, const RECT& clip, int plain, int pass);
  // The element pen kind of the work's lines: 32 when finished, else by kind (ordinary 1,
  // virtual 5, milestone 10, assistant 11, hung 6; 2 for key ordinary, virtual and hung works).
  int ElementPenKind() const;
  // Whether the work shows the dotted frame of a changed plan: under progress control
  // ("refresh_sel" 1) when its actual times or its remaining time disagree with the previous
  // plan, otherwise, once a status date is set, when its previous plan disagrees with its
  // computed times or its duration.
  bool ShowsPlanChange() const;
  // The box of a milestone whose line runs from `left` to `right` at `y`, and its text (the name,
  // "/" and the date): a milestone that opens the network ends at `right`, any other starts at
  // `left`; it is the text's width + 12 wide and its height + 8 high.
  void MilestoneBox(int left, int y, int right, QString& text, RECT& box) const;

  // ---- overrides ----
  // The rectangle between the x of the start and end node, a row pitch high around the row's
  // line, in page coordinates (the diagram origin added); empty for an invisible work.
  void CalcRect() override;
  // The rectangle of a visible work of a document with settings, from the x of its two ends.
  void PlaceBetween(int startX, int endX);
  // The same with the document's diagram origin and row pitch given, for a sweep that places
  // many works.
  void PlaceBetween(int startX, int endX, POINT origin, std::int64_t pitch) {
    const std::int64_t left = std::int64_t{origin.x} + startX;
    const std::int64_t right = std::int64_t{origin.x} + endX;
    const std::int64_t line = origin.y + pitch * (std::int64_t{pert_row} - 1);
    const std::int64_t top = line - pitch / 2;
    const RECT placed{Sat(left), Sat(top), Sat(right), Sat(top + pitch)};
    // A relayout places every work again, most where they were: the work's memory stays clean.
    if (position.left != placed.left || position.top != placed.top ||
        position.right != placed.right || position.bottom != placed.bottom)
      position = placed;
  }
  void SetDefaults() override;
  void DrawInfoBox(CDC* dc, int left, int top, int right, int bottom, int plain) override;
  void DrawMixedForm(CDC* dc, int plain) override;
  void DrawSecondSingleCodeForm(CDC* dc, int plain) override;
  void DrawSingleCodeForm(CDC* dc, int plain) override;
  bool ResizeByHandle(int handle, int x, int y) override;
  // Recomputes the per cent and quantity figures from the actual times and the figure the
  // user entered (sel_change kinds 0-3). Always TRUE.
  bool RecalcProgress(int kind) override;
  // The work record with the predecessor and successor ids.
  void ExportRecord(WorkExportRecord& record, const WorkLinks* links = nullptr) override;

  // ---- JSON ----
  using CPertWork::WriteJson;
  // The work object followed by the job members: the nine progress figures, "draw_order",
  // "front_jobs", "behind_jobs", "plan_change" and "source_count".
  void WriteJson(JsonValue& object, int drawOrder, JsonAllocator& allocator) const;
  // The same with the links of the whole document found beforehand (the document writer).
  void WriteJson(JsonValue& object, int drawOrder, JsonAllocator& allocator,
                 const WorkLinks& links) const;
  // The same members written into the object `out` has open (see
  // CPertWork::WriteJsonMembers for `computed`). The plan file leaves out a resource counter
  // that holds only what the reader gives a work of its kind without one
  // (`CounterWrite::kUnlessDefault`): a plain counter is most of a work's object. Every other
  // caller (the automation replies among them) gets the counter whole.
  enum class CounterWrite { kAlways, kUnlessDefault };
  using CPertWork::WriteJsonMembers;
  void WriteJsonMembers(JsonWriter& out, int drawOrder, const WorkLinks& links,
                        const std::pair<int, int>* computed = nullptr,
                        CounterWrite counter = CounterWrite::kAlways) const;
  // True for the kinds whose counter starts with the eight cost accounts when the work is made,
  // and when a plan file gives no counter for it (the plain work).
  static bool CounterHasAccounts(int kind) { return KindOf(kind) == WorkKind::kOrdinary; }
  // True when the work's counter stores exactly what the plan reader makes for a work of its kind
  // whose object holds no "source_count"; false without a counter.
  bool CounterIsDefault() const;

  using CPertWork::ReadJson;
  // CPertWork::ReadJson, then the job members (native) or the start constraint (foreign).
  void ReadJson(const JsonValue& object, int native);
  void ReadJson(const WorkJsonMembers& object, int native);

  // Assignment used by the Gantt table: the work part, then the kind, the rectangle and the drag
  // rectangle, a copy of the resource counter and of the plan changes.
  void CopyFrom(const CPertJob& other);

  // Plan-change history (no command uses it yet). Records the computed start and finish at the
  // status date: nothing when the last record has the same times or a later change time, the
  // last record's times are overwritten when it was made at the status date, else a record is
  // appended.
  void RecordPlanChange();
  // Takes the planned start and finish from the n-th last record (1 = the last) and the duration
  // as the working minutes between them; FALSE when there is no such record.
  bool RestorePlanChange(int n);

  OwnerList<CPlanChange> plan_change;  // oldest first
};
