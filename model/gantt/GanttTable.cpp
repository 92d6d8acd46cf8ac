#include "model/gantt/GanttTable.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <utility>

#include "base/ShellServices.h"
#include "base/WinTypes.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/gantt/GanttRows.h"
#include "model/gantt/GanttState.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace gantt {
namespace {

// The action codes of the running command.
enum Action : int {
  kNone = 0,
  kInsertAction = 1,
  kDeleteAction = 2,
  kModifyAction = 3,
  kSortByStartAction = 5,
  kSortByFinishAction = 6,
  kSortByLinksAction = 7,
  kSortByRelationAction = 9,
  kNextPageAction = 11,
  kPreviousPageAction = 12,
};

// Sets the action code for the time of one command: a menu entry shows its check mark while
// its command runs, and the code is 0 again on every way out.
class RunningAction {
 public:
  RunningAction(GanttState& state, int code) : state_(state) { state_.action = code; }
  ~RunningAction() { state_.action = kNone; }
  RunningAction(const RunningAction&) = delete;
  RunningAction& operator=(const RunningAction&) = delete;

 private:
  GanttState& state_;
};

void Log(const char* action) { LogUsageEvent(QByteArray(action), QByteArray()); }

// The Gantt rows a printed page holds; 0 or less takes the settings' default.
int RowsPerPrintPage(const CPertProp& p) { return p.row_perpage > 0 ? p.row_perpage : 30; }

// One Gantt-order step of the sort keys: far above any time in minutes.
constexpr std::int64_t kOrderStep = 1'800'000'000;

// The times a work is sorted by: a group's row (listed through one of its members) by the
// group's start and finish, which its row shows.
const CPertWork& SortedValues(const CPertDoc& doc, int index) {
  const CPertJob& w = *doc.tasks[static_cast<size_t>(index)];
  if (w.group && !w.group->members.empty()) return *w.group;
  return w;
}
std::int64_t StartKey(const CPertDoc& doc, int index) {
  const CPertWork& w = SortedValues(doc, index);
  return std::int64_t{w.compute_start_time} * kOrderStep + w.compute_stop_time;
}
std::int64_t FinishKey(const CPertDoc& doc, int index) {
  const CPertWork& w = SortedValues(doc, index);
  return std::int64_t{w.compute_stop_time} * kOrderStep + w.compute_start_time;
}
std::int64_t RelationKey(const CPertDoc& doc, int index) {
  const CPertJob& w = *doc.tasks[static_cast<size_t>(index)];
  if (w.manul_gantt_order <= 0) return kUnorderedKey + index;
  return std::int64_t{w.manul_gantt_order} * kOrderStep + w.compute_start_time;
}

}  // namespace

bool GanttTable::NetworkLayout() const { return doc_.pert_prop->is_network_view != 0; }

bool GanttTable::BarFormShown() const {
  return !NetworkLayout() || FormOf(doc_.pert_prop->pert_mode) == DiagramForm::kBar;
}

bool GanttTable::CurrentRowListed() const {
  if (doc_.GetBarRowCount() < 1) return false;
  int position = 0;
  int index = 0;
  doc_.GetCurrentRowIndex(position, index);
  if (NetworkLayout()) return position >= 1;
  return doc_.IsCurrentRowValid() && doc_.IsRowOnPage(doc_.Gantt().row_offset);
}

// ---- navigation ----

Outcome GanttTable::FirstRecord() {
  GanttState& s = doc_.Gantt();
  s.row_offset = 0;
  s.first_row = 1;
  doc_.NotifyRowViews(kAllRows, true, true);
  return Outcome::kDone;
}

Outcome GanttTable::LastRecord() {
  GanttState& s = doc_.Gantt();
  const int n = doc_.GetBarRowCount();
  const int perPage = s.rows_per_page;
  if (n < 1 || perPage < 1) return Outcome::kBeep;
  s.row_offset = n % perPage;
  s.first_row = n - s.row_offset;
  // Fewer rows than a page: the list starts the page (position 0 is no row).
  if (s.first_row < 1) {
    s.first_row = 1;
    s.row_offset = n - 1;
  }
  doc_.NotifyRowViews(kAllRows, true, true);
  return Outcome::kDone;
}

Outcome GanttTable::PreviousRecord() {
  GanttState& s = doc_.Gantt();
  if (s.row_offset <= 0 && s.first_row <= 1) return Outcome::kBeep;
  if (s.row_offset > 0) {
    --s.row_offset;
    doc_.NotifyRowViews(0, true, true);
  } else {
    --s.first_row;
    doc_.NotifyRowViews(kAllRows, true, true);
  }
  return Outcome::kDone;
}

