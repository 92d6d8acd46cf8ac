// The annotation tracker driven by synthetic press, move, release and cancel events, in a view
// that scrolls and zooms.
#include <gtest/gtest.h>

#include "common/MappedView.h"
#include "model/document/PertDoc.h"
#include "model/elements/ImageAnnotation.h"
#include "model/elements/TextAnnotation.h"
#include "model/tracker/MultiRectTracker.h"

namespace {

using Tracker = CMultiRectTracker;

// True only when all four edges match, so a failure can print the edges itself.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A document with a view scrolled by (100, 50); the drawing origin is (20, 10), so an
// annotation at (r) sits at (r + (20, 10) - (100, 50)) in client pixels.
class TrackerTest : public ::testing::Test {
 protected:
  // The first argument is the zoom in percent, as the second window's 200 shows. At 100 %, one
  // diagram unit is one client pixel.
  TrackerTest() : view(100, POINT{100, 50}) {
    doc.page.draw_origin = POINT{20, 10};
    // Registers the view so that doc.GetPertView() finds it when leader ends are mapped. The
    // destructor removes it while every member is still alive.
    doc.AddView(&view);
  }
  ~TrackerTest() override { doc.RemoveView(&view); }

  CTextAnnotation* AddNote(const RECT& r) {
    return doc.annotations.emplace_back<CTextAnnotation>(&doc, r);
  }
  CImageAnnotation* AddPicture(const RECT& r) {
    return doc.annotations.emplace_back<CImageAnnotation>(&doc, r);
  }

