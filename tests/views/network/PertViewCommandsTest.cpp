// The network view's edit commands called directly and through the keyboard: copy, cut, paste
// and clear of works and annotations, select all, and the undo step each edit leaves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "base/Folders.h"
#include "base/gdi/DC.h"
#include "common/JsonTestSupport.h"
#include "common/PlanBuilder.h"
#include "common/SamplePlan.h"
#include "common/TestSupport.h"
#include "model/document/ClipboardDocument.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/TextAnnotation.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/PertProp.h"
#include "views/OffscreenView.h"
#include "views/ViewTexts.h"
#include "views/network/InputLatency.h"
#include "views/network/PertView.h"

namespace {

constexpr int kCommandDay = 1440;

class ViewCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_home_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path()));
    doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 4);
    doc.pert_prop->pert_mode = 1;
    a = plan.Add(1, 2, 5 * kCommandDay, 0, 1);
    b = plan.Add(2, 3, 5 * kCommandDay, 0, 1);
    c = plan.Add(3, 4, 2 * kCommandDay, 0, 1);
    view = testsupport::ShowOffscreenView(doc, 1000, 600);
    doc.SetModifiedFlag(false);
  }
  void TearDown() override {
    view.reset();
    clipboard::Current() = clipboard::State{};
    qputenv("XDG_DATA_HOME", saved_home_);
  }

  CTextAnnotation* AddNote(int left, int top) {
    const RECT r{left, top, left + 80, top + 30};
    return static_cast<CTextAnnotation*>(
        doc.annotations.push_back(std::make_unique<CTextAnnotation>(&doc, r)));
  }
  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &press);
  }
  size_t WorkCount() const { return doc.tasks.size() - 1; }
  bool PasteEnabled() const {
    CommandState state;
    return view->UpdateEditCommand(57637, state) && state.enabled;
  }
  // The works of the plan with a name in `names`.
  std::vector<CPertJob*> Named(const CPertDoc& plan, const QStringList& names) const {
    std::vector<CPertJob*> found;
    for (size_t i = 1; i < plan.tasks.size(); ++i)
      if (names.contains(plan.tasks[i]->name)) found.push_back(plan.tasks[i]);
    return found;
  }

  QTemporaryDir dir_;
  QByteArray saved_home_;
  testsupport::ScriptedPrompt prompt;
  CPertDoc doc;
  testsupport::PlanBuilder plan{doc};
  CPertJob* a = nullptr;
  CPertJob* b = nullptr;
  CPertJob* c = nullptr;
  std::unique_ptr<CPertView> view;
};

