// Base of every element that occupies a row of the network and carries times: works, groups
// and region dividers. Times are minutes from the project start, -1 meaning no time; the
// start and end node are indexes into the document's node list.
#pragma once

#include <QString>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "base/CowPtr.h"
#include "base/JsonMembers.h"
#include "base/JsonPick.h"
#include "model/elements/PertCell.h"
#include "model/elements/ProgressRecord.h"
#include "model/settings/BarType.h"
#include "model/settings/Kinds.h"

class CPertGroup;
class CPertGroupShow;
class CPertDot;
class CPertSource;
class CSourceCount;
class CDC;
class WorkLinks;
namespace TextMeasure {
struct FontHint;
}

// The names a work object's readers (CPertWork's and CPertJob's) may read: one walk over the
// object files the members under them (WorkJsonKeys, in PertWorkJson.cpp).
constexpr std::size_t kWorkJsonKeyCount = 69;
using WorkJsonMembers = JsonPicked<kWorkJsonKeyCount>;
const JsonKeySet<kWorkJsonKeyCount>& WorkJsonKeys();

// The text record of one work for the text-table and CSV exports: fixed fields of wide text,
// each cut to its length in characters.
struct WorkExportRecord {
  static constexpr int kIdLength = 32;
  static constexpr int kCodeLength = 32;
  static constexpr int kNameLength = 256;
  static constexpr int kLeaderLength = 256;
  static constexpr int kSiteLength = 256;
  static constexpr int kNotesLength = 2048;
  static constexpr int kDateLength = 20;
  static constexpr int kDaysLength = 12;
  static constexpr int kIdListLength = 256;

  QString id;
  QString work_code;
  QString name;
  QString leader;
  QString work_site;
  QString notes;
  QString start_date;
  QString stop_date;
  QString duration;
  QString early_start;
  QString early_finish;
  QString late_start;
  QString late_finish;
  QString free_float;
  QString total_float;
  QString front_jobs;   // predecessor ids
  QString behind_jobs;  // successor ids

  void Clear() { *this = WorkExportRecord{}; }
};

// The front-line break point value that stands for no point.
constexpr int kNoBreakpoint = INT_MIN;

// A record may be set as a work's progress: it has a feedback time and an actual start, and of
// actual finish and forecast finish exactly one.
bool IsProgressRecordValid(const ProgressRecord& record);

// A work starts on a cache line of its own, so that the fields at its front (see below) take as
// few lines as they can.
class alignas(64) CPertWork : public CPertCell {
 public:
  // Every constructor sets id 0, group id -1, leader id -1, no previous plan times, an empty
  // rectangle, no group, no display group, no resource counter, job status 0 and an empty
  // progress list; the subclasses set the other defaults.
  CPertWork();
  explicit CPertWork(CPlanContext* document);
  // The two points are kept as the creation points and become the rectangle's corners.
  CPertWork(CPlanContext* document, POINT from, POINT to);
  CPertWork(const CPertWork&) = delete;
  CPertWork& operator=(const CPertWork&) = delete;
  // The group, display group and document are back references.
  ~CPertWork() override;

  static std::unique_ptr<CObject> CreateObject();

  // Works come from a pool of their own (base/BlockPool.h), so that the works of a plan lie
  // together and a sweep over them reads whole pages of works; builds with the address
  // sanitizer take them from the heap, where its checks apply.
  static void* operator new(std::size_t size, std::align_val_t alignment);
  static void operator delete(void* work, std::size_t size, std::align_val_t alignment) noexcept;

