// The network view's edit commands called directly and through the keyboard: copy, cut, paste
// and clear of works and annotations, select all, and the undo step each edit leaves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "common/JsonTestSupport.h"
#include "common/PlanBuilder.h"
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
#include "views/network/PertView.h"

namespace {

constexpr int kDayMinutes = 1440;

class ViewCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_home_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path()));
    doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 4);
    doc.pert_prop->pert_mode = 1;
    a = plan.Add(1, 2, 5 * kDayMinutes, 0, 1);
    b = plan.Add(2, 3, 5 * kDayMinutes, 0, 1);
    c = plan.Add(3, 4, 2 * kDayMinutes, 0, 1);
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
  CSrcGraph* curve = doc.src_graphs.emplace_back(&doc);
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

TEST_F(ViewCommands, CopyAndPasteAreEnabledByWhatIsSelectedAndCopied) {
  CommandState copy, paste;
  ASSERT_TRUE(view->UpdateEditCommand(57634, copy));
  ASSERT_TRUE(view->UpdateEditCommand(57637, paste));
  EXPECT_FALSE(copy.enabled);
  EXPECT_FALSE(paste.enabled);
  view->tracker().Add(AddNote(10, 10));
  ASSERT_TRUE(view->UpdateEditCommand(57634, copy));
  EXPECT_TRUE(copy.enabled);
  view->OnEditCopy();
  ASSERT_TRUE(view->UpdateEditCommand(57637, paste));
  EXPECT_TRUE(paste.enabled);
}

}  // namespace