TEST_F(ViewCommands, PasteWithTwoWorksSelectedAsksForOneAndChangesNothing) {
  view->SelectWork(a, true, false);
  view->OnEditCopy();
  ASSERT_TRUE(clipboard::Current().has_content);
  view->SelectWork(b, true, false);
  const int undoSteps = view->undo_stack().undo_count();
  view->OnEditPaste();
  ASSERT_EQ(prompt.texts.size(), 1);
  EXPECT_EQ(prompt.texts[0], QString::fromUtf8(viewtexts::kSelectOneWork));
  EXPECT_EQ(prompt.texts[0].left(14), QString::fromUtf8("请先选择一项工作(多选无效)"));
  EXPECT_EQ(WorkCount(), 3u);
  EXPECT_EQ(view->undo_stack().undo_count(), undoSteps);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(ViewCommands, PasteAfterOneWorkAddsTheCopiesAsOneUndoStep) {
  view->SelectWork(a, true, false);
  view->SelectWork(b, true, false);
  view->OnEditCopy();
  view->ClearSelection();
  view->SelectWork(c, false, false);
  view->OnEditPaste();
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('\n').toStdString();
  EXPECT_GT(WorkCount(), 3u);
  EXPECT_EQ(view->undo_stack().undo_count(), 1);
  view->OnUndo();
  EXPECT_EQ(WorkCount(), 3u);
}

// The copies take the ids after the plan's largest, one after another: the placeholder the
// paste puts in first takes the next id and goes, and the copies take those after it.
TEST_F(ViewCommands, PastedCopiesTakeTheIdsAfterThePlansLargest) {
  a->id = 40;
  view->SelectWork(a, true, false);
  view->SelectWork(b, true, false);
  view->OnEditCopy();
  for (const std::set<int>& expected : {std::set<int>{42, 43}, std::set<int>{45, 46}}) {
    const std::set<const CPertJob*> before(doc.tasks.begin() + 1, doc.tasks.end());
    view->ClearSelection();
    view->SelectWork(c, false, false);
    view->OnEditPaste();
    ASSERT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('\n').toStdString();
    std::set<int> pasted;
    for (size_t i = 1; i < doc.tasks.size(); ++i)
      if (!before.count(doc.tasks[i])) pasted.insert(doc.tasks[i]->id);
    EXPECT_EQ(pasted, expected);
    EXPECT_EQ(doc.UpdateMaxWorkId(), *expected.rbegin());
  }
}

// Works from the middle of the sample plan, copied in its view and pasted into another plan:
// they arrive without the progress the sample reported for them, so they are not started at the
// other plan's status date and its front line passes through their starts.
TEST_F(ViewCommands, SampleWorksPasteIntoAnotherPlanWithoutTheirProgress) {
  CPertDoc sample;
  testsupport::BuildSampleBridge(sample);
  const std::unique_ptr<CPertView> sampleView = testsupport::ShowOffscreenView(sample, 1000, 600);
  const QStringList names{QString::fromUtf8("0#台基坑开挖"), QString::fromUtf8("0#台桩基"),
                          QString::fromUtf8("0#台承台"), QString::fromUtf8("1#墩承台")};
  for (CPertJob* w : Named(sample, names)) sampleView->SelectWork(w, true, false);
  ASSERT_EQ(sampleView->selection().size(), 5u);  // the pier's cap brings its group's pile
  sampleView->OnEditCopy();
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('\n').toStdString();
  ASSERT_TRUE(PasteEnabled());

  const int status = 90 * kCommandDay;
  doc.refresh_sel = 1;
  doc.current_time = doc.time_base().gczero_time + 90 * 86400;
  view->SelectWork(c, false, false);
  view->OnEditPaste();
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('\n').toStdString();
  ASSERT_EQ(WorkCount(), 8u);
  EXPECT_EQ(view->undo_stack().undo_count(), 1);
  const std::vector<CPertJob*> pasted =
      Named(doc, names + QStringList{QString::fromUtf8("1#墩钻孔桩")});
  ASSERT_EQ(pasted.size(), 5u);
  for (const CPertJob* w : pasted) {
    SCOPED_TRACE(w->name.toStdString());
    EXPECT_TRUE(w->time_history.empty());
    EXPECT_EQ(w->job_status, 0);
    EXPECT_EQ(w->real_start_time, -1);
    EXPECT_EQ(w->GetProgressState(), 0);
    std::vector<int> points;
    w->ProgressBreakpoints(status, points);
    EXPECT_EQ(points, (std::vector<int>{w->compute_start_time, kNoBreakpoint}));
  }
  // The sample keeps its own.
  for (const CPertJob* w : Named(sample, names)) EXPECT_FALSE(w->time_history.empty());
}

// Pasted after a work of a real plan, the block comes between the work and the works that
// followed it, wherever the schedule numbered the nodes.
TEST_F(ViewCommands, BlockPastedIntoTheSampleComesBetweenTheWorkAndItsFollowers) {
  CPertDoc source;
  testsupport::BuildSampleBridge(source);
  const std::unique_ptr<CPertView> sourceView = testsupport::ShowOffscreenView(source, 1000, 600);
  const QStringList chain{QString::fromUtf8("0#台基坑开挖"), QString::fromUtf8("0#台桩基"),
                          QString::fromUtf8("0#台承台")};
  for (CPertJob* w : Named(source, chain)) sourceView->SelectWork(w, true, false);
  sourceView->OnEditCopy();
  ASSERT_TRUE(clipboard::Current().has_content);

  CPertDoc target;
  testsupport::BuildSampleBridge(target);
  const std::unique_ptr<CPertView> targetView = testsupport::ShowOffscreenView(target, 1000, 600);
  const std::set<const CPertJob*> before(target.tasks.begin() + 1, target.tasks.end());
  const std::vector<CPertJob*> anchor = Named(target, {QString::fromUtf8("测量放样")});
  const std::vector<CPertJob*> followers =
      Named(target, {QString::fromUtf8("3#台基坑开挖"), QString::fromUtf8("临时便道")});
  ASSERT_EQ(anchor.size(), 1u);
  ASSERT_EQ(followers.size(), 2u);
  targetView->SelectWork(anchor[0], false, false);
  targetView->OnEditPaste();
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('\n').toStdString();
  EXPECT_EQ(targetView->undo_stack().undo_count(), 1);

  std::map<QString, const CPertJob*> pasted;
  for (size_t i = 1; i < target.tasks.size(); ++i)
    if (!before.count(target.tasks[i])) pasted[target.tasks[i]->name] = target.tasks[i];
  ASSERT_EQ(pasted.size(), 3u);
  const CPertJob* first = pasted[chain[0]];
  const CPertJob* middle = pasted[chain[1]];
  const CPertJob* last = pasted[chain[2]];
  ASSERT_TRUE(first && middle && last);
  EXPECT_EQ(first->pert_predot, anchor[0]->pert_postdot);
  EXPECT_EQ(middle->pert_predot, first->pert_postdot);
  EXPECT_EQ(last->pert_predot, middle->pert_postdot);
  for (const CPertJob* w : followers) EXPECT_EQ(w->pert_predot, last->pert_postdot);
  // The block's own nodes join nothing else.
  for (size_t i = 1; i < target.tasks.size(); ++i) {
    const CPertJob* w = target.tasks[i];
    if (w == first || w == middle || w == last) continue;
    for (const CPertJob* own : {first, middle})
      EXPECT_NE(w->pert_postdot, own->pert_postdot) << w->name.toStdString();
    EXPECT_NE(w->pert_postdot, last->pert_postdot) << w->name.toStdString();
  }
}

// A copy that fails takes the earlier copy off offer: Paste is disabled and pastes nothing.
TEST_F(ViewCommands, FailedCopyDisablesPaste) {
  view->SelectWork(a, false, false);
  view->OnEditCopy();
  ASSERT_TRUE(PasteEnabled());
  // A folder with a file in it stands where the clipboard file goes, so it cannot be written.
  const QString file = GetAppDataFolder() + QStringLiteral("Clipbd.ndx");
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QDir().mkpath(file));
  ASSERT_TRUE(testsupport::WriteFileBytes(file + QStringLiteral("/keep"), "x"));
  view->SelectWork(b, false, false);
  view->OnEditCopy();
  EXPECT_FALSE(clipboard::Current().has_content);
  EXPECT_FALSE(PasteEnabled());
  ASSERT_TRUE(QDir(file).removeRecursively());
  view->SelectWork(c, false, false);
  view->OnEditPaste();
  EXPECT_EQ(WorkCount(), 3u);
  EXPECT_EQ(view->undo_stack().undo_count(), 0);
  EXPECT_FALSE(doc.IsModified());
}

