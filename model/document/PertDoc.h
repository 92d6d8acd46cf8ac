// The plan document: one per open plan. It owns every model object of the plan for the life of
// the document: the element lists, the display settings, the project information, the calendar
// and the time base with the per-day tables of the time axis.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Json.h"
#include "base/JsonWriter.h"
#include "base/OwnerList.h"
#include "base/PertObject.h"
#include "base/WinTypes.h"
#include "model/calendar/PertCalendar.h"
#include "model/calendar/PertDate.h"
#include "model/calendar/TimeBase.h"
#include "model/document/Document.h"
#include "model/document/InsertionInput.h"
#include "model/elements/PlanContext.h"
#include "model/settings/JobTypeSetting.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertColorSet.h"

class CAnnotation;
class CDC;
class QFont;
class CPertChart;
class CPertContact;
class CPertDot;
class CPertFilter;
class CPertGroup;
class CPertGroupShow;
class CPertJob;
class CPertJobType;
class CPertProjectInfo;
class CPertProp;
class CPertRefresh;
class CPertScript;
class CPertSource;
class CPertTitle;
class CPertUndo;
class CPertWork;
class CSrcGraph;
struct NetworkDrawIndex;
struct WholePlanLists;
class WorkHitIndex;
class CStdDatabase;
struct CurveMarker;
class CTimeRuler;
class IDocView;
class IUndoSeam;
struct DrawContext;
struct SharedPass;
struct CommandState;
struct FrontLine;
namespace gantt {
struct GanttState;
// Frees the document's Gantt state (model/gantt/GanttState.cpp).
struct GanttStateDelete {
  void operator()(GanttState* state) const;
};
}  // namespace gantt

class CPertDoc : public CDocument, public CPlanContext {
  Q_OBJECT

 public:
  CPertDoc();
  ~CPertDoc() override;
  CPertDoc(const CPertDoc&) = delete;
  CPertDoc& operator=(const CPertDoc&) = delete;

  // Framework overrides.
  void SetTitle(const QString& title) override;
  void DeleteContents() override;
  bool OnNewDocument() override;
  bool OnSaveDocument(const QString& path) override;
  void OnCloseDocument() override;
  bool SaveModified() override;
  // The native format is never written under a legacy (.pet) name, so a converted legacy plan
  // cannot overwrite its original; nor is a file the safe save cannot replace (a read-only
  // file) taken as the name to save under.
  bool CanSaveUnder(const QString& path) const override;
  // A plan opened from its autosave copy starts the dialog at the file the copy was made for.
  QString SaveAsStart(const QString& refused) const override;

  // ---- a plan opened from its autosave copy ----
  // The autosave copy's text names the plan's own file ("autosave_of"). A plan opened from a
  // copy (such a text, or a ".temp" file of the data folder written before copies named their
  // file) is never saved into the copy: its first save asks for a name, starting at that file,
  // so that the work goes back where the planner keeps the plan.
  // The text of an autosave copy, taken on the program's own thread for the worker that writes
  // it: the plan's whole text and its own file.
  QByteArray TakeJsonSnapshot();
  // The planner's own file of the plan: its path, or while the plan is still the copy it was
  // opened from, the file the copy was made for (empty when it had none).
  QString PlanFilePath() const;
  // The copy the plan was opened from (absolute), empty when it was opened from its own file.
  const QString& OpenedCopy() const { return opened_copy_; }

  // After a plan was read from `path` by its format (model/formats/FormatTable.h): it has
  // nothing to save; a native plan read from an autosave copy is known as one, and one whose
  // file cannot be written is opened for reading only. `converted`: the plan came from another
  // format and is saved as a native copy at once, so neither applies.
  void AfterFileRead(const QString& path, bool converted);
  // A converted plan is saved at once as a native copy in the temporary-file folder, under the
  // name of the file it came from and a number when that name is taken there.
  void SaveConvertedCopy();

  // Document services.
  CPertJob* GetWork(int index) const;
  int FindWorkIndex(const CPertWork* work) const;
  int UpdateMaxWorkId();
  void SetModifiedAndUpdate();
  // Asks every view to redraw for a change of one element (hint 1), leaving the modified mark
  // alone; inside an edit door the redraw waits for the door's one redraw like any other.
  // Sets the context's text colour and selects the configured font numbered `index` (0-9, as
  // CPertProp::ConfiguredFont numbers them), handing the font it replaced to `previous` where
  // given; false, with no font selected, for a number outside the ten. The font number is the
  // caller's argument, not a setting shared by the program, so that passes drawn side by side
  // on several threads each choose their own.
  bool SelectConfiguredFont(CDC* dc, int index, COLORREF color, QFont* previous = nullptr) const;
  static constexpr long kWorkChangedHint = 1;
  void UpdateViews(const CPertWork& work);
  IDocView* GetPertView() const;
  IDocView* GetFitView() const;
  void ClearLists();
  void InitAfterLoad();
  void DeleteWorkType(int index);

  // The time base's conversions and working-time steps (TimeBase.h describes them).
  std::int64_t MinutesToTime(int minutes) const { return time_base_.MinutesToTime(minutes); }
  int MinutesFromTime(std::int64_t seconds) const { return time_base_.MinutesFromTime(seconds); }
  int WorkingMinutes(int start, int end, bool calendar) const {
    return time_base_.WorkingMinutes(start, end, calendar);
  }
  int AddWorkingDuration(int start, int duration, bool calendar) const {
    return time_base_.AddWorkingDuration(start, duration, calendar);
  }
  int CalendarFinish(int start, int duration) const {
    return time_base_.CalendarFinish(start, duration);
  }
  int CalendarStart(int finish, int duration) const {
    return time_base_.CalendarStart(finish, duration);
  }
  // A time of a work as the Gantt table shows it, by the settings' times style: the date, the
  // date and the day number, or the day number alone.
  QString FormatTimeText(CPertWork& work, int time, bool finish) const;

