// The overlays of the network view: the project-end box with its milestone boxes, the card over
// the hovered work and the annotation tracker, recorded and painted. With NODRIX_PNG_DIR set the
// painted pictures are kept there for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "base/gdi/DC.h"
#include "common/MappedView.h"
#include "common/PlanBuilder.h"
#include "common/RecordingDC.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/ImageAnnotation.h"
#include "model/elements/PertJob.h"
#include "model/elements/TextAnnotation.h"
#include "model/settings/PertProp.h"
#include "model/tracker/MultiRectTracker.h"

namespace {

using testsupport::kDay;
using testsupport::PlanBuilder;
using testsupport::RecordingDC;

// A plan of one work whose required end lies ten days after its start.
class OverlayTest : public ::testing::Test {
 protected:
  OverlayTest() {
    doc.is_vcation = 0;
    doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 1);
    doc.gcstop_time = doc.time_base().gczero_time + 10 * 86400;
    work = PlanBuilder(doc).Add(1, 2, 10 * kDay);
  }

  std::vector<QString> Texts(const RecordingDC& dc) const {
    std::vector<QString> texts;
    for (const auto& t : dc.texts) texts.push_back(t.text);
    return texts;
  }

  void Keep(const QImage& image, const char* name) const {
    const QByteArray dir = qgetenv("NODRIX_PNG_DIR");
    if (!dir.isEmpty())
      image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
  }

  CPertDoc doc;
  CPertJob* work = nullptr;
};

TEST_F(OverlayTest, ProjectEndBoxTellsOnTimeLateOrEarly) {
  struct Case {
    int forecastMinutes;
    const char* forecastDate;
    const char* status;
    const char* days;  // nullptr: no number
    COLORREF color;
  } cases[] = {
      {10 * kDay, "预计：2024-03-10", "按时完成", nullptr, RGB(35, 232, 114)},
      {11 * kDay + kDay / 2, "预计：2024-03-12", "超期            天", "1.5", RGB(255, 78, 78)},
      {8 * kDay, "预计：2024-03-08", "提前            天", "2", RGB(35, 232, 114)},
  };
  for (const Case& c : cases) {
    doc.estimate_duration = c.forecastMinutes;
    RecordingDC dc;
    doc.DrawProjectEndBox(&dc, RECT{0, 0, 800, 600});
    ASSERT_EQ(dc.rectangles.size(), 1u);
    const RECT& box = dc.rectangles[0].rect;
    EXPECT_EQ(box.left, 645);
    EXPECT_EQ(box.top, 5);
    EXPECT_EQ(box.right, 795);
    EXPECT_EQ(box.bottom, 100);
    std::vector<QString> expected{QString::fromUtf8("项目结束"),
                                  QString::fromUtf8("要求：2024-03-10"),
                                  QString::fromUtf8(c.forecastDate), QString::fromUtf8(c.status)};
    if (c.days) expected.push_back(QString::fromUtf8(c.days));
    EXPECT_EQ(Texts(dc), expected) << c.status;
    EXPECT_EQ(dc.texts[3].color, c.color);
    // The status line fills the lower two fifths: 100 - 38 + 3.
    EXPECT_EQ(dc.texts[3].rect.top, 65);
    if (c.days) {
      EXPECT_EQ(dc.texts[4].rect.left, 665);
      EXPECT_EQ(dc.texts[4].rect.bottom, 95);
    }
  }
}

TEST_F(OverlayTest, NoBoxWithoutWorks) {
  doc.tasks.resize(1);
  RecordingDC dc;
  doc.DrawProjectEndBox(&dc, RECT{0, 0, 800, 600});
  EXPECT_TRUE(dc.rectangles.empty());
  EXPECT_TRUE(dc.texts.empty());
}