// A clipboard file without works (another program run may leave one) pastes nothing: no stray
// work, no undo step, the plan not modified, and Paste is offered no more.
TEST_F(ViewCommands, PasteOfAClipboardWithoutWorksChangesNothing) {
  view->SelectWork(a, false, false);
  view->OnEditCopy();
  ASSERT_TRUE(PasteEnabled());
  clipboard::Current().document = std::make_unique<CPertDoc>();
  clipboard::Current().mode = clipboard::Mode::kClipboardFile;
  ASSERT_TRUE(doc.SaveClipboardDocument());
  view->SelectWork(c, false, false);
  view->OnEditPaste();
  EXPECT_EQ(WorkCount(), 3u);
  EXPECT_EQ(doc.FindWorkIndex(c), 3);
  EXPECT_EQ(doc.dots.size(), 5u);
  EXPECT_EQ(view->undo_stack().undo_count(), 0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(PasteEnabled());
}

// Delete puts the deleted works on the clipboard, as a copy does, and a paste right after a copy
// takes that copy, while the clipboard's last steps run on a thread of their own as in the
// program.
TEST_F(ViewCommands, ClearLeavesItsWorksToPasteAndAPasteTakesTheLastCopy) {
  clipboard::Current().launch = [](const std::function<bool()>& steps) {
    return std::async(std::launch::async, steps);
  };
  a->name = QStringLiteral("A");
  b->name = QStringLiteral("B");
  c->name = QStringLiteral("C");
  view->SelectWork(a, true, false);
  view->SelectWork(b, true, false);
  ASSERT_TRUE(view->OnEditCommand(57632));
  ASSERT_EQ(WorkCount(), 1u);
  EXPECT_TRUE(PasteEnabled());
  view->SelectWork(c, false, false);
  view->OnEditPaste();
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('\n').toStdString();
  EXPECT_EQ(Named(doc, {QStringLiteral("A")}).size(), 1u);
  EXPECT_EQ(Named(doc, {QStringLiteral("B")}).size(), 1u);
  ASSERT_EQ(WorkCount(), 3u);

  view->SelectWork(c, false, false);
  view->OnEditCopy();
  view->SelectWork(c, false, false);
  view->OnEditPaste();
  EXPECT_EQ(Named(doc, {QStringLiteral("C")}).size(), 2u);
  EXPECT_EQ(Named(doc, {QStringLiteral("A"), QStringLiteral("B")}).size(), 2u);
}

TEST_F(ViewCommands, CutCopiesAndLeavesTheWorks) {
  view->SelectWork(a, true, false);
  view->SelectWork(b, true, false);
  CommandState state;
  ASSERT_TRUE(view->UpdateEditCommand(57635, state));
  EXPECT_TRUE(state.enabled);
  ASSERT_TRUE(view->OnEditCommand(57635));
  EXPECT_EQ(WorkCount(), 3u);
  EXPECT_EQ(doc.FindWorkIndex(a), 1);
  EXPECT_EQ(doc.FindWorkIndex(b), 2);
  ASSERT_TRUE(clipboard::Current().document);
  EXPECT_EQ(clipboard::Current().document->tasks.size(), 3u);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(ViewCommands, AnnotationsPastedThreeTimesLandTwentyUnitsApartEachTime) {
  CTextAnnotation* note = AddNote(100, 50);
  view->tracker().Add(note);
  view->OnEditCopy();
  ASSERT_EQ(view->annotation_clipboard().size(), 1u);
  for (int paste = 1; paste <= 3; ++paste) {
    view->OnEditPaste();
    ASSERT_EQ(doc.annotations.size(), static_cast<size_t>(1 + paste));
    const RECT r = doc.annotations[static_cast<size_t>(paste)]->rect;
    EXPECT_EQ(r.left, 100 + 20 * paste);
    EXPECT_EQ(r.top, 50 + 20 * paste);
    ASSERT_EQ(view->tracker().Selection().size(), 1u);
    EXPECT_EQ(view->tracker().Selection()[0], doc.annotations[static_cast<size_t>(paste)]);
  }
  EXPECT_EQ(view->undo_stack().undo_count(), 3);
  QDir().mkpath(QStringLiteral("render"));
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  QPainter painter(&image);
  view->PaintClient(painter, image.rect());
  painter.end();
  image.save(QStringLiteral("render/commands-pasted-notes.png"));
  view->OnUndo();
  EXPECT_EQ(doc.annotations.size(), 3u);
}

// Delete (the key or the command) with only annotations selected asks first; Cancel keeps them,
// OK deletes them as one undo step.
TEST_F(ViewCommands, DeleteOfAnnotationsAsksAndCancelKeepsThem) {
  struct Case {
    bool by_key;
    int answer;
    size_t left;
  };
  for (const Case& c : {Case{true, win::IDCANCEL, 2}, Case{false, win::IDCANCEL, 2},
                        Case{true, win::IDOK, 1}, Case{false, win::IDOK, 1}}) {
    doc.annotations.clear();
    view->tracker().RemoveAll();
    AddNote(10, 10);
    view->tracker().Add(AddNote(200, 10));
    prompt.texts.clear();
    prompt.answers = {c.answer};
    if (c.by_key) {
      Key(Qt::Key_Delete);
    } else {
      ASSERT_TRUE(view->OnEditCommand(57632));
    }
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts[0], QString::fromUtf8("确认删除所有选中的批注吗？"));
    EXPECT_EQ(doc.annotations.size(), c.left);
    EXPECT_EQ(doc.annotations[0]->rect.left, 10);
    EXPECT_EQ(WorkCount(), 3u);
  }
}

TEST_F(ViewCommands, ClearOfAGroupedSelectionIsOneUndoStep) {
  doc.MakeGroup(a, b);
  ASSERT_NE(a->group, nullptr);
  CPertGroup* group = a->group;
  view->SelectWork(group, false, false);  // the group element itself
  ASSERT_EQ(view->selection().size(), 1u);
  view->OnEditClear();
  EXPECT_TRUE(view->selection().empty());
  EXPECT_EQ(WorkCount(), 1u);
  EXPECT_TRUE(doc.groups.empty());
  EXPECT_EQ(doc.GetWork(1)->group, nullptr);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view->undo_stack().undo_count(), 1);
  view->OnUndo();
  EXPECT_EQ(WorkCount(), 3u);
  EXPECT_EQ(doc.groups.size(), 1u);
  ASSERT_EQ(doc.groups[0]->members.size(), 2u);
  for (CPertWork* member : doc.groups[0]->members) EXPECT_EQ(member->group, doc.groups[0]);
}

