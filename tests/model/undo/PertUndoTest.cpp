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

class UndoAfterEdit : public UndoSnapshot, public ::testing::WithParamInterface<EditCase> {};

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