  // Refills the time base's day tables from the project calendar.
  void RebuildDayIndex() { time_base_.RebuildDayTables(calendar); }

  // Steps the document runs that belong to the schedule, the layout, the file roads and the
  // settings; each is defined with its own subsystem.
  void ComputeSchedule();
  void UpdateAllGroups();
  // Groups: puts `work` into the group of `other`, or forms a new group of both; removes a
  // group from the list, dissolves and deletes it (a group the list does not hold is only
  // dissolved); the group a selection of works forms (model/network/PertDocGroups.cpp).
  void MakeGroup(CPertWork* work, CPertWork* other);
  void RemoveGroup(CPertGroup* group);
  bool FindGroupOfSelection(const std::vector<CPertWork*>& selected, CPertGroup*& found) const;
  void Relayout();
  // Logic-network x passes of the diagram layout that the schedule computation runs for forms
  // 2, 3, 5 and for form 4.
  void LayoutLogicX();
  void LayoutSingleCodeX();
  // The status bar's counts: the works and the plan's length in whole days (TotalDays).
  void ShowStatusCounts();
  // The plan's length as the status bar and the title block show it: whole days, a part of a day
  // longer than ten minutes counting as a day; 0 for a plan without works.
  int TotalDays() const;

  // ---- time axis (PertDocTimeAxis.cpp) ----
  // x of a time in minutes through the day table (forms other than 6) or linearly (form 6);
  // with `interpolate` the x inside a day is interpolated between the day starts.
  int TimeToX(int minutes, bool interpolate = false) const;
  int DayToX(int day) const;
  // The day whose span holds the x (0 left of day 1, 10,999 past the last day boundary).
  int XToDay(int x) const;
  // In forms 0, 1 and 7 the day under a client point of the view; `day` is left alone otherwise.
  void ClientXToDay(IDocView* view, int& day, int clientX, int clientY) const;
  // The row nearest to the y, and whether the y lies on or below that row's line (1) or above
  // it (0).
  int YToRow(int y, int& lowerHalf) const;
  // The row pitch of the display settings, at least 1 (1 without settings).
  int RowPitch() const;
  // The y of a row's line, YToRow's inverse: the origin's y + row pitch × (row − 1).
  int RowLineY(int row) const;
  // Refills the day widths with the factors of the focus window.
  void FocusWindow();
  // Compresses (direction < 0) or stretches (> 0) the time scale; FALSE when it was refused.
  bool ZoomTimeScale(int direction);
  // The largest table denominator at which the works' names fit their arrows.
  int GetMinScaleForNames() const;
  // The room the legend band (the notes box) claims of the page: the least width the page
  // layout gives the diagram, the bar chart area and the ruler for it. With the box in the
  // bottom band 240, plus its width while it is visible; with the box at the right 600 for a
  // plan of no length, otherwise 0.
  int GetLegendHeight() const;

  // ---- diagram relayout (PertDocLayout.cpp) ----
  void NormalizeRows();
  // The rows normalised, then, when the region settings ask for regions of the same height
  // ("same_height"), every region (the rows from one description down to the next, and the rows
  // above the first) as tall as the tallest: description k at row k x that height, the works of
  // each region below it keeping their rows relative to each other (RegionRows.cpp). The caller
  // lays the plan out again.
  void EqualizeRegionRows();
  void LayoutTimeScaledNodes();
  void SpaceLogicNodes(int gap);
  void ComputeDiagramMargins();
  void RelayoutAndRedraw();
  // The relayout after a work was added to the network (AddWorkToNetwork): a row is opened
  // below (`lower`) or above the work when it meets another one on its row.
  void RelayoutWithNewWork(CPertJob* work, int lower);

