// The edit tools driven by synthetic mouse messages sent to the network view's viewport, with
// explicit buttons and keys: what reaches which tool, the row move, the rubber band, groups,
// the re-link, annotations and the undo steps every edit leaves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/Annotation.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/TextAnnotation.h"
#include "model/network/LinkRouting.h"
#include "model/settings/PertProp.h"
#include "views/OffscreenView.h"
#include "views/ViewTexts.h"
#include "views/network/PertView.h"
#include "views/tools/AnnotationState.h"
#include "views/tools/EditTool.h"
#include "views/tools/LinkFigure.h"
#include "views/tools/PropertySteps.h"

namespace {

constexpr int kDay = 1440;

class ToolView : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 4);
    doc.pert_prop->pert_mode = 1;
    a = plan.Add(1, 2, 5 * kDay, 0, 1);
    b = plan.Add(2, 3, 5 * kDay, 0, 1);
    c = plan.Add(1, 4, 3 * kDay, 0, 3);
    d = plan.Add(4, 3, 3 * kDay, 0, 3);
    e = plan.Add(3, 5, 2 * kDay, 0, 1);
    view = testsupport::ShowOffscreenView(doc, 1400, 700);
    Paint();
    view->interaction().current_tool = EditTool::kSelect;
    doc.SetModifiedFlag(false);
  }

  // One paint pass lays the page out (origin and regions).
  QImage Paint() {
    QImage image(view->viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    view->PaintClient(painter, image.rect());
    return image;
  }

  void Send(QEvent::Type type, POINT at, Qt::MouseButton button, Qt::MouseButtons held,
            Qt::KeyboardModifiers keys = Qt::NoModifier) {
    testsupport::SendMouse(*view, type, at, button, held, keys);
  }
  void Press(POINT at, Qt::KeyboardModifiers keys = Qt::NoModifier,
             Qt::MouseButton button = Qt::LeftButton) {
    Send(QEvent::MouseButtonPress, at, button, button, keys);
  }
  void Move(POINT at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, keys);
  }
  void Release(POINT at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, keys);
  }
  void Drag(POINT from, POINT to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Press(from, keys);
    Move(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}, keys);
    Move(to, keys);
    Release(to, keys);
  }
  void DoubleClick(POINT at) {
    Press(at);
    Release(at);
    Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Release(at);
  }

  // A client point on the work's line where the hit test answers `part`.
  POINT PartOfWork(const CPertJob* work, HitPart part) {
    const int index = doc.FindWorkIndex(work);
    const POINT o = doc.page.draw_origin;
    const int x0 = o.x + doc.dots[work->pert_predot]->x;
    const int x1 = o.x + doc.dots[work->pert_postdot]->x;
    for (int y : {doc.RowLineY(work->pert_row), doc.RowLineY(work->pert_row) + 1}) {
      for (int x = x0 - 6; x <= x1 + 6; ++x) {
        const HitResult hit = doc.HitTest(x, y, view.get());
        // A node end shared by several works answers for any of them.
        const bool end = part == HitPart::kStartEnd || part == HitPart::kFinishEnd;
        const bool atNode = end && std::abs(x - (part == HitPart::kStartEnd ? x0 : x1)) <= 6;
        const bool endHere =
            atNode && (hit.part == HitPart::kStartEnd || hit.part == HitPart::kFinishEnd);
        if (hit.kind == HitKind::kWork && ((hit.index == index && hit.part == part) || endHere)) {
          POINT p{x, y};
          view->DocToClient(p);
          return p;
        }
      }
    }
    ADD_FAILURE() << "no part " << static_cast<int>(part) << " on work " << index;
    return POINT{};
  }
  POINT Middle(const CPertJob* work) { return PartOfWork(work, HitPart::kMiddle); }

  testsupport::ScriptedPrompt prompt;
  CPertDoc doc;
  testsupport::PlanBuilder plan{doc};
  CPertJob *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
  std::unique_ptr<CPertView> view;
};

TEST_F(ToolView, RegistryHoldsEveryIdInOrder) {
  CToolRegistry tools;
  ASSERT_EQ(tools.size(), 14);
  for (int id = 0; id <= 13; ++id) {
    ASSERT_NE(tools.FindById(id), nullptr);
    EXPECT_EQ(static_cast<int>(tools.FindById(id)->id()), id);
  }
  EXPECT_EQ(tools.FindById(14), nullptr);
  EXPECT_EQ(tools.FindById(-1), nullptr);
}

TEST_F(ToolView, ClickSelectsAndAGroupMemberSelectsTheGroup) {
  Press(Middle(a));
  Release(Middle(a));
  EXPECT_EQ(view->selection(), (std::vector<CPertWork*>{a}));
  doc.MakeGroup(a, b);
  ASSERT_NE(a->group, nullptr);
  Press(Middle(c));
  Release(Middle(c));
  Press(Middle(b));
  Release(Middle(b));
  EXPECT_TRUE(view->IsSelected(a));
  EXPECT_TRUE(view->IsSelected(b));
  EXPECT_FALSE(view->IsSelected(c));
  EXPECT_EQ(view->GetSelectedGroup(), a->group);
  // A click in empty space empties the selection.
  POINT empty = Middle(c);
  empty.y += 60;
  Press(empty);
  Release(empty);
  EXPECT_TRUE(view->selection().empty());
  EXPECT_EQ(view->GetSelectedGroup(), nullptr);
}