  // ---- virtual operations ----
  using CPertCell::ReadJson;
  void CalcRect() override {}
  // Adds the work object (the members every work, group and region divider stores).
  void WriteJson(JsonValue& object, JsonAllocator& allocator) const override;
  // Writes the members of the work object into the object `out` has open. `computed`, when
  // given, stands for the computed start and finish: the document writes the times of the
  // plan pass whichever pass it shows.
  void WriteJsonMembers(JsonWriter& out, const std::pair<int, int>* computed = nullptr) const;
  virtual void SetDefaults() {}
  virtual int GetHandleCount() const { return 5; }
  virtual COLORREF* GetOwnColorPtr() { return &cr_text; }
  virtual COLORREF* GetBrushColorPtr() { return &brush.lbColor; }
  virtual void MeasureText(CDC* dc, SIZE& nameSize, SIZE& foreignNameSize, SIZE& durationSize);
  // The same, with the number of a font record taken once for a sweep over many works (the
  // document's work font, which most works use).
  void MeasureText(const TextMeasure::FontHint& hint, SIZE& nameSize, SIZE& foreignNameSize,
                   SIZE& durationSize);
  // The widths of the two names as MeasureText answers them; while both are kept for the font
  // and the measurer, without looking at the duration text or the kept texts (a relayout needs
  // only the names' widths).
  void MeasureNames(const TextMeasure::FontHint& hint, int& nameWidth, int& foreignNameWidth);
  // Takes what MeasureText kept of the other work's texts, for a copy of that work (an undo
  // snapshot's, or the work an undo brings back): the copy's texts are then known without
  // measuring them again, while they stay those of the other work in the same font.
  void TakeMeasuredTexts(const CPertWork& other);
  virtual bool DrawElement(CDC* dc, const RECT& clip, int plain);
  // The name in the text band above the work's line and the duration below it, by the
  // settings' language and the work's name position and fitting. When the id comes to replace
  // the name, or the name comes back, every view is asked for one redraw after its paint.
  virtual void DrawTexts(CDC* dc, const RECT& textRect);
  // How a drawing shows the work's texts: whether it hides the name and the time, and the
  // display group whose font and colour they take. A group member shows no name of its own; a
  // group shows its texts in its first member's display group.
  struct TextLook {
    bool hide_name;
    bool hide_time;
    const CPertGroupShow* show;
  };
  TextLook OwnTextLook() const { return {hide_name != 0, hide_time != 0, group_show}; }
  // The texts as the look shows them; the work itself is left as it is.
  void DrawTexts(CDC* dc, const RECT& textRect, const TextLook& look);
  // The size of the name text of the language in the font: the size the layout measured where
  // it measured this text in this font, else the measurer's.
  SIZE NameExtent(const LOGFONTW& font, const QString& text, int language) const;
  virtual void DrawMarks(CDC* dc);
  virtual void DrawInfoBox(CDC* dc, int left, int top, int right, int bottom, int plain);
  virtual void DrawMixedForm(CDC* dc, int plain);
  virtual void DrawSecondSingleCodeForm(CDC* dc, int plain);
  virtual void DrawSingleCodeForm(CDC* dc, int plain);
  // A milestone's flag standing on (x, y): a staff up to a red four-point flag pointing left
  // (kind 0, the start end free), right (kind 1, the finish end free) or square with a second
  // staff (kind 2, both ends or neither), outlined with the element pen of works.
  void DrawMilestoneMarker(CDC* dc, int kind, int x, int y) const;
  // Moves the work to a new rectangle; answers whether it moved (the caller then redraws).
  virtual bool SetRect(const RECT& rect);
  // The marks a view paints over the diagram at the end of its paint pass, from state it keeps
  // (nothing is drawn on the screen between paints): the selection frame (exclusive-or, works of
  // the kinds 0-5), the translucent highlight and the drag outline (the drag rectangle,
  // exclusive-or, works of the kinds 0-5 and region descriptions).
  virtual void DrawSelectionFrame(CDC* dc);
  virtual void DrawHighlight(CDC* dc);
  virtual void DrawDragOutline(CDC* dc);
  // Whether the line band (CPertCell::LineBand) meets the rectangle.
  virtual bool HitTest(const RECT& rect) const;
  // Moves one edge or corner of the rectangle to the point by the handle dragged (3 right and
  // top, 4 right, 5 right and bottom, 2 top, any other left and top), through SetRect; answers
  // whether the rectangle changed (the caller then marks the plan modified and redraws).
  virtual bool ResizeByHandle(int handle, int x, int y);
  // Recomputes the progress figures after the user entered one of them (the input kind).
  virtual bool RecalcProgress(int /*kind*/) { return false; }
  // The export record of the work. `links`, where given, are the links of the whole plan built
  // once for an export of every work; without them each record builds its own.
  virtual void ExportRecord(WorkExportRecord& record, const WorkLinks* links = nullptr);

