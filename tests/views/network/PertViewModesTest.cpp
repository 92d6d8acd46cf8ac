// The network view's mouse modes driven by tables of synthetic events sent to its viewport: the
// format brush (once, kept by a double start, ended by Esc, a right press or another key; one
// undo step a click) and the zoom rectangle (the zoom it reaches, kept between 1 % and the cap).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <memory>
#include <vector>

#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/TextAnnotation.h"
#include "model/settings/PertProp.h"
#include "views/OffscreenPlanTest.h"
#include "views/network/PertView.h"
#include "views/tools/EditTool.h"

namespace {

constexpr int kDay = 1440;
constexpr int kBrush = CPertView::kFormatBrushCommand;
constexpr int kZoomRect = CPertView::kZoomRectCommand;
using Mode = CPertView::MouseMode;
constexpr COLORREF kSourceColour = 0x000000FF;
constexpr COLORREF kSourceFill = 0x00112233;

// One step of a table: a mouse event at a client point, a key, or a command of the view.
struct Step {
  enum Kind { kClick, kPress, kMove, kRelease, kRightPress, kKey, kCommand } kind;
  POINT at{};
  int value = 0;  // the key or the command id
};

class ViewModes : public testsupport::OffscreenPlanTest {
 protected:
  void SetUp() override {
    saved_interval_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // A double start is two starts within this time; long enough for the slowest build.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(60000);
    StartPlan();
    doc.pert_prop->frozen_timeruler_and_partition = 0;
    a = plan.Add(1, 2, 6 * kDay, 0, 1);
    b = plan.Add(2, 3, 6 * kDay, 0, 1);
    c = plan.Add(3, 4, 6 * kDay, 0, 1);
    ShowView(1000, 600);
    // The source style: its own line colour, width and font, the name inside on the left.
    a->use_mycolor = a->use_mywidth = a->use_mayfont = 1;
    a->cr_text = kSourceColour;
    a->pen.lopnWidth.x = 3;
    a->font.lfHeight = -20;
    a->name_pos = 3;
    a->ext_enable = 1;
    a->bar_type.color = kSourceFill;
    doc.SetModifiedFlag(false);
  }
  void TearDown() override {
    view.reset();
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(saved_interval_);
  }

  void Run(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      if (s.kind == Step::kKey) {
        QKeyEvent key(QEvent::KeyPress, s.value, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &key);
      } else if (s.kind == Step::kCommand) {
        ASSERT_TRUE(view->OnEditCommand(s.value));
      } else if (s.kind == Step::kMove) {
        SendMouse(QEvent::MouseMove, s.at, Qt::NoButton, Qt::LeftButton);
      } else {
        const Qt::MouseButton button =
            s.kind == Step::kRightPress ? Qt::RightButton : Qt::LeftButton;
        if (s.kind != Step::kRelease) SendMouse(QEvent::MouseButtonPress, s.at, button, button);
        if (s.kind == Step::kClick || s.kind == Step::kRelease)
          SendMouse(QEvent::MouseButtonRelease, s.at, button, Qt::NoButton);
      }
    }
  }

  // A client point in the middle of a work's line, where the hit test finds the work.
  POINT On(const CPertJob* work) {
    const RECT r = work->GetHandleRect(3);
    POINT p{doc.page.draw_origin.x + (r.left + r.right) / 2,
            doc.page.draw_origin.y + (r.top + r.bottom) / 2};
    EXPECT_EQ(doc.HitTest(p.x, p.y, view.get()).index, doc.FindWorkIndex(work));
    view->DocToClient(p);
    return p;
  }
  POINT On(const CAnnotation* note) const {
    const RECT r = note->GetViewRect();
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    view->DocToClient(p);
    return p;
  }
  // Whether a work carries the source's style (set in SetUp).
  static bool Styled(const CPertJob* work) {
    return work->use_mycolor == 1 && work->use_mywidth == 1 && work->use_mayfont == 1 &&
           work->cr_text == kSourceColour && work->pen.lopnWidth.x == 3 &&
           work->font.lfHeight == -20 && work->name_pos == 3 && work->ext_enable == 1 &&
           work->bar_type.color == kSourceFill;
  }
  CTextAnnotation* AddNote(int left, int top) {
    return static_cast<CTextAnnotation*>(doc.annotations.push_back(
        std::make_unique<CTextAnnotation>(&doc, RECT{left, top, left + 90, top + 30})));
  }
  bool BrushEnabled() const {
    CommandState state;
    EXPECT_TRUE(view->UpdateEditCommand(kBrush, state));
    return state.enabled;
  }