// With the timing log on, select all, clear and undo as the menu sends them are each reported
// once the repaint that shows their result is done.
TEST_F(ViewCommands, SelectAllClearAndUndoAreTimedToTheirRepaint) {
  QStringList lines;
  CInputLatency::SetSink([&lines](const QString& line) { lines << line; });
  struct SinkReset {
    ~SinkReset() { CInputLatency::SetSink(nullptr); }
  } reset;
  view->latency() = CInputLatency(true);
  const std::vector<std::pair<int, QString>> commands{
      {57642, QStringLiteral("select all")},
      {57632, QStringLiteral("clear")},
      {CPertView::kUndoCommand, QStringLiteral("undo")}};
  for (const auto& [id, name] : commands) {
    ASSERT_TRUE(view->OnEditCommand(id));
    EXPECT_TRUE(view->latency().Pending()) << name.toStdString();
    view->viewport()->repaint();
    ASSERT_FALSE(lines.isEmpty()) << name.toStdString();
    EXPECT_TRUE(lines.back().startsWith(QStringLiteral("nodrix timing: %1 to repaint ").arg(name)))
        << lines.back().toStdString();
  }
  EXPECT_EQ(lines.size(), 3);
  EXPECT_EQ(WorkCount(), 3u);
}

// Selecting one member selects the group's works; clearing them leaves no group behind that
// keeps a freed member (the sanitizer build checks the rest).
TEST_F(ViewCommands, ClearOfGroupedWorksLeavesNoGroup) {
  doc.MakeGroup(a, b);
  view->SelectWork(a, false, false);
  ASSERT_EQ(view->selection().size(), 2u);
  view->OnEditClear();
  EXPECT_EQ(WorkCount(), 1u);
  EXPECT_EQ(doc.GetWork(1), c);
  EXPECT_TRUE(doc.groups.empty());
  for (size_t i = 1; i < doc.tasks.size(); ++i) EXPECT_EQ(doc.tasks[i]->group, nullptr);
}

