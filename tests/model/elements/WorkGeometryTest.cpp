// The geometry of works: their rectangle.
#include <gtest/gtest.h>

#include "common/LayoutTestSupport.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace {

TEST(WorkGeometry, RectangleBetweenItsNodesAroundItsRow) {
  struct Case {
    int pitch, row, visible;
    RECT rect;
  };
  const Case cases[] = {
      {40, 3, 1, {130, 110, 330, 150}},
      {41, 3, 1, {130, 112, 330, 153}},  // an odd pitch: the half above is the smaller
      {40, 1, 1, {130, 30, 330, 70}},
      {40, 3, 0, {}},  // an invisible work has an empty rectangle
  };
  for (const Case& c : cases) {
    layouttest::PlanDoc p;
    CPertJob* work = p.Add(1, 2, 5, c.row);
    p.Node(1)->x = 100;
    p.Node(2)->x = 300;
    p.doc.page.draw_origin = POINT{30, 50};
    p.doc.pert_prop->row_pitch = c.pitch;
    work->is_visible = static_cast<std::uint8_t>(c.visible);
    work->CalcRect();
    EXPECT_EQ(work->position, c.rect) << c.pitch << " " << c.row << " " << c.visible;
  }
}

}  // namespace