  // ---- network editing (PertDocEditing.cpp, PertDocPaste.cpp, PertDocHitTesting.cpp) ----
  // The anchor of the insertion modes 1-5 and 7 is the work at `anchorWork` (R) and the node
  // `anchorNode`, both the pressed ones of the edit tool; the project row (index 0) and the
  // placeholder node 0 are never used as anchors. The row of the modes 0, 6, 10 and 11 comes from
  // `input` (the press y, the drag rectangle's top for 11), and the modes 6, 7, 10 and 11 take
  // its row override. The work joins the document's works; FALSE when nothing was inserted, and
  // the work is then deleted.
  bool AddWorkToNetwork(std::unique_ptr<CPertJob> work, int side = 0, int anchorWork = 0,
                        int anchorNode = 0, const InsertionInput& input = {});
  bool CanAddWork(const CPertJob* work, int anchorWork = 0, int anchorNode = 0) const;
  // Splits a work of the list at a time (minutes): the part after it becomes a new work with
  // the next id, inserted after it on the same row, and both end up in one group. False for a
  // work outside the list or when no place is left for the second part.
  bool SplitAt(CPertJob& work, int time);
  bool DeleteWork(int index, bool merge);
  // Deletes the works with the ids (those in the list; each id once) as DeleteWork(index, no
  // merge) one by one in ascending id order would, in one pass over the plan
  // (PertDocDeleteWorks.cpp). The caller recomputes and relays out.
  void DeleteWorks(const std::vector<int>& ids);
  // The virtual works that only repeat a link (merged away where they join two nodes) and then
  // those beside another path deleted, each from the list's end to its start as the works stand
  // after the deletions before, as CPertDoc::DeleteWork deletes them one by one (merging for
  // the first kind); false, with nothing done, for a network the pass cannot take (a work with
  // a node outside the node list or with one node at both ends), which is left to the
  // deletions one by one.
  bool RemoveRepeatingVirtualWorks();
  void DeleteGroupWithWorks(int index);
  int RowConflict(int index) const;
  void InsertRowAt(int index, int lower);
  void InsertRow(int row);
  bool DeleteRow(int row);
  bool IsRowEmpty(int row) const;
  void InsertRowAndCompact(int oldRow, int newRow, int open);
  // Moves the work to the row of the press y; its old row goes when left empty, unless the work
  // left the last row downwards or the first upwards. Answers the conflicting work's index when
  // the new row was in use (a row is then opened), 1 when the row changed, 0 otherwise and for a
  // work outside the list.
  int MoveWorkToRowAt(CPertJob* work, int pressY);
  void ResolveRowOverlaps();
  bool SplitNode(int node, int side);
  // Detaches the start (pressed part HitPart::kStartStretch) or the end (HitPart::kFinishStretch)
  // of the work at `anchorWork`.
  int DetachWorkEnd(int pressedPart, int anchorWork);
  // The node at a work end part (HitPart::kStartEnd or kFinishEnd), -1 for other parts.
  int EndNodeForSide(int index, int side) const;
  int FirstWorkStartingAt(int node) const;
  void SwapWorks(int i, int j);
  // Moves the works, nodes and groups of the clipboard document after the placeholder work at
  // `index`; the clipboard document is emptied.
  bool PasteAfterWork(int index, CPertDoc& clipboard);
  // The clipboard document (model/document/ClipboardDocument.cpp): fills it from the clipboard
  // file (or a chosen subnetwork file) and writes it back; writes it. False when a step fails.
  bool LoadClipboardDocument(bool flowSectionTool = false);
  bool SaveClipboardDocument(bool flowSectionTool = false);
  int FindRowsForBlock(int index, int rows);
  bool PrepareClipboardWorks();
  bool MeasureSelectedChain(const std::vector<CPertWork*>& selected, int& longest, int& total,
                            int& earliest) const;
  // The clean-up after a foreign plan is read: groups repeating a group number, groups that are
  // no chain of one row and virtual works that only repeat a link or run beside another path
  // go (PertDocPaste.cpp). It and the reading of the links are virtual so that a test can read
  // a plan through another conversion and compare the two plans.
  virtual void RemoveDuplicateGroups();
  // The "pert_links" array of a plan (PertDocForeign.cpp).
  virtual void ReadJsonLinks(const JsonValue& list);
  int NextFreeGroupId() const;
  void SetDefaultWorkName(CPertWork* work) const;
  // Hit tests in diagram coordinates: the kind of element under the point, its index, the part
  // of a work hit and the page region. HitTestAt answers the same for callers that read no kind.
  HitResult HitTest(int x, int y, IDocView* view);
  HitResult HitTestAt(int x, int y, IDocView* view);
  // The page region of a point; the project-end box of the forecast overlay is tested in the
  // window of `view` (none without a view). Without `overlay` the overlay (region 6) is left
  // out: the regions of the page layout alone.
  void HitTestPageRegion(int& region, int x, int y, const IDocView* view = nullptr,
                         bool overlay = true) const;
  // True when a point of the diagram lies in the project-end box in the window of `view` (none
  // without a view) or in a warning card last drawn for a work.
  bool InForecastBox(int x, int y, const IDocView* view) const;
  // The node whose box holds the point (-1 for none), the side of the box hit (0 left, 1 right,
  // 2 middle) and the row of the press y, the next row when the press lies on or below the
  // nearest row's line.
  void HitTestNode(POINT point, int pressY, int& node, int& row, int& side) const;
  int HitTestWork(POINT point, int& jobType, const IDocView* view = nullptr) const;
  void ShowCursorDate(IDocView* view, int clientX, int clientY) const;

  // ---- network structure (PertDocNetwork.cpp) ----
  // Node numbers are indexes into `dots`; every pass tolerates works whose node numbers lie
  // outside the list (a damaged file) by leaving them out, and terminates on cyclic networks.
  // Refills the incoming and outgoing vectors of nodes 1..N-1 from works 1..n-1 in work order.
  void RebuildNodeLinks();
  // Number of paths from node `from` to node `to`: 0, 1, or more (the count stops growing once
  // it passes 1). Reads the link vectors, which must be current.
  int CountPaths(int from, int to) const;
  // Flags (indexed like `tasks`, resized to it) the real predecessors (successors) of a work,
  // seen across virtual and hung works.
  void MarkPredecessors(const CPertWork* work, std::vector<char>& flags) const;
  void MarkSuccessors(const CPertWork* work, std::vector<char>& flags) const;
  // After loading: links works and groups by group id and drops groups without members.
  void AttachWorksToGroups();
  // Numbers the nodes so that every work's start node has a lower number than its end node,
  // node 1 being the network's start node.
  void RenumberNodesTopologically();
  // Numbers the nodes by scheduled time (last step of every schedule pass).
  void RenumberNodesByTime();
  // Numbers the nodes in use 1..count in their old order and rewrites the works; the list is
  // left as it is. Answers the count.
  int CompactNodeNumbers();
  void SwapNodeNumbers(int i, int j);
  // The first node whose in-degree counter is still negative (its counter becomes 0), or -1.
  int FindFreeStartNode();
  // restore 0: sorts the works by start node and sets the degree counters and work ranges of
  // the nodes; restore 1: restores them from the saved values.
  void PrepareNodeCounters(int restore);
  // Removes the node from the list, sets the modified flag and deletes it.
  void DeleteNodeAt(int number);
  // Brings the works of each start node together (stable apart from the order rules of the
  // regrouping), the project row's start node becoming 0.
  void SortWorksByStartNode();
  // Brings the works that start at the node together after the first run of them.
  void GroupWorksByStartNode(int node);
  // Take a work out of the list (the caller owns it, null for an index out of range) / put one
  // in; both set the modified flag and delete nothing.
  std::unique_ptr<CPertJob> RemoveWorkAt(int index);
  void InsertWorkAt(int index, std::unique_ptr<CPertJob> work);
  // Node rows: the Gantt form's pass over the bar row list, the row pass of the network forms,
  // and the rows of the first and last node.
  void ResetNodeRows();
  void AssignNodeRows();
  void AssignEndNodeRows();