  CPertDoc doc;
  testsupport::MappedView view;
  // The tracker is declared after the view, so the view exists before the tracker takes its
  // address.
  Tracker tracker{&view};
};

// Corner handles keep the 2:1 ratio: the larger of the two scale factors wins, and only the edges
// at the dragged corner move. In the bottom-right row the width scales by 3 against 1.2 for the
// height, so the height becomes 150.
TEST_F(TrackerTest, CornerHandlesKeepTheProportions) {
  CImageAnnotation* picture = AddPicture(RECT{0, 0, 100, 50});
  tracker.Add(picture);
  // In the bottom-left row the width scales by 2 and the height by 0.2, so the height becomes 100
  // while the top and right edges stay.
  struct Case {
    int handle;
    RECT proposed;
    RECT adjusted;
  } cases[] = {
      {Tracker::kHitBottomRight, {0, 0, 300, 60}, {0, 0, 300, 150}},
      {Tracker::kHitTopLeft, {40, 30, 100, 50}, {40, 20, 100, 50}},  // the width wins: 60/100
      {Tracker::kHitTopRight, {0, 0, 50, 50}, {0, 0, 100, 50}},      // height 50/50 = 1
      {Tracker::kHitBottomLeft, {-100, 0, 100, 10}, {-100, 0, 100, 100}},
      {Tracker::kHitRight, {0, 0, 300, 60}, {0, 0, 300, 60}},  // edges: untouched
  };
  for (const Case& c : cases) {
    RECT r = c.proposed;
    tracker.AdjustRect(c.handle, r);
    EXPECT_TRUE(Same(r, c.adjusted))
        << c.handle << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  // An annotation without a size has no proportions to keep.
  picture->rect = RECT{0, 0, 0, 50};
  RECT r{0, 0, 300, 60};
  tracker.AdjustRect(Tracker::kHitBottomRight, r);
  EXPECT_TRUE(Same(r, RECT{0, 0, 300, 60}));
}

TEST_F(TrackerTest, ResizeByTheBottomRightHandleFromEvents) {
  CImageAnnotation* picture = AddPicture(RECT{100, 60, 200, 110});  // client (20, 20)-(120, 70)
  tracker.Add(picture);
  // (123, 73) lies 3 pixels beyond the client corner (120, 70), so handles reach outside the
  // frame.
  EXPECT_EQ(tracker.HitTest(123, 73), Tracker::kHitBottomRight);
  ASSERT_TRUE(tracker.Track(123, 73));
  EXPECT_EQ(tracker.mode(), Tracker::Mode::kResize);
  // The press-to-move delta of (200, 10) proposes (100, 60)-(400, 120). The width scales by 3
  // against 1.2 for the height, so the corner rule makes the height 150 and the bottom 210.
  tracker.OnMouseMove(323, 83);
  // The last argument asks for copies, as the Ctrl drag test shows; with false the release only
  // resizes.
  EXPECT_TRUE(tracker.OnLButtonUp(323, 83, false));
  EXPECT_TRUE(Same(picture->rect, RECT{100, 60, 400, 210}));
}

// A second window on the same plan, zoomed to 200 % and not scrolled: its tracker works in its
// own client pixels, whichever window the document lists first.
TEST_F(TrackerTest, ASecondWindowsTrackerWorksInItsOwnPixels) {
  // At 200 % with no scroll, diagram point (100 + 20, 60 + 10) doubles to client (240, 140). In
  // general, client = (rect + origin) x zoom / 100 - scroll.
  testsupport::MappedView second(200, POINT{0, 0});
  doc.AddView(&second);
  Tracker other{&second};
  CImageAnnotation* picture = AddPicture(RECT{100, 60, 200, 110});  // client (240, 140)-(440, 240)
  other.Add(picture);
  EXPECT_EQ(other.HitTest(443, 243), Tracker::kHitBottomRight);
  EXPECT_EQ(other.HitTest(123, 73), Tracker::kHitNothing);  // the first window's corner
  ASSERT_TRUE(other.Track(300, 200));
  // A drag of (20, 20) client pixels is 10 diagram units at 200 %, so the rectangle moves by (10,
  // 10).
  other.OnMouseMove(320, 220);
  EXPECT_TRUE(other.OnLButtonUp(320, 220, false));
  EXPECT_TRUE(Same(picture->rect, RECT{110, 70, 210, 120}));
  // Removed before `second` goes out of scope, so the document keeps no pointer to it.
  doc.RemoveView(&second);
}

TEST_F(TrackerTest, LeaderEndIsHitWithinSixPixels) {
  CTextAnnotation* note = AddNote(RECT{200, 100, 300, 150});
  note->anchor_type = 4;
  note->anchor_offset = POINT{50, 40};
  // Another selected note comes first, so the hit test has to look past it; the final check shows
  // that the hit makes the leader's note Current.
  tracker.Add(AddNote(RECT{500, 500, 600, 550}));
  tracker.Add(note);
  // The leader end: (300, 150) + (50, 40) + origin (20, 10) - scroll (100, 50) = (270, 150).
  struct Case {
    // The tolerance is a square: (6, 6) lies about 8.5 pixels off and still hits, while 7 in
    // either axis alone misses.
    int dx, dy, hit;
  } cases[] = {{0, 0, Tracker::kHitLeader},   {6, 6, Tracker::kHitLeader},
               {-6, -6, Tracker::kHitLeader}, {7, 0, Tracker::kHitNothing},
               {0, -7, Tracker::kHitNothing}, {7, 7, Tracker::kHitNothing}};
  for (const Case& c : cases) {
    EXPECT_EQ(tracker.HitTest(270 + c.dx, 150 + c.dy), c.hit) << c.dx << "," << c.dy;
    EXPECT_EQ(Tracker::CursorFor(c.hit) == Tracker::Cursor::kLeader, c.hit == Tracker::kHitLeader);
  }
  tracker.HitTest(270, 150);
  EXPECT_EQ(tracker.Current(), note);
}

TEST_F(TrackerTest, CtrlDragLeavesClonesAtTheOldPlaces) {
  CTextAnnotation* first = AddNote(RECT{100, 60, 200, 110});
  CImageAnnotation* second = AddPicture(RECT{300, 60, 400, 110});
  tracker.Add(first);
  tracker.Add(second);
  // (50, 40) lies inside the first note's client rectangle (20, 20)-(120, 70); both selected
  // annotations move together.
  ASSERT_TRUE(tracker.Track(50, 40));  // inside the first
  EXPECT_EQ(tracker.mode(), Tracker::Mode::kMove);
  tracker.OnMouseMove(60, 45);
  // The offset is measured from the press: (80, 60) - (50, 40) = (30, 20), and each rectangle
  // moves by that much at 100 %.
  tracker.OnMouseMove(80, 60);
  EXPECT_EQ(tracker.DragRects().size(), 2u);
  EXPECT_TRUE(tracker.OnLButtonUp(80, 60, true));

  // The originals keep their list places and move. The clones, of the same types, are appended in
  // selection order at the old rectangles.
  ASSERT_EQ(doc.annotations.size(), 4u);
  EXPECT_TRUE(Same(first->rect, RECT{130, 80, 230, 130}));
  EXPECT_TRUE(Same(second->rect, RECT{330, 80, 430, 130}));
  EXPECT_TRUE(Same(doc.annotations[2]->rect, RECT{100, 60, 200, 110}));
  EXPECT_TRUE(Same(doc.annotations[3]->rect, RECT{300, 60, 400, 110}));
  EXPECT_NE(dynamic_cast<CTextAnnotation*>(doc.annotations[2]), nullptr);
  EXPECT_NE(dynamic_cast<CImageAnnotation*>(doc.annotations[3]), nullptr);
  EXPECT_FALSE(tracker.IsTracking());
}

TEST_F(TrackerTest, PlainDragMovesWithoutCopies) {
  CTextAnnotation* note = AddNote(RECT{100, 60, 200, 110});
  tracker.Add(note);
  ASSERT_TRUE(tracker.Track(50, 40));
  tracker.OnMouseMove(40, 30);
  EXPECT_TRUE(tracker.OnLButtonUp(40, 30, false));
  EXPECT_EQ(doc.annotations.size(), 1u);
  // (40, 30) - (50, 40) moves the note by (-10, -10).
  EXPECT_TRUE(Same(note->rect, RECT{90, 50, 190, 100}));
}

TEST_F(TrackerTest, CancelledDragsRestoreEverything) {
  CTextAnnotation* note = AddNote(RECT{100, 60, 200, 110});
  const RECT before = note->rect;
  const POINT offset = note->anchor_offset;
  tracker.Add(note);

  // A move, then Esc (or the right button, or a lost grab: all cancel the same way).
  ASSERT_TRUE(tracker.Track(50, 40));
  tracker.OnMouseMove(150, 140);
  tracker.Cancel();
  // After Cancel the release finds no drag and returns false.
  EXPECT_FALSE(tracker.OnLButtonUp(150, 140, true));
  EXPECT_TRUE(Same(note->rect, before));
  EXPECT_EQ(doc.annotations.size(), 1u);

  // A leader drag, then Esc.
  POINT end{};
  note->GetLeaderEndPoint(end);
  // The leader end comes in diagram units; the view's mapping turns it into the client pixels that
  // Track takes.
  end = MappingOf(doc.GetPertView()).ToClient(end);
  ASSERT_TRUE(tracker.Track(end.x, end.y));
  EXPECT_EQ(tracker.mode(), Tracker::Mode::kLeader);
  tracker.OnMouseMove(400, 300);
  tracker.Cancel();
  // 6 is the anchor type the note held before the drag, since this test never sets it.
  EXPECT_EQ(note->anchor_type, 6);
  EXPECT_EQ(note->anchor_offset.x, offset.x);

  // A resize, then Esc.
  ASSERT_TRUE(tracker.Track(123, 73));
  tracker.OnMouseMove(300, 300);
  tracker.Cancel();
  EXPECT_TRUE(Same(note->rect, before));
}

TEST_F(TrackerTest, LeaderDragTakesTheNearestAnchor) {
  CTextAnnotation* note = AddNote(RECT{100, 60, 200, 110});  // client (20, 20)-(120, 70)
  tracker.Add(note);
  POINT end{};
  note->GetLeaderEndPoint(end);
  end = MappingOf(doc.GetPertView()).ToClient(end);
  ASSERT_TRUE(tracker.Track(end.x, end.y));
  tracker.OnMouseMove(300, 45);  // level with the right side's middle
  POINT from{};
  POINT to{};
  // While a leader drag runs, RubberBand gives the chosen anchor in client pixels. The right
  // side's middle is (120, (20 + 70) / 2) = (120, 45).
  ASSERT_TRUE(tracker.RubberBand(from, to));
  EXPECT_EQ(from.x, 120);
  EXPECT_EQ(from.y, 45);
  EXPECT_TRUE(tracker.OnLButtonUp(300, 45, false));
  // Anchor type 3 is the middle of the right side, the anchor nearest a pointer level with it.
  EXPECT_EQ(note->anchor_type, 3);
  // (300, 45) in the diagram is (400, 95); anchor 3 of the view rectangle (120, 70)-(220, 120)
  // is (220, 95).
  EXPECT_EQ(note->anchor_offset.x, 180);
  EXPECT_EQ(note->anchor_offset.y, 0);
}

TEST_F(TrackerTest, NothingStartsOutsideOrWithoutASelection) {
  // With an empty selection nothing can be hit, so Track refuses.
  EXPECT_FALSE(tracker.Track(50, 40));
  tracker.Add(AddNote(RECT{100, 60, 200, 110}));
  EXPECT_FALSE(tracker.Track(500, 400));
  EXPECT_FALSE(tracker.IsTracking());
  // RemoveAll drops Current as well as the selection.
  tracker.RemoveAll();
  EXPECT_TRUE(tracker.Selection().empty());
  EXPECT_EQ(tracker.Current(), nullptr);
}

// Corner and edge handles sit a few pixels outside the frame (20, 20)-(120, 70). (15, 15) is 5
// pixels above and left of the top-left corner, and only points inside, such as (70, 45), count as
// the middle.
TEST_F(TrackerTest, HandlesOutsideTheFrame) {
  CImageAnnotation* picture = AddPicture(RECT{100, 60, 200, 110});  // client (20, 20)-(120, 70)
  tracker.Add(picture);
  struct Case {
    int x, y, hit;
  } cases[] = {{15, 15, Tracker::kHitTopLeft},      {122, 15, Tracker::kHitTopRight},
               {122, 72, Tracker::kHitBottomRight}, {15, 72, Tracker::kHitBottomLeft},
               {70, 15, Tracker::kHitTop},          {123, 45, Tracker::kHitRight},
               {70, 73, Tracker::kHitBottom},       {16, 45, Tracker::kHitLeft},
               {70, 45, Tracker::kHitMiddle},       {200, 200, Tracker::kHitNothing}};
  for (const Case& c : cases) EXPECT_EQ(tracker.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

}  // namespace
