// The work list and the bar strip of the bar-chart format, driven through synthetic keys and
// mouse events on the real widgets: the cell editor's walk, the row move and copy, the pane
// height, the strip's paging, bar drag and fill pattern, and that every edit leaves a plan the
// reader takes back as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "base/gdi/DC.h"
#include "common/PlanBuilder.h"
#include "common/SamplePlan.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/elements/ProgressRecord.h"
#include "model/formats/FormatTable.h"
#include "model/gantt/GanttState.h"
#include "model/settings/PertProp.h"
#include "model/undo/UndoSeam.h"
#include "views/gantt/BarView.h"
#include "views/gantt/EditBox.h"
#include "views/gantt/IndexView.h"

namespace {

constexpr int kRowDay = 1440;

// Counts the undo steps the views keep.
class CountingUndo : public IUndoSeam {
 public:
  void Push(CPertDoc&) override { ++steps; }
  void DiscardLast() override { --steps; }
  int steps = 0;
};

class RowViewsTest : public ::testing::Test {
 protected:
  // A chain of `count` works of 2, 3, 4, ... days in the bar-chart format, listed in the Gantt
  // order 1..count.
  void Build(int count = 6) {
    ASSERT_TRUE(doc.OnNewDocument());
    doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 4);
    for (int i = 1; i <= count; ++i) {
      CPertJob* w = plan.Add(i, i + 1, (i + 1) * kRowDay);
      w->name = QString::asprintf("工作%d", i);
      w->gantt_order = i;
    }
    doc.ComputeSchedule();
    doc.Relayout();
    doc.pert_prop->is_network_view = 0;
    doc.NormalizeGanttOrder();
    doc.BuildBarRowList();
    doc.SetModifiedFlag(false);
  }
  void ShowIndex(int height = 400) {
    index = std::make_unique<CIndexView>(doc, [this] { return &undo; });
    index->resize(500, height);
    index->show();
  }
  // The y of the middle of page row k (0-based).
  int RowY(int k) const {
    return doc.pert_prop->bartime_height + k * doc.pert_prop->bar_height +
           doc.pert_prop->bar_height / 2;
  }
  void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
             Qt::MouseButtons held) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  // A drag with a button from one point to another of a view's client area.
  void Drag(QWidget* target, QPoint from, QPoint to, Qt::MouseButton button) {
    Mouse(target, QEvent::MouseButtonPress, from, button, button);
    Mouse(target, QEvent::MouseMove, to, Qt::NoButton, button);
    Mouse(target, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(index->Editor(), &press);
  }
  // The ids of the works in list order.
  std::vector<int> ListedIds() const {
    std::vector<int> ids;
    for (int p = 1; p <= doc.GetBarRowCount(); ++p) ids.push_back(doc.GetBarRowJob(p)->id);
    return ids;
  }
  // The ids of the works in Gantt order.
  std::vector<int> IdsByGanttOrder() const {
    std::vector<int> ids(doc.tasks.size() - 1, 0);
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      const CPertJob* w = doc.tasks[i];
      if (w->gantt_order >= 1 && w->gantt_order <= static_cast<int>(ids.size()))
        ids[static_cast<size_t>(w->gantt_order - 1)] = w->id;
    }
    return ids;
  }
  // Saves the plan, opens it into a new document and compares what the bar chart shows.
  void ExpectReopensTheSame() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.ndx"));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    CPertDoc back;
    ASSERT_TRUE(formats::ReadPlanFile(back, path));
    ASSERT_EQ(back.tasks.size(), doc.tasks.size());
    // The reader may list the works in another order: they are matched by id.
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      const CPertJob& a = *doc.tasks[i];
      const CPertJob* found = nullptr;
      for (size_t j = 1; j < back.tasks.size(); ++j)
        if (back.tasks[j]->id == a.id) found = back.tasks[j];
      ASSERT_NE(found, nullptr) << a.id;
      const CPertJob& b = *found;
      EXPECT_EQ(b.name, a.name);
      EXPECT_EQ(b.duration, a.duration) << a.id;
      EXPECT_EQ(b.compute_start_time, a.compute_start_time) << a.id;
      EXPECT_EQ(b.compute_stop_time, a.compute_stop_time) << a.id;
      EXPECT_EQ(b.gantt_order, a.gantt_order) << a.id;
    }
  }

  testsupport::ScriptedPrompt prompt;
  CPertDoc doc;
  testsupport::PlanBuilder plan{doc};
  CountingUndo undo;
  std::unique_ptr<CIndexView> index;
};