  // ---- reading ----
  // Reads the work object. `native` is 1 for documents of this program, 0 for the foreign
  // dialect. "position" is not read: the relayout recomputes the rectangle.
  void ReadJson(const JsonValue& object, int native);
  // The same over the object's members, which the caller may share with other readers.
  void ReadJson(const WorkJsonMembers& object, int native);
  // Turns the pairs of an old "progress_history" array into progress records.
  void ProgressFromJson(const JsonValue& pairs);

  // ---- non-virtual operations ----
  // The working calendar applies to this work: the document counts rest days, the calendar
  // is not suspended and the work follows rest days.
  bool CalendarApplies() const;
  CPertDot* GetStartNode() const;
  CPertDot* GetEndNode() const;
  // The computed start (finish) as a date text from the project start; a finish is shown one
  // second earlier, so a finish at midnight shows the day before. No time gives the empty text.
  QString FormatComputedStart() const;
  QString FormatComputedFinish() const;
  // The pen the work is drawn with: the settings' current element pen, with the work's own line
  // colour (own-colour flag on and not finished) or else its display group's colour, and the
  // work's own pen width or else its display group's width.
  LOGPEN GetLineStyle() const;
  // The same from a given element pen instead of the settings' current one.
  LOGPEN LineStyleFrom(LOGPEN elementPen) const;
  // Copies every field of another work except the document, the kind, the rectangles and
  // creation points, the group id, the spare durations, the bar type, the name-replaced flag
  // and the resource counter.
  void CopyFrom(const CPertWork& other);
  // Copies what every copy of a work takes over: its texts, place in the network and the Gantt
  // table, duration, progress figures, times, drawing style and group.
  void CopyWorkValues(const CPertWork& other);
  // TRUE when the work has no start node, or one of its ends is free (a start node without
  // incoming and with exactly one outgoing work, an end node without outgoing and with exactly
  // one incoming work).
  bool HasFreeEnd() const;
  // Sets the add mode from the state of the add tool.
  void SetStatusFromTool(int toolState);
  // The ids of the predecessor works (which 0), the successor works (1) or both (2), each
  // list starting with a blank and separated by ",".
  void GetLinkedIds(QString& predecessors, QString& successors, int which,
                    const WorkLinks* links = nullptr) const;
  // Which end of the work is free: 0 only the start end, 1 only the finish end, 2 both or
  // neither.
  int GetEndNodeKind() const;
  // The works that precede (follow) this one, seen across virtual and hung works, in
  // works-list order.
  std::vector<CPertWork*> FindPredecessors() const;
  std::vector<CPertWork*> FindSuccessors() const;

  // ---- own resources (PertWorkResources.cpp) ----
  // The work's own resources are the sub-materials of its counter after the eight fixed cost
  // accounts (the document registers them, CPertDoc::RegisterOwnResources).
  // Hands over each line that the work's registration counts, in the order the registration
  // makes them: for each own resource, the last first, its sub-resources in order and then
  // the resource itself.
  void ForEachRegisteredLine(const std::function<void(const CPertSource&)>& visit) const;
  // Whether one of those lines has the code: the work brings that resource kind into a plan.
  bool UsesResourceKind(const QString& code) const;