TEST_F(OverlayTest, MilestoneBoxesFollowHundredPixelsApart) {
  PlanBuilder plan(doc);
  CPertJob* later = plan.Add(2, 3, 0, 3);
  CPertJob* sooner = plan.Add(2, 4, 0, 3);
  later->name = QStringLiteral("B");
  later->ask_stop_time = 9 * kDay;
  later->estimate_stop_time = 9 * kDay;
  sooner->name = QStringLiteral("A");
  sooner->ask_stop_time = 4 * kDay;
  sooner->estimate_stop_time = 6 * kDay;
  doc.estimate_duration = 10 * kDay;
  doc.RebuildNodeLinks();
  RecordingDC dc;
  doc.DrawProjectEndBox(&dc, RECT{0, 0, 800, 600});
  ASSERT_EQ(dc.rectangles.size(), 3u);
  EXPECT_EQ(dc.rectangles[1].rect.top, 105);
  EXPECT_EQ(dc.rectangles[2].rect.top, 205);
  EXPECT_EQ(dc.rectangles[1].brush.color(), QColor(56, 59, 63));
  const auto texts = Texts(dc);
  const auto at = [&](const char* t) {
    return std::find(texts.begin(), texts.end(), QString::fromUtf8(t)) - texts.begin();
  };
  EXPECT_LT(at("A"), at("B"));
  EXPECT_LT(at("要求：2024-03-04"), at("要求：2024-03-09"));
  EXPECT_NE(at("超期            天"), static_cast<long>(texts.size()));
}

