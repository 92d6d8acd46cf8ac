// Undo snapshots: a document saved into a snapshot and rebuilt from it after edits is the plan
// it was, down to the document file, with every group and display group pointing into the
// rebuilt lists; what a snapshot does not hold stays as it is; nothing points at a work that a
// restore deleted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/SweepCrew.h"
#include "common/JsonTestSupport.h"
#include "common/LayoutTestSupport.h"
#include "common/TestSupport.h"
#include "model/ModelTexts.h"
#include "model/document/DocView.h"
#include "model/elements/Annotation.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJobType.h"
#include "model/elements/PertRefresh.h"
#include "model/elements/PertScript.h"
#include "model/elements/PertUndo.h"
#include "model/gantt/GanttState.h"
#include "model/resources/PertChart.h"
#include "model/resources/PertCount.h"
#include "model/resources/SourceCount.h"
#include "model/settings/PertFilter.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"
#include "model/undo/UndoStack.h"

namespace {

// A text note on the diagram: the least an annotation is.
class NoteAnnotation : public CAnnotation {
 public:
  explicit NoteAnnotation(QString note) : text(std::move(note)) {}
  std::unique_ptr<CAnnotation> Clone() const override {
    return std::make_unique<NoteAnnotation>(text);
  }
  QString text;
};

// A network view with its undo and redo lists: a snapshot before every change; undo and redo
// exchange the document's network with the last snapshot of their list, which then joins the
// other list; the undo by copy rebuilds the document from the last snapshot and deletes it. Each
// computes the schedule and the layout again. The selection is checked to be dropped while the
// selected works are still the document's.
class UndoView : public IDocView {
 public:
  explicit UndoView(CPertDoc& doc) : doc_(doc) {}
  void OnUpdate(long) override {}
  void ClearSelection() override {
    ++selection_clears;
    for (CPertWork* work : selection)
      if (doc_.FindWorkIndex(work) < 1) selection_outlived = true;
    selection.clear();
  }
  void RemoveFromSelection(CPertWork*) override {}
  void SelectWork(CPertWork* work, bool, bool) override { selection.push_back(work); }
  void PushUndo() {
    undo.push_back(std::make_unique<CPertUndo>());
    doc_.SaveOrRestoreUndo(*undo.back(), false);
  }
  void DiscardLastUndo() { undo.pop_back(); }
  void Undo() { Exchange(undo, redo); }
  void Redo() { Exchange(redo, undo); }
  void UndoByCopy() {
    const std::unique_ptr<CPertUndo> last = std::move(undo.back());
    undo.pop_back();
    doc_.SaveOrRestoreUndo(*last, true);
    Recompute();
  }

  std::vector<std::unique_ptr<CPertUndo>> undo;
  std::vector<std::unique_ptr<CPertUndo>> redo;
  std::vector<CPertWork*> selection;
  int selection_clears = 0;
  bool selection_outlived = false;  // a selected work was gone when the selection was dropped

