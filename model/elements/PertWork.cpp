/*
 * Holds the shared work behaviour: allocation from the works pool, the pen a work is drawn with,
 * copying one work's values into another, and the network questions answered from the document's
 * lists. These are the start and end nodes, the free ends counted from node degrees, and the
 * predecessor and successor works found through WorkLinks. Nodes are looked up by index into
 * doc->dots and works by index into doc->tasks, and the degree counts skip entry 0, the project
 * row. Each path that reads the document checks doc for null first.
 */
#include "model/elements/PertWork.h"
#include "model/elements/WorkLinks.h"

#include <optional>

#include "base/BlockPool.h"
#include "base/DateUtil.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PlanContext.h"
#include "model/resources/SourceCount.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace {

// Number of works in the document's list whose start (end) node is `node`, counting works 1
// to n-1 (entry 0 is the project row).
struct NodeDegree {
  int outgoing = 0;
  int incoming = 0;
};

// Each call scans the whole works list once. For example, a node that starts two works and ends
// one gives outgoing 2 and incoming 1. Null entries are skipped, and no document gives 0 for both
// counts.
NodeDegree CountDegree(const CPlanContext* doc, int node) {
  NodeDegree degree;
  if (!doc) return degree;
  for (size_t i = 1; i < doc->tasks.size(); ++i) {
    const CPertJob* work = doc->tasks[i];
    if (!work) continue;
    if (work->pert_predot == node) ++degree.outgoing;
    if (work->pert_postdot == node) ++degree.incoming;
  }
  return degree;
}

// The works at the given indexes of the works list.
std::vector<CPertWork*> WorksAt(const CPlanContext& doc, const std::vector<int>& indexes) {
  std::vector<CPertWork*> works;
  works.reserve(indexes.size());
  // The works keep the order of the indexes, which is the order Linked answers them in.
  for (int i : indexes) works.push_back(doc.tasks[static_cast<size_t>(i)]);
  return works;
}

// The text starts with a blank and joins ids with commas and no spaces: ids 3, 7 and 12 give "
// 3,7,12", and no works give " ".
QString IdList(const std::vector<CPertWork*>& works) {
  QString text = QStringLiteral(" ");
  for (size_t i = 0; i < works.size(); ++i) {
    if (i > 0) text += QLatin1Char(',');
    text += QString::number(works[i]->id);
  }
  return text;
}

}  // namespace

// The class is alignas(64), so new and delete of a work call these aligned forms, which pass the
// size and the alignment on to the pool.
void* CPertWork::operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateElement(size, alignment);
}

void CPertWork::operator delete(void* work, std::size_t size, std::align_val_t alignment) noexcept {
  FreeElement(work, size, alignment);
}

// The constructors and the destructor stand here, where the resource counter is a complete class.
CPertWork::CPertWork() = default;

CPertWork::CPertWork(CPlanContext* document) : CPertCell(document) {}

CPertWork::CPertWork(CPlanContext* document, POINT from, POINT to)
    : CPertCell(document, from, to), from_point(from), to_point(to) {}

CPertWork::~CPertWork() = default;

std::unique_ptr<CObject> CPertWork::CreateObject() { return std::make_unique<CPertWork>(); }

// An equal rectangle leaves position untouched and answers false; only a real change answers true.
bool CPertWork::SetRect(const RECT& rect) {
  if (rect == position) return false;
  position = rect;
  return true;
}

// The links are not used, because the base record leaves both id lists empty.
void CPertWork::ExportRecord(WorkExportRecord& record, const WorkLinks*) {
  FillExportRecord(record);
}

CPertDot* CPertWork::GetStartNode() const {
  // A negative node index, one past the end of dots, or no document gives null. Index 0 is a valid
  // node here.
  if (!doc || pert_predot < 0 || pert_predot >= static_cast<int>(doc->dots.size())) return nullptr;
  return doc->dots[static_cast<size_t>(pert_predot)];
}

CPertDot* CPertWork::GetEndNode() const {
  if (!doc || pert_postdot < 0 || pert_postdot >= static_cast<int>(doc->dots.size()))
    return nullptr;
  return doc->dots[static_cast<size_t>(pert_postdot)];
}

QString CPertWork::FormatComputedStart() const {
  // Without a document the times count from 0; the last argument tells MinutesToDateText whether
  // the time is a finish.
  return MinutesToDateText(compute_start_time, doc ? doc->time_base().gczero_time : 0, false);
}

QString CPertWork::FormatComputedFinish() const {
  return MinutesToDateText(compute_stop_time, doc ? doc->time_base().gczero_time : 0, true);
}

LOGPEN CPertWork::GetLineStyle() const {
  return LineStyleFrom(doc && doc->pert_prop ? doc->pert_prop->cur_pen : LOGPEN{});
}