  int saved_interval_ = 400;
  CPertJob *a = nullptr, *b = nullptr, *c = nullptr;
};

// ---- the format brush ----

TEST_F(ViewModes, FormatBrushStartedOnceStylesOneWorkAndEnds) {
  view->SelectWork(a, false, false);
  Run({{Step::kCommand, {}, kBrush}, {Step::kMove, On(b)}});
  EXPECT_EQ(view->mouse_mode(), Mode::kFormatBrush);
  EXPECT_FALSE(view->FormatBrushKeeps());
  EXPECT_EQ(view->tool_cursor(), 469);  // the brush over a work it can style
  Run({{Step::kClick, On(b)}});
  EXPECT_TRUE(Styled(b));
  EXPECT_EQ(view->mouse_mode(), Mode::kNone);
  EXPECT_EQ(view->tool_cursor(), toolcursor::kArrow);
  // The next click is the select tool's again: it selects and styles nothing.
  Run({{Step::kClick, On(c)}});
  EXPECT_FALSE(Styled(c));
  EXPECT_EQ(view->selection(), (std::vector<CPertWork*>{c}));
  EXPECT_EQ(view->undo_stack().undo_count(), 1);
  EXPECT_TRUE(doc.IsModified());
  view->OnUndo();
  EXPECT_FALSE(Styled(doc.GetWork(2)));
  EXPECT_EQ(doc.GetWork(2)->name_pos, 4);
}