// The resource catalogue and the curve settings through Delete, Paste and Undo: a deleted
// work's kind leaves with its curve settings and comes back with the work; a pasted work's
// registration goes again with its undo.
TEST_F(ViewCommands, DeleteAndPasteThenUndoKeepTheCatalogueOfTheWorks) {
  CPertSource* line = a->source_count->submat_array.emplace_back(&doc);
  line->code = QStringLiteral("R01");
  line->plan = 4;
  doc.RebuildResourceKinds();
  CSrcGraph* curve = doc.src_graphs.emplace_back(doc.CurveColors());
  curve->code = QStringLiteral("R01");
  curve->name = QStringLiteral("人工曲线");
  curve->is_src_real = 1;
  curve->limit = 12.5;
  const auto catalogue = [&] {
    const JsonDocument saved = testsupport::Parse(doc.WriteJson());
    return testsupport::ToText(saved["sources_kind"]) + testsupport::ToText(saved["src_graphs"]);
  };
  const std::string before = catalogue();

  view->SelectWork(a, false, false);
  view->OnEditClear();
  ASSERT_EQ(WorkCount(), 2u);
  EXPECT_EQ(doc.FindResourceKind(QStringLiteral("R01")), nullptr);
  EXPECT_TRUE(doc.src_graphs.empty()) << "the curve of a kind no work uses is not drawn";
  view->OnUndo();
  ASSERT_EQ(WorkCount(), 3u);
  EXPECT_EQ(catalogue(), before);

  view->SelectWork(doc.GetWork(1), false, false);
  view->OnEditCopy();
  view->SelectWork(doc.GetWork(3), false, false);
  view->OnEditPaste();
  ASSERT_EQ(WorkCount(), 4u) << prompt.texts.join('\n').toStdString();
  EXPECT_EQ(doc.FindResourceKind(QStringLiteral("R01"))->count, 2);
  view->OnUndo();
  ASSERT_EQ(WorkCount(), 3u);
  EXPECT_EQ(catalogue(), before);
  view->OnRedo();
  EXPECT_EQ(doc.FindResourceKind(QStringLiteral("R01"))->count, 2);
}

