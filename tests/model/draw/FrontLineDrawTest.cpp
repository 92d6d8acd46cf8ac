// Painting a front line: the moves and lines through the computed vertices and the pens they
// are drawn with.
#include <gtest/gtest.h>

#include <QPen>
#include <vector>

#include "base/gdi/DC.h"
#include "common/FrontLinePlan.h"
#include "model/document/PertDoc.h"
#include "model/elements/FrontLineRecord.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProp.h"

namespace {

using frontlinetest::kStatusDay;
using frontlinetest::Stand;

// A context without painter that records the moves and lines with the pen selected at each.
class RecordingDC : public CDC {
 public:
  POINT MoveTo(int x, int y) override {
    ops.push_back({'M', {x, y}});
    pens.push_back(GetPen());
    return CDC::MoveTo(x, y);
  }
  bool LineTo(int x, int y) override {
    ops.push_back({'L', {x, y}});
    pens.push_back(GetPen());
    return CDC::LineTo(x, y);
  }
  struct Op {
    char kind;
    POINT p;
    friend bool operator==(const Op&, const Op&) = default;
  };
  std::vector<Op> ops;
  std::vector<QPen> pens;
};

class FrontLineDraw : public frontlinetest::FrontLinePlan {
 protected:
  void SetUp() override {
    FrontLinePlan::SetUp();
    Place({0, 2, 4, Stand::kNotStarted}, 1);     // row 1 at x 20
    Place({0, 8, 9, Stand::kRunning, 4, 7}, 2);  // row 2 at x 70, stroke to x 80
    doc.max_layer = 2;
  }
  QColor Colour(int index) const { return QColorFromRef(doc.color_set[index]); }
};

using Ops = std::vector<RecordingDC::Op>;
const Ops kExpectedOps = {
    {'M', {120, 200}}, {'L', {170, 240}}, {'L', {189, 240}}, {'M', {170, 240}}};

TEST_F(FrontLineDraw, CurrentAndEarlierLinesKeepTheirOwnPenAroundTheStroke) {
  struct Case {
    bool current;
    int colour;
  };
  const Case cases[] = {{true, CPertColorSet::kProgressLine}, {false, CPertColorSet::kNodeBar}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    RecordingDC dc;
    doc.DrawFrontLine(&dc, kStatusDay * kDay, c.current);
    ASSERT_EQ(dc.ops, kExpectedOps);
    EXPECT_EQ(dc.pens[1].color(), Colour(c.colour));  // the line down to row 2
    EXPECT_EQ(dc.pens[2].style(), Qt::DotLine);       // the stroke
    // After the stroke the line continues in its own pen.
    EXPECT_EQ(dc.pens[3].color(), Colour(c.colour));
    EXPECT_EQ(dc.pens[3].style(), Qt::SolidLine);
  }
}

TEST_F(FrontLineDraw, WithoutOutlinesEveryPartIsDrawnWithTheNullPen) {
  doc.pert_prop->is_pen = 0;
  RecordingDC dc;
  doc.DrawFrontLine(&dc, kStatusDay * kDay, true);
  ASSERT_EQ(dc.ops, kExpectedOps);
  EXPECT_EQ(dc.pens[1].style(), Qt::NoPen);
  EXPECT_EQ(dc.pens[2].style(), Qt::NoPen);
  EXPECT_EQ(dc.pens[3].style(), Qt::NoPen);
}

TEST_F(FrontLineDraw, EveryDisplayedStatusDateIsDrawnTheLastAsTheCurrentLine) {
  doc.refresh_sel = 1;
  doc.progresses = {{true, 3 * kDay, {}}, {false, 4 * kDay, {}}, {true, kStatusDay * kDay, {}}};
  RecordingDC dc;
  doc.DrawFrontLines(&dc);
  // Day 3: the unstarted work of row 1 is due at day 2; the running work reported at day 5 has no
  // report in effect at day 3 and counts as not started, due at day 8. Day 5 as above.
  const Ops expected = {{'M', {120, 200}},
                        {'M', {120, 200}},
                        {'L', {170, 240}},
                        {'L', {189, 240}},
                        {'M', {170, 240}}};
  ASSERT_EQ(dc.ops, expected);
  EXPECT_EQ(dc.pens[2].color(), Colour(CPertColorSet::kProgressLine));
}

}  // namespace
