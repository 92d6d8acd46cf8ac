// Annotation geometry from a damaged file: rectangles and leader offsets anywhere in the 32-bit
// range are bounded on read, and the sums of placing, drawing, following the rows and hit
// testing stay inside 32 bits; an ordinary annotation keeps its geometry exactly.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <limits>
#include <string>

#include "base/gdi/DC.h"
#include "common/JsonTestSupport.h"
#include "common/RecordingDC.h"
#include "model/document/PertDoc.h"
#include "model/elements/ImageAnnotation.h"
#include "model/elements/TextAnnotation.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"
#include "model/tracker/MultiRectTracker.h"

namespace {

constexpr int kLow = std::numeric_limits<int>::min();
constexpr int kHigh = std::numeric_limits<int>::max();
constexpr int kBound = CAnnotation::kCoordinateLimit;

std::string BoundsTestPictureText() {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "png").write(image);
  return bytes.toBase64().toStdString();
}

// A plan whose annotations span the whole range, with leader offsets at its edges.
std::string HostileAnnotationPlan() {
  const std::string whole = R"("rect":{"left":-2147483648,"top":-2147483648,)"
                            R"("right":2147483647,"bottom":2147483647})";
  const std::string edge = R"("rect":{"left":2147483647,"top":-2147483648,)"
                           R"("right":2147483647,"bottom":-2147483648})";
  return R"({"store_type":"nodrix","tasks":[{"name":"p"}],"annotations":[)"
         R"({)" + whole + R"(,"type":0,"contents":"甲 乙 丙","anchor_type":4},)"
         R"({)" + edge + R"(,"type":0,"contents":"x","anchor_type":4,)"
         R"("anchor_offset":{"x":2147483647,"y":-2147483648}},)"
         R"({)" + whole + R"(,"type":0,"contents":"y","show_border":0,"anchor_type":1,)"
         R"("anchor_offset":{"x":-2147483648,"y":2147483647}},)"
         R"({)" + whole + R"(,"type":1,"file":")" + BoundsTestPictureText() + R"("}]})";
}

TEST(AnnotationBounds, HostileGeometryOpensDrawsAndHitTests) {
  CPertDoc doc;
  ASSERT_TRUE(doc.ReadJson(testsupport::Parse(HostileAnnotationPlan())));
  ASSERT_EQ(doc.annotations.size(), 4u);
  doc.pert_prop->pert_mode = ToInt(DiagramForm::kTimeScaledNetwork);

  // Every side and offset read lies within the bound, the edges kept at its edges.
  const CAnnotation* whole = doc.annotations[0];
  EXPECT_EQ(whole->rect.left, -kBound);
  EXPECT_EQ(whole->rect.bottom, kBound);
  const auto* edge = dynamic_cast<const CTextAnnotation*>(doc.annotations[1]);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->rect.right, kBound);
  EXPECT_EQ(edge->rect.top, -kBound);
  EXPECT_EQ(edge->anchor_offset.x, kBound);
  EXPECT_EQ(edge->anchor_offset.y, -kBound);

  CMultiRectTracker tracker;
  for (const POINT origin : {POINT{0, 0}, POINT{kHigh, kLow}, POINT{kLow, kHigh}}) {
    SCOPED_TRACE(origin.x);
    doc.page.draw_origin = origin;
    for (CAnnotation* annotation : doc.annotations) {
      testsupport::RecordingDC recorded;
      if (origin.x == 0) annotation->Draw(&recorded);
      QImage canvas(64, 64, QImage::Format_RGB32);
      QPainter painter(&canvas);
      CDC real(&painter);
      if (origin.x == 0) annotation->Draw(&real);
      POINT end{};
      annotation->GetLeaderEndPoint(end);
      const RECT view = annotation->GetViewRect();
      EXPECT_LE(view.left, view.right);
      annotation->FollowRowHeight(kLow, 1, kHigh);
      annotation->FollowRowHeight(kHigh, kHigh, 1);
      tracker.Add(annotation);
    }
    for (const POINT p : {POINT{0, 0}, POINT{kLow, kLow}, POINT{kHigh, kHigh}, POINT{kBound, 0}}) {
      doc.HitTest(p.x, p.y, nullptr);
      tracker.HitTest(p.x, p.y);
    }
    tracker.RemoveAll();
  }
  // The document still writes.
  EXPECT_FALSE(doc.WriteJson().isEmpty());
}

