// The tips drawn over the network while the mouse drags, read from a recording device context:
// the time table of a Shift time drag and where it stands in the visible area, the split tip
// with its clamped parts, and the drawing dispatch that draws them on the screen only.
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "base/DateUtil.h"
#include "common/LayoutTestSupport.h"
#include "common/MappedView.h"
#include "common/RecordingDC.h"
#include "model/ModelTexts.h"
#include "model/elements/PertJob.h"
#include "model/layout/DrawContext.h"
#include "model/settings/PertProp.h"

namespace {

using testsupport::RecordingDC;

std::vector<QString> Texts(const RecordingDC& dc) {
  std::vector<QString> out;
  for (const RecordingDC::Text& t : dc.texts) out.push_back(t.text);
  return out;
}

class DragTip : public ::testing::Test {
 protected:
  DragTip() {
    p.doc.pert_prop->pert_mode = 1;
    p.doc.pert_prop->layer_height1 = 40;
    work = p.Add(1, 2, 5, 1);
    p.ComputeAndLayout();
    p.doc.AddView(&view);
  }
  ~DragTip() override { p.doc.RemoveView(&view); }

  // A screen pass as the view builds it: its zoom, its client area in diagram units.
  DrawContext Screen() const {
    DrawContext ctx;
    ctx.zoom_x = ctx.zoom_y = view.zoom;
    RECT client{};
    view.GetClientRect(client);
    POINT first{client.left, client.top};
    POINT second{client.right, client.bottom};
    view.ClientToDoc(first);
    view.ClientToDoc(second);
    ctx.tips.has_client = true;
    ctx.tips.client = RECT{first.x, first.y, second.x, second.y};
    return ctx;
  }
  // The day under a diagram point as the view maps it.
  int DayUnder(POINT at) {
    view.DocToClient(at);
    int day = 0;
    p.doc.ClientXToDay(&view, day, at.x, at.y);
    return day;
  }

  QString Date(int minutes) const {
    return MinutesToDateText(minutes, p.doc.time_base().gczero_time, false);
  }