// Colour and width are chosen apart. For example, a finished work (job_status 1) with use_mycolor
// set takes the display group's colour if the group has one, else the element pen's colour; its
// own width still applies when use_mywidth is set.
LOGPEN CPertWork::LineStyleFrom(LOGPEN elementPen) const {
  LOGPEN style = elementPen;
  const bool groupColor = group_show && group_show->is_use_custom_color;
  const bool groupLine = group_show && group_show->is_use_custom_line;
  if (use_mycolor && job_status != 1)
    style.lopnColor = cr_text;
  else if (groupColor)
    style.lopnColor = group_show->pen.lopnColor;
  if (use_mywidth)
    style.lopnWidth = pen.lopnWidth;
  else if (groupLine)
    style.lopnWidth = group_show->pen.lopnWidth;
  return style;
}

namespace {

// A text takes another's value. One that shares it already is left alone: an undo snapshot
// copies every work over its copy of the same work, and the texts seldom change.
void AssignText(QString& to, const QString& from) {
  // Skipping texts that already share data, or are both null, keeps the text's buffer and address.
  // The address keys that TakeMeasuredTexts copies rely on this.
  if (!to.isSharedWith(from) && !(to.isNull() && from.isNull())) to = from;
}

}  // namespace

// Copied field by field, since copying is deleted. The document, rectangle, kind, group_id and
// resource counter are not touched here, and group_show, job_status and the progress history are
// left to CopyFrom.
void CPertWork::CopyWorkValues(const CPertWork& other) {
  id = other.id;
  AssignText(work_code, other.work_code);
  AssignText(name, other.name);
  AssignText(forign_name, other.forign_name);
  AssignText(work_site, other.work_site);
  AssignText(leader, other.leader);
  AssignText(notes, other.notes);
  pert_predot = other.pert_predot;
  pert_postdot = other.pert_postdot;
  pert_row = other.pert_row;
  gantt_order = other.gantt_order;
  gantt_order_record = other.gantt_order_record;
  manul_gantt_order = other.manul_gantt_order;
  legacy_flag = other.legacy_flag;
  duration = other.duration;
  hour_eachday = other.hour_eachday;
  sel_change = other.sel_change;
  leave_time = other.leave_time;
  time_unit = other.time_unit;
  is_valid_vaction = other.is_valid_vaction;
  real_start_time = other.real_start_time;
  real_stop_time = other.real_stop_time;
  ask_start_time = other.ask_start_time;
  ask_stop_time = other.ask_stop_time;
  compute_start_time = other.compute_start_time;
  compute_stop_time = other.compute_stop_time;
  estimate_start_time = other.estimate_start_time;
  estimate_stop_time = other.estimate_stop_time;
  plan_start_time = other.plan_start_time;
  plan_stop_time = other.plan_stop_time;
  curve_start_time = other.curve_start_time;
  curve_stop_time = other.curve_stop_time;
  min_needtime = other.min_needtime;
  standrad_needtime = other.standrad_needtime;
  use_mayfont = other.use_mayfont;
  use_mycolor = other.use_mycolor;
  use_mywidth = other.use_mywidth;
  legacy_word = other.legacy_word;
  pen = other.pen;
  brush = other.brush;
  font = other.font;
  cr_text = other.cr_text;
  rec_start_time = other.rec_start_time;
  rec_stop_time = other.rec_stop_time;
  add_mode = other.add_mode;
  is_visible = other.is_visible;
  ext_enable = other.ext_enable;
  hide_name = other.hide_name;
  hide_time = other.hide_time;
  name_pos = other.name_pos;
  done_rate = other.done_rate;
  plan_thisrate = other.plan_thisrate;
  done_lastrate = other.done_lastrate;
  real_done = other.real_done;
  real_lastdone = other.real_lastdone;
  done_thisrate = other.done_thisrate;
  real_thisdone = other.real_thisdone;
  done_lockrate = other.done_lockrate;
  real_lockdone = other.real_lockdone;
  // spare_rates is a plain array, so its three entries are copied one by one.
  for (int i = 0; i < 3; ++i) spare_rates[i] = other.spare_rates[i];
  // The group pointer is copied as it is, so both works then point at the same group object.
  group = other.group;
}

