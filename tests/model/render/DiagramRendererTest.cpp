// The renderer table: each diagram form reaches the renderer of its family, and the families
// answer where the diagram body lies and what margins it keeps, whether it is the network,
// whether its page follows the scroll and whether an x names a day.
#include <gtest/gtest.h>

#include "common/LayoutTestSupport.h"
#include "model/render/DiagramRenderer.h"

namespace {

enum class Family { kTimeScaled, kLogical, kBar };

TEST(DiagramRenderer, EachFormReachesTheRendererOfItsFamily) {
  struct Case {
    int stored;  // the settings' form number
    Family family;
    const char* what;
  };
  const Case cases[] = {
      {0, Family::kTimeScaled, "time-scaled logic diagram"},
      {1, Family::kTimeScaled, "time-scaled network"},
      {2, Family::kLogical, "logic network"},
      {3, Family::kLogical, "mixed network"},
      {4, Family::kLogical, "single-code network"},
      {5, Family::kLogical, "second single-code network"},
      {6, Family::kBar, "bar network"},
      {7, Family::kTimeScaled, "floor progress chart"},
      {8, Family::kLogical, "an unknown form is drawn as a logical one"},
      {-1, Family::kLogical, "a negative form too"},
  };
  layouttest::PlanDoc p;
  p.Add(1, 2, 5, 1);
  p.ComputeAndLayout();  // the time axis's day table
  CPertDoc& doc = p.doc;
  doc.start_width = 70;
  doc.page.diagram_rect = RECT{200, 30, 900, 400};
  doc.page.bar_rect = RECT{40, 60, 880, 300};
  doc.pert_prop->time_height = 24;
  doc.pert_prop->cr_x = 9;
  for (const Case& c : cases) {
    doc.pert_prop->pert_mode = c.stored;
    const IDiagramRenderer* renderer = render::RendererOf(doc);
    EXPECT_EQ(renderer, render::RendererFor(FormOf(c.stored))) << c.what;
    ASSERT_NE(renderer, nullptr) << c.what;
    const bool bar = c.family == Family::kBar;
    // The bar chart's body is the rectangle of its bars; its page stays as the scroll moves, and
    // its body is no network.
    EXPECT_EQ(renderer->PageFollowsScroll(), !bar) << c.what;
    EXPECT_EQ(renderer->DrawsNetwork(doc), !bar) << c.what;
    if (bar) {
      EXPECT_EQ(renderer->BodyBounds(doc).left, 40) << c.what;
      EXPECT_EQ(renderer->BodyBounds(doc).bottom, 300) << c.what;
      int day = -7;
      EXPECT_FALSE(renderer->DayAtX(doc, 100, day)) << c.what;
      EXPECT_EQ(day, -7) << c.what;
      continue;
    }
    const bool timeScaled = c.family == Family::kTimeScaled;
    // The time-scaled body reaches left over the start column before the time axis.
    const RECT body = renderer->BodyBounds(doc);
    EXPECT_EQ(body.left, timeScaled ? 130 : 200) << c.what;
    EXPECT_EQ(body.right, 900) << c.what;
    // Its origin keeps the start column, the logical one two node radii; only a time axis has
    // the ruler's bands.
    EXPECT_EQ(renderer->LeftLead(doc), timeScaled ? 70 : 18) << c.what;
    EXPECT_EQ(renderer->RulerBand(doc), timeScaled ? 24 : 0) << c.what;
    int day = -7;
    EXPECT_EQ(renderer->DayAtX(doc, doc.DayToX(3), day), timeScaled) << c.what;
    EXPECT_EQ(day, timeScaled ? 3 : -7) << c.what;
  }
}

TEST(DiagramRenderer, CurvesAloneReplaceTheTimeScaledNetworkOnly) {
  struct Case {
    int stored, show_script, show_src;
    bool network;
  };
  const Case cases[] = {
      {1, 1, 0, true}, {1, 1, 1, true},  {1, 1, 2, false},
      {1, 0, 2, true}, {7, 0, 2, false},  // the floor chart always shows its notes box
      {2, 1, 2, true}, {5, 1, 2, true},
  };
  layouttest::PlanDoc p;
  CPertProp& prop = *p.doc.pert_prop;
  for (const Case& c : cases) {
    prop.pert_mode = c.stored;
    prop.is_show_script = c.show_script;
    prop.is_show_src = c.show_src;
    EXPECT_EQ(render::RendererOf(p.doc)->DrawsNetwork(p.doc), c.network)
        << "form " << c.stored << ", notes box " << c.show_script << ", curve mode " << c.show_src;
  }
}

}  // namespace