 private:
  void Exchange(std::vector<std::unique_ptr<CPertUndo>>& from,
                std::vector<std::unique_ptr<CPertUndo>>& to) {
    doc_.ExchangeUndo(*from.back());
    to.push_back(std::move(from.back()));
    from.pop_back();
    Recompute();
  }
  void Recompute() {
    doc_.ComputeSchedule();
    doc_.Relayout();
    doc_.SetModifiedAndUpdate();
  }
  CPertDoc& doc_;
};

// The network as ids: the works in list order, each group's number with its members, and each
// display group's name with its members.
struct Shape {
  std::vector<int> works;
  std::vector<std::pair<int, std::vector<int>>> groups;
  std::vector<std::pair<std::string, std::vector<int>>> shows;
};

std::vector<int> IdsOf(const std::vector<CPertWork*>& works) {
  std::vector<int> ids;
  for (const CPertWork* work : works) ids.push_back(work->id);
  return ids;
}

Shape ShapeOf(const CPertDoc& doc) {
  Shape shape;
  for (const CPertJob* work : doc.tasks) shape.works.push_back(work->id);
  for (const CPertGroup* group : doc.groups)
    shape.groups.emplace_back(group->id, IdsOf(group->members));
  for (const CPertGroupShow* show : doc.group_shows)
    shape.shows.emplace_back(show->name.toStdString(), IdsOf(show->works));
  return shape;
}

void ExpectSameShape(const Shape& actual, const Shape& expected) {
  EXPECT_EQ(actual.works, expected.works);
  EXPECT_EQ(actual.groups, expected.groups);
  EXPECT_EQ(actual.shows, expected.shows);
}

bool Holds(const OwnerList<CPertJob>& works, const CPertWork* work) {
  for (size_t i = 1; i < works.size(); ++i)
    if (works[i] == work) return true;
  return false;
}

// Every member of a group or display group is a work of the same lists (the document's or a
// snapshot's) pointing back at it, and every group or display group a work points at is one of
// those lists.
template <typename Lists>
void ExpectLinkedIntoLists(const Lists& lists) {
  for (const CPertGroup* group : lists.groups) {
    for (const CPertWork* member : group->members) {
      EXPECT_TRUE(Holds(lists.tasks, member)) << "member " << member->id;
      EXPECT_EQ(member->group, group) << "member " << member->id;
    }
    EXPECT_TRUE(Holds(lists.tasks, group->first_member)) << "group " << group->id;
    EXPECT_TRUE(Holds(lists.tasks, group->last_member)) << "group " << group->id;
  }
  for (const CPertGroupShow* show : lists.group_shows)
    for (const CPertWork* member : show->works) {
      EXPECT_TRUE(Holds(lists.tasks, member)) << "member " << member->id;
      EXPECT_EQ(member->group_show, show) << "member " << member->id;
    }
  for (const CPertJob* work : lists.tasks) {
    if (work->group) {
      EXPECT_GE(lists.groups.IndexOf(work->group), 0) << "work " << work->id;
    }
    if (work->group_show) {
      EXPECT_GE(lists.group_shows.IndexOf(work->group_show), 0) << "work " << work->id;
    }
  }
}

// Two document texts member by member, and the works one by one, so that a difference names
// its place.
void ExpectSameDocumentJson(const QByteArray& actual, const QByteArray& expected) {
  const JsonDocument a = testsupport::Parse(actual);
  const JsonDocument e = testsupport::Parse(expected);
  ASSERT_EQ(testsupport::Keys(a), testsupport::Keys(e));
  for (auto it = e.MemberBegin(); it != e.MemberEnd(); ++it) {
    const std::string key = it->name.GetString();
    const JsonValue& value = a[it->name];
    if (key == "tasks") {
      ASSERT_EQ(value.Size(), it->value.Size());
      for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
        EXPECT_EQ(testsupport::ToText(value[i]), testsupport::ToText(it->value[i]))
            << "tasks[" << i << "]";
    } else {
      EXPECT_EQ(testsupport::ToText(value), testsupport::ToText(it->value)) << key;
    }
  }
}

// A plan with something of everything a snapshot holds. Works (days): a 1->2 (2) and b 2->3 (3)
// form a group on row 1, followed by c 3->4 (1); d 1->5 (2) and the virtual e 5->4 on row 2;
// f 2->6 (1) and g 6->4 (1) on row 3. c and d form a display group; a region description closes
// row 2; c carries a bar fill, resources, a drawing link, a plan change and a progress report;
// the plan has a status date, one in its history and progress control on.
class UndoSnapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 4);
    a = p.Add(1, 2, 2, 1);
    b = p.Add(2, 3, 3, 1);
    c = p.Add(3, 4, 1, 1);
    d = p.Add(1, 5, 2, 2);
    e = p.Add(5, 4, 0, 2, 1);
    f = p.Add(2, 6, 1, 3);
    g = p.Add(6, 4, 1, 3);
    doc.MakeGroup(b, a);
    doc.group_shows.emplace_back(&doc, std::vector<CPertWork*>{c, d})->name =
        QString::fromUtf8("主体");
    CPertJobType* region = doc.task_types.emplace_back(&doc);
    region->pert_row = 2;
    region->name = QString::fromUtf8("基础");
    region->is_addsplid = 0;
    doc.annotations.emplace_back<NoteAnnotation>(QString::fromUtf8("注意"));

    c->bar_type = CBarType(RGB(1, 2, 3), LOGBRUSH{win::BS_SOLID, RGB(4, 5, 6), 0});
    CSourceCount& counter = *c->source_count;
    counter.worker_price = 12.5;
    counter.work_days = 3;
    counter.give = 1;
    counter.submat_array[0]->give = 2;
    counter.submat_array[0]->count = 1;
    counter.sub_srcs[0]->plan = 40;
    counter.sub_srcs[0]->define_plan = 0.5;
    CPertSource* labour = counter.submat_array.emplace_back(&doc);
    labour->code = QStringLiteral("Z00000000001");
    labour->plan = 5;
    labour->give = 1;
    doc.RegisterOwnResources(*c);  // as the plan's catalogue holds it
    auto drawing = std::make_unique<CPertChart>();
    drawing->kind = 9;
    drawing->code = QStringLiteral("DWG-1");
    counter.AddChart(std::move(drawing));
    c->plan_change.emplace_back(kDay, 5 * kDay, 6 * kDay);
    ProgressRecord report;
    report.data_source = 1;
    report.feedback_time = 5 * kDay;
    report.real_start_time = 5 * kDay;
    report.predict_stop_time = 7 * kDay;
    c->InsertProgressRecord(report);
    c->real_start_time = 5 * kDay;
    c->leave_time = 2 * kDay;
    c->job_status = 2;

    doc.current_time = doc.time_base().gczero_time + 5 * 86400;
    doc.last_current_time = doc.time_base().gczero_time + 2 * 86400;
    doc.refresh_sel = 1;
    doc.progresses = {{true, 2 * kDay, QString::fromUtf8("第一次")}, {false, 5 * kDay, {}}};
    p.ComputeAndLayout();
    doc.AddView(&view);
  }
  void TearDown() override { doc.RemoveView(&view); }

  layouttest::PlanDoc p;
  CPertDoc& doc = p.doc;
  UndoView view{doc};
  testsupport::ScriptedPrompt prompt;
  CPertJob *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr, *f = nullptr,
           *g = nullptr;
};