// ---- the work list ----

TEST_F(RowViewsTest, EnterTwiceFromTheFirstDurationCommitsBothAndLandsOnTheSecondRow) {
  Build();
  ShowIndex();
  ASSERT_TRUE(index->Editor()->isVisibleTo(index.get()));
  EXPECT_EQ(index->Editor()->text().trimmed(), QStringLiteral("2"));
  EXPECT_EQ(index->Editor()->y(), doc.pert_prop->bartime_height);
  doc.pert_prop->bartime_height = 60;  // the editor stands on the rows' real top
  index->StartEdit();
  EXPECT_EQ(index->Editor()->y(), 60);
  doc.pert_prop->bartime_height = 40;
  index->StartEdit();

  index->Editor()->setText(QStringLiteral("5"));
  Key(Qt::Key_Return);
  CPertJob* first = doc.GetBarRowJob(1);
  EXPECT_EQ(first->duration, 5 * kRowDay);
  // The schedule follows: the next work starts when the first ends now.
  EXPECT_EQ(doc.GetBarRowJob(2)->compute_start_time, 5 * kRowDay);
  EXPECT_EQ(index->EditColumnNow(), CIndexView::kName);
  EXPECT_EQ(index->Editor()->text(), QStringLiteral("工作1"));
  index->Editor()->setText(QStringLiteral("基础开挖"));
  Key(Qt::Key_Return);
  EXPECT_EQ(first->name, QStringLiteral("基础开挖"));
  EXPECT_EQ(doc.Gantt().row_offset, 1);
  EXPECT_EQ(index->EditColumnNow(), CIndexView::kDuration);
  EXPECT_EQ(index->Editor()->text().trimmed(), QStringLiteral("3"));
  EXPECT_EQ(index->Editor()->y(), doc.pert_prop->bartime_height + doc.pert_prop->bar_height);
  EXPECT_EQ(undo.steps, 2);
  EXPECT_TRUE(doc.IsModified());
  ExpectReopensTheSame();
}

TEST_F(RowViewsTest, KeysThatCannotMoveOrReadLeaveTheListAsItWas) {
  Build();
  ShowIndex();
  // Shift+Tab in the first cell of the page: nowhere to go.
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(doc.Gantt().row_offset, 0);
  EXPECT_EQ(index->EditColumnNow(), CIndexView::kDuration);
  // Tab goes to the name, Shift+Tab back.
  Key(Qt::Key_Tab);
  EXPECT_EQ(index->EditColumnNow(), CIndexView::kName);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(index->EditColumnNow(), CIndexView::kDuration);
  // Text or 0 in a duration leaves it; the walk goes on.
  const struct {
    const char* text;
    int key;
    int row_after;
  } cases[] = {{"abc", Qt::Key_Down, 1}, {"0", Qt::Key_Up, 0}, {"-2", Qt::Key_Down, 1}};
  for (const auto& c : cases) {
    const int before = doc.GetCurrentRowWork()->duration;
    CPertJob* w = doc.GetCurrentRowWork();
    index->Editor()->setText(QString::fromUtf8(c.text));
    Key(c.key);
    EXPECT_EQ(w->duration, before) << c.text;
    EXPECT_EQ(doc.Gantt().row_offset, c.row_after) << c.text;
  }
  EXPECT_EQ(undo.steps, 0);
  EXPECT_FALSE(doc.IsModified());
}