TEST_F(ToolView, ReadOnlyReachesOnlyTheRightPress) {
  doc.read_only = 1;
  Press(Middle(c));
  Release(Middle(c));
  EXPECT_TRUE(view->selection().empty());
  EXPECT_EQ(view->interaction().drag_phase, DragPhase::kNone);
  view->interaction().tool_state = 7;
  Press(Middle(c), Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(view->interaction().tool_state, 2) << "the select tool's right press ran";
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(view->undo_stack().undo_count(), 0);

  // Editable: the same right press selects the work for its property step, which opens
  // nothing here and so leaves no undo step.
  doc.read_only = 0;
  Press(Middle(c), Qt::NoModifier, Qt::RightButton);
  EXPECT_TRUE(view->IsSelected(c));
  EXPECT_EQ(c->add_mode, ToInt(InsertionMode::kEditProperties));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(view->undo_stack().undo_count(), 0);
}

// Under progress control with group times shown, a right press on a grouped work's line edits
// the group (its dialog mode, no property step), which changes nothing of the plan and so leaves
// no undo step; on a work's end or in empty space it does nothing.
TEST_F(ToolView, RightPressOnAGroupedWorkEditsTheGroup) {
  doc.MakeGroup(a, b);
  ASSERT_NE(a->group, nullptr);
  doc.refresh_sel = 1;
  doc.pert_prop->show_group_time = 1;
  Paint();
  Press(PartOfWork(c, HitPart::kStartEnd), Qt::NoModifier, Qt::RightButton);
  POINT empty = Middle(c);
  empty.y += 60;
  Press(empty, Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(view->undo_stack().undo_count(), 0);
  EXPECT_FALSE(doc.IsModified());
  Press(Middle(a), Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(view->undo_stack().undo_count(), 0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(view->IsSelected(a));
  EXPECT_TRUE(view->IsSelected(b));
  ASSERT_NE(a->group, nullptr);
  EXPECT_EQ(a->group->add_mode, ToInt(InsertionMode::kEditProperties));
}

// Selecting one member of a group selects every member on the group's row; a region
// description joins no selection of works.
TEST_F(ToolView, AMemberBringsItsGroupToTheGroupsRowAndADividerSelectsAlone) {
  doc.MakeGroup(a, b);
  ASSERT_NE(a->group, nullptr);
  a->group->pert_row = 2;
  view->SelectWork(b, false, true);
  EXPECT_EQ(a->pert_row, 2);
  EXPECT_EQ(b->pert_row, 2);
  EXPECT_EQ(view->selection().size(), 2u);
  CPertJobType divider(&doc);
  view->SelectWork(&divider, true, true);
  EXPECT_EQ(view->selection(), (std::vector<CPertWork*>{&divider}));
  view->ClearSelection();
}

struct RowMoveCase {
  bool top;  // a and b on the first row, else c and d on the third
  int dy, rows, snapshots;
};

class RowMove : public ToolView, public ::testing::WithParamInterface<RowMoveCase> {};

TEST_P(RowMove, SelectionMovesByWholeRowsAtPitchForty) {
  const RowMoveCase k = GetParam();
  ASSERT_EQ(doc.pert_prop->row_pitch, 40);
  CPertJob* first = k.top ? a : c;
  CPertJob* second = k.top ? b : d;
  // Two selected works move by whole rows.
  Press(Middle(first));
  Release(Middle(first));
  Press(Middle(second), Qt::ControlModifier);
  Release(Middle(second), Qt::ControlModifier);
  ASSERT_EQ(view->selection().size(), 2u);
  ASSERT_EQ(view->undo_stack().undo_count(), 0) << "a click moves nothing";
  const int row = first->pert_row;
  const POINT from = Middle(first);
  Drag(from, POINT{from.x, from.y + k.dy});
  EXPECT_EQ(view->undo_stack().undo_count(), k.snapshots);
  EXPECT_EQ(first->pert_row, row + k.rows) << "no row drops below 1";
  EXPECT_EQ(second->pert_row, row + k.rows);
  EXPECT_EQ(k.top ? c->pert_row : e->pert_row, k.top ? 3 : 1) << "the others stay";
  EXPECT_EQ(doc.IsModified(), k.snapshots != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RowMove,
    ::testing::Values(RowMoveCase{false, 20, 1, 1}, RowMoveCase{false, 19, 0, 0},
                      RowMoveCase{false, -20, -1, 1}, RowMoveCase{false, 60, 2, 1},
                      RowMoveCase{false, -59, -1, 1}, RowMoveCase{false, -60, -2, 1},
                      RowMoveCase{true, -20, 0, 0}, RowMoveCase{true, -100, 0, 0}));

TEST_F(ToolView, BandContainsLeftToRightAndTouchesRightToLeft) {
  const POINT mid = Middle(c);
  const POINT start = PartOfWork(c, HitPart::kStartEnd);
  // The band holds the left half of c's line only.
  const POINT topLeft{start.x - 20, mid.y - 15};
  const POINT bottomMid{mid.x, mid.y + 15};
  Drag(topLeft, bottomMid);
  EXPECT_TRUE(view->selection().empty());
  EXPECT_EQ(view->interaction().drag_phase, DragPhase::kNone);
  Drag(POINT{bottomMid.x, topLeft.y}, POINT{topLeft.x, bottomMid.y});
  EXPECT_EQ(view->selection(), (std::vector<CPertWork*>{c}));
  EXPECT_EQ(view->interaction().drag_phase, DragPhase::kMove);
  // Left to right around the whole line: inside.
  const POINT end = PartOfWork(c, HitPart::kFinishEnd);
  Drag(topLeft, POINT{end.x + 20, bottomMid.y});
  EXPECT_EQ(view->selection(), (std::vector<CPertWork*>{c}));
}

// While only the resource curves are shown, a band selects nothing and stays a band until the
// next press.
TEST_F(ToolView, BandWhileOnlyTheCurvesShowSelectsNothing) {
  doc.pert_prop->is_show_src = 2;
  const POINT end = PartOfWork(c, HitPart::kFinishEnd);
  const POINT start = PartOfWork(c, HitPart::kStartEnd);
  Drag(POINT{end.x + 20, end.y + 15}, POINT{start.x - 20, start.y - 15});
  EXPECT_TRUE(view->selection().empty());
  EXPECT_EQ(view->interaction().drag_phase, DragPhase::kBand);
}

// A re-link released in empty space changes nothing and leaves the drag phase as it was.
TEST_F(ToolView, CtrlDragReleasedInEmptySpaceChangesNothing) {
  view->interaction().current_tool = EditTool::kAdjust;
  const QByteArray before = doc.WriteJson();
  const POINT from = PartOfWork(a, HitPart::kFinishEnd);
  Drag(from, POINT{from.x + 30, from.y + 60}, Qt::ControlModifier);
  EXPECT_EQ(view->interaction().drag_phase, DragPhase::kConnect);
  EXPECT_EQ(view->undo_stack().undo_count(), 0);
  EXPECT_EQ(doc.WriteJson(), before);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(ToolView, CtrlDragFromEndToEndIsOneUndoStep) {
  view->interaction().current_tool = EditTool::kAdjust;
  const int nodes = static_cast<int>(doc.dots.size());
  Drag(PartOfWork(a, HitPart::kFinishEnd), PartOfWork(d, HitPart::kFinishEnd), Qt::ControlModifier);
  EXPECT_EQ(view->undo_stack().undo_count(), 1);
  EXPECT_EQ(view->interaction().link_mode, LinkMode::kNone);
  EXPECT_EQ(static_cast<int>(doc.dots.size()), nodes) << "no link changed";
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(ToolView, RefusedDetachShowsTheMessageAndLeavesNoUndoStep) {
  view->interaction().current_tool = EditTool::kAdjust;
  // e's finish node is its own: detaching it is refused.
  Drag(PartOfWork(e, HitPart::kFinishStretch), PartOfWork(c, HitPart::kStartEnd),
       Qt::ControlModifier);
  ASSERT_EQ(prompt.texts.size(), 1);
  EXPECT_EQ(prompt.texts[0], QString::fromUtf8("逻辑关系不对，不能连接！   "));
  EXPECT_EQ(view->undo_stack().undo_count(), 0);
  EXPECT_EQ(view->interaction().link_mode, LinkMode::kNone);
  EXPECT_EQ(view->interaction().drag_phase, DragPhase::kNone);
}

// The feedback figures painted at the end of the paint pass, saved for a person to look at.
TEST_F(ToolView, FeedbackIsPaintedOverThePlan) {
  QDir().mkpath(QStringLiteral("render"));
  // A band in the empty part of the window.
  const QImage before = Paint();
  Press(POINT{300, 200});
  Move(POINT{420, 300});
  QImage band = Paint();
  band.save(QStringLiteral("render/tools-band.png"));
  int changed = 0;
  for (int y = 200; y <= 300; ++y)
    if (band.pixel(300, y) != before.pixel(300, y)) ++changed;
  EXPECT_GT(changed, 30) << "the dotted outline on the band's left edge";
  EXPECT_EQ(band.pixel(360, 250), before.pixel(360, 250)) << "the inside stays";
  Release(POINT{420, 300});
  EXPECT_EQ(Paint().pixel(300, 250), before.pixel(300, 250)) << "gone after the release";

  view->interaction().current_tool = EditTool::kAdjust;
  const POINT from = PartOfWork(e, HitPart::kFinishStretch);
  Press(from, Qt::ControlModifier);
  const POINT to{from.x + 60, from.y + 90};
  Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
  ASSERT_TRUE(view->HasFeedbackLink());
  QImage link = Paint();
  link.save(QStringLiteral("render/tools-link.png"));
  // The figure is cyan drawn exclusive-or over what the plan shows there.
  const QRgb ground = before.pixel(to.x, to.y - 1);
  EXPECT_EQ(link.pixel(to.x, to.y - 1) & 0xFFFFFF, (ground ^ 0x00FFFF) & 0xFFFFFF)
      << "the arrowhead's tip at the mouse";
  doc.pert_prop->is_pen = 0;
  EXPECT_EQ(Paint().pixel(to.x, to.y - 1), ground) << "no figure while the pens are hidden";
  doc.pert_prop->is_pen = 1;
  Release(to, Qt::ControlModifier);
  EXPECT_FALSE(view->HasFeedbackLink());
}

TEST_F(ToolView, HoverShowsTheHandleCursorOfThePart) {
  auto hover = [&](POINT at) {
    Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);  // the first repaints a new index
    return view->tool_cursor();
  };
  EXPECT_EQ(hover(Middle(c)),
            toolcursor::GetHandleCursor(static_cast<int>(HitPart::kMiddle), false));
  EXPECT_EQ(hover(PartOfWork(c, HitPart::kStartStretch)), 1480);
  const POINT between{Middle(b).x, Middle(c).y - 40};  // the empty second row
  EXPECT_EQ(hover(between), toolcursor::kArrow);
  EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
  // Right of the small diagram lies the right margin, shown while the script box is.
  ASSERT_TRUE(doc.pert_prop->ShowsScriptBox());
  EXPECT_EQ(hover(POINT{600, 400}), toolcursor::kRightMargin);
}

// ---- annotations ----

CAnnotation* AddNote(CPertDoc& doc, RECT r) {
  return doc.annotations.push_back(std::make_unique<CTextAnnotation>(&doc, r));
}

TEST_F(ToolView, BandAroundTwoAnnotationsSelectsBothAndHandsBack) {
  AddNote(doc, RECT{100, 300, 160, 340});
  AddNote(doc, RECT{200, 320, 260, 360});
  AddNote(doc, RECT{600, 300, 660, 340});
  Paint();
  view->interaction().current_tool = EditTool::kAdd;
  OnInsertTextAnnotation(*view);
  EXPECT_EQ(view->interaction().current_tool, EditTool::kAnnotation);
  RECT r0 = doc.annotations[0]->GetDeviceRect(MappingOf(doc.GetPertView()));
  RECT r1 = doc.annotations[1]->GetDeviceRect(MappingOf(doc.GetPertView()));
  Drag(POINT{r0.left - 5, r0.top - 5}, POINT{r1.right + 5, r1.bottom + 5});
  EXPECT_EQ(view->tracker().Selection().size(), 2u);
  EXPECT_EQ(doc.annotations.size(), 3u) << "a band that gathered notes creates none";
  QDir().mkpath(QStringLiteral("render"));
  const QImage image = Paint();
  image.save(QStringLiteral("render/tools-annotations.png"));
  // The selected frames carry red handles; the third note has none.
  auto redNear = [&](const RECT& r) {
    int red = 0;
    for (int y = r.top - 8; y <= r.bottom + 8; ++y)
      for (int x = r.left - 8; x <= r.right + 8; ++x)
        if (image.valid(x, y) && image.pixel(x, y) == qRgb(255, 0, 0)) ++red;
    return red;
  };
  EXPECT_GT(redNear(r0), 0);
  EXPECT_EQ(redNear(doc.annotations[2]->GetDeviceRect(MappingOf(doc.GetPertView()))), 0);
  EXPECT_EQ(view->interaction().current_tool, EditTool::kAdd);
}

// Over a selected note the pointer shows what a press would do there: move inside the frame,
// resize on a corner handle; off the note the tool's own cursor comes back.
TEST_F(ToolView, HoverOverASelectedNoteShowsTheTrackersCursor) {
  AddNote(doc, RECT{100, 300, 160, 340});
  Paint();
  view->interaction().current_tool = EditTool::kSelect;
  const RECT r = doc.annotations[0]->GetDeviceRect(MappingOf(doc.GetPertView()));
  view->tracker().Add(doc.annotations[0]);
  auto hover = [&](POINT at) {
    Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);  // the first repaints a new index
    return view->viewport()->cursor().shape();
  };
  EXPECT_EQ(hover(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}), Qt::SizeAllCursor);
  const RECT corner = view->tracker().HandleRect(r, CMultiRectTracker::kHitTopLeft);
  EXPECT_EQ(hover(POINT{(corner.left + corner.right) / 2, (corner.top + corner.bottom) / 2}),
            Qt::SizeFDiagCursor);
  const POINT between{Middle(b).x, Middle(c).y - 40};  // the empty second row
  EXPECT_EQ(hover(between), Qt::ArrowCursor);
}

// Every tool resets the view to the add tool, the tool a view starts with.
TEST_F(ToolView, ResetToolMakesTheAddToolCurrent) {
  for (const EditTool from : {EditTool::kSelect, EditTool::kDelete, EditTool::kAnnotation}) {
    view->SelectTool(ToInt(from));
    ASSERT_EQ(view->interaction().current_tool, from);
    CPertEdit::ResetTool(*view);
    EXPECT_EQ(view->interaction().current_tool, EditTool::kAdd) << ToInt(from);
  }
}

TEST_F(ToolView, DoubleClickCreatesATextAnnotation) {
  OnInsertTextAnnotation(*view);
  POINT at{300, 420};
  DoubleClick(at);
  ASSERT_EQ(doc.annotations.size(), 1u);
  const RECT r = doc.annotations[0]->rect;
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_EQ(r.bottom - r.top, 250);
  POINT diagram = at;
  view->ClientToDoc(diagram);
  EXPECT_EQ(r.left, diagram.x - doc.page.draw_origin.x);
  EXPECT_EQ(view->undo_stack().undo_count(), 1);
  // The release handed control back to the select tool that was current.
  EXPECT_EQ(view->interaction().current_tool, EditTool::kSelect);
  view->OnUndo();
  EXPECT_TRUE(doc.annotations.empty());
}

// A click without a band while the annotation state is current selects the note under the
// point; the state stays current until the next release.
TEST_F(ToolView, AClickOnANoteSelectsItAndKeepsTheAnnotationStateCurrent) {
  AddNote(doc, RECT{100, 300, 160, 340});
  Paint();
  OnInsertTextAnnotation(*view);
  const RECT r = doc.annotations[0]->GetDeviceRect(MappingOf(doc.GetPertView()));
  const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  Press(at);
  Release(at);
  EXPECT_EQ(view->tracker().Selection().size(), 1u);
  EXPECT_EQ(view->interaction().current_tool, EditTool::kAnnotation);
  EXPECT_EQ(doc.annotations.size(), 1u) << "a click creates no note";
  Release(at);
  EXPECT_EQ(view->interaction().current_tool, EditTool::kSelect)
      << "handed back to the select tool";
}

TEST_F(ToolView, RightPressOnAnAnnotationDoesNotLeaveTheSelectToolCurrent) {
  AddNote(doc, RECT{100, 300, 160, 340});
  Paint();
  view->interaction().current_tool = EditTool::kAdd;
  const RECT r = doc.annotations[0]->GetDeviceRect(MappingOf(doc.GetPertView()));
  Press(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(view->interaction().current_tool, EditTool::kAdd);
  EXPECT_EQ(view->undo_stack().undo_count(), 0) << "the note's editor changed nothing";
}

// The annotation's property step is the one the program installed: a right press on a note asks
// it, and a confirmed step that changed the note is one undo step.
TEST_F(ToolView, RightPressOnAnAnnotationAsksTheInstalledPropertySteps) {
  struct RecordingAnnotationSteps final : IPropertySteps {
    std::vector<CAnnotation*> asked;
    bool EditWork(CPertJob&) override { return true; }
    bool EditGroup(CPertGroup&) override { return false; }
    bool EditRegionDescription(CPertJobType&) override { return true; }
    bool EditAnnotation(CAnnotation& annotation) override {
      asked.push_back(&annotation);
      annotation.rect.right += 10;
      return true;
    }
  } steps;
  AddNote(doc, RECT{100, 300, 160, 340});
  Paint();
  const RECT r = doc.annotations[0]->GetDeviceRect(MappingOf(doc.GetPertView()));
  SetPropertySteps(&steps);
  Press(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, Qt::NoModifier, Qt::RightButton);
  SetPropertySteps(nullptr);
  EXPECT_EQ(steps.asked, (std::vector<CAnnotation*>{doc.annotations[0]}));
  EXPECT_EQ(view->undo_stack().undo_count(), 1);
}

TEST_F(ToolView, ThreePicturesWithTheSecondTooBig) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QString first = dir.filePath(QStringLiteral("a.png"));
  const QString big = dir.filePath(QStringLiteral("b.png"));
  const QString third = dir.filePath(QStringLiteral("c.png"));
  ASSERT_TRUE(image.save(first));
  ASSERT_TRUE(image.save(third));
  QFile file(big);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(file.resize(CAnnotationState::kMaxPictureBytes + 1));
  file.close();
  EXPECT_EQ(InsertPictureFiles(*view, {first, big, third}), 2);
  EXPECT_EQ(doc.annotations.size(), 2u);
  EXPECT_EQ(view->undo_stack().undo_count(), 2);
  ASSERT_EQ(prompt.texts.size(), 1);
  EXPECT_EQ(prompt.texts[0], QString::fromUtf8(viewtexts::kPictureFileTooLarge).arg(big));

  // A file of exactly 30 MB passes the size test and is read (this one is no picture).
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(file.resize(CAnnotationState::kMaxPictureBytes));
  file.close();
  EXPECT_EQ(InsertPictureFiles(*view, {big}), 0);
  ASSERT_EQ(prompt.texts.size(), 2);
  EXPECT_NE(prompt.texts[1], QString::fromUtf8(viewtexts::kPictureFileTooLarge).arg(big));
}

// ---- undo through the view ----

// This system shows no property dialog: a right press or a double click on a work, with any
// tool, opens nothing and leaves the plan, the undo and redo lists and the modified flag as
// they were.
TEST_F(ToolView, RightPressAndDoubleClickOnAWorkLeaveRedoAndThePlanUnmodified) {
  // One undone edit: Redo is available and the plan is unmodified.
  const int index = doc.FindWorkIndex(c);
  view->ApplyEdit([&] {
    a->name = QStringLiteral("改名");
    return true;
  });
  view->OnUndo();
  c = doc.GetWork(index);
  Paint();
  doc.SetModifiedFlag(false);
  ASSERT_TRUE(view->CanRedo());
  ASSERT_EQ(view->undo_stack().undo_count(), 0);
  const QByteArray before = doc.WriteJson();

  struct Gesture {
    const char* name;
    EditTool tool;
    bool right;  // a right press, else a double click
    HitPart part;
  };
  const Gesture gestures[] = {
      {"right press, add tool, middle", EditTool::kAdd, true, HitPart::kMiddle},
      {"right press, add tool, finish stretch", EditTool::kAdd, true, HitPart::kFinishStretch},
      {"right press, select tool", EditTool::kSelect, true, HitPart::kMiddle},
      {"double click, add tool (the modify tool's)", EditTool::kAdd, false, HitPart::kMiddle},
      {"double click, select tool", EditTool::kSelect, false, HitPart::kMiddle},
      {"double click, select tool, finish stretch", EditTool::kSelect, false,
       HitPart::kFinishStretch},
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.name);
    view->interaction().current_tool = g.tool;
    const POINT at = PartOfWork(c, g.part);
    if (g.right)
      Press(at, Qt::NoModifier, Qt::RightButton);
    else
      DoubleClick(at);
    EXPECT_EQ(doc.GetWork(index), c) << "the plan's works are the same";
    EXPECT_EQ(c->add_mode, ToInt(InsertionMode::kEditProperties)) << "the property step ran";
    EXPECT_TRUE(view->CanRedo());
    EXPECT_EQ(view->undo_stack().redo_count(), 1);
    EXPECT_EQ(view->undo_stack().undo_count(), 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.WriteJson(), before);
    c->add_mode = 0;
  }
  // The redo still brings the undone edit back.
  view->OnRedo();
  EXPECT_EQ(doc.tasks[1]->name, QStringLiteral("改名"));
}

TEST_F(ToolView, TwoWindowsKeepSeparateLists) {
  CPertDoc other;
  testsupport::PlanBuilder(other).Add(1, 2, kDay);
  CPertView second(&other);
  view->PushUndo();
  plan.Add(5, 6, kDay, 0, 5);
  second.PushUndo();
  testsupport::PlanBuilder(other).Add(2, 3, kDay);
  view->OnUndo();
  EXPECT_TRUE(view->CanRedo());
  EXPECT_FALSE(second.CanRedo());
  EXPECT_TRUE(second.CanUndo());
  CommandState state;
  ASSERT_TRUE(second.UpdateEditCommand(CPertView::kRedoCommand, state));
  EXPECT_FALSE(state.enabled);
  ASSERT_TRUE(view->UpdateEditCommand(CPertView::kRedoCommand, state));
  EXPECT_TRUE(state.enabled);
  EXPECT_FALSE(view->UpdateEditCommand(57600, state));
  const size_t works = other.tasks.size();
  EXPECT_TRUE(second.OnEditCommand(CPertView::kRedoCommand));  // its redo list is empty
  EXPECT_EQ(other.tasks.size(), works);
  EXPECT_TRUE(view->OnEditCommand(CPertView::kRedoCommand));
  EXPECT_EQ(doc.tasks.size(), 7u);
  EXPECT_TRUE(view->OnEditCommand(CPertView::kUndoCommand));
  EXPECT_EQ(other.tasks.size(), works);
  EXPECT_EQ(doc.tasks.size(), 6u);
}

// ---- the time, group, flow base section, empty-row and view tools ----

// The time tool: Shift on a work's line drags its planned start. While the drag runs its tip
// stands on the line, the mouse keeps to the line from its left end to a window's width past
// its right end, and the work's rectangle reaches 20 units further right. The release snaps the
// start to whole days, one undo step that gives back the planned start the work had.
TEST_F(ToolView, TimeToolDragsThePlannedStartAlongTheLine) {
  view->interaction().current_tool = EditTool::kTime;
  d->plan_start_time = kDay;  // before its computed start: the schedule keeps day 3
  doc.ComputeSchedule();
  doc.Relayout();
  Paint();
  ASSERT_EQ(d->compute_start_time, 3 * kDay);
  const int dayWidth = doc.DayToX(1) - doc.DayToX(0);
  ASSERT_GT(dayWidth, 4);
  const ToolState& state = view->interaction();

  const RECT line = d->position;
  const POINT mid = Middle(d);
  Press(mid, Qt::ShiftModifier);
  Move(POINT{mid.x + dayWidth + dayWidth / 3, mid.y + 25}, Qt::ShiftModifier);
  EXPECT_EQ(state.drag_point.y, line.top + (line.bottom - line.top) / 2) << "the tip's place";
  const RECT dragged = d->position;
  doc.Relayout();
  EXPECT_EQ(dragged.right, d->position.right + 20);
  EXPECT_EQ(dragged.left, d->position.left);
  Release(POINT{mid.x + dayWidth + dayWidth / 3, mid.y + 25}, Qt::ShiftModifier);
  EXPECT_FALSE(state.time_drag);
  EXPECT_EQ(d->plan_start_time, 4 * kDay) << "a day and a third later, snapped";
  EXPECT_EQ(d->compute_start_time, 4 * kDay);
  EXPECT_EQ(d->duration, 3 * kDay);
  ASSERT_EQ(view->undo_stack().undo_count(), 1);
  const int index = doc.FindWorkIndex(d);
  view->OnUndo();
  d = doc.GetWork(index);
  EXPECT_EQ(d->plan_start_time, kDay) << "the planned start the work had";
  Paint();

  // The mouse far to either side: the drag stops at the ends of the stretch.
  const RECT at = d->position;
  RECT client{};
  ASSERT_TRUE(view->GetClientRect(client));
  POINT left{client.left, 0}, right{client.right, 0};
  view->ClientToDoc(left);
  view->ClientToDoc(right);
  Press(Middle(d), Qt::ShiftModifier);
  Move(POINT{-3000, mid.y}, Qt::ShiftModifier);
  EXPECT_EQ(state.drag_point.x, at.left);
  Move(POINT{9000, mid.y}, Qt::ShiftModifier);
  EXPECT_EQ(state.drag_point.x, at.right + (right.x - left.x));
  Release(POINT{9000, mid.y}, Qt::ShiftModifier);
  EXPECT_EQ(d->plan_start_time % kDay, 0);
}

// Esc during the time tool's drag of a line stretch ends the drag as its release would: the
// planned start moved and snapped to whole days, the duration kept.
TEST_F(ToolView, EscEndsTheTimeToolsDragByItsOwnRules) {
  view->interaction().current_tool = EditTool::kTime;
  const int start = d->compute_start_time;
  const int dayWidth = doc.DayToX(1) - doc.DayToX(0);
  const POINT at = PartOfWork(d, HitPart::kFinishStretch);
  Press(at, Qt::ShiftModifier);
  Move(POINT{at.x + dayWidth + dayWidth / 3, at.y}, Qt::ShiftModifier);
  ASSERT_TRUE(view->interaction().time_drag);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(view.get(), &esc);
  EXPECT_FALSE(view->interaction().time_drag);
  EXPECT_FALSE(view->HasCapture());
  EXPECT_EQ(d->duration, 3 * kDay);
  EXPECT_EQ(d->plan_start_time, start + kDay);
  EXPECT_EQ(view->undo_stack().undo_count(), 1);
}

// The group and the flow base section tools check a selection of several works at each release:
// a chain on one row passes silently, a selection that is none shows the tool's message. The
// group tool's double click on a grouped work asks the group's step, which changes nothing.
TEST_F(ToolView, GroupAndFlowSectionToolsCheckTheSelectionAtTheRelease) {
  const struct {
    EditTool tool;
    const char* refusal;
  } tools[] = {{EditTool::kGroup, viewtexts::kCannotGroup},
               {EditTool::kFlowSection, viewtexts::kNotFlowSection}};
  for (const auto& k : tools) {
    SCOPED_TRACE(ToInt(k.tool));
    prompt.texts.clear();
    view->ClearSelection();
    view->interaction().current_tool = k.tool;
    Press(Middle(a));
    Release(Middle(a));
    Press(Middle(b), Qt::ControlModifier);
    Release(Middle(b), Qt::ControlModifier);
    EXPECT_EQ(view->selection().size(), 2u);
    EXPECT_TRUE(prompt.texts.isEmpty()) << "a and b follow each other on one row";
    Press(Middle(c), Qt::ControlModifier);
    Release(Middle(c), Qt::ControlModifier);
    EXPECT_EQ(view->selection().size(), 3u);
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts[0], QString::fromUtf8(k.refusal));
    EXPECT_EQ(view->undo_stack().undo_count(), 0);
    EXPECT_FALSE(doc.IsModified());
  }

  struct GroupSteps final : IPropertySteps {
    std::vector<CPertGroup*> asked;
    bool EditWork(CPertJob&) override { return true; }
    bool EditGroup(CPertGroup& group) override {
      asked.push_back(&group);
      return false;
    }
    bool EditRegionDescription(CPertJobType&) override { return true; }
    bool EditAnnotation(CAnnotation&) override { return false; }
  } steps;
  doc.MakeGroup(a, b);
  ASSERT_NE(a->group, nullptr);
  Paint();
  view->interaction().current_tool = EditTool::kGroup;
  SetPropertySteps(&steps);
  DoubleClick(Middle(b));
  SetPropertySteps(nullptr);
  EXPECT_EQ(steps.asked, (std::vector<CPertGroup*>{a->group}));
  EXPECT_EQ(view->undo_stack().undo_count(), 0) << "the step changed nothing";
}

// The empty-row tool: a double click on the line of an empty row opens a row below it (the
// works below move down), one undo step; with Shift it closes an empty row again, and on a row
// with works it changes nothing.
TEST_F(ToolView, EmptyRowToolOpensAndClosesARow) {
  view->interaction().current_tool = EditTool::kSpaceLayer;
  const POINT second{Middle(b).x, Middle(c).y - 40};  // the line of the empty second row
  auto doubleClick = [&](POINT at, Qt::KeyboardModifiers keys) {
    Press(at, keys);
    Release(at, keys);
    Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, keys);
    Release(at, keys);
  };
  doubleClick(second, Qt::NoModifier);
  EXPECT_EQ(c->pert_row, 4);
  EXPECT_EQ(d->pert_row, 4);
  EXPECT_EQ(a->pert_row, 1);
  EXPECT_EQ(view->undo_stack().undo_count(), 1);
  EXPECT_TRUE(doc.IsModified());
  Paint();
  doubleClick(second, Qt::ShiftModifier);
  EXPECT_EQ(c->pert_row, 3);
  EXPECT_EQ(view->undo_stack().undo_count(), 2);
  Paint();
  doubleClick(Middle(a), Qt::ShiftModifier);
  EXPECT_EQ(c->pert_row, 3) << "the first row holds works";
  EXPECT_EQ(view->undo_stack().undo_count(), 2);
}

// The view tool only looks: in a read-only plan its double click shows a work's step in the
// read-only mode and changes nothing, and a drag of a work moves it to no other row.
TEST_F(ToolView, ViewToolLooksAtAWorkOfAReadOnlyPlan) {
  struct LookingSteps final : IPropertySteps {
    CPertJob* asked = nullptr;
    int mode = -1;
    bool EditWork(CPertJob& work) override {
      asked = &work;
      mode = work.add_mode;
      return true;
    }
    bool EditGroup(CPertGroup&) override { return false; }
    bool EditRegionDescription(CPertJobType&) override { return true; }
    bool EditAnnotation(CAnnotation&) override { return false; }
  } steps;
  doc.read_only = 1;
  view->interaction().current_tool = EditTool::kWatch;
  const QByteArray before = doc.WriteJson();
  SetPropertySteps(&steps);
  DoubleClick(Middle(c));
  SetPropertySteps(nullptr);
  EXPECT_EQ(steps.asked, c);
  EXPECT_EQ(steps.mode, ToInt(InsertionMode::kNoInsertion)) << "the read-only mode";
  EXPECT_TRUE(view->selection().empty());
  const POINT from = Middle(c);
  Drag(from, POINT{from.x, from.y + 80});
  EXPECT_EQ(c->pert_row, 3);
  EXPECT_EQ(view->undo_stack().undo_count(), 0);
  EXPECT_EQ(doc.WriteJson(), before);
  EXPECT_FALSE(doc.IsModified());
}

// ---- pure rules ----

TEST(Routing, LinkFigureArrowheadNeedsElevenPixels) {
  struct Case {
    std::array<POINT, 4> p;
    bool arrow;
  };
  const Case cases[] = {
      {{POINT{0, 0}, POINT{0, 0}, POINT{50, 0}, POINT{50, 11}}, true},   // down 11
      {{POINT{0, 0}, POINT{0, 0}, POINT{50, 0}, POINT{50, 10}}, false},  // down 10
      {{POINT{0, 0}, POINT{0, 0}, POINT{50, 0}, POINT{50, -11}}, true},  // up 11
      {{POINT{0, 0}, POINT{0, 0}, POINT{50, 0}, POINT{50, -10}}, false},
      {{POINT{0, 0}, POINT{0, 0}, POINT{11, 0}, POINT{11, 0}}, true},  // right 11
      {{POINT{0, 0}, POINT{0, 0}, POINT{10, 0}, POINT{10, 0}}, false},
      {{POINT{0, 0}, POINT{0, 0}, POINT{-11, 0}, POINT{-11, 0}}, true},  // left
      {{POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}}, false},
  };
  for (const Case& k : cases) {
    const LinkFigure f = MakeLinkFigure(k.p);
    EXPECT_EQ(f.has_arrow, k.arrow) << k.p[3].x << "," << k.p[3].y;
    ASSERT_EQ(f.polyline.size(), 4u);
    if (f.has_arrow) {
      EXPECT_EQ(f.arrow[0], k.p[3]);
    }
  }
}

