// A work of the plan: ordinary work, virtual (dummy) work, milestone, assistant work or hung
// work (job_type 0, 1, 3, 4, 5). Entry 0 of the document's works list is the project row.
#pragma once

#include <vector>

#include "base/OwnerList.h"
#include "model/elements/PertWork.h"

class WorkLinks;
#include "model/elements/PlanChange.h"

class CPertJob : public CPertWork {
 public:
  // Every constructor runs SetDefaults and then sets the kind to 0, except the one that takes
  // a kind.
  CPertJob();
  explicit CPertJob(CPertDoc* document);
  CPertJob(CPertDoc* document, POINT from, POINT to);
  // A work of the given kind; a plain work (0) gets the default cost accounts.
  CPertJob(CPertDoc* document, int type);
  // A copy of `source` belonging to `document` (see CopyFrom for what an assignment copies).
  CPertJob(CPertDoc* document, const CPertJob& source);
  ~CPertJob() override;

  static std::unique_ptr<CObject> CreateObject();

  // ---- overrides ----
  void CalcRect() override;
  void SetDefaults() override;
  void DrawInfoBox(CDC* dc, int left, int top, int right, int bottom, int plain) override;
  void DrawMixedForm(CDC* dc, int plain) override;
  void DrawSecondSingleCodeForm(CDC* dc, int plain) override;
  void DrawSingleCodeForm(CDC* dc, int plain) override;
  void ResizeByHandle(int handle, int x, int y, IDocView* view) override;
  bool EditProperties() override { return true; }
  // Recomputes the per cent and quantity figures from the actual times and the figure the
  // user entered (sel_change kinds 0-3). Always TRUE.
  bool RecalcProgress(int kind) override;
  // The work record with the predecessor and successor ids.
  void ExportRecord(WorkExportRecord& record) override;

  // ---- JSON ----
  using CPertWork::WriteJson;
  // The work object followed by the job members: the nine progress figures, "draw_order",
  // "front_jobs", "behind_jobs", "plan_change" and "source_count".
  void WriteJson(JsonValue& object, int drawOrder, JsonAllocator& allocator) const;
  // The same with the links of the whole document found beforehand (the document writer).
  void WriteJson(JsonValue& object, int drawOrder, JsonAllocator& allocator,
                 const WorkLinks& links) const;
  using CPertWork::ReadJson;
  // CPertWork::ReadJson, then the job members (native) or the start constraint (foreign).
  void ReadJson(const JsonValue& object, int native);

  // Assignment used by the Gantt table: the work part, then the kind, the rectangle and the drag
  // rectangle, a copy of the resource counter and of the plan changes.
  void CopyFrom(const CPertJob& other);

  // Splits the work at a time (minutes): the part after it becomes a new work with the next
  // id, inserted after this one on the same row, and both end up in one group.
  bool SplitAt(int time);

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