TEST_F(ViewCommands, SelectAllTakesEveryWorkAndEscapeCancels) {
  ASSERT_TRUE(view->OnEditCommand(57642));
  EXPECT_EQ(view->selection().size(), 3u);
  Key(Qt::Key_Escape);
  EXPECT_TRUE(view->selection().empty());
  doc.pert_prop->is_show_src = 2;
  view->OnEditSelectAll();
  EXPECT_TRUE(view->selection().empty());
}

// Select all (and a rubber band, through SelectWorks) takes the works as selecting them one by
// one does: groups whole, each work once, the selection ordered by start with equal starts in
// the order taken, after what was selected before; a selection of another class goes.
TEST_F(ViewCommands, SelectingManyWorksAtOnceOrdersThemAsOneByOne) {
  CPertDoc sample;
  testsupport::BuildSampleBridge(sample);
  std::vector<CPertWork*> works;
  for (size_t i = 1; i < sample.tasks.size(); ++i) works.push_back(sample.tasks[i]);
  ASSERT_FALSE(sample.groups.empty());
  // A work that starts with another, not in a group: selected before, it stays before the other.
  CPertWork* tied = nullptr;
  for (CPertWork* w : works)
    for (CPertWork* v : works)
      if (!tied && w != v && !w->group && w->compute_start_time == v->compute_start_time) tied = w;
  ASSERT_NE(tied, nullptr);
  std::vector<CPertWork*> reversed(works.rbegin(), works.rend());
  for (const std::vector<CPertWork*>* order : {&works, &reversed}) {
    // Nothing before; a work starting with another before; a group element before.
    for (int before = 0; before < 3; ++before) {
      SCOPED_TRACE(testing::Message()
                   << (order == &works ? "in order" : "reversed") << ", " << before);
      const std::unique_ptr<CPertView> one = testsupport::ShowOffscreenView(sample, 600, 400);
      const std::unique_ptr<CPertView> all = testsupport::ShowOffscreenView(sample, 600, 400);
      for (CPertView* v : {one.get(), all.get()}) {
        if (before == 1) v->SelectWork(tied, false, false);
        if (before == 2) v->SelectWork(sample.groups[0], false, false);
      }
      for (CPertWork* w : *order) one->SelectWork(w, true, false);
      all->SelectWorks(*order);
      EXPECT_EQ(all->selection(), one->selection());
      EXPECT_EQ(all->selection().size(), works.size());
    }
  }
  const std::unique_ptr<CPertView> whole = testsupport::ShowOffscreenView(sample, 600, 400);
  whole->OnEditSelectAll();
  const std::unique_ptr<CPertView> one = testsupport::ShowOffscreenView(sample, 600, 400);
  for (CPertWork* w : works) one->SelectWork(w, true, false);
  EXPECT_EQ(whole->selection(), one->selection());
}

