#include <gtest/gtest.h>

#include <QFont>

#include "base/gdi/FontUtil.h"
#include "common/RecordingDC.h"
#include "model/document/PertDoc.h"
#include "model/settings/PertProp.h"

namespace {

// Each of the ten numbers selects its own configured font with the colour; the font it replaced
// comes back to the caller.
TEST(ConfiguredFont, EachNumberSelectsItsFontWithTheColour) {
  CPertDoc doc;
  CPertProp& p = *doc.pert_prop;
  LOGFONTW* fonts[] = {&p.box_logfont,    &p.work_logfont,     &p.num_logfont,   &p.title_logfont,
                       &p.script_logfont, &p.script1_logfont,  &p.table_logfont, &p.jobtype_logfont,
                       &p.src_logfont,    &p.src_label_logfont};
  for (int index = 0; index <= 9; ++index)
    fonts[index]->lfHeight = -(10 + index);  // every font told apart by its height
  testsupport::RecordingDC dc;
  dc.SelectFont(QFontFromLogFont(p.work_logfont));
  for (int index = 0; index <= 9; ++index) {
    const QFont before = dc.GetFont();
    QFont previous;
    const COLORREF color = RGB(index, 20, 30);
    ASSERT_TRUE(doc.SelectConfiguredFont(&dc, index, color, &previous)) << index;
    EXPECT_EQ(dc.GetFont(), QFontFromLogFont(*fonts[index])) << index;
    EXPECT_EQ(previous, before) << index;
    EXPECT_EQ(dc.GetTextColor(), color) << index;
  }
}

// A number outside the ten sets the colour and leaves the font as it was.
TEST(ConfiguredFont, ANumberOutsideTheTenSelectsNothing) {
  CPertDoc doc;
  testsupport::RecordingDC dc;
  dc.SelectFont(QFontFromLogFont(doc.pert_prop->title_logfont));
  const QFont before = dc.GetFont();
  for (const int index : {-1, 10}) {
    QFont previous(QStringLiteral("untouched"));
    EXPECT_FALSE(doc.SelectConfiguredFont(&dc, index, RGB(1, 2, 3), &previous)) << index;
    EXPECT_EQ(dc.GetFont(), before) << index;
    EXPECT_EQ(previous.family(), QStringLiteral("untouched")) << index;
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3)) << index;
  }
  EXPECT_FALSE(doc.SelectConfiguredFont(nullptr, 1, RGB(1, 2, 3)));
}

}  // namespace