  // ---- schedule computation (PertDocSchedule.cpp) ----
  // One pass of the critical-path computation under the current forecast flag.
  void ComputeSchedulePass();
  // The early and late resource windows of every work (curve_start_time, curve_stop_time).
  void SetEarlyResourceTimes();
  void SetLateResourceTimes();
  // The document JSON: the whole plan as compact UTF-8 text, and the reader that fills a fresh
  // document from the parsed text (false when the version gate or the password refuses it).
  QByteArray WriteJson() { return WriteJson(nullptr); }
  // The same, the bytes published to `pipe` (when given) as they are written, for a save that
  // packs them meanwhile (base/TextPipe.h).
  // An empty text when memory ran out on the way (nothing of the plan is then to be saved).
  QByteArray WriteJson(TextPipe* pipe);
  // WriteJson's work; throws std::bad_alloc when memory runs out.
  QByteArray WriteJsonText(TextPipe* pipe);
  // About the size of the next text WriteJson writes: the last one's and an eighth, or for the
  // first text a generous size by the works (room set aside but never written costs nothing).
  std::size_t ExpectedJsonSize() const;
  virtual bool ReadJson(const JsonValue& root);
  void WriteJsonGlobal(JsonWriter& out);
  void ReadJsonGlobal(const JsonValue& object);
  // Moves the project start to the nearest local midnight and the other dates kept as absolute
  // times (the required finish, the status dates) by as much; see PertDocJson.cpp.
  void KeepProjectStartAtMidnight();
  // Makes the annotations of the "annotations" section kept by the reader; the entries no
  // annotation can be made of stay in the section and are written back after the annotations.
  // Answers the number of pictures left undecoded because the plan's pictures would take more
  // memory than they may.
  int ReadAnnotations();
  // The works' Gantt order (gantt::GanttRows::NormalizeOrder, model/gantt/GanttRows.h).
  void NormalizeGanttOrder();
  // The file roads of the plan's own format: the native document (.ndx in the archive
  // container, or plain JSON text) read, and the safe save of a document text into the
  // container. Files of other formats are read by their formats (model/formats/).
  bool OpenNdxFile(const QString& path);
  // Reads the plan from the text of a native document held in memory, with the refusals of
  // OpenNdxFile: the clipboard takes its copies through their text without a file.
  bool ReadNativeText(QByteArray text);
  virtual bool SafeSaveArchive(const QString& path, const QByteArray& text);
  // The save of OnSaveDocument: the document text written while the container packs it, on
  // the safe-save road.
  virtual bool SaveWrittenArchive(const QString& path);
  // The usage summary of the plan; a Save As names the format written.
  QByteArray BuildUsageSummary(const char* format = nullptr) const;
  // The four standard quota databases from their folders (model/io/StdDatabase.h).
  void LoadStdDatabases();
  // The contract list, then the drawing list, from the interchange folder
  // (model/io/InterchangeFiles.h); the two writers of the requests to the other programs.
  void LoadInterchangeFiles();
  void LoadDrawingLinks();
  void LoadContractLinks();
  void WriteDrawingRequests();
  void WriteContractRequests();
  void CheckCloudBinding();
  void LoadStoredSettings();

  // ---- layers of the network renderer (model/draw/NodeDraw.cpp) ----
  // Every layer draws in diagram coordinates and tests its items against the clip rectangle
  // before drawing them. The overview flag marks the overview pane's pass.
  //
  // One arrowhead with its tip at (x, y): direction 1 right, 2 down, 3 up; style by
  // "arrow_style" (0 solid, 1 hollow, 2 open; other values draw as 0).
  void DrawArrowhead(CDC* dc, int direction, COLORREF color, const RECT& clip, int x, int y);
  // Node circles with their numbers ("graph_draw" set).
  void DrawNodes(CDC* dc, const RECT& clip);
  // The two nodes of one work and the arrowhead into its end node; end mode 0 for a work,
  // 1-5 for the first, middle and last members of a group.
  void DrawWorkEndNodes(CDC* dc, const CPertWork& work, int endMode, const RECT& clip);
  // Vertical node lines ("graph_draw" clear).
  void DrawNodeLines(CDC* dc, const RECT& clip);
  void DrawCriticalNodeLines(CDC* dc, const RECT& clip);
  // Node bars left (incoming) and right (outgoing) of the nodes; selector 1 in form 5.
  void DrawInBars(CDC* dc, const RECT& clip, int selector);
  void DrawCriticalInBars(CDC* dc, const RECT& clip, int selector);
  void DrawOutBars(CDC* dc, const RECT& clip, int selector);
  void DrawCriticalOutBars(CDC* dc, const RECT& clip, int selector);
  // The four layers of bars above in their order, a bar left out where a later one covers it.
  void DrawNodeBars(CDC* dc, const RECT& clip, int selector);
  // Hop arcs where a work line passes a node bar; only those that meet the clip rectangle are
  // looked for.
  void DrawCrossingBridges(CDC* dc, int overview, const RECT& clip = kWholeDiagram);
  void DrawSingleCodeBridges(CDC* dc, int overview, const RECT& clip = kWholeDiagram);
  // A clip rectangle that holds every diagram point.
  static constexpr RECT kWholeDiagram{-(1 << 29), -(1 << 29), 1 << 29, 1 << 29};
  // Dotted vertical virtual works.
  void DrawVerticalVirtuals(CDC* dc, const RECT& clip);
  void DrawCriticalVerticalVirtuals(CDC* dc, const RECT& clip);
  // Form 5 entry strokes into the nodes.
  void DrawNodeEntries(CDC* dc, const RECT& clip);
  void DrawCriticalNodeEntries(CDC* dc, const RECT& clip);
  // Form 4 link lines between the boxes.
  void DrawSingleCodeLinks(CDC* dc);
  // The flag at the last node.
  void DrawEndMarker(CDC* dc);
  // Bumped by every relayout: the drawing's index of the works and nodes by place is rebuilt
  // when it changes.
  int layout_generation = 0;
  // The index of the works and nodes by row and x that lets a pass find what meets its clip
  // rectangle without walking the plan (model/draw); built on the first pass after a relayout.
  std::shared_ptr<NetworkDrawIndex> draw_index;
  // Bumped when a paint finds that a work's name now stands as its id or no longer does: the
  // footnote list of the notes box follows these flags.
  int name_fit_generation = 0;
  // The lists of the whole plan a paint needs (footnotes, milestones with boxes of their own),
  // kept between paints (model/layout/WholePlanLists.h).
  std::shared_ptr<WholePlanLists> plan_lists;
  // Bumped when a paint places a work's warning card anew (CPertWork::info_rect).
  int card_generation = 0;
  // The works by row and the works holding a warning card, for the hit test of a mouse move
  // (model/layout/WorkHitIndex.h); made again on the first hit test after a change.
  mutable std::shared_ptr<WorkHitIndex> hit_index;