TEST_F(UndoSnapshot, RestoreBringsBackTheSameWorksGroupsAndDisplayGroups) {
  const Shape before = ShapeOf(doc);
  const QByteArray file = doc.WriteJson();
  ASSERT_EQ(before.groups.size(), 1u);
  CPertUndo first;
  CPertUndo second;
  doc.SaveOrRestoreUndo(first, false);
  doc.SaveOrRestoreUndo(second, false);

  // The snapshot's groups and display groups hold the snapshot's own works.
  ASSERT_EQ(first.groups.size(), 1u);
  ASSERT_EQ(first.group_shows.back()->works.size(), 2u);
  ExpectLinkedIntoLists(first);

  // Whatever became of the plan, either snapshot brings it back, and a snapshot serves twice.
  doc.tasks.Swap(1, 4);
  doc.DeleteGroupWithWorks(doc.FindWorkIndex(a));
  doc.group_shows.clear();
  doc.annotations.emplace_back<NoteAnnotation>(QStringLiteral("later"));
  for (CPertUndo* snapshot : {&first, &second, &first}) {
    doc.SaveOrRestoreUndo(*snapshot, true);
    ExpectSameShape(ShapeOf(doc), before);
    ExpectLinkedIntoLists(doc);
    // Even before the layout runs again: every stored value came back.
    ExpectSameDocumentJson(doc.WriteJson(), file);
    for (size_t i = 0; i < doc.tasks.size(); ++i)
      EXPECT_NE(doc.tasks[i], snapshot->tasks[i]) << "the restored works are new copies";
  }
  ASSERT_EQ(doc.annotations.size(), 1u);
  EXPECT_NE(doc.annotations[0], first.annotations[0]);
  EXPECT_EQ(static_cast<NoteAnnotation*>(doc.annotations[0])->text, QString::fromUtf8("注意"));
}

