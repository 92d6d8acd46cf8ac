#include "views/dialogs/ScaledFontDialog.h"

#include <gtest/gtest.h>

#include "model/document/PertDoc.h"

namespace {

LOGFONTW Font(int height, const char* face) {
  LOGFONTW font;
  font.lfHeight = height;
  font.lfWeight = 400;
  font.SetFaceName(QString::fromUtf8(face));
  return font;
}

// The dialog shows the font at the screen's resolution; OK brings back the chosen face, the
// height of the chosen point size and the colour, and marks the plan modified.
TEST(ScaledFontDialog, ShowsAtTheScreensResolutionAndTakesThePointSizeBack) {
  CPertDoc doc;
  LOGFONTW font = Font(-16, "宋体");
  COLORREF color = RGB(1, 2, 3);
  LOGFONTW shown;
  COLORREF shownColor = 0;
  const auto chooser = [&](const LOGFONTW& f, COLORREF c) -> std::optional<fontdialog::FontChoice> {
    shown = f;
    shownColor = c;
    return fontdialog::FontChoice{Font(-99, "黑体"), 105, RGB(200, 0, 0)};
  };
  ASSERT_TRUE(fontdialog::ChooseFontScaled(doc, font, color, 144, chooser));
  EXPECT_EQ(shown.lfHeight, -24);  // -16 at 144 dots per inch: -24.5 truncated
  EXPECT_EQ(shown.FaceName(), QString::fromUtf8("宋体"));
  EXPECT_EQ(shownColor, RGB(1, 2, 3));
  EXPECT_EQ(font.FaceName(), QString::fromUtf8("黑体"));
  EXPECT_EQ(font.lfHeight, -14);  // 10.5 points
  EXPECT_EQ(color, RGB(200, 0, 0));
  EXPECT_TRUE(doc.IsModified());
}

// Cancel leaves the font, the colour and the plan as they were.
TEST(ScaledFontDialog, CancelChangesNothing) {
  CPertDoc doc;
  const LOGFONTW before = Font(-16, "宋体");
  LOGFONTW font = before;
  COLORREF color = RGB(1, 2, 3);
  const auto cancel = [](const LOGFONTW&, COLORREF) -> std::optional<fontdialog::FontChoice> {
    return std::nullopt;
  };
  EXPECT_FALSE(fontdialog::ChooseFontScaled(doc, font, color, 96, cancel));
  EXPECT_TRUE(font == before);
  EXPECT_EQ(color, RGB(1, 2, 3));
  EXPECT_FALSE(doc.IsModified());
}

}  // namespace