// Started twice within the double-click time (a double click on the button) the brush stays
// for several clicks, one undo step each, until a key or a right press ends it.
TEST_F(ViewModes, FormatBrushStartedByADoubleClickStaysForSeveralClicks) {
  struct Case {
    const char* name;
    Step end;
  };
  const Case cases[] = {{"Esc", {Step::kKey, {}, Qt::Key_Escape}},
                        {"right press", {Step::kRightPress, POINT{5, 5}}},
                        {"another key", {Step::kKey, {}, Qt::Key_A}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    view->SelectWork(a, false, false);
    const int before = view->undo_stack().undo_count();
    Run({{Step::kCommand, {}, kBrush}, {Step::kCommand, {}, kBrush}});
    EXPECT_TRUE(view->FormatBrushKeeps());
    Run({{Step::kClick, On(b)}, {Step::kClick, POINT{990, 590}}, {Step::kClick, On(c)}});
    EXPECT_TRUE(Styled(b));
    EXPECT_TRUE(Styled(c));
    EXPECT_EQ(view->mouse_mode(), Mode::kFormatBrush);
    EXPECT_EQ(view->undo_stack().undo_count(), before + 2);
    EXPECT_EQ(view->selection(), (std::vector<CPertWork*>{a}));  // the clicks reached no tool
    Run({k.end});
    EXPECT_EQ(view->mouse_mode(), Mode::kNone);
    view->OnUndo();
    EXPECT_TRUE(Styled(doc.GetWork(2)));
    EXPECT_FALSE(Styled(doc.GetWork(3)));
    view->OnUndo();
    a = doc.GetWork(1);
    b = doc.GetWork(2);
    c = doc.GetWork(3);
    EXPECT_FALSE(Styled(b));
    Paint();
  }
}

TEST_F(ViewModes, FormatBrushStartedAgainLaterIsPutAway) {
  view->SelectWork(a, false, false);
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
  Run({{Step::kCommand, {}, kBrush}});
  EXPECT_EQ(view->mouse_mode(), Mode::kFormatBrush);
  CommandState state;
  ASSERT_TRUE(view->UpdateEditCommand(kBrush, state));
  EXPECT_TRUE(state.checked);
  Run({{Step::kCommand, {}, kBrush}});
  EXPECT_EQ(view->mouse_mode(), Mode::kNone);
  ASSERT_TRUE(view->UpdateEditCommand(kBrush, state));
  EXPECT_FALSE(state.checked);
}

TEST_F(ViewModes, FormatBrushCopiesTheTextAnnotationsStyle) {
  CTextAnnotation* source = AddNote(300, 200);
  CTextAnnotation* target = AddNote(500, 200);
  source->use_mystyle = 1;
  source->font_color = 0x000000FF;
  source->border_color = 0x0000FF00;
  source->border_width = 3;
  source->show_border = 0;
  source->show_line = 0;
  source->anno_font.lfHeight = -24;
  source->contents = QStringLiteral("源");
  target->contents = QStringLiteral("目标");
  view->tracker().Add(source);
  ASSERT_TRUE(BrushEnabled());
  Run({{Step::kCommand, {}, kBrush}, {Step::kMove, On(target)}});
  EXPECT_EQ(view->tool_cursor(), 469);
  Run({{Step::kClick, On(target)}});
  EXPECT_EQ(target->use_mystyle, 1);
  EXPECT_EQ(target->font_color, 0x000000FFu);
  EXPECT_EQ(target->border_color, 0x0000FF00u);
  EXPECT_EQ(target->border_width, 3);
  EXPECT_EQ(target->show_border, 0);
  EXPECT_EQ(target->show_line, 0);
  EXPECT_EQ(target->anno_font, source->anno_font);
  EXPECT_EQ(target->contents, QStringLiteral("目标"));  // the style only
  EXPECT_EQ(view->undo_stack().undo_count(), 1);
  view->OnUndo();
  const auto* restored = dynamic_cast<const CTextAnnotation*>(doc.annotations[1]);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->border_width, 1);
  EXPECT_EQ(restored->show_border, 1);
}

