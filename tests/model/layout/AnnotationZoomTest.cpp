// Annotations follow a change of the time scale: the leader end (else the left edge) keeps its
// place in time.
#include <gtest/gtest.h>

#include "base/IntMath.h"
#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/elements/ImageAnnotation.h"
#include "model/elements/TextAnnotation.h"
#include "model/settings/PertProp.h"

namespace {

TEST(AnnotationZoom, LeaderEndOrLeftEdgeKeepsItsTime) {
  CPertDoc doc;
  testsupport::PlanBuilder(doc).Add(1, 2, 10 * testsupport::kDay);
  doc.ComputeSchedule();
  doc.Relayout();
  auto* note = doc.annotations.emplace_back<CTextAnnotation>(&doc, RECT{1000, 0, 1100, 50});
  auto* picture = doc.annotations.emplace_back<CImageAnnotation>(&doc, RECT{500, 0, 600, 40});
  const int leaderX = 1000 + note->anchor_offset.x;

  const int old = doc.pert_prop->denominator;
  ASSERT_TRUE(doc.ZoomTimeScale(1));
  const int now = doc.pert_prop->denominator;
  // The expectations would hold trivially if the zoom left the denominator unchanged.
  ASSERT_NE(now, old);
  // The leader end scales by old/now and the box keeps its offset from it; for example, a leaderX
  // of 1050 with old/now = 1/2 gives 525, so left becomes 1000 + 525 − 1050 = 475.
  EXPECT_EQ(note->rect.left, 1000 + MulDiv(leaderX, old, now) - leaderX);
  EXPECT_EQ(note->rect.right - note->rect.left, 100);
  // The picture has no leader end, so its left edge scales directly.
  EXPECT_EQ(picture->rect.left, MulDiv(500, old, now));
  EXPECT_EQ(picture->rect.right, MulDiv(500, old, now) + 100);
}

}  // namespace