TEST_F(UndoSnapshot, GroupsFollowTheirMembersAtTheSnapshot) {
  // A group emptied after the snapshot comes back with its members.
  view.PushUndo();
  ASSERT_TRUE(doc.DeleteWork(doc.FindWorkIndex(a), false));
  ASSERT_TRUE(doc.DeleteWork(doc.FindWorkIndex(doc.FindWorkById(2)), false));
  p.ComputeAndLayout();
  ASSERT_TRUE(doc.groups.empty());
  view.Undo();
  ASSERT_EQ(doc.groups.size(), 1u);
  EXPECT_EQ(IdsOf(doc.groups[0]->members), (std::vector<int>{1, 2}));
  ExpectLinkedIntoLists(doc);

  // A group without members at the snapshot is dropped by either restore.
  for (const bool byCopy : {true, false}) {
    doc.groups.emplace_back(&doc)->id = 7;
    CPertUndo snapshot;
    doc.SaveOrRestoreUndo(snapshot, false);
    byCopy ? doc.SaveOrRestoreUndo(snapshot, true) : doc.ExchangeUndo(snapshot);
    EXPECT_EQ(ShapeOf(doc).groups, (std::vector<std::pair<int, std::vector<int>>>{{1, {1, 2}}}))
        << (byCopy ? "by copy" : "by exchange");
  }
}

// ---- an undo after real edits gives back the document file as it was ----

struct EditCase {
  const char* name;
  void (*edit)(CPertDoc& doc, std::vector<CPertJob*> works);  // a .. g
};

class UndoAfterEdit : public UndoSnapshot, public ::testing::WithParamInterface<EditCase> {
 protected:
  void Recompute() { p.ComputeAndLayout(); }
  // The case's edit, over the works with ids 1 to 7.
  void Edit() {
    std::vector<CPertJob*> works;
    for (const int id : {1, 2, 3, 4, 5, 6, 7}) works.push_back(doc.FindWorkById(id));
    GetParam().edit(doc, works);
  }
};

void AddWork(CPertDoc& doc, std::vector<CPertJob*> w) {
  ASSERT_TRUE(doc.AddWorkToNetwork(testsupport::PlanBuilder(doc).NewWork(4, 2 * kDay), 0,
                                   doc.FindWorkIndex(w[2])));
}
void DeleteWorks(CPertDoc& doc, std::vector<CPertJob*> w) {
  // c (display group, resources, progress), then a (a group member).
  ASSERT_TRUE(doc.DeleteWork(doc.FindWorkIndex(w[2]), false));
  ASSERT_TRUE(doc.DeleteWork(doc.FindWorkIndex(w[0]), false));
}
void MoveRow(CPertDoc& doc, std::vector<CPertJob*> w) {
  doc.pert_prop->row_pitch = 40;               // row r's line at y = (r - 1) x 40
  ASSERT_NE(doc.MoveWorkToRowAt(w[6], 0), 0);  // onto row 1, over b's days
}
void AllThree(CPertDoc& doc, std::vector<CPertJob*> w) {
  AddWork(doc, w);
  doc.ComputeSchedule();
  doc.Relayout();
  MoveRow(doc, w);
  doc.ComputeSchedule();
  doc.Relayout();
  DeleteWorks(doc, w);
}
void ClearFrontLines(CPertDoc& doc, std::vector<CPertJob*>) {
  testsupport::ScriptedPrompt ok;
  ok.answers = {win::IDOK};
  doc.OnClearFrontLines(nullptr);  // the test takes the snapshot
  ASSERT_EQ(ok.texts, QStringList{QString::fromUtf8(kClearFrontLinesText)});
}