  layouttest::PlanDoc p;
  testsupport::MappedView view{100, POINT{0, 0}, RECT{0, 0, 1000, 800}};
  CPertJob* work = nullptr;
  RecordingDC dc;
};

TEST_F(DragTip, TimeDragTableOverTheDragPoint) {
  DrawContext ctx = Screen();
  DrawContext::DragTips& state = ctx.tips;
  RECT visible{1, 2, 3, 4};
  p.doc.DrawTimeDragTip(&dc, ctx, visible);
  EXPECT_TRUE(dc.rectangles.empty() && dc.texts.empty());  // no drag under way

  state.time_drag = true;
  state.time_drag_work = work;
  state.drag_point = POINT{500, 400};
  p.doc.DrawTimeDragTip(&dc, ctx, visible);
  EXPECT_EQ(visible, (RECT{0, 0, 1000, 800}));  // the view's client area in diagram units
  ASSERT_EQ(dc.rectangles.size(), 1u);
  // 300 × 80 above the row's upper half, left of the point.
  EXPECT_EQ(dc.rectangles[0].rect, (RECT{200, 300, 500, 380}));
  EXPECT_EQ(dc.rectangles[0].brush.color(), QColor(255, 255, 128));
  const std::array<int, 4> floats = work->GetFloats();
  const std::vector<QString> expected = {
      QString::fromUtf8(kTipStartText),
      QString::fromUtf8(kTipFinishText),
      QString::fromUtf8(kTipDurationText),
      Date(work->compute_start_time),
      Date(work->compute_stop_time - 1),
      QStringLiteral("   5"),
      QString::asprintf("%4d", (floats[0] + 720) / 1440),
      QString::asprintf("%4d", (floats[1] + 720) / 1440),
      QString::asprintf("%4d", (floats[2] + floats[3]) / 1440),
  };
  EXPECT_EQ(Texts(dc), expected);
  // The cells: the first and the last of the 3 × 3 table, the grid's four lines.
  EXPECT_EQ(dc.texts.front().rect, (RECT{200, 300, 300, 326}));
  EXPECT_EQ(dc.texts.back().rect, (RECT{400, 353, 500, 380}));
  EXPECT_EQ(dc.lines.size(), 4u);

  state.time_drag_work = nullptr;
  dc.Clear();
  p.doc.DrawTimeDragTip(&dc, ctx, visible);
  EXPECT_TRUE(dc.rectangles.empty());
}

TEST_F(DragTip, TimeDragTipStaysInTheVisibleArea) {
  struct Case {
    POINT at;
    int zoom;
    RECT box;
  };
  const Case cases[] = {
      {{500, 400}, 100, {200, 300, 500, 380}},
      {{100, 400}, 100, {100, 300, 400, 380}},   // no room on the left: right of the point
      {{-50, 400}, 100, {20, 300, 320, 380}},    // a point left of the area moves into it
      {{500, 50}, 100, {200, 70, 500, 150}},     // no room above: below the row
      {{1100, 400}, 100, {500, 300, 800, 380}},  // past the right edge: one width back
      {{500, 900}, 100, {200, 680, 500, 760}},   // past the bottom: up by a row and a box
      {{500, 400}, 200, {350, 340, 500, 380}},   // twice the zoom, half the units
  };
  for (const Case& c : cases) {
    view.zoom = c.zoom;
    DrawContext ctx = Screen();
    ctx.tips.time_drag = true;
    ctx.tips.time_drag_work = work;
    ctx.tips.drag_point = c.at;
    dc.Clear();
    RECT visible{};
    p.doc.DrawTimeDragTip(&dc, ctx, visible);
    ASSERT_EQ(dc.rectangles.size(), 1u);
    EXPECT_EQ(dc.rectangles[0].rect, c.box) << c.at.x << "," << c.at.y << " at " << c.zoom;
  }
}

TEST_F(DragTip, SplitTipPartsAndClamps) {
  struct Case {
    int day;
    int least;
    int shownDay;
    int before;
    int after;
  };
  const Case cases[] = {
      {2, 1, 2, 2, 3},
      {0, 1, 1, 1, 4},  // at the start: one day before at least
      {5, 1, 4, 4, 1},  // at the end: one day after at least
      {0, 0, 0, 0, 5},  // a group-node drag may leave a part empty
  };
  const int y = 300;
  for (const Case& c : cases) {
    dc.Clear();
    const int x = p.doc.page.draw_origin.x + p.doc.DayToX(c.day);
    DrawContext::DragTips tips = Screen().tips;
    tips.drag_point = POINT{x, y};
    p.doc.DrawSplitTip(&dc, work, tips.drag_point, DayUnder(tips.drag_point), c.least, Screen());
    const std::vector<QString> expected = {
        QStringLiteral("总持续时间 5"), QStringLiteral("前 %1").arg(c.before),
        QStringLiteral("后 %1").arg(c.after), Date(c.shownDay * 1440)};
    EXPECT_EQ(Texts(dc), expected) << "day " << c.day;
    ASSERT_EQ(dc.rectangles.size(), 1u);
    // 160 × 80 centred over the point, its bottom half a row above it.
    EXPECT_EQ(dc.rectangles[0].rect, (RECT{x - 80, y - 100, x + 80, y - 20}));
    EXPECT_EQ(dc.rectangles[0].brush.color(), QColor(0, 0, 255));
    EXPECT_EQ(dc.texts[0].color, RGB(255, 255, 255));
  }
  view.zoom = 50;
  dc.Clear();
  p.doc.DrawSplitTip(&dc, work, POINT{400, y}, DayUnder(POINT{400, y}), 1, Screen());
  ASSERT_EQ(dc.rectangles.size(), 1u);
  EXPECT_EQ(dc.rectangles[0].rect, (RECT{240, 300 - 20 - 160, 560, 280}));
}

TEST_F(DragTip, TheDrawingDrawsTheTipsOnTheScreenOnly) {
  const QString title = QString::fromUtf8(kTipStartText);
  auto drawsTip = [&](bool printing) {
    dc.Clear();
    DrawContext ctx = Screen();
    ctx.tips.time_drag = true;
    ctx.tips.time_drag_work = work;
    ctx.tips.drag_point = POINT{500, 400};
    ctx.clip = RECT{0, 0, 1000, 800};
    ctx.printing = printing;
    p.doc.Draw(&dc, ctx);
    const std::vector<QString> texts = Texts(dc);
    return std::find(texts.begin(), texts.end(), title) != texts.end();
  };
  EXPECT_TRUE(drawsTip(false));
  EXPECT_FALSE(drawsTip(true));
}

}  // namespace