Outcome GanttTable::NextRecord() {
  GanttState& s = doc_.Gantt();
  if (s.first_row + s.row_offset >= doc_.GetBarRowCount()) return Outcome::kBeep;
  if (s.row_offset + 1 >= s.rows_per_page) {
    ++s.first_row;
    doc_.NotifyRowViews(kAllRows, true, true);
  } else {
    ++s.row_offset;
    doc_.NotifyRowViews(0, true, true);
  }
  return Outcome::kDone;
}

// ---- pages ----

Outcome GanttTable::PreviousPage() {
  Log("上一页");
  GanttState& s = doc_.Gantt();
  const RunningAction running(s, kPreviousPageAction);
  if (NetworkLayout()) {
    if (doc_.pert_prop->show_pagesel == 0 && s.page > 1) {
      --s.page;
      const int first = RowsPerPrintPage(*doc_.pert_prop) * (s.page - 1) + 1;
      if (CPertJob* work = doc_.GetBarRowJob(first)) s.current_work = work;
    }
    doc_.SetModifiedAndUpdate();
    return Outcome::kDone;
  }
  if (s.first_row <= 1) return Outcome::kBeep;
  s.row_offset = 0;
  s.first_row = std::max(1, s.first_row - std::max(1, s.rows_per_page));
  doc_.NotifyRowViews(kAllRows, true, true);
  return Outcome::kDone;
}

Outcome GanttTable::NextPage() {
  Log("下一页");
  GanttState& s = doc_.Gantt();
  const RunningAction running(s, kNextPageAction);
  const int n = doc_.GetBarRowCount();
  if (NetworkLayout()) {
    if (doc_.pert_prop->show_pagesel != 0) {
      doc_.SetModifiedAndUpdate();
      return Outcome::kDone;
    }
    const int perPage = RowsPerPrintPage(*doc_.pert_prop);
    if (std::int64_t{perPage} * s.page >= n) return Outcome::kNothing;
    ++s.page;
    if (CPertJob* work = doc_.GetBarRowJob(perPage * (s.page - 1) + 1)) s.current_work = work;
    doc_.SetModifiedAndUpdate();
    return Outcome::kDone;
  }
  if (s.rows_per_page < 1 || n - s.first_row <= s.rows_per_page) return Outcome::kBeep;
  s.row_offset = 0;
  s.first_row += s.rows_per_page;
  doc_.NotifyRowViews(kAllRows, true, true);
  return Outcome::kDone;
}

// ---- insert, delete ----

int GanttTable::InsertionIndex(CPertJob*& current) const {
  current = nullptr;
  // With no row listed the new work goes to the end of the works, after the project row.
  int position = 0;
  int index = static_cast<int>(doc_.tasks.size());
  if (doc_.GetBarRowCount() > 0) {
    index = 1;
    doc_.GetCurrentRowIndex(position, index);
    current = doc_.GetCurrentRowWork();
  }
  return std::clamp(index, 1, static_cast<int>(doc_.tasks.size()));
}

void GanttTable::PlaceNewWork(std::unique_ptr<CPertJob> work, int index, CPertJob* current) {
  CPertJob* placed = work.get();
  if (current && doc_.FindWorkIndex(current) >= 1) {
    // The new work takes the current work's place in the Gantt order; it and every work after
    // it move one place down.
    const int order = current->gantt_order;
    for (size_t i = 1; i < doc_.tasks.size(); ++i)
      if (doc_.tasks[i]->gantt_order >= order) ++doc_.tasks[i]->gantt_order;
    placed->gantt_order = order;
  }
  doc_.tasks.Insert(static_cast<size_t>(index), std::move(work));
}

void GanttTable::FinishListChange() {
  // A copy of "the same row" means the same work only while the list stays as it was.
  doc_.Gantt().copied_row = 0;
  doc_.ComputeSchedule();
  doc_.Relayout();
  doc_.NormalizeGanttOrder();
  doc_.BuildBarRowList();
  doc_.SetModifiedFlag(true);
  doc_.SetModifiedAndUpdate();
}

Outcome GanttTable::Insert() {
  Log("添加-横道图");
  GanttState& s = doc_.Gantt();
  const RunningAction running(s, kInsertAction);
  if (!State(TableCommand::kInsert).enabled) {
    AfxMessageBox(QString::fromUtf8("当前选择的记录不可见，不能插入!"), win::MB_OK);
    return Outcome::kNothing;
  }
  auto work = std::make_unique<CPertJob>(&doc_);
  work->id = doc_.UpdateMaxWorkId() + 1;
  doc_.SetDefaultWorkName(work.get());
  work->pert_row = doc_.max_layer + 1;
  doc_.dots.emplace_back(&doc_);
  doc_.dots.emplace_back(&doc_);
  work->pert_predot = static_cast<int>(doc_.dots.size()) - 2;
  work->pert_postdot = static_cast<int>(doc_.dots.size()) - 1;
  CPertJob* current = nullptr;
  const int index =
      doc_.tasks.size() > 1 ? InsertionIndex(current) : static_cast<int>(doc_.tasks.size());
  PlaceNewWork(std::move(work), index, current);
  FinishListChange();
  return Outcome::kDone;
}