// With the faces this machine stands in for the plan's ones, three-digit days still fit in the
// room the status line's spaces leave between "超期" and "天".
TEST_F(OverlayTest, ThreeDigitDaysStandClearOfTheWords) {
  doc.estimate_duration = 126 * kDay;  // 116 days late
  const auto paint = [&](int numberHeight) {
    doc.pert_prop->data_gap_num_font.lfHeight = numberHeight;
    QImage image(800, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc(&painter);
    doc.DrawProjectEndBox(&dc, RECT{0, 0, 800, 200});
    return image;
  };
  const int numberHeight = doc.pert_prop->data_gap_num_font.lfHeight;
  const QImage words = paint(-1);  // the days all but gone
  const QImage whole = paint(numberHeight);
  Keep(whole, "forecast-days.png");
  const auto inkAt = [&](const QImage& image, int x) {
    for (int y = 66; y < 97; ++y)
      if (image.pixel(x, y) != qRgb(0, 0, 64)) return true;
    return false;
  };
  // "天" is the last run of ink from the right, ended by a gap of blank columns.
  int x = 790;
  while (x > 650 && !inkAt(words, x)) --x;
  int blank = 0;
  int wordLeft = x;
  for (; x > 650 && blank < 3; --x) {
    if (inkAt(words, x)) {
      wordLeft = x;
      blank = 0;
    } else {
      ++blank;
    }
  }
  ASSERT_GT(wordLeft, 700);
  int daysRight = 0;
  for (int cx = 650; cx < 790; ++cx)
    for (int y = 66; y < 97; ++y)
      if (whole.pixel(cx, y) != words.pixel(cx, y)) daysRight = cx;
  ASSERT_GT(daysRight, 0);
  EXPECT_LT(daysRight, wordLeft);
}

TEST_F(OverlayTest, BoxFillAndCardPainted) {
  doc.estimate_duration = 11 * kDay + kDay / 2;
  QImage image(800, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    CDC dc(&painter);
    doc.DrawProjectEndBox(&dc, RECT{0, 0, 800, 400});

    // The card over the work, progress control off.
    work->position = RECT{200, 300, 440, 300};
    work->last_plan_start_time = 0;
    work->last_plan_stop_time = 8 * kDay;
    work->compute_start_time = kDay;
    work->compute_stop_time = 11 * kDay;
    doc.DrawWorkInfoCard(&dc, 1, doc.WorkInfoCardAnchor(1));
  }
  Keep(image, "overlays.png");
  EXPECT_EQ(image.pixel(647, 97), qRgb(0, 0, 64));  // inside the box, clear of its texts
  EXPECT_EQ(image.pixel(644, 50), qRgb(255, 255, 255));
  // The card: 320 by 140 above the work's middle, half a row higher.
  const int top = 300 - doc.pert_prop->row_pitch / 2 - 140;
  EXPECT_EQ(image.pixel(165, top + 20), qRgb(255, 255, 128));
  EXPECT_EQ(image.pixel(160 + 106, top + 20), qRgb(185, 185, 58));
}

// The work's rectangle is in page coordinates, the diagram origin in it already: the card is
// centred over the work's middle wherever the origin lies.
TEST_F(OverlayTest, CardStandsOverTheHoveredWorkInClientPixels) {
  testsupport::MappedView view(200, POINT{50, 20});
  doc.AddView(&view);
  doc.dots[1]->x = 200;
  doc.dots[2]->x = 440;
  work->last_plan_start_time = 0;
  work->last_plan_stop_time = 8 * kDay;
  const int pitch = doc.pert_prop->row_pitch;
  for (const POINT origin : {POINT{0, 0}, POINT{35, 90}, POINT{-20, 15}}) {
    doc.page.draw_origin = origin;
    work->CalcRect();
    ASSERT_EQ(work->position.left, 200 + origin.x);
    RecordingDC dc;
    POINT anchor = doc.WorkInfoCardAnchor(1);
    view.DocToClient(anchor);
    doc.DrawWorkInfoCard(&dc, 1, POINT{anchor.x + 5, anchor.y});
    ASSERT_EQ(dc.rectangles.size(), 1u);
    const RECT& card = dc.rectangles[0].rect;
    // Client pixels: (page - scroll) × 2, plus the offset the view passes.
    const int middle = (320 + origin.x - 50) * 2 + 5;
    const int above = (origin.y - pitch / 2 - 20) * 2;  // half a row over the work's middle
    EXPECT_EQ((card.left + card.right) / 2, middle) << origin.x << "," << origin.y;
    EXPECT_EQ(card.right - card.left, 320);
    EXPECT_EQ(card.bottom, above) << origin.x << "," << origin.y;
    EXPECT_EQ(card.bottom - card.top, 140);
    EXPECT_EQ(dc.rectangles[0].pen.color(), QColor(120, 120, 60));
  }
  doc.RemoveView(&view);

  RecordingDC none;
  doc.DrawWorkInfoCard(&none, 0, POINT{});
  EXPECT_TRUE(none.rectangles.empty());
}

TEST_F(OverlayTest, TrackerAndAnnotationsPainted) {
  doc.page.draw_origin = POINT{0, 0};
  auto* note = doc.annotations.emplace_back<CTextAnnotation>(&doc, RECT{60, 60, 260, 110});
  note->contents = QString::fromUtf8("基坑验收后方可回填，注意排水");
  note->anchor_offset = POINT{-40, 60};
  auto* picture = doc.annotations.emplace_back<CImageAnnotation>(&doc, RECT{400, 60, 520, 150});
  QImage photo(12, 9, QImage::Format_RGB32);
  photo.fill(qRgb(90, 140, 200));
  picture->picture = photo;
  CMultiRectTracker tracker;
  tracker.Add(note);
  tracker.Add(picture);

  QImage image(640, 260, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    CDC dc(&painter);
    for (CAnnotation* a : doc.annotations) a->Draw(&dc);
    tracker.Draw(&dc, nullptr);
    ASSERT_TRUE(tracker.Track(450, 100));
    tracker.OnMouseMove(480, 130);
    tracker.Draw(&dc, nullptr);
  }
  Keep(image, "tracker.png");
  EXPECT_EQ(image.pixel(450, 100), qRgb(90, 140, 200));  // the picture
  const RECT handle = tracker.HandleRect(note->GetDeviceRect(MappingOf(doc.GetPertView())),
                                         CMultiRectTracker::kHitBottomRight);
  EXPECT_EQ(image.pixel(handle.left + 3, handle.top + 3), qRgb(255, 0, 0));  // a red handle
  POINT end{};
  note->GetLeaderEndPoint(end);
  EXPECT_EQ(image.pixel(end.x, end.y), qRgb(255, 255, 0));  // the leader mark
  EXPECT_EQ(image.pixel(400 - 1, 100), qRgb(0, 255, 255));  // the cyan frame
}

}  // namespace