  // Rectangle of handle 1 (start node) .. 5 (end node) in diagram coordinates without the
  // origin, 10 units tall around the row's line; an empty rectangle for another number.
  RECT GetHandleRect(int handle) const;
  // Whether the marks of DrawSelectionFrame and DrawDragOutline apply to this kind of element.
  bool HasSelectionFrame() const;
  bool HasDragOutline() const;
  // A drag of `dx` diagram units on a handle with an edit tool, in the time-scaled forms: the
  // time tool on handles 2-4, and the add and modify tools on the middle (3), shift the plan
  // start (the computed start when there is none) within the floats and answer what is left of
  // the finish float (negative when the drag went beyond it); the add and modify tools on
  // handles 2 and 4 lengthen or shorten an unfinished work or hung work, and answer 0.
  int DragToTime(int dx, int handle, int tool);
  // The font of the work's texts and its colour: the work's own font (in its pen colour) when
  // "use_mayfont" is set, else its display group's font when that group has its own, else the
  // document's work font in the colour of work texts.
  LOGFONTW TextFont() const { return TextFont(group_show); }
  COLORREF TextColor() const { return TextColor(group_show); }
  // The same as a display group (or none) would give them.
  LOGFONTW TextFont(const CPertGroupShow* show) const;
  COLORREF TextColor(const CPertGroupShow* show) const;

  // ---- progress records and time values (PertWorkProgress.cpp) ----
  // Times are minutes from the project start; "the status date" is the document's, in minutes.
  // The record in effect at a time: the last record whose data source is not 2 and whose
  // feedback time is not after the time. Answers its index (copied to `record` when given),
  // or -1.
  int FindProgressRecordAt(int time, ProgressRecord* record = nullptr) const;
  // Inserts by feedback time: equal to the first record's time goes before it, equal to the
  // last record's time after it.
  void InsertProgressRecord(const ProgressRecord& record);
  // Actual start, actual finish and remaining time from the record in effect at the status date.
  void RefreshActuals();
  // At the status date: 0 not started, 1 in progress, 2 finished.
  int GetProgressState() const;
  // Remaining working minutes at a time: -1 not started, 0 finished, 1,440 when the forecast
  // finish lies before the time.
  int RemainingAt(int time) const;
  // The break points of the front line at a time (kNoBreakpoint for no point).
  void ProgressBreakpoints(int time, std::vector<int>& points) const;
  // (s - actual start) / (s + remaining time - actual start); 0 when the denominator is 0 or less.
  double ProgressRatio() const;
  // Record-list edits of the progress synchronisation.
  void SetProgressRecords(const std::vector<ProgressRecord>& records);
  void SetProgressAtStatusDate(const ProgressRecord& record);
  void ClearProgressRecords();
  // A copy of a work starts as a work not yet begun: no progress records, no status, no actual
  // times, remaining time or progress figures, and no earlier plan's times of its own. Every road
  // that makes a copy (the clipboard, the Gantt table, the work list's right drag) takes it.
  void ForgetProgress();
  // The forecast finish of the record in effect at the status date (-1 without one), the latest
  // record (null when there is none), and dropping the records up to a time or the status date.
  int ForecastFinishInEffect() const;
  const ProgressRecord* LatestProgressRecord() const;
  void DropProgressRecordsUpTo(int time);
  void DropProgressRecordsToStatusDate();
  // Floats in minutes: start slack, finish slack to the next work, start slack again, finish
  // slack to the end node's late event time. Free float is [0] + [1], total float [2] + [3].
  std::array<int, 4> GetFloats() const;
  // Early start, early finish, late start, late finish as shown.
  void GetDisplayTimes(int& early_start, int& early_finish, int& late_start,
                       int& late_finish) const;
  // The duration text of `minutes` in the time unit (3 is changed to 0); hours per day outside
  // 0..24 count as 8. The work is left as it is: the paint's bands call this at once.
  void FormatDuration(int minutes, QString& text, int& unit);
  // A value in a time unit (0 and 3 days, 1 hours, 2 working minutes) to minutes, and back.
  // Hours per day outside 1..24 count as 8.
  int UnitsToMinutes(double value, int unit) const;
  double DurationInUnits(int minutes, int unit) const;
  // The export record of a work (the base of ExportRecord): cleared, then the texts of the
  // work; the two id lists stay empty.
  void FillExportRecord(WorkExportRecord& record) const;