TEST_P(UndoAfterEdit, GivesBackTheDocumentFileAsItWas) {
  const QByteArray before = doc.WriteJson();
  view.PushUndo();
  GetParam().edit(doc, {a, b, c, d, e, f, g});
  p.ComputeAndLayout();
  const QByteArray after = doc.WriteJson();
  ASSERT_NE(after, before) << "the edit changed nothing";

  view.Undo();
  ExpectSameDocumentJson(doc.WriteJson(), before);
  ExpectLinkedIntoLists(doc);
  ExpectLinkedIntoLists(*view.redo.back());
  view.Redo();
  ExpectSameDocumentJson(doc.WriteJson(), after);
  ExpectLinkedIntoLists(doc);
  view.UndoByCopy();
  ExpectSameDocumentJson(doc.WriteJson(), before);
  ExpectLinkedIntoLists(doc);
}

INSTANTIATE_TEST_SUITE_P(
    UndoSnapshot, UndoAfterEdit,
    ::testing::Values(EditCase{"AddWorkToNetwork", &AddWork}, EditCase{"DeleteWork", &DeleteWorks},
                      EditCase{"MoveWorkToRow", &MoveRow}, EditCase{"AllThree", &AllThree},
                      EditCase{"ClearFrontLines", &ClearFrontLines}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// ---- every field of every work and node, not only what the file holds ----

// Where `element` stands in `list`, -1 for none (a link into the lists, as an index).
template <typename T, typename U>
int IndexIn(const OwnerList<T>& list, const U* element) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == element) return static_cast<int>(i);
  return -1;
}