Outcome GanttTable::Delete() {
  Log("删除-横道图");
  GanttState& s = doc_.Gantt();
  const RunningAction running(s, kDeleteAction);
  const int n = doc_.GetBarRowCount();
  if (n < 1) return Outcome::kBeep;
  if (!CurrentRowListed()) {
    AfxMessageBox(QString::fromUtf8("记录不可见，不能删除!"), win::MB_OK);
    return Outcome::kNothing;
  }
  int position = 0;
  int index = 0;
  doc_.GetCurrentRowIndex(position, index);
  CPertJob* work = doc_.GetWork(index);
  if (index <= 0 || !work) return Outcome::kNothing;
  const QString question = work->group ? QString::fromUtf8("该工作属于一个组，删除它将等同删除组！")
                                       : QString::fromUtf8("真的想删除该工作 《") + work->name +
                                             QString::fromUtf8("》 吗？");
  if (AfxMessageBox(question, win::MB_OKCANCEL | win::MB_ICONQUESTION) == win::IDCANCEL)
    return Outcome::kNothing;
  // The current row moves off the deleted row.
  if (NetworkLayout()) {
    const int next = position < n ? position + 1 : position - 1;
    s.current_work = next != position ? doc_.GetBarRowJob(next) : nullptr;
  } else if (position >= n) {
    if (s.row_offset > 0)
      --s.row_offset;
    else if (s.first_row > 1)
      --s.first_row;
  }
  if (work->group)
    doc_.DeleteGroupWithWorks(index);
  else
    doc_.DeleteWork(index, false);
  FinishListChange();
  return Outcome::kDone;
}

// ---- copy, cut, paste ----

Outcome GanttTable::Copy() {
  Log("复制");
  GanttState& s = doc_.Gantt();
  if (doc_.GetBarRowCount() < 1 || !CurrentRowListed()) return Outcome::kNothing;
  int position = 0;
  int index = 0;
  doc_.GetCurrentRowIndex(position, index);
  const CPertJob* source = doc_.GetWork(index);
  if (!source || index < 1) return Outcome::kNothing;
  // The same row copied again keeps the first copy.
  if (position == s.copied_row && s.held_work) return Outcome::kNothing;
  s.copied_row = position;
  auto held = std::make_unique<CPertJob>(&doc_, *source);
  // The copy belongs to no group: the group's members stay what they were.
  held->group = nullptr;
  held->group_id = -1;
  // Nor does it bring what was done: the pasted work is a new work, not yet begun.
  held->ForgetProgress();
  held->id = doc_.UpdateMaxWorkId() + 1;
  doc_.SetDefaultWorkName(held.get());
  held->plan_start_time = held->compute_start_time;
  s.held_work = std::move(held);
  return Outcome::kDone;
}

// The cut row is always copied, even at the position copied last: the row it deletes is the
// row it holds.
Outcome GanttTable::Cut() {
  doc_.Gantt().copied_row = 0;
  if (Copy() != Outcome::kDone) return Outcome::kNothing;
  return Delete();
}

Outcome GanttTable::Paste() {
  Log("粘贴");
  GanttState& s = doc_.Gantt();
  if (!s.held_work) return Outcome::kNothing;
  CPertJob* current = nullptr;
  const int index = InsertionIndex(current);
  static_cast<void>(current);
  // The next paste adds another work: the holder keeps a copy of what goes in.
  auto next = std::make_unique<CPertJob>(&doc_, *s.held_work);
  std::unique_ptr<CPertJob> work = std::exchange(s.held_work, std::move(next));
  doc_.dots.emplace_back(&doc_);
  doc_.dots.emplace_back(&doc_);
  work->pert_predot = static_cast<int>(doc_.dots.size()) - 2;
  work->pert_postdot = work->pert_predot + 1;
  work->id = doc_.UpdateMaxWorkId() + 1;
  doc_.SetDefaultWorkName(work.get());
  work->pert_row = ++doc_.max_layer;
  // The pasted work keeps the Gantt order of the work it was copied from, so that it stands
  // next to it after the renumbering.
  doc_.tasks.Insert(static_cast<size_t>(index), std::move(work));
  FinishListChange();
  return Outcome::kDone;
}

// ---- modify ----

Outcome GanttTable::Modify(const std::function<bool(CPertJob&)>& edit) {
  Log("修改-横道图");
  GanttState& s = doc_.Gantt();
  const RunningAction running(s, kModifyAction);
  CPertJob* work = doc_.GetCurrentRowWork();
  if (!work) return Outcome::kNothing;
  work->add_mode = 8;
  if (!edit || !edit(*work)) return Outcome::kNothing;
  doc_.ComputeSchedule();
  doc_.Relayout();
  doc_.SetModifiedAndUpdate();
  return Outcome::kDone;
}