  // ---- resource kinds (model/curves/PertDocResourceKinds.cpp) ----
  // The catalogue `sources_kind` holds one line per resource code that the works use, with the
  // number of registrations that hold it; its first kBuiltInResourceKinds entries (the eight
  // cost accounts and the three count kinds) are never removed by a release.
  static constexpr int kBuiltInResourceKinds = 11;
  // The first catalogue entry whose code equals `code` exactly, or null.
  CPertSource* FindResourceKind(const QString& code) const;
  // Registers `line` and each of its sub-resources once: a code already in the catalogue counts
  // one more registration (and `line` is deleted), a new one is appended. The sub-resources are
  // registered before the line.
  void AddResourceKind(std::unique_ptr<CPertSource> line);
  // Releases one registration of `line` and of each of its sub-resources: an entry after the
  // built-in ones whose count falls to 0 leaves the catalogue together with its curve settings.
  // While the resource may come back (ResourceKindMayReturn) both are set aside rather than
  // deleted.
  void RemoveResourceKind(const CPertSource& line);
  // A work's own resources are the sub-materials of its counter after the eight fixed cost
  // accounts; these operations never touch the accounts. Registers a copy of each own resource,
  // the last first (a work pasted into the document); releases each (a work deleted); releases
  // each, the last first, and deletes it from the counter. A work of no document has none
  // registered.
  void RegisterOwnResources(CPertWork& work);
  void ReleaseOwnResources(const CPertWork& work);
  void DeleteSubResources(CPertWork& work);
  // The resource lines one import of an automation client brings to one work.
  struct ImportedResources {
    CPertWork* work = nullptr;
    OwnerList<CPertSource> lines;
  };
  // Replaces, in every work, the own resources an earlier import brought (those marked
  // `is_imported`) by the lines of a new import, which are marked and appended to their works
  // (`imports` gives them up); every other line of a work stays as it is. The new lines are
  // registered before the old ones are released, so that a kind both imports bring keeps its
  // catalogue entry and its curve settings.
  void ReplaceImportedResources(std::vector<ImportedResources>& imports);
  // Whether a resource kind may still come back into the plan: one of its works, or a work of
  // one of its views' undo and redo steps, uses the code.
  bool ResourceKindMayReturn(const QString& code) const;
  // After an undo or a redo put another network in place, every entry's use count is derived
  // again from the works (the registrations their own resources make). `former` are the works
  // the plan had before: an entry after the built-in ones that only they used leaves the
  // catalogue and is set aside with its curve settings; a code the works use without an entry
  // gets its set-aside entry and curve settings back in their places, or a new entry as a
  // registration makes it. Set-aside kinds that nothing may bring back any more are deleted.
  void RecountResourceKinds(const OwnerList<CPertJob>& former);
  // A catalogue entry that left while its resource may come back, with the curve settings of
  // its code (null when it had none) and the places both had in their lists. Neither drawn nor
  // saved.
  struct SetAsideResourceKind {
    QString code;
    std::unique_ptr<CPertSource> entry;
    size_t entry_index = 0;
    std::unique_ptr<CSrcGraph> curve;
    size_t curve_index = 0;
  };
  std::vector<SetAsideResourceKind> set_aside_kinds;
  // Takes the entry that left from `index`, with the first curve settings of its code, aside.
  void SetResourceKindAside(std::unique_ptr<CPertSource> entry, size_t index);
  // Removes and deletes the first curve setting whose code equals `code`.
  void RemoveCurveByCode(const QString& code);
  // Appends the eleven built-in entries.
  void AddBuiltInResourceKinds();
  // Deletes every entry after the built-in ones, from the end.
  void TrimResourceKinds();
  // Makes the catalogue anew: the built-in entries, then one registration of every resource of
  // every work.
  void RebuildResourceKinds();
  // Sets the planned (`actual` false) or actual per-day values of the user-defined resource
  // with the code over days first..last to `plan` or `real`; its arrays first grow to the
  // project's day count. Nothing happens when the entry is no user-defined resource.
  void SetUserResourceValues(const QString& code, int first, int last, double plan, double real,
                             bool actual);
  // After a load: each user-defined resource of the catalogue hands its per-day values to the
  // curve settings of its code as their stored runs and leaves the catalogue.
  void MoveUserResourceKindsToCurves();

  // ---- page geometry (pagelayout::PageGeometryRun, model/layout/PageGeometryRun.h) and the
  // drawing dispatch (model/draw/DiagramDraw.cpp) ----
  // A margin in millimetres as device units of the pass; the drawing origin of the pass; the
  // page's areas and extent for the pass; whether annotations belong to the form shown.
  int MmToDevice(double mm, const DrawContext& ctx, bool horizontal) const;
  void ComputeDrawOrigin(const DrawContext& ctx);
  void ComputePageLayout(const DrawContext& ctx);
  bool IsTimeScaledMode() const;
  // Draws the diagram of the current form into ctx.clip, then, on the screen, the drag tips. It
  // reads the document and what the views settled for the pass before (PassPreparation.h), and
  // writes neither.
  void Draw(CDC* dc, const DrawContext& ctx);
  // The drag tips of a screen pass (the end of Draw).
  void DrawInteractionTips(CDC* dc, const DrawContext& ctx);