// The window's undo and redo keys reach the plan from the cell editor once what was typed is
// entered; while the editor holds a change of its own, Ctrl+Z and Escape first give its text
// back, and only the next press goes on to the window.
TEST_F(RowViewsTest, UndoKeysReachTheWindowUnlessTheEditorHoldsAChange) {
  Build();
  QWidget window;
  int undos = 0;
  int redos = 0;
  int escapes = 0;
  const auto shortcut = [&window](QKeySequence keys, int& count) {
    auto* action = new QAction(&window);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, [&count] { ++count; });
    window.addAction(action);
  };
  shortcut(QKeySequence(QStringLiteral("Ctrl+Z")), undos);
  shortcut(QKeySequence(QStringLiteral("Ctrl+Y")), redos);
  shortcut(QKeySequence(QStringLiteral("Esc")), escapes);
  auto* list = new CIndexView(
      doc, [this] { return &undo; }, &window);
  list->resize(500, 400);
  window.resize(500, 400);
  window.show();
  window.activateWindow();
  QApplication::processEvents();
  CEditBox* editor = list->Editor();
  editor->setFocus();
  const auto key = [editor](int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                            const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(editor, &press);
  };

  key(Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
  EXPECT_EQ(editor->text(), QStringLiteral("7"));
  key(Qt::Key_Return);
  EXPECT_EQ(doc.GetBarRowJob(1)->duration, 7 * kRowDay);
  EXPECT_EQ(undo.steps, 1);
  EXPECT_EQ(editor->text(), QStringLiteral("工作1"));
  // The editor holds what the list put there: the keys are the plan's.
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(undos, 1);
  key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(redos, 1);
  // A name typed over it: Ctrl+Z gives the name back first, the next press undoes the plan.
  key(Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
  EXPECT_EQ(editor->text(), QStringLiteral("X"));
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), QStringLiteral("工作1"));
  EXPECT_EQ(undos, 1);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(undos, 2);
  // Escape gives the text back the same way.
  key(Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
  key(Qt::Key_Escape);
  EXPECT_EQ(editor->text(), QStringLiteral("工作1"));
  EXPECT_EQ(escapes, 0);
  key(Qt::Key_Escape);
  EXPECT_EQ(escapes, 1);
  EXPECT_EQ(doc.GetBarRowJob(1)->name, QStringLiteral("工作1"));
  EXPECT_EQ(undo.steps, 1);
}

// A row dragged with the left button from one row to another (1-based), and the works' ids in
// list order afterwards.
struct ListRowMove {
  int from, to;
  std::vector<int> ids;
  int steps;  // undo steps kept: none when every row stays in place
};

class RowMoveTest : public RowViewsTest, public ::testing::WithParamInterface<ListRowMove> {};

TEST_P(RowMoveTest, LeftDragMovesARowAboveTheRowItIsDroppedOn) {
  const ListRowMove& c = GetParam();
  Build();
  ShowIndex();
  Drag(index->viewport(), QPoint(20, RowY(c.from - 1)), QPoint(20, RowY(c.to - 1)), Qt::LeftButton);
  EXPECT_EQ(ListedIds(), c.ids);
  EXPECT_EQ(IdsByGanttOrder(), c.ids);
  EXPECT_EQ(doc.Gantt().row_offset, c.to - 1);
  EXPECT_EQ(undo.steps, c.steps);
  EXPECT_EQ(doc.IsModified(), c.steps == 1);
  ExpectReopensTheSame();
}

INSTANTIATE_TEST_SUITE_P(DownAndUp, RowMoveTest,
                         ::testing::Values(ListRowMove{2, 5, {1, 3, 4, 2, 5, 6}, 1},
                                           ListRowMove{5, 2, {1, 5, 2, 3, 4, 6}, 1},
                                           ListRowMove{3, 4, {1, 2, 3, 4, 5, 6}, 0}));

TEST_F(RowViewsTest, RightDragCopiesAWorkButNotAGroupMember) {
  Build();
  ShowIndex();
  // Work 2 copied onto row 4: the copy stands at row 4 with its own id and the same nodes.
  Drag(index->viewport(), QPoint(200, RowY(1)), QPoint(200, RowY(3)), Qt::RightButton);
  ASSERT_EQ(doc.tasks.size(), 8u);
  EXPECT_EQ(ListedIds(), (std::vector<int>{1, 2, 3, 7, 4, 5, 6}));
  const CPertJob* copy = doc.GetBarRowJob(4);
  EXPECT_EQ(copy->pert_predot, doc.GetBarRowJob(2)->pert_predot);
  EXPECT_EQ(copy->compute_start_time, doc.GetBarRowJob(2)->compute_start_time);
  EXPECT_EQ(doc.GetCurrentRowWork(), copy);
  EXPECT_EQ(undo.steps, 1);
  ExpectReopensTheSame();

  doc.MakeGroup(doc.GetBarRowJob(5), doc.GetBarRowJob(6));
  doc.BuildBarRowList();
  const size_t works = doc.tasks.size();
  Drag(index->viewport(), QPoint(200, RowY(4)), QPoint(200, RowY(1)), Qt::RightButton);
  EXPECT_EQ(doc.tasks.size(), works);
  EXPECT_EQ(prompt.texts, QStringList{QString::fromUtf8("此工作是一个组，不能复制！")});
  EXPECT_EQ(undo.steps, 1);
}