// A work as text: what the file holds of it and every value it keeps beside that.
std::string WorkFields(const CPertDoc& doc, const CPertJob& w) {
  JsonDocument stored;
  stored.SetObject();
  w.WriteJson(stored, 0, stored.GetAllocator());
  std::string text = testsupport::ToText(stored);
  const auto add = [&text](const char* name, long long value) {
    text += ' ';
    text += name;
    text += '=';
    text += std::to_string(value);
  };
  const auto addRect = [&add](const char* name, const RECT& r) {
    add(name, r.left);
    add("t", r.top);
    add("r", r.right);
    add("b", r.bottom);
  };
  const auto addDouble = [&text](const char* name, double value) {
    text += ' ';
    text += name;
    text += '=';
    text += std::to_string(value);
  };
  add("doc", w.doc == &doc);
  add("job_type", w.job_type);
  addRect("position", w.position);
  addRect("drag_rect", w.drag_rect);
  addRect("info_rect", w.info_rect);
  for (const int v : {w.pert_predot,
                      w.pert_postdot,
                      w.pert_row,
                      w.is_keywork,
                      w.job_status,
                      w.duration,
                      w.time1,
                      w.leave_time,
                      w.is_valid_vaction,
                      w.real_start_time,
                      w.real_stop_time,
                      w.ask_start_time,
                      w.ask_stop_time,
                      w.compute_start_time,
                      w.compute_stop_time,
                      w.estimate_start_time,
                      w.estimate_stop_time,
                      w.plan_start_time,
                      w.plan_stop_time,
                      w.rec_start_time,
                      w.rec_stop_time,
                      w.ext_enable,
                      w.hide_name,
                      w.outside_focus,
                      int{w.is_visible},
                      w.use_mayfont,
                      w.id,
                      w.group_id,
                      w.leader_id,
                      w.subpert_no,
                      w.calender,
                      w.gantt_order,
                      w.gantt_order_record,
                      w.manul_gantt_order,
                      int{w.legacy_flag},
                      w.hour_eachday,
                      w.connect_time,
                      w.sel_change,
                      w.last_plan_start_time,
                      w.last_plan_stop_time,
                      w.time_unit,
                      w.curve_start_time,
                      w.curve_stop_time,
                      w.min_needtime,
                      w.standrad_needtime,
                      w.spare_durations[0],
                      w.spare_durations[1],
                      w.spare_durations[2],
                      w.use_mycolor,
                      w.use_mywidth,
                      w.legacy_word,
                      w.add_mode,
                      w.hide_time,
                      w.name_pos,
                      w.name_replaced})
    add("v", v);
  for (const double v : {w.done_rate, w.done_lastrate, w.real_done, w.done_thisrate,
                         w.real_thisdone, w.done_lockrate, w.real_lockdone, w.plan_thisrate,
                         w.real_lastdone, w.spare_rates[0], w.spare_rates[1], w.spare_rates[2]})
    addDouble("d", v);
  add("pen", w.pen.lopnStyle);
  add("w", w.pen.lopnWidth.x);
  add("c", w.pen.lopnColor);
  add("brush", w.brush.lbStyle);
  add("c", w.brush.lbColor);
  add("h", w.brush.lbHatch);
  add("font", w.font.lfHeight);
  add("weight", w.font.lfWeight);
  text += " face=" + w.font.FaceName().toStdString();
  add("cr_text", w.cr_text);
  add("bar", w.bar_type.color);
  add("c", w.bar_type.brush.lbColor);
  add("from", w.from_point.x);
  add("y", w.from_point.y);
  add("to", w.to_point.x);
  add("y", w.to_point.y);
  text += " texts=" + (w.name + '|' + w.forign_name + '|' + w.work_code + '|' + w.work_site + '|' +
                       w.leader + '|' + w.notes)
                          .toStdString();
  add("history", static_cast<long long>(w.time_history.size()));
  add("changes", static_cast<long long>(w.plan_change.size()));
  add("group", IndexIn(doc.groups, w.group));
  add("show", IndexIn(doc.group_shows, w.group_show));
  add("counter", w.source_count != nullptr);
  return text;
}

// The plan's status dates and history, then every work and every node as text, one entry each.
std::vector<std::string> EveryField(const CPertDoc& doc) {
  std::vector<std::string> fields;
  fields.push_back(std::to_string(doc.current_time) + ' ' + std::to_string(doc.last_current_time) +
                   ' ' + std::to_string(doc.refresh_sel) + ' ' +
                   std::to_string(doc.progresses.size()));
  for (const CPertJob* work : doc.tasks) fields.push_back(work ? WorkFields(doc, *work) : "none");
  for (const CPertDot* node : doc.dots) {
    if (!node) {
      fields.emplace_back("none");
      continue;
    }
    const PertDotValues& v = *node;
    std::string text = "node";
    for (const int value : {v.early_time,
                            v.late_time,
                            v.event_time,
                            v.first_out_start,
                            v.critical,
                            v.out_degree,
                            v.in_degree,
                            v.row,
                            v.row_max,
                            v.row_min,
                            v.critical_row_max,
                            v.critical_row_min,
                            v.in_row_max,
                            v.in_row_min,
                            v.out_row_max,
                            v.out_row_min,
                            v.in_critical_row_max,
                            v.in_critical_row_min,
                            v.out_critical_row_max,
                            v.out_critical_row_min,
                            v.first_out_index,
                            v.last_out_index,
                            v.saved_out_degree,
                            v.saved_in_degree,
                            v.spare,
                            v.x,
                            node->second_x})
      text += ' ' + std::to_string(value);
    fields.push_back(text);
  }
  return fields;
}

// The same entries, each difference named by its place.
void ExpectSameFields(const std::vector<std::string>& actual,
                      const std::vector<std::string>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "entry " << i;
}