  // ---- one pass drawn as bands by several threads at once (model/draw/SharedPass.cpp) ----
  // What Draw would do over `ctx` split in two: first, on the calling thread, everything the
  // network pass builds or updates on its way (the drawing index and node marks, the places of
  // the works, groups, display groups and regions, the ruler's and the grid's figures, what the
  // notes box keeps) is settled, and what the bands share is answered; null where the pass cannot
  // be shared (another form, or annotations under a ruler moved by a scroll: those the bands
  // would have to draw between their own layers). The overview's pass (ctx.overview) is shared
  // as the network view's is.
  // `spread`, where given, calls its job for every part below the count it is given, on
  // several threads at once, returning once all have returned: the works are placed in parts
  // side by side, the ruler's and the grid's figures built beside them.
  using SpreadJob = std::function<void(int, const std::function<void(int)>&)>;
  std::shared_ptr<SharedPass> PrepareSharedPass(CDC* dc, const DrawContext& ctx, int bands,
                                                const SpreadJob& spread = {});
  // What Draw would settle in the document over `ctx`, settled as PrepareSharedPass settles it,
  // without drawing the pass (the resource panel alone, which works its curves out as it draws
  // them, is drawn into `dc`): false, with nothing settled, where only drawing the pass settles
  // it (the forms PrepareSharedPass has no pass for, the overview).
  bool SettlePassPlaces(CDC* dc, const DrawContext& ctx);
  // PrepareSharedPass, or (`settleOnly`) what it settles without what the bands would share.
  std::shared_ptr<SharedPass> SettleSharedPass(CDC* dc, const DrawContext& ctx, int bands,
                                               const SpreadJob& spread, bool settleOnly);
  // Where the prepared pass has most to draw: the diagram y of the line of each of its works,
  // twice, in the time-scaled forms of each node's symbol (a node costs about half what a work
  // does), and of every fourth of the ruler's texts.
  std::vector<int> SharedPassLoad(const SharedPass& pass) const;
  // Whether every band draws the page's notes and title in its own strip (all of
  // DrawContext::SharedLayers at once); otherwise DrawSharedNotes draws them between the two.
  bool SharedNotesInBands(const SharedPass& pass) const;
  // Band `band` of the pass: the network pass drawn for the part `clip` of the prepared clip
  // rectangle, reading the document only, so that the bands may be drawn at once on different
  // threads, each into its own context over its own part of the device. What the pass would
  // change in the document is kept for FinishSharedPass.
  void DrawSharedBand(CDC* dc, const RECT& clip, SharedPass& pass, int band, int layers);
  // Where the bands do not draw them (SharedNotesInBands), between the two layers of every band
  // (DrawContext::SharedLayers), on the preparing thread, with a context over the whole device:
  // the resource panel, the notes box and the title; the panel works its curves out as it draws.
  void DrawSharedNotes(CDC* dc, const SharedPass& pass);
  // After every band, on the preparing thread, with a context over the whole device: the
  // changes the bands kept, then what Draw draws after the network (the annotations, the tips).
  void FinishSharedPass(CDC* dc, SharedPass& pass);
  // How many works the bands of every shared pass in the process took so far, a work two bands
  // take counted twice.
  static long long SharedBandWorks();
  // Commands: vertical compress (33044, 33235) and stretch (33043, 33234) of the row height,
  // horizontal compress (33041) and stretch (33040) of the time scale.
  void OnCompressVertically();
  void OnStretchVertically();
  void OnCompressHorizontally();
  void OnStretchHorizontally();

  // ---- the network renderer, curve panel and bar chart (model/draw) ----
  // The network pass of forms 0 to 5 and 7 over ctx.clip (ctx.overview for the thumbnail).
  void DrawNetwork(CDC* dc, const DrawContext& ctx);
  // The pass with the resource curves alone: ruler, border, notes box, title and curve panel.
  void DrawResourceCurvesOnly(CDC* dc, const DrawContext& ctx);
  // Fits the row height to the work font (a step of the pass's preparation).
  void FitRowHeightToFont(CDC* dc, const DrawContext& ctx);
  // The line closing the region-description column and, unless `skip`, the descriptions.
  void DrawDiagramBorder(CDC* dc, int skip);
  // The tip of the pass's Shift time drag (ctx.tips); `rect` becomes the visible area when the
  // pass gives the view's client area.
  void DrawTimeDragTip(CDC* dc, const DrawContext& ctx, RECT& rect);
  // The tip of a work split (minDays 1) or a group-node drag (minDays 0) at the diagram point,
  // splitting at the day under it (as the view maps the point), sized for the pass's zoom.
  void DrawSplitTip(CDC* dc, const CPertWork* work, POINT point, int day, int minDays,
                    const DrawContext& ctx);
  // The resource-curve panel: every band, then the band lines and labels.
  void DrawResourcePanel(CDC* dc, int x0, int y0);
  void DrawResourceBandLabels(CDC* dc, int x0, int y0);
  void DrawResourceCurve(CDC* dc, const RECT& band, CSrcGraph& graph, int x0, int y0);
  void DrawResourceAxis(CDC* dc, int side, int x, int yBottom, int xEnd, int yTop, double maximum);
  // The Gantt rows of form 6: the works' visibility from the time window and the display
  // filter, and the row list `bar_rows` in Gantt order (gantt::GanttRows runs both).
  void ComputeBarVisibility();
  void BuildBarRowList();