void CPertWork::TakeMeasuredTexts(const CPertWork& other) {
  // Taking from itself would only reassign each field to itself, so it returns at once.
  if (this == &other) return;
  const MeasuredTexts& from = other.measured_texts_;
  MeasuredTexts& to = measured_texts_;
  // The kept names hold the characters the keys below name alive, as they do in `other`.
  AssignText(to.name, from.name);
  AssignText(to.foreign_name, from.foreign_name);
  // The generation and font come along with the sizes, so the taken sizes stand for the generation
  // and font they were measured in.
  to.generation = from.generation;
  to.font = from.font;
  to.days = from.days;
  to.id = from.id;
  to.with_id = from.with_id;
  to.name_size = from.name_size;
  to.foreign_name_size = from.foreign_name_size;
  to.duration_size = from.duration_size;
  // The record is assigned only when it differs, so an equal record is not written again.
  if (!(name_widths_ == other.name_widths_)) name_widths_ = other.name_widths_;
  // Copying the addresses holds because the kept names now share the other work's buffers, so the
  // same characters are kept alive on both sides.
  name_key_ = other.name_key_;
  foreign_key_ = other.foreign_key_;
}

// CopyWorkValues runs first; then come the fields only a full copy takes: the leader id, the
// sub-network, criticality, calendar, previous plan times, progress history, status, focus flag
// and display group.
void CPertWork::CopyFrom(const CPertWork& other) {
  if (this == &other) return;
  CopyWorkValues(other);
  leader_id = other.leader_id;
  subpert_no = other.subpert_no;
  is_keywork = other.is_keywork;
  calender = other.calender;
  time1 = other.time1;
  connect_time = other.connect_time;
  last_plan_start_time = other.last_plan_start_time;
  last_plan_stop_time = other.last_plan_stop_time;
  time_history = other.time_history;
  job_status = other.job_status;
  outside_focus = other.outside_focus;
  group_show = other.group_show;
}

bool CPertWork::HasFreeEnd() const {
  // A start node of 0 or below answers true without a scan; otherwise up to two scans of the works
  // list follow.
  if (pert_predot <= 0) return true;
  const NodeDegree start = CountDegree(doc, pert_predot);
  // For example, a start node that begins two works (outgoing 2) fails here, and the answer then
  // rests on the end node having incoming 1 and outgoing 0.
  if (start.incoming == 0 && start.outgoing == 1) return true;
  const NodeDegree end = CountDegree(doc, pert_postdot);
  return end.outgoing == 0 && end.incoming == 1;
}

// Both the start and the finish end map to kBeforeNetwork. A hit part the switch does not list
// leaves kNoInsertion.
void CPertWork::SetStatusFromTool(int toolState) {
  InsertionMode mode = InsertionMode::kNoInsertion;
  switch (PartOf(toolState)) {
    case HitPart::kNone:
      mode = InsertionMode::kEmptySpace;
      break;
    case HitPart::kStartEnd:
    case HitPart::kFinishEnd:
      mode = InsertionMode::kBeforeNetwork;
      break;
    case HitPart::kStartStretch:
      mode = InsertionMode::kBefore;
      break;
    case HitPart::kMiddle:
      mode = InsertionMode::kParallelAbove;
      break;
    case HitPart::kFinishStretch:
      mode = InsertionMode::kAfter;
      break;
  }
  add_mode = ToInt(mode);
}

std::vector<CPertWork*> CPertWork::FindPredecessors() const {
  if (!doc) return {};
  // A new WorkLinks is built over the whole document on each call; GetLinkedIds can use one built
  // once instead.
  return WorksAt(*doc, WorkLinks(doc).Linked(*this, true));
}

std::vector<CPertWork*> CPertWork::FindSuccessors() const {
  if (!doc) return {};
  return WorksAt(*doc, WorkLinks(doc).Linked(*this, false));
}

void CPertWork::GetLinkedIds(QString& predecessors, QString& successors, int which,
                             const WorkLinks* links) const {
  predecessors = QStringLiteral(" ");
  successors = QStringLiteral(" ");
  // The project row does not count as a work.
  if (!doc || doc->tasks.size() < 3) return;
  std::optional<WorkLinks> own;
  // A local WorkLinks is built only when the caller gave none; the optional keeps it alive until
  // the function returns.
  if (!links) links = &own.emplace(doc);
  // which 2 fills both lists; a value other than 0, 1 or 2 leaves both as " ".
  if (which == 0 || which == 2) predecessors = IdList(WorksAt(*doc, links->Linked(*this, true)));
  if (which == 1 || which == 2) successors = IdList(WorksAt(*doc, links->Linked(*this, false)));
}

// For example, a free start end with a free finish end gives 2, a free start end alone gives 0, a
// free finish end alone gives 1, and neither gives 2. Unlike HasFreeEnd, a start node of 0 or
// below is counted like any other node.
int CPertWork::GetEndNodeKind() const {
  const NodeDegree start = CountDegree(doc, pert_predot);
  const NodeDegree end = CountDegree(doc, pert_postdot);
  const bool endFree = end.outgoing == 0 && end.incoming == 1;
  if (start.outgoing == 1 && start.incoming == 0) return endFree ? 2 : 0;
  return endFree ? 1 : 2;
}