// ---- sorts ----

Outcome GanttTable::Sort(int code, const char* action, bool normalise,
                         std::int64_t (*key)(const CPertDoc& doc, int index)) {
  Log(action);
  const RunningAction running(doc_.Gantt(), code);
  if (normalise) doc_.NormalizeGanttOrder();
  // The groups' times as their members stand now.
  doc_.UpdateAllGroups();
  GanttRows(doc_).OrderByKeys(key);
  doc_.BuildBarRowList();
  doc_.Gantt().copied_row = 0;
  doc_.SetModifiedFlag(true);
  doc_.SetModifiedAndUpdate();
  return Outcome::kDone;
}

Outcome GanttTable::SortByStart() {
  return Sort(kSortByStartAction, "起始-横道图", true, StartKey);
}
Outcome GanttTable::SortByFinish() {
  return Sort(kSortByFinishAction, "结束-横道图", false, FinishKey);
}
Outcome GanttTable::SortByRelation() {
  return Sort(kSortByRelationAction, "指定-横道图", true, RelationKey);
}

Outcome GanttTable::SortByLinks() {
  Log("相关-横道图");
  const RunningAction running(doc_.Gantt(), kSortByLinksAction);
  AfxMessageBox(QString::fromUtf8("此版本不提供该功能！"), win::MB_OK);
  return Outcome::kNothing;
}

// ---- dispatch and states ----

Outcome GanttTable::Run(TableCommand command, const std::function<bool(CPertJob&)>& edit) {
  switch (command) {
    case TableCommand::kFirstRecord:
      return FirstRecord();
    case TableCommand::kNextRecord:
      return NextRecord();
    case TableCommand::kPreviousRecord:
      return PreviousRecord();
    case TableCommand::kLastRecord:
      return LastRecord();
    case TableCommand::kPreviousPage:
      return PreviousPage();
    case TableCommand::kNextPage:
      return NextPage();
    case TableCommand::kInsert:
      return Insert();
    case TableCommand::kDelete:
      return Delete();
    case TableCommand::kCopy:
      return Copy();
    case TableCommand::kCut:
      return Cut();
    case TableCommand::kPaste:
      return Paste();
    case TableCommand::kModify:
      return Modify(edit);
    case TableCommand::kSortByStart:
      return SortByStart();
    case TableCommand::kSortByFinish:
      return SortByFinish();
    case TableCommand::kSortByLinks:
      return SortByLinks();
    case TableCommand::kSortByRelation:
      return SortByRelation();
  }
  return Outcome::kNothing;
}

CommandState GanttTable::State(TableCommand command) const {
  const GanttState& s = doc_.Gantt();
  const int n = doc_.GetBarRowCount();
  const bool shown = BarFormShown();
  // Where a new work would go: in the network layout anywhere the bar form shows; in the
  // bar-chart format on a row of the index view's page.
  const bool rowPlace = shown && (NetworkLayout() || doc_.IsCurrentRowValid());
  auto state = [&s](bool enabled, int code = -1) {
    return CommandState{enabled, code >= 0 && s.action == code};
  };
  switch (command) {
    case TableCommand::kFirstRecord:
    case TableCommand::kNextRecord:
    case TableCommand::kPreviousRecord:
    case TableCommand::kLastRecord:
      // The records move through the index view's page of the bar-chart format.
      return state(!NetworkLayout() && s.rows_per_page >= 1 && n >= 1);
    case TableCommand::kPreviousPage:
      return state(shown);
    case TableCommand::kNextPage:
      return state(shown, kNextPageAction);
    case TableCommand::kInsert:
      return state(rowPlace, kInsertAction);
    case TableCommand::kDelete:
      return state(shown && CurrentRowListed(), kDeleteAction);
    case TableCommand::kCopy:
    case TableCommand::kCut:
      return state(shown && CurrentRowListed());
    case TableCommand::kPaste:
      return state(rowPlace && s.held_work != nullptr);
    case TableCommand::kModify:
      return state(shown && doc_.GetCurrentRowWork() != nullptr, kModifyAction);
    case TableCommand::kSortByStart:
      return state(shown && doc_.tasks.size() > 1, kSortByStartAction);
    case TableCommand::kSortByFinish:
      return state(shown && doc_.tasks.size() > 1, kSortByFinishAction);
    case TableCommand::kSortByLinks:
      return state(shown, kSortByLinksAction);
    case TableCommand::kSortByRelation:
      return state(shown && doc_.tasks.size() > 1, kSortByRelationAction);
  }
  return CommandState{};
}

}  // namespace gantt