// A group's row stands for the group, as in the chart's table: its duration is the members'
// (3 + 4 days), and a duration typed there changes the row's own work by the difference, so the
// row then shows what was typed; its name is the one the group takes from its first member.
TEST_F(RowViewsTest, AGroupRowShowsAndEditsTheGroupsDuration) {
  Build(4);
  CPertJob* second = doc.GetBarRowJob(2);
  CPertJob* third = doc.GetBarRowJob(3);
  doc.MakeGroup(third, second);
  ASSERT_EQ(second->group->members.front(), second);
  doc.BuildBarRowList();
  ASSERT_EQ(ListedIds(), (std::vector<int>{1, 2, 4}));
  ShowIndex();
  Mouse(index->viewport(), QEvent::MouseButtonPress, QPoint(100, RowY(1)), Qt::LeftButton,
        Qt::LeftButton);
  Mouse(index->viewport(), QEvent::MouseButtonRelease, QPoint(100, RowY(1)), Qt::LeftButton,
        Qt::NoButton);
  ASSERT_EQ(doc.Gantt().row_offset, 1);
  ASSERT_EQ(index->EditColumnNow(), CIndexView::kDuration);
  EXPECT_EQ(index->Editor()->text().trimmed(), QStringLiteral("7"));
  index->Editor()->setText(QStringLiteral("9"));
  Key(Qt::Key_Return);
  EXPECT_EQ(second->duration, 5 * kRowDay);
  EXPECT_EQ(third->duration, 4 * kRowDay);
  EXPECT_EQ(second->group->duration, 9 * kRowDay);
  EXPECT_EQ(index->EditColumnNow(), CIndexView::kName);
  EXPECT_EQ(index->Editor()->text(), QStringLiteral("工作2"));
  index->Editor()->setText(QStringLiteral("墩"));
  Key(Qt::Key_Return);
  EXPECT_EQ(second->name, QStringLiteral("墩"));
  EXPECT_EQ(second->group->name, QStringLiteral("墩"));
  // Back on the group's row, the editor shows the group's duration as typed.
  Key(Qt::Key_Up);
  EXPECT_EQ(doc.Gantt().row_offset, 1);
  EXPECT_EQ(index->Editor()->text().trimmed(), QStringLiteral("9"));
  EXPECT_EQ(undo.steps, 2);
}

// A finished work of the sample copied with the right button: the copy is a new work, not yet
// begun (no progress records, status or actual times, so no actual bar in March), and the
// original keeps what was done.
TEST_F(RowViewsTest, RightDragCopyOfAFinishedWorkIsNotBegun) {
  testsupport::BuildSampleBridge(doc);
  doc.pert_prop->is_network_view = 0;
  doc.NormalizeGanttOrder();
  doc.BuildBarRowList();
  ShowIndex();
  CPertJob* finished = doc.GetBarRowJob(1);
  ASSERT_EQ(finished->name, QString::fromUtf8("施工准备"));
  ASSERT_EQ(finished->job_status, 1);
  ASSERT_EQ(finished->GetProgressState(), 2);
  const int actualStart = finished->real_start_time;
  const size_t works = doc.tasks.size();
  Drag(index->viewport(), QPoint(200, RowY(0)), QPoint(200, RowY(3)), Qt::RightButton);
  ASSERT_EQ(doc.tasks.size(), works + 1);
  const CPertJob* copy = doc.GetCurrentRowWork();
  ASSERT_NE(copy, finished);
  EXPECT_TRUE(copy->name.startsWith(finished->name));
  EXPECT_TRUE(copy->time_history.empty());
  EXPECT_EQ(copy->job_status, 0);
  EXPECT_EQ(copy->real_start_time, -1);
  EXPECT_EQ(copy->real_stop_time, -1);
  EXPECT_EQ(copy->leave_time, -1);
  EXPECT_EQ(copy->done_rate, -1.0);
  EXPECT_EQ(copy->GetProgressState(), 0);
  EXPECT_EQ(finished->job_status, 1);
  EXPECT_EQ(finished->GetProgressState(), 2);
  EXPECT_EQ(finished->real_start_time, actualStart);
  EXPECT_EQ(undo.steps, 1);
}

TEST_F(RowViewsTest, APaneTooShortHoldsNoRowsAndNoEditor) {
  Build();
  const int h = doc.pert_prop->bar_height;
  for (const auto& [height, rows] : {std::pair{80 + h - 1, 0}, std::pair{80 + h, 1}}) {
    ShowIndex(height);
    EXPECT_EQ(doc.Gantt().rows_per_page, rows) << height;
    EXPECT_EQ(index->Editor()->isVisibleTo(index.get()), rows > 0) << height;
  }
}