TEST(AnnotationBounds, SumsAtTheEdgesOfTheRangeSaturate) {
  CPertDoc doc;
  CTextAnnotation note(&doc, RECT{kLow, kLow, kHigh, kHigh});
  // The default leader offset of a box spanning the range: a third of its width and height.
  EXPECT_EQ(note.anchor_offset.x, -(kHigh / 3 * 2 + 1) - 1);
  EXPECT_EQ(note.anchor_offset.y, kHigh / 3 * 2 + 1 + 1);
  // The middle anchors of the whole range.
  EXPECT_EQ(GetAnchorPoint(1, note.rect).x, 0);
  EXPECT_EQ(GetAnchorPoint(3, note.rect).y, 0);

  struct Case {
    POINT origin;
    RECT view;
  };
  const Case cases[] = {
      {{kHigh, kHigh}, {-1, -1, kHigh, kHigh}},
      {{kLow, kLow}, {kLow, kLow, -1, -1}},
  };
  for (const Case& c : cases) {
    doc.page.draw_origin = c.origin;
    const RECT v = note.GetViewRect();
    EXPECT_EQ(v.left, c.view.left);
    EXPECT_EQ(v.top, c.view.top);
    EXPECT_EQ(v.right, c.view.right);
    EXPECT_EQ(v.bottom, c.view.bottom);
  }

  doc.page.draw_origin = POINT{kLow, kHigh};
  note.anchor_type = 4;
  note.anchor_offset = POINT{kHigh, kHigh};
  POINT end{};
  ASSERT_TRUE(note.GetLeaderEndPoint(end));
  EXPECT_EQ(end.x, kHigh - 1);  // the right side at -1
  EXPECT_EQ(end.y, kHigh);

  // Placing the box from client pixels far from the origin keeps it at the range's edges.
  doc.page.draw_origin = POINT{kHigh, kLow};
  note.SetViewRect(RECT{kLow, kLow, kHigh, kHigh}, ClientMapping{});
  EXPECT_EQ(note.rect.left, kLow);
  EXPECT_EQ(note.rect.top, 0);
  EXPECT_EQ(note.rect.right, 0);
  EXPECT_EQ(note.rect.bottom, kHigh);

  // Rows growing a thousandfold under a box at the bottom of the range.
  doc.page.draw_origin = POINT{0, kLow};
  note.anchor_offset = POINT{0, kHigh};
  note.rect = RECT{0, kBound, 10, kHigh};
  note.FollowRowHeight(kLow, 1, 1000);
  EXPECT_EQ(note.rect.top, kHigh);
  EXPECT_EQ(note.rect.bottom, kHigh);
}

TEST(AnnotationBounds, OrdinaryAnnotationKeepsItsGeometry) {
  CPertDoc doc;
  ASSERT_TRUE(doc.ReadJson(testsupport::Parse(
      R"({"store_type":"nodrix","tasks":[{"name":"p"}],"annotations":[
      {"rect":{"left":-120,"top":35,"right":480,"bottom":95},"type":0,"contents":"a",
       "anchor_type":3,"anchor_offset":{"x":-7,"y":11}},
      {"rect":{"left":-100000000,"top":5,"right":100000000,"bottom":9},"type":0,"contents":"b"}]})")));
  ASSERT_EQ(doc.annotations.size(), 2u);
  doc.page.draw_origin = POINT{40, -30};
  const auto* note = dynamic_cast<const CTextAnnotation*>(doc.annotations[0]);
  ASSERT_NE(note, nullptr);
  const RECT v = note->GetViewRect();
  EXPECT_EQ(v.left, -80);
  EXPECT_EQ(v.top, 5);
  EXPECT_EQ(v.right, 520);
  EXPECT_EQ(v.bottom, 65);
  POINT end{};
  ASSERT_TRUE(note->GetLeaderEndPoint(end));
  EXPECT_EQ(end.x, 520 - 7);
  EXPECT_EQ(end.y, 35 + 11);
  // At the bound itself nothing is cut; the default offset is a third of the size.
  const auto* wide = dynamic_cast<const CTextAnnotation*>(doc.annotations[1]);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->rect.left, -kBound);
  EXPECT_EQ(wide->rect.right, kBound);
  EXPECT_EQ(wide->anchor_offset.x, -(2 * kBound / 3) - 1);
  EXPECT_EQ(wide->anchor_offset.y, 4 / 3 + 1);

  const JsonDocument written = testsupport::Parse(doc.WriteJson());
  const JsonValue& first = written["annotations"][0];
  EXPECT_EQ(first["rect"]["left"].GetInt(), -120);
  EXPECT_EQ(first["rect"]["bottom"].GetInt(), 95);
  EXPECT_EQ(first["anchor_offset"]["x"].GetInt(), -7);
  EXPECT_EQ(first["anchor_offset"]["y"].GetInt(), 11);
}

}  // namespace