  // ---- fields ----
  // The fields every sweep over the works reads or writes (the schedule computation, the
  // relayout, the row passes) lie together at the front, so that a sweep over a large plan
  // reads a few cache lines of each work instead of the whole object. The first line ends with
  // the row and two fields the schedule only reads; the second holds the rest of what the
  // schedule reads, with everything it writes back (the nodes, which take new numbers at each
  // computation, and its results), so that a computation that moves most times dirties one line
  // of each work.
  int pert_row = 0;      // 1-based row, 0 = not placed yet
  int job_status = 0;    // 0 not started, 2 in progress, 1 finished
  int duration = 0;      // planned duration, minutes
  int pert_predot = 0;   // index of the start node
  int pert_postdot = 0;  // index of the end node
  int is_keywork = 0;    // 1 when the work is critical
  int time1 = 0;
  int compute_start_time = -1;  // result of the current schedule pass
  int compute_stop_time = -1;
  int estimate_start_time = -1;  // computed times of the forecast pass
  int estimate_stop_time = -1;
  int leave_time = -1;       // remaining duration at the status date
  int is_valid_vaction = 1;  // the working calendar applies to the durations
  int real_start_time = -1;  // actual start
  int real_stop_time = -1;   // actual finish
  int ask_start_time = -1;   // requested start
  int ask_stop_time = -1;    // requested finish
  int plan_start_time = -1;  // planned (baseline) times
  int plan_stop_time = -1;
  // The fields above are what the schedule reads and writes: with the element's kind they lie
  // in the first two lines of the object (the schedule asks for no more).
  // The third line: what the relayout reads of every work and puts back (with the position,
  // the document and the row in the first line).
  CPertGroup* group = nullptr;           // not owned
  CPertGroupShow* group_show = nullptr;  // not owned
  QString name;
  int rec_start_time = 0;  // x of the computed start, set by the relayout
  int rec_stop_time = 0;   // x of the computed finish
  int ext_enable = 2;      // name wider than the work: 1 show "[id]", 2 wrap it
  int hide_name = 0;
  int outside_focus = 0;  // 1 when the focus window excludes the work
  std::uint8_t is_visible = 1;
  // The fourth line: what the relayout reads to have the widths of the names.
  QString forign_name;  // second-language name
  int use_mayfont = 0;  // use the own font

 private:
  // The widths MeasureText answered last for the two names, and what tells that they still hold
  // without looking at the kept texts below: the measurer's generation and the font's number in
  // it (as one stamp, 0 when they do not fit it or nothing is known), and the address and length
  // of each name's characters as the kept copy holds them. The kept copy holds those characters
  // alive and unchanged, so a name with the same address and length has the same text.
  struct KnownName {
    std::int32_t length = 0;
    std::int32_t width = 0;
    bool operator==(const KnownName&) const = default;
  };
  struct NameWidths {
    std::uint32_t stamp = 0;
    KnownName name;
    KnownName foreign;
    bool operator==(const NameWidths&) const = default;
  };
  NameWidths name_widths_;
  const QChar* name_key_ = nullptr;
  const QChar* foreign_key_ = nullptr;
  // The sizes MeasureText answered last, with everything they were measured from: the
  // measurer's generation, the font's number in it, the two names (shared copies, so that a
  // change of a name always makes a new text) and the duration text's days and id. A relayout
  // of a large plan asks for every name; only what changed since is measured again.
  struct MeasuredTexts {
    unsigned generation = 0;  // 0: nothing measured yet
    unsigned font = 0;
    QString name;
    QString foreign_name;
    int days = 0;
    int id = 0;
    bool with_id = false;
    SIZE name_size{};
    SIZE foreign_name_size{};
    SIZE duration_size{};
  };
  MeasuredTexts measured_texts_;