// ---- the bar strip ----

class BarStripTest : public RowViewsTest {
 protected:
  void ShowBars(int width = 600) {
    bars = std::make_unique<CBarView>(doc, [this] { return &undo; });
    bars->resize(width, 400);
    bars->show();
  }
  std::unique_ptr<CBarView> bars;
};

TEST_F(BarStripTest, PagesByDaysAndBeepsAtTheEnds) {
  Build(1);
  doc.tasks[1]->duration = 100 * kRowDay;
  doc.ComputeSchedule();
  ShowBars();
  EXPECT_EQ(bars->PageCount(), 100);
  bars->OnHScroll(RowScroll::kThumbPosition, 100);
  EXPECT_EQ(bars->Window().start, 99 * kRowDay);
  bars->OnHScroll(RowScroll::kLineForward, 0);
  EXPECT_EQ(bars->Page(), 100);
  bars->OnHScroll(RowScroll::kPageBack, 0);
  EXPECT_EQ(bars->Page(), 98);
  bars->OnHScroll(RowScroll::kThumbTrack, 3);
  EXPECT_EQ(bars->Page(), 98);
  bars->OnHScroll(RowScroll::kThumbPosition, 1);
  bars->OnHScroll(RowScroll::kLineBack, 0);
  EXPECT_EQ(bars->Page(), 1);
  EXPECT_EQ(bars->Window().end, 1440 * 600 / 17);
}