  // ---- progress control (FrontLine.cpp, ProgressControl.cpp, FrontLineDraw.cpp) ----
  // The front line of the status date `time` (minutes from the project start): the point of
  // every row and the polyline through them in page coordinates.
  FrontLine ComputeFrontLine(int time) const;
  // The status dates whose front lines the time-scaled forms draw, in history order; the last
  // one is the current line. Empty unless progress control is on and the plan is shown.
  std::vector<int> DisplayedFrontLineTimes() const;
  // Paints the front line of one status date; `current` picks the pen of the current line.
  void DrawFrontLine(CDC* dc, int time, bool current);
  // Paints every displayed front line (the network pass of the time-scaled forms).
  void DrawFrontLines(CDC* dc);
  // Command "预测实际进度": shows the forecast schedule instead of the plan, or back.
  void OnToggleForecast();
  // The settings file (model/io/SettingsFile.h): save the data folders, restore the stored
  // ones (current colours the screen set, the plan marked modified; nothing at all when no
  // file was ever saved), restore the defaults of every setting.
  void OnSaveSettings();
  void OnRestoreStoredSettings();
  void OnRestoreDefaultSettings();
  CommandState OnUpdateToggleForecast() const;
  // Command "清除所有前锋线": after the planner confirms, forgets every status date and every
  // actual value reported, as one undo step in `undo` (the network view's list; none without).
  void OnClearFrontLines(IUndoSeam* undo);
  // The completion-rate check: offers to reset the actual starts and completion rates of every
  // work when any work has a rate entered, as one undo step in `undo`.
  void OnCheckCompletionRates(IUndoSeam* undo);
  // The progress-control state as one line of JSON: the control mode, whether the overdue boxes
  // and the plan-change card are shown, and how many milestones get an overdue box.
  QByteArray BuildControlStateJson() const;

  // ---- progress from the cloud service (model/schedule/PertDocCloudSync.cpp) ----
  // Take the actual dates a source project keeps, or the progress reports given on the
  // service, for the plan's works from the current cloud service, as one undo step in `undo`
  // when anything changes. A reply that cannot be used is reported to the planner and changes
  // nothing; false then.
  bool SyncActualDatesFromSource(IUndoSeam* undo);
  bool SyncFeedbacksFromServer(IUndoSeam* undo);

  // ---- overlays of the network view (model/draw/OverlayDraw.cpp) ----
  // In client pixels after the diagram: the project-end box in the top-right corner of the
  // visible rectangle with a box for each open terminal milestone below it, and the card over
  // the work with the index (the one under the mouse) comparing its baseline with its plan or
  // progress, its bottom edge's middle at `anchor` (client pixels: the view maps the card's
  // diagram point, WorkInfoCardAnchor, to its client area).
  void DrawProjectEndBox(CDC* dc, const RECT& visible);
  // Minutes from the forecast finish to the required finish (the project end) that the box
  // shows: negative when the plan is late.
  long long ProjectEndMargin() const;
  void DrawWorkInfoCard(CDC* dc, int work, POINT anchor);
  // The diagram point the card of the work stands on: half a row above its middle.
  POINT WorkInfoCardAnchor(int work) const;

  // ---- resource curves (curves::ResourceCurves, model/curves/ResourceCurves.h) ----
  // The colours a new curve setting takes: the current colour set once there are settings.
  const CPertColorSet* CurveColors() const { return pert_prop ? &color_set : nullptr; }
  // The days the curves cover, and every curve setting computed in list order into
  // curve_buffers and handed to `visit` while the arrays hold it: the resource panel's drawing
  // and layout reach the curves through these.
  int CurveDayCount() const;
  using CurveVisitor = std::function<void(CSrcGraph&, const std::vector<CurveMarker>&)>;
  void ComputeCurves(const CurveVisitor& visit);
  // One curve setting's computations into curve_buffers (the class describes each).
  void ComputeResourceCurves(CSrcGraph& graph);
  void ComputeWorkDistribution(CSrcGraph& graph);
  void ComputeDailyAmounts(int n, std::vector<double>& out, const CSrcGraph& graph) const;
  void ComputeResourceCounts(CSrcGraph& graph, std::vector<CurveMarker>* markers = nullptr);
  void ComputeResourceDistribution(CSrcGraph& graph);

  // ---- undo snapshots (PertDocUndo.cpp) ----
  // Without `restore`: copies the network part of the document into the snapshot (emptied
  // first). With it: rebuilds the network part from copies of the snapshot, which stays as it
  // was. A restore first makes every view drop its selection, and the current work, the
  // time-drag work and the pressed and hovered works start afresh; the caller then computes the
  // schedule and the layout again.
  void SaveOrRestoreUndo(CPertUndo& snapshot, bool restore);
  // The same restore without copying, for undo and redo: the document takes the snapshot's
  // network part and the snapshot the document's, which is what the opposite list needs.
  void ExchangeUndo(CPertUndo& snapshot);
  // Storage for a later snapshot: `storage` (empty) gets as many works and nodes as the document
  // has, holding no values of the plan, so that a snapshot taken over it copies in place.
  void MakeUndoStorage(CPertUndo& storage);

  // ---- further lists (the region descriptions, works, nodes, groups and annotations are the
  // plan context's, model/elements/PlanContext.h) ----
  // The document owns every element of its lists; an element moves to another document only
  // by being taken out of one list and put into the other.
  // The numbers the edits since the last schedule computation gave to fresh nodes, in order,
  // each moving the node numbers from it on up by one: that computation maps what the one
  // before it kept through them, and clears them.
  std::vector<int> fresh_node_numbers;
  OwnerList<CPertGroupShow> group_shows;
  OwnerList<CPertSource> sources_kind;
  OwnerList<CPertRefresh> refresh_time;
  OwnerList<CSrcGraph> src_graphs;
  OwnerList<CPertContact> contacts;
  OwnerList<CPertChart> charts;
  OwnerList<CObject> legacy_list;