// The picture chooser opens in the built-in pictures beside the program; without them in the
// plan's folder, and without a saved plan in a folder that exists.
TEST(ToolRules, PictureChooserOpensInAFolderThatExists) {
  QTemporaryDir program;
  QTemporaryDir plans;
  const QString plan = plans.filePath(QStringLiteral("桥梁.ndx"));
  EXPECT_EQ(PictureDialogFolder(program.path(), plan), QFileInfo(plan).absolutePath());
  const QString fallback = PictureDialogFolder(program.path(), QString());
  EXPECT_TRUE(QFileInfo(fallback).isDir()) << fallback.toStdString();
  const QString builtIn =
      QDir(program.path()).filePath(QString::fromUtf8(viewtexts::kPictureFolder));
  ASSERT_TRUE(QDir().mkpath(builtIn));
  EXPECT_EQ(PictureDialogFolder(program.path(), plan), builtIn);
}

TEST(ToolRules, RowsForDragAndClickThreshold) {
  struct Case {
    int d, pitch, rows;
  };
  const Case cases[] = {{20, 40, 1}, {19, 40, 0},   {-20, 40, -1}, {-19, 40, 0},
                        {60, 40, 2}, {-60, 40, -2}, {5, 0, 5},     {-5, -3, -5}};
  for (const Case& k : cases) EXPECT_EQ(RowsForDrag(k.d, k.pitch), k.rows) << k.d;
  EXPECT_TRUE(WithinClick(POINT{10, 10}, POINT{18, 2}));
  EXPECT_FALSE(WithinClick(POINT{10, 10}, POINT{19, 10}));
  EXPECT_FALSE(WithinClick(POINT{10, 10}, POINT{10, 19}));
}

}  // namespace