// A click on nothing styles nothing and leaves no undo step; a single brush then ends.
TEST_F(ViewModes, FormatBrushOnEmptySpaceChangesNothing) {
  view->SelectWork(a, false, false);
  Run({{Step::kCommand, {}, kBrush}, {Step::kMove, POINT{990, 590}}});
  EXPECT_EQ(view->tool_cursor(), toolcursor::kArrow);
  Run({{Step::kClick, POINT{990, 590}}});
  EXPECT_EQ(view->mouse_mode(), Mode::kNone);
  EXPECT_EQ(view->undo_stack().undo_count(), 0);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(ViewModes, FormatBrushIsEnabledByWhatIsSelected) {
  EXPECT_FALSE(BrushEnabled());
  view->OnFormatBrush();
  EXPECT_EQ(view->mouse_mode(), Mode::kNone);  // nothing to copy from
  view->SelectWork(a, false, false);
  EXPECT_TRUE(BrushEnabled());
  view->SelectWork(c, true, false);
  EXPECT_TRUE(BrushEnabled());  // two works of no group
  doc.MakeGroup(a, b);
  view->ClearSelection();
  view->SelectWork(a, false, false);
  EXPECT_TRUE(BrushEnabled());  // the group's works
  view->SelectWork(c, true, false);
  EXPECT_FALSE(BrushEnabled());  // a group's works and a work of none
  view->ClearSelection();
  view->SelectWork(c, false, false);
  c->job_type = ToInt(WorkKind::kRegionDivider);
  EXPECT_FALSE(BrushEnabled());
  c->job_type = 0;
  view->ClearSelection();
  view->tracker().Add(AddNote(300, 200));
  EXPECT_TRUE(BrushEnabled());
  doc.read_only = true;
  EXPECT_FALSE(BrushEnabled());
}

// ---- the zoom rectangle ----

// Dragged in a 1000 × 600 window at 100 %: the rectangle fills the window, the zoom kept
// between 1 % and the cap; a click without a drag zooms nothing.
TEST_F(ViewModes, ZoomRectangleFillsTheWindowWithinTheLimits) {
  struct Case {
    const char* name;
    int start_zoom;
    POINT from, to;
    int zoom;
  };
  const Case cases[] = {
      {"100 × 60 → 1000 %", 100, {300, 300}, {400, 360}, 1000},
      {"500 × 150 → 200 % (the width decides)", 100, {200, 100}, {700, 250}, 200},
      {"2 × 2 → the cap", 100, {300, 300}, {302, 302}, CPertView::kMaxZoom},
      {"out past the window at 1 % → 1 %", 1, {0, 0}, {1999, 1199}, 1},
      {"a click → unchanged", 150, {300, 300}, {300, 300}, 150},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    view->SetZoom(k.start_zoom, k.start_zoom);
    view->UpdateScrollSizes();
    Paint();
    Run({{Step::kCommand, {}, kZoomRect},
         {Step::kPress, k.from},
         {Step::kMove, k.to},
         {Step::kRelease, k.to}});
    EXPECT_EQ(view->zoom_x(), k.zoom);
    EXPECT_EQ(view->zoom_y(), k.zoom);
    EXPECT_EQ(view->mouse_mode(), Mode::kNone);
    EXPECT_TRUE(view->selection().empty());  // the press reached no tool
  }
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(view->undo_stack().undo_count(), 0);
}

TEST_F(ViewModes, ZoomRectangleKeepsItsCentreInTheMiddle) {
  POINT centre{350, 330};
  view->ClientToDoc(centre);
  Run({{Step::kCommand, {}, kZoomRect},
       {Step::kPress, {300, 300}},
       {Step::kMove, {400, 360}},
       {Step::kRelease, {400, 360}}});
  ASSERT_EQ(view->zoom_x(), 1000);
  EXPECT_EQ(view->current_preset(), CPertView::kCustomRatio);
  POINT middle{500, 300};
  view->ClientToDoc(middle);
  EXPECT_NEAR(middle.x, centre.x, 1);
  EXPECT_NEAR(middle.y, centre.y, 1);
}

// With the ruler frozen at the top of the window the rectangle grows upwards by the ruler's
// height, which the ruler covers once zoomed.
TEST_F(ViewModes, ZoomRectangleUnderAFrozenRulerReachesUpByTheRulersHeight) {
  doc.pert_prop->frozen_timeruler_and_partition = 1;
  Paint();
  Run({{Step::kCommand, {}, kZoomRect}, {Step::kPress, {300, 300}}, {Step::kRelease, {400, 360}}});
  const int ruler = doc.pert_prop->time_height;
  EXPECT_EQ(view->zoom_x(), 600 * 100 / (60 + ruler));
}

TEST_F(ViewModes, ZoomRectangleEndsOnARightPressOrAKey) {
  for (const Step& end :
       {Step{Step::kRightPress, POINT{5, 5}}, Step{Step::kKey, {}, Qt::Key_Escape}}) {
    Run({{Step::kCommand, {}, kZoomRect}, {Step::kPress, {300, 300}}, {Step::kMove, {400, 360}}});
    EXPECT_EQ(view->mouse_mode(), Mode::kZoomRect);
    Run({end});
    EXPECT_EQ(view->mouse_mode(), Mode::kNone);
    Run({{Step::kRelease, {400, 360}}});
    EXPECT_EQ(view->zoom_x(), 100);
  }
}

}  // namespace