  // ---- owned records ----
  std::unique_ptr<CPertScript> pert_script;
  std::unique_ptr<CPertTitle> pert_title;
  std::unique_ptr<CTimeRuler> time_ruler;
  std::unique_ptr<CPertProjectInfo> project_info;
  std::unique_ptr<CPertFilter> filter;
  CPertColorSet color_set;
  CPertCalendar calendar;
  std::unique_ptr<CStdDatabase> component_db;  // "Component.dat"
  std::unique_ptr<CStdDatabase> quantity_db;   // "CuntDict.dat"
  std::unique_ptr<CStdDatabase> resource_db;   // "SrcDict.dat"
  std::unique_ptr<CStdDatabase> work_db;       // "WorkDict.dat"
  // The six per-day arrays of the resource curve computed last (CurveArray in
  // model/resources/CurveArray.h gives the index); empty until a curve is computed.
  std::array<std::vector<double>, 6> curve_buffers;
  QByteArray autosave_text;
  // Sections of a read document whose records this program keeps as they were read, written
  // back unchanged so that nothing is lost on a save.
  JsonDocument kept_sections;
  // The last document text written. Its bytes take the next text once no one else holds them;
  // its size sizes the next text otherwise.
  QByteArray last_text;

  // ---- project values ----
  GUID guid{};
  int max_workid = 0;
  int total_time = 0;          // T, minutes
  int estimate_duration = -1;  // T of the forecast pass
  int diagram_end_x = 0;
  int logic_width = 0;
  int start_width = 70;
  int stop_width = 0;
  int origin_ratio_x = 200;
  int origin_ratio_y = 200;
  double left_margin = 20.0;
  double top_margin = 20.0;
  double right_margin = 20.0;
  double bottom_margin = 20.0;
  int paper_size = 9;            // A4
  int orientation = 2;           // landscape
  std::int64_t gcstop_time = 0;  // project end
  // Set for a new plan until the planner gives a required finish: the schedule then keeps the
  // project end at the end of the plan's last day, so a fresh plan is neither late nor early.
  // Not stored: an opened plan keeps the end it was saved with.
  bool end_follows_plan = false;
  int sel_drawmode = 0;
  CPertDate cur_date;
  std::uint8_t forecast_flag = 0;  // 0 plan, 1 forecast
  // The works draw their texts only while it is set. The network drawing sets it before each
  // pass: 1 when both zoom factors exceed 50 per cent, and always for printing and export.
  int detail_flag = 1;
  // Why the plan is open for reading only: 0 it is not, kReadOnlyByPassword the password typed
  // opens it for reading only and it is never saved, kReadOnlyFile its file is read-only to the
  // program (documentfile::CanSaveOver): Save then asks for another name, and saved under one
  // the plan may be edited again. Every edit is refused while it is set.
  static constexpr int kReadOnlyByPassword = 1;
  static constexpr int kReadOnlyFile = 2;
  int read_only = 0;
  // The title as the plan's window shows it: marked while the plan is read-only.
  QString WindowTitle() const;
  std::uint8_t legacy_byte1 = 0;
  std::uint8_t legacy_byte2 = 0;
  int legacy_value = 0;
  int print_split_line = 0;
  int gantt_base_width = 0;
  int index_hover[3] = {0, 0, 0};

  // The Gantt table's state: the bar row list, the current work and row, the page and the held
  // record (model/gantt/GanttState.h, where these are defined).
  gantt::GanttState& Gantt() { return *gantt_; }
  const gantt::GanttState& Gantt() const { return *gantt_; }
  // Puts the Gantt state back to a fresh document's, dropping the held record.
  void ResetGanttState();
  // The work of the Gantt table's current row in the network layout, or null; `work` must be
  // one of the works, or null.
  CPertJob* CurrentWork() const;
  void SetCurrentWork(CPertJob* work);
  // The number of rows of the bar row list, and the work index at row-list position
  // `position` (1-based; 0 outside the list).
  int GetBarRowCount() const;
  int GetBarRowWork(int position) const;
  // The work of the row at row-list position `position`, null outside the list.
  CPertJob* GetBarRowJob(int position) const;
  // The rows of the Gantt table (model/gantt/GanttQueries.cpp). A page of the bar chart from
  // its first to its last row-list position ("show_pagesel" puts every row on one page); the
  // current row's position and work index (unchanged with no rows; in the network layout the
  // current work's row, position 0 and work index 1 when it is not listed); its work; whether
  // the current row, or the row at `offset` from the first visible row, lies within the index
  // view's page; whether that row is in the list.
  bool GetPageRowRange(int page, int& first, int& last) const;
  void GetCurrentRowIndex(int& position, int& workIndex) const;
  CPertJob* GetCurrentRowWork() const;
  bool IsCurrentRowValid() const;
  bool IsRowValid(int offset) const;
  bool IsRowOnPage(int offset) const;
  // Exchanges the Gantt orders (and their saved values) of the works at two row positions.
  void SwapRowOrder(int a, int b);
  // Tells the index views and, or, the bar strip views that a row changed: `row` 0 when only
  // the current row moved, 0xFFFF when every row did (rowChanged below).
  void NotifyRowViews(int row, bool toIndexViews, bool toBarViews);

 signals:
  // The row-changed notice of NotifyRowViews, delivered at once to the row views connected.
  void rowChanged(int row, bool toIndexViews, bool toBarViews);

 public:
 private:
  void ApplyDefaults();

  std::unique_ptr<gantt::GanttState, gantt::GanttStateDelete> gantt_;
  // The plan's own file as the text read named it ("autosave_of"), and whether it named one.
  QString autosave_of_;
  bool read_autosave_text_ = false;
  QString opened_copy_;
  bool writing_autosave_ = false;
};

// The document an element's plan context belongs to: the document is the only plan context
// there is (PlanContext.h), so the cast always holds; null for an element of no document.
inline CPertDoc* DocumentOf(CPlanContext* plan) { return static_cast<CPertDoc*>(plan); }
inline const CPertDoc* DocumentOf(const CPlanContext* plan) {
  return static_cast<const CPertDoc*>(plan);
}

// A process-wide copy of the version word of the legacy archive being read, and the value the
// reader falls back to after a load.
extern int g_pertVersion;
extern int g_subVersion;