 public:
  // The other fields.
  int id = 0;         // work number shown to the user
  int group_id = -1;  // id of the group the work belongs to, -1 none
  RECT info_rect{};   // the warning card the notes box drew for the work (page units)
  QString work_code;
  QString work_site;
  QString leader;  // responsible person
  int leader_id = -1;
  QString notes;

  // Progress figures: per cent values 0-100, quantities in the unit of the planned quantity.
  // The seven the schedule clears for a virtual work fill one cache line.
  alignas(64) double done_rate = -1.0;  // per cent complete
  double done_lastrate = 0;             // per cent complete at the last status date
  double real_done = -1.0;              // quantity done
  double done_thisrate = -1.0;          // per cent done this period
  double real_thisdone = -1.0;          // quantity done this period
  double done_lockrate = 0;             // locked per cent
  double real_lockdone = 0;             // locked quantity
  double plan_thisrate = 0;             // planned per cent this period
  double real_lastdone = 0;             // quantity done at the last status date
  double spare_rates[3] = {0, 0, 0};

  int subpert_no = 0;          // sub-network number
  int calender = 0;            // calendar selector
  int gantt_order = 0;         // position in the Gantt table
  int gantt_order_record = 0;  // saved Gantt position
  int manul_gantt_order = 0;   // Gantt position set by hand
  std::uint8_t legacy_flag = 1;
  int hour_eachday = -1;  // working hours per day
  int connect_time = 0;

  int sel_change = 0;             // progress figure entered last (RecalcProgress kind)
  int last_plan_start_time = -1;  // planned times before the last plan change
  int last_plan_stop_time = -1;
  std::vector<ProgressRecord> time_history;  // ascending by feedback time
  int time_unit = 0;                         // 0 days, 1 hours, 2 working minutes (3 as 0)
  int curve_start_time = -1;                 // times used by the resource curves
  int curve_stop_time = -1;
  int min_needtime = -1;       // minimum duration
  int standrad_needtime = -1;  // standard duration
  int spare_durations[3] = {14400, 14400, 14400};
  int use_mycolor = 0;  // use the own line colour
  int use_mywidth = 0;  // use the own line width
  int legacy_word = 0;
  LOGPEN pen{win::PS_SOLID, POINT{1, 1}, 0x0000FFFF};
  LOGBRUSH brush{win::BS_SOLID, 0, 0xFFFFFFFFu};
  LOGFONTW font{};
  COLORREF cr_text = 0x0000FFFF;  // own line colour
  CBarType bar_type;              // bar fill in the bar chart
  POINT from_point{};             // creation points
  POINT to_point{};
  // How the network editing inserts the work (an InsertionMode).
  int add_mode = ToInt(InsertionMode::kNoInsertion);
  int hide_time = 0;
  int name_pos = 4;       // 0-2 text band, 3-5 inside; left, centred, right
  int name_replaced = 0;  // 1 while the id is drawn in place of the name

  // The resource counter. The undo snapshots' copies of the work share it until one side
  // changes it (base/CowPtr.h): read it through a const work, or std::as_const(source_count),
  // so that reading leaves it shared. A pointer into it taken through a non-const access holds
  // only until the next undo snapshot: after the snapshot, take it again.
  CowPtr<CSourceCount, CPertWork> source_count{this};

  // Asks for the memory of the fields the schedule reads: the kind and those up to the planned
  // times.
  void PrefetchScheduleFields() const {
    __builtin_prefetch(&job_type);
    __builtin_prefetch(&plan_stop_time);
  }
  // Asks for the memory of the fields at the front (and of the kind, just before them), ahead
  // of a sweep that reads them.
  void PrefetchSweepFields() const {
    const char* first = reinterpret_cast<const char*>(&job_type);
    const char* last = reinterpret_cast<const char*>(&is_visible);
    for (const char* p = first; p < last; p += 64) __builtin_prefetch(p);
    __builtin_prefetch(last);
  }
  // Asks for the memory of what MeasureNames reads beyond those fields, ahead of a sweep that
  // measures many works.
  void PrefetchMeasuredTexts() const { __builtin_prefetch(&foreign_key_); }
};