TEST_F(ViewCommands, CopyAndPasteAreEnabledByWhatIsSelectedAndCopied) {
  CommandState copy, paste;
  ASSERT_TRUE(view->UpdateEditCommand(57634, copy));
  ASSERT_TRUE(view->UpdateEditCommand(57637, paste));
  EXPECT_FALSE(copy.enabled);
  EXPECT_FALSE(paste.enabled);
  view->tracker().Add(AddNote(10, 10));
  ASSERT_TRUE(view->UpdateEditCommand(57634, copy));
  EXPECT_TRUE(copy.enabled);
  // Cut takes works only.
  CommandState cut;
  ASSERT_TRUE(view->UpdateEditCommand(57635, cut));
  EXPECT_FALSE(cut.enabled);
  view->OnEditCopy();
  ASSERT_TRUE(view->UpdateEditCommand(57637, paste));
  EXPECT_TRUE(paste.enabled);
}

// The view taking the keyboard draws the plan in the colours its settings choose: the print
// colours once chosen, the screen's otherwise.
TEST_F(ViewCommands, TakingTheKeyboardPicksTheChosenColourSet) {
  CPertProp& p = *doc.pert_prop;
  p.s_colorset.colors[0] = RGB(1, 2, 3);
  p.p_colorset.colors[0] = RGB(4, 5, 6);
  for (const int setup : {1, 0}) {
    p.color_setup = setup;
    QFocusEvent taken(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(view.get(), &taken);
    EXPECT_EQ(doc.color_set[0], setup ? RGB(4, 5, 6) : RGB(1, 2, 3)) << setup;
  }
  EXPECT_FALSE(doc.IsModified());
}

}  // namespace

namespace {

// One step in and one out about the centre bring the zoom back; the preset item of the zoom
// shown is the one marked.
TEST_F(ViewCommands, ZoomStepsInAndOutComeBackAndTheShownPresetIsMarked) {
  const int before = view->zoom_x();
  view->OnZoomIn();
  const int zoomedIn = view->zoom_x();
  EXPECT_GT(zoomedIn, before);
  view->OnZoomOut();
  EXPECT_EQ(view->zoom_x(), before);
  view->OnZoomOut();
  EXPECT_LT(view->zoom_x(), before);

  view->OnZoomRatio(CPertView::kFirstPreset + 5);
  for (int id = CPertView::kFirstPreset; id <= CPertView::kCustomRatio; ++id) {
    CommandState state;
    view->OnUpdateZoomRatio(id, state);
    EXPECT_TRUE(state.enabled) << id;
    EXPECT_EQ(state.checked, id == CPertView::kFirstPreset + 5) << id;
  }
}

// The diagram's extent in a context's device units follows that context's mapping, not the
// window's zoom.
TEST_F(ViewCommands, DiagramDeviceSizeFollowsTheContextsMapping) {
  const SIZE extent = view->DiagramExtent();
  ASSERT_GT(extent.cx, 0);
  ASSERT_GT(extent.cy, 0);
  CDC dc;
  dc.SetLogicalToDevice(QTransform::fromScale(0.5, 0.25));
  const SIZE device = view->GetDiagramDeviceSize(dc);
  EXPECT_NEAR(device.cx, extent.cx / 2, 1);
  EXPECT_NEAR(device.cy, extent.cy / 4, 1);
  view->OnZoomIn();
  const SIZE again = view->GetDiagramDeviceSize(dc);
  EXPECT_EQ(again.cx, device.cx);
  EXPECT_EQ(again.cy, device.cy);
}

}  // namespace