// Gives every work other values of those an edit seldom changes (look, progress figures, spare
// values), different for each `k`: a snapshot taken over an older one must still write them.
void Restyle(CPertDoc& doc, int k) {
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    CPertJob& w = *doc.tasks[i];
    const int n = k * 100 + static_cast<int>(i);
    w.pen.lopnWidth.x = 1 + k;
    w.pen.lopnColor = static_cast<COLORREF>(n);
    w.brush.lbColor = static_cast<COLORREF>(n + 1);
    w.font.lfHeight = -12 - k;
    w.cr_text = static_cast<COLORREF>(n + 2);
    w.done_lockrate = 0.5 * n;
    w.spare_rates[k % 3] = n;
    w.spare_durations[k % 3] = 1000 + n;
    w.bar_type.color = static_cast<COLORREF>(n + 3);
    w.from_point = POINT{n, -n};
    w.to_point = POINT{-n, n};
    w.legacy_word = n;
    w.use_mycolor = k % 2;
    w.gantt_order_record = n;
    w.curve_start_time = n;
    w.notes = QString::number(n);
  }
}

// Through the undo list, with its storage made ahead of the first push and with a push taken
// over an older snapshot that held other values: an undo after the edit gives back every field
// of every work and node as it was (after the schedule and the layout computed again), and a
// redo every field as the edit left it.
TEST_P(UndoAfterEdit, GivesBackEveryFieldOfEveryWorkAndNode) {
  CUndoStack stack;
  ASSERT_TRUE(stack.PrepareStorage(doc));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Restyle(doc, round);
    Recompute();
    const std::vector<std::string> before = EveryField(doc);
    stack.Push(doc);
    Edit();
    Recompute();
    const std::vector<std::string> after = EveryField(doc);
    ASSERT_NE(after, before) << "the edit changed nothing";
    ASSERT_TRUE(stack.Undo(doc));
    Recompute();
    ExpectSameFields(EveryField(doc), before);
    ASSERT_TRUE(stack.Redo(doc));
    Recompute();
    ExpectSameFields(EveryField(doc), after);
    // Undone again, the step waits in the redo list; the next push lets it go as the storage
    // of the push after it, which then copies over a snapshot of other values.
    ASSERT_TRUE(stack.Undo(doc));
    Recompute();
    ExpectSameFields(EveryField(doc), before);
  }
}

// The same with the plan copied ahead of each push, after the schedule and the layout, as the
// view copies it after the paint that shows them: the push takes that copy, and the undo still
// gives back every field of every work and node.
TEST_P(UndoAfterEdit, GivesBackEveryFieldOfEveryWorkAndNodeFromACopyMadeAhead) {
  CUndoStack stack;
  ASSERT_TRUE(stack.PrepareStorage(doc));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Restyle(doc, round);
    Recompute();
    if (!stack.has_storage()) {
      ASSERT_TRUE(stack.PrepareNextStorage(doc));
    }
    ASSERT_TRUE(stack.PrepareSnapshot(doc));
    const std::vector<std::string> before = EveryField(doc);
    ASSERT_TRUE(stack.HasSnapshotOf(doc));
    stack.Push(doc);
    EXPECT_FALSE(stack.has_storage()) << "the push took the copy";
    Edit();
    doc.SetModifiedFlag(true);
    Recompute();
    const std::vector<std::string> after = EveryField(doc);
    ASSERT_NE(after, before) << "the edit changed nothing";
    ASSERT_TRUE(stack.Undo(doc));
    Recompute();
    ExpectSameFields(EveryField(doc), before);
    ASSERT_TRUE(stack.Redo(doc));
    Recompute();
    ExpectSameFields(EveryField(doc), after);
    ASSERT_TRUE(stack.Undo(doc));
    Recompute();
    ExpectSameFields(EveryField(doc), before);
  }
}