TEST_F(BarStripTest, DraggingABarMovesTheWorkInOneStepAndAClickChangesNothing) {
  Build(2);
  ShowBars();
  CPertJob* second = doc.GetBarRowJob(2);
  RECT bar{};
  ASSERT_TRUE(bars->BarRect(second->compute_start_time, second->compute_stop_time, 2, bar));
  const QPoint middle((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
  // A press and release at the same x changes nothing and keeps no step.
  Drag(bars->viewport(), middle, middle, Qt::LeftButton);
  EXPECT_EQ(doc.Gantt().row_offset, 1);  // the pressed row is the list's current row
  EXPECT_EQ(second->compute_start_time, 2 * kRowDay);
  EXPECT_EQ(undo.steps, 0);
  EXPECT_FALSE(doc.IsModified());
  // Three days later (17 pixels a day).
  Drag(bars->viewport(), middle, middle + QPoint(3 * 17, 0), Qt::LeftButton);
  EXPECT_EQ(second->plan_start_time, 5 * kRowDay);
  EXPECT_EQ(second->duration, 3 * kRowDay);
  EXPECT_EQ(undo.steps, 1);
  EXPECT_TRUE(doc.IsModified());
  // The finish edge two days later stretches it.
  ASSERT_TRUE(bars->BarRect(second->compute_start_time, second->compute_stop_time, 2, bar));
  const QPoint edge(bar.right, bar.top + 2);
  Drag(bars->viewport(), edge, edge + QPoint(2 * 17, 0), Qt::LeftButton);
  EXPECT_EQ(second->duration, 5 * kRowDay);
  EXPECT_EQ(undo.steps, 2);
  ExpectReopensTheSame();
}

// A finished work's bar in the strip stands on its actual times: a drag moves nothing, leaves the
// plan times as they were and keeps no undo step.
TEST_F(BarStripTest, DraggingAFinishedWorksBarChangesNothing) {
  Build(2);
  CPertJob* first = doc.GetBarRowJob(1);
  ProgressRecord report;
  report.feedback_time = 4 * kRowDay;
  report.real_start_time = kRowDay;
  report.real_stop_time = 3 * kRowDay;
  doc.current_time = doc.time_base().gczero_time + 4 * 86400;
  first->InsertProgressRecord(report);
  first->RefreshActuals();
  first->job_status = 1;
  doc.ComputeSchedule();
  doc.Relayout();
  doc.SetModifiedFlag(false);
  ASSERT_EQ(first->compute_start_time, kRowDay);
  const int planStart = first->plan_start_time;
  const int planStop = first->plan_stop_time;
  const int duration = first->duration;
  ShowBars();
  RECT bar{};
  ASSERT_TRUE(bars->BarRect(first->compute_start_time, first->compute_stop_time, 1, bar));
  const QPoint middle((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
  Drag(bars->viewport(), middle, middle + QPoint(3 * 17, 0), Qt::LeftButton);
  EXPECT_EQ(first->compute_start_time, kRowDay);
  EXPECT_EQ(first->plan_start_time, planStart);
  EXPECT_EQ(first->plan_stop_time, planStop);
  EXPECT_EQ(first->duration, duration);
  EXPECT_EQ(undo.steps, 0);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(BarStripTest, ThePatternPopUpFillsTheBarUnderItOnlyOnABar) {
  Build(2);
  ShowBars();
  int opened = 0;
  bars->SetPatternMenu([&opened](QWidget*, const QPoint&) {
    ++opened;
    return 140;
  });
  CPertJob* first = doc.GetBarRowJob(1);
  RECT bar{};
  ASSERT_TRUE(bars->BarRect(first->compute_start_time, first->compute_stop_time, 1, bar));
  // Beside the bar the pop-up does not open.
  const QPoint beside(bar.right + 40, bar.top + 2);
  Mouse(bars->viewport(), QEvent::MouseMove, beside, Qt::NoButton, Qt::NoButton);
  QContextMenuEvent off(QContextMenuEvent::Mouse, beside, bars->viewport()->mapToGlobal(beside));
  QApplication::sendEvent(bars->viewport(), &off);
  EXPECT_EQ(opened, 0);
  const QPoint on(bar.left + 10, bar.top + 2);
  Mouse(bars->viewport(), QEvent::MouseMove, on, Qt::NoButton, Qt::NoButton);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, on, bars->viewport()->mapToGlobal(on));
  QApplication::sendEvent(bars->viewport(), &menu);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(first->bar_type.color, 0x000000FFu);
  EXPECT_EQ(first->bar_type.brush.lbStyle, win::BS_HATCHED);
  EXPECT_EQ(first->bar_type.brush.lbHatch, 4u);
  EXPECT_EQ(undo.steps, 1);
  EXPECT_TRUE(doc.IsModified());
}

// The strip draws what goes with a bar at its own places: on page 2 (the window starting a day
// in, 17 pixels a day) the actual bar splits at the status date's x in the strip, inside its own
// row over the plan bar (the band below, the next row's, stays empty), and the connector from the
// node line comes down at 15 pixels before the node's x in the strip.
TEST_F(BarStripTest, TheActualBarsSplitInTheirOwnRowAndTheConnectorsStandAtTheStripsOwnPlaces) {
  Build(3);
  doc.pert_prop->is_realtime_display = 1;
  doc.pert_prop->is_show_line = 1;
  doc.pert_prop->is_show_mark = 0;
  CPertJob* third = doc.GetBarRowJob(3);  // days 5..9
  third->real_start_time = 5 * kRowDay;
  third->real_stop_time = -1;
  third->leave_time = 2 * kRowDay;
  third->job_status = 0;
  doc.current_time = testsupport::LocalSeconds(2024, 3, 10);  // day 6 of the plan
  ShowBars();
  bars->OnHScroll(RowScroll::kThumbPosition, 2);
  const QImage image = bars->viewport()->grab().toImage();
  RECT plan{};
  ASSERT_TRUE(bars->BarRect(third->compute_start_time, third->compute_stop_time, 3, plan));
  // The actual bar runs from day 5 to day 8 (x 68 - 17 .. 136 - 17), split at day 6 (x 85), over
  // the middle of the plan bar.
  const int middle = (plan.top + plan.bottom) / 2;
  const QColor done = QColor::fromRgb(QColorFromRef(doc.color_set[5]).rgb());
  EXPECT_EQ(image.pixelColor(80, middle), done);
  EXPECT_EQ(image.pixelColor(90, middle), QColor(0xC8, 0xC8, 0xC8));
  // Row 3 is the last: the band of the row below holds nothing.
  const QColor background(192, 192, 192);
  const int rowBottom = doc.pert_prop->bartime_height + 3 * doc.pert_prop->bar_height;
  for (int y = rowBottom + 1; y < rowBottom + doc.pert_prop->bar_height; ++y)
    for (const int x : {80, 90}) EXPECT_EQ(image.pixelColor(x, y), background) << x << "," << y;
  // The link line of the third work's start node (day 5, x 68) stands at x 53 and reaches up
  // from the bar's middle toward the row above.
  EXPECT_NE(image.pixelColor(53, middle - 4), background);
  EXPECT_EQ(image.pixelColor(48, middle - 4), background);
}

}  // namespace
