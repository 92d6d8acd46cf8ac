// How a region description draws itself: the divider line's pen and length, the caption's box
// and its place by the column's alignments.
#include <gtest/gtest.h>

#include "common/RecordingDC.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJobType.h"
#include "model/settings/PertProp.h"

namespace {

using testsupport::RecordingDC;

const RECT kRegionEverywhere{-100000, -100000, 100000, 100000};

// A divider whose caption box is the rectangle (30, 100)-(150, 300): the settings' frame width
// 4 keeps the text 4 units from the sides, the line width 2 keeps it 3 units from top and
// bottom.
class RegionDraw : public ::testing::Test {
 protected:
  RegionDraw() {
    doc.pert_prop->frame_width = 4;
    doc.pert_prop->time_height = 60;
    doc.job_type_setting.line_width = 2;
    doc.job_type_setting.line_color = RGB(10, 20, 30);
    doc.page.ruler_frame_rect = RECT{0, 50, 900, 700};
    doc.page.diagram_rect = RECT{150, 50, 880, 700};
    doc.color_set.colors[CPertColorSet::kJobTypeFont] = RGB(0, 200, 0);
    doc.detail_flag = 1;
    divider.position = RECT{30, 100, 150, 300};
    divider.name = QString::fromUtf8("土建");
    divider.forign_name = "Civil";
  }
  CPertDoc doc;
  CPertJobType divider{&doc};
  RecordingDC dc;
};

}  // namespace

TEST_F(RegionDraw, LineAcrossTheDiagramBelowTheRulerBand) {
  ASSERT_TRUE(divider.DrawElement(&dc, kRegionEverywhere, 0));
  ASSERT_EQ(dc.VisibleLines().size(), 1u);
  const auto line = dc.VisibleLines()[0];
  EXPECT_EQ(line.from, (POINT{30, 300}));
  EXPECT_EQ(line.to, (POINT{880, 300}));
  EXPECT_EQ(line.pen.color(), QColor(10, 20, 30));

  // In the ruler's top band (at or above 50 + 60) the line stops at the column's edge.
  divider.position = RECT{30, 0, 150, 110};
  dc.Clear();
  divider.DrawElement(&dc, kRegionEverywhere, 0);
  ASSERT_EQ(dc.VisibleLines().size(), 1u);
  EXPECT_EQ(dc.VisibleLines()[0].to, (POINT{150, 110}));

  // A hidden line, or the settings' null pen, draws none; the caption stays.
  for (const bool hidden : {true, false}) {
    divider.is_addsplid = hidden ? 0 : 1;
    doc.pert_prop->is_pen = hidden ? 1 : 0;
    dc.Clear();
    divider.DrawElement(&dc, kRegionEverywhere, 0);
    EXPECT_TRUE(dc.VisibleLines().empty());
    EXPECT_EQ(dc.texts.size(), 1u);
  }
}

TEST_F(RegionDraw, CaptionPlacedByTheAlignments) {
  RECT measured{0, 0, 112, 0};
  dc.DrawText(divider.name, measured, win::DT_CALCRECT | win::DT_WORDBREAK);
  const int h = measured.bottom;
  ASSERT_GT(h, 0);
  const struct {
    int vert, horz;
    int top;
    unsigned flag;
  } cases[] = {
      {0, 0, 103, win::DT_LEFT},
      {1, 1, 103 + (194 - h) / 2, win::DT_CENTER},
      {2, 2, 297 - h, win::DT_RIGHT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vert);
    doc.job_type_setting.vert_align = static_cast<std::int16_t>(c.vert);
    doc.job_type_setting.horz_align = static_cast<std::int16_t>(c.horz);
    dc.Clear();
    divider.DrawElement(&dc, kRegionEverywhere, 0);
    ASSERT_EQ(dc.texts.size(), 1u);
    const auto& text = dc.texts[0];
    EXPECT_EQ(text.text, QString::fromUtf8("土建"));
    EXPECT_EQ(text.rect, (RECT{34, c.top, 146, 297}));
    EXPECT_EQ(text.format & (win::DT_CENTER | win::DT_RIGHT), c.flag);
    EXPECT_TRUE(text.format & win::DT_WORDBREAK);
    EXPECT_TRUE(text.format & win::DT_EXPANDTABS);
    EXPECT_EQ(text.color, RGB(0, 200, 0));
  }
}

TEST_F(RegionDraw, TallCaptionStartsAtTheTop) {
  divider.position = RECT{30, 100, 150, 112};  // a box 6 units high
  for (const int vert : {1, 2}) {
    doc.job_type_setting.vert_align = static_cast<std::int16_t>(vert);
    dc.Clear();
    divider.DrawElement(&dc, kRegionEverywhere, 0);
    ASSERT_EQ(dc.texts.size(), 1u);
    EXPECT_EQ(dc.texts[0].rect.top, 103) << vert;
  }
}

TEST_F(RegionDraw, CaptionByLanguageAndDetail) {
  doc.pert_prop->language = 1;
  divider.DrawElement(&dc, kRegionEverywhere, 0);
  ASSERT_EQ(dc.texts.size(), 1u);
  EXPECT_EQ(dc.texts[0].text, "Civil");
  for (const bool plain : {true, false}) {
    doc.detail_flag = plain ? 1 : 0;
    dc.Clear();
    EXPECT_TRUE(divider.DrawElement(&dc, kRegionEverywhere, plain ? 1 : 0));
    EXPECT_TRUE(dc.texts.empty());
    EXPECT_EQ(dc.VisibleLines().size(), 1u);  // the line is drawn all the same
  }
}