// The undo list copies the plan in chunks side by side, each snapshot over the storage of an
// older one that held another plan, longer or shorter: undo and redo still give back each file
// exactly. The chunks are made small here so that a plan of a few works takes the chunked path.
TEST_F(UndoSnapshot, SnapshotsCopiedInChunksOverOlderOnesGiveBackEachFile) {
  const sweep::ScopedChunking chunking(2);
  CUndoStack stack;
  const auto recompute = [this] { p.ComputeAndLayout(); };
  // Adding a work (a longer list), deleting two (a shorter one), adding again.
  const std::vector<void (*)(CPertDoc&, std::vector<CPertJob*>)> edits = {
      &AddWork, &DeleteWorks, &AddWork, &AllThree, &AddWork};
  for (size_t k = 0; k < edits.size(); ++k) {
    SCOPED_TRACE(k);
    const QByteArray before = doc.WriteJson();
    stack.Push(doc);
    std::vector<CPertJob*> works;
    for (const int id : {1, 2, 3, 4, 5, 6, 7}) works.push_back(doc.FindWorkById(id));
    edits[k](doc, works);
    recompute();
    const QByteArray after = doc.WriteJson();
    ASSERT_NE(after, before);

    ASSERT_TRUE(stack.Undo(doc));
    recompute();
    ExpectSameDocumentJson(doc.WriteJson(), before);
    ExpectLinkedIntoLists(doc);
    ASSERT_TRUE(stack.Redo(doc));
    recompute();
    ExpectSameDocumentJson(doc.WriteJson(), after);
    ExpectLinkedIntoLists(doc);
    // Every second edit stays undone, so the plans the snapshots hold differ in length.
    if (k % 2 == 1) {
      ASSERT_TRUE(stack.Undo(doc));
      recompute();
    }
  }
}

TEST_F(UndoSnapshot, SettingsCalendarCatalogueRefreshRecordsFilterAndNotesStayAsTheyAre) {
  const JsonDocument original = testsupport::Parse(doc.WriteJson());
  view.PushUndo();
  doc.pert_prop->denominator = 4896;
  doc.project_info->builder = QString::fromUtf8("施工单位");
  p.plan.SetCalendarRestDays({3, 4});
  doc.job_type_setting.width = 160;
  doc.sources_kind.emplace_back(&doc)->code = QStringLiteral("Z00000000009");
  doc.refresh_time.emplace_back()->refresh_time = QStringLiteral("2024-03-09");
  doc.filter->work_status = 2;
  doc.pert_script->script0 = QString::fromUtf8("第二版说明");
  const JsonDocument changed = testsupport::Parse(doc.WriteJson());
  view.Undo();
  const JsonDocument undone = testsupport::Parse(doc.WriteJson());
  for (const char* key : {"pert_prop", "project_info", "info_base", "jobtype_setting",
                          "sources_kind", "refresh_time", "pert_filter", "pert_script"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(undone.HasMember(key));
    ASSERT_NE(testsupport::ToText(changed[key]), testsupport::ToText(original[key]));
    EXPECT_EQ(testsupport::ToText(undone[key]), testsupport::ToText(changed[key]));
  }
}

TEST_F(UndoSnapshot, RestoreLeavesNothingPointingAtTheOldWorks) {
  view.PushUndo();
  view.SelectWork(d, false, false);
  doc.Gantt().current_work = c;
  doc.Gantt().held_work = std::make_unique<CPertJob>(&doc, *a);
  doc.Gantt().held_work->group_show = doc.group_shows.back();
  ASSERT_EQ(doc.Gantt().held_work->group, a->group);

  view.Undo();
  EXPECT_EQ(view.selection_clears, 1);
  EXPECT_FALSE(view.selection_outlived);
  EXPECT_EQ(doc.Gantt().current_work, nullptr);
  EXPECT_EQ(doc.Gantt().held_work->group, nullptr);
  EXPECT_EQ(doc.Gantt().held_work->group_show, nullptr);
}

}  // namespace
