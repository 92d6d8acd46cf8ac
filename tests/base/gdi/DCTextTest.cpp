// The device context's texts: a text drawn through CDC::DrawText looks exactly as
// QPainter::drawText draws it with the flags that answer the format, for the formats the drawing
// uses, drawn once and again after its box was kept; and the box it answers stays the same when
// the same text comes again at another place.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QString>

#include "base/gdi/DC.h"
#include "base/gdi/FontUtil.h"

namespace {

QImage Blank() {
  QImage image(240, 120, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

QFont TestFont(bool underline = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  font.setUnderline(underline);
  return font;
}

// A text, the format CDC::DrawText is given and the flags the painter takes for it.
struct TextCase {
  const char* text;
  unsigned format;
  int flags;
  RECT rect;
  bool underline;
};

TEST(DCText, DrawsAsThePainterDraws) {
  using namespace win;
  constexpr int kLine = Qt::TextSingleLine;
  constexpr int kWrap = Qt::TextWordWrap;
  // clang-format off
  const TextCase cases[] = {
      {"工作 A12", DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, Qt::AlignLeft | Qt::AlignTop | kLine,
       {10, 10, 120, 30}, false},
      {"工作 A12", DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
       Qt::AlignHCenter | Qt::AlignVCenter | kLine, {10, 10, 120, 40}, false},
      {"2026-03-25", DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP,
       Qt::AlignHCenter | Qt::AlignVCenter | kLine | Qt::TextDontClip | Qt::TextShowMnemonic,
       {5, 5, 40, 15}, false},
      {"a long name that wraps over lines", DT_WORDBREAK | DT_NOPREFIX,
       Qt::AlignLeft | Qt::AlignTop | kWrap, {3, 4, 90, 100}, false},
      {"a long name that wraps", DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX,
       Qt::AlignHCenter | Qt::AlignTop | kWrap | Qt::TextExpandTabs, {3, 4, 90, 20}, false},
      {"two\nlines", DT_LEFT | DT_NOPREFIX, Qt::AlignLeft | Qt::AlignTop, {30, 30, 200, 110},
       false},
      {"bottom", DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX, Qt::AlignLeft | Qt::AlignBottom | kLine,
       {0, 0, 100, 100}, false},
      {"right", DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX, Qt::AlignRight | Qt::AlignTop | kLine,
       {0, 0, 100, 30}, false},
      {"A&B", DT_LEFT | DT_SINGLELINE, Qt::AlignLeft | Qt::AlignTop | kLine | Qt::TextShowMnemonic,
       {0, 0, 100, 30}, false},
      {"tab\tstop", DT_EXPANDTABS | DT_NOPREFIX, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs,
       {0, 0, 200, 30}, false},
      {"trailing ", DT_CENTER | DT_SINGLELINE | DT_NOPREFIX,
       Qt::AlignHCenter | Qt::AlignTop | kLine, {0, 0, 200, 30}, false},
      {"underlined", DT_CENTER | DT_SINGLELINE | DT_NOPREFIX,
       Qt::AlignHCenter | Qt::AlignTop | kLine, {0, 0, 200, 30}, true},
  };
  // clang-format on
  for (const TextCase& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    SCOPED_TRACE(c.text);
    QImage expected = Blank();
    {
      QPainter painter(&expected);
      painter.setFont(TestFont(c.underline));
      painter.setPen(QColor(255, 255, 0));
      painter.drawText(
          QRectF(c.rect.left, c.rect.top, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top),
          c.flags, text);
    }
    ASSERT_FALSE(expected == Blank());         // the text shows
    for (int round = 0; round < 2; ++round) {  // measured, then with the kept box
      QImage drawn = Blank();
      QPainter painter(&drawn);
      CDC dc(&painter);
      dc.SelectFont(TestFont(c.underline));
      dc.SetTextColor(RGB(255, 255, 0));
      dc.SetBkMode(TRANSPARENT);
      RECT r = c.rect;
      dc.DrawText(text, r, c.format);
      painter.end();
      EXPECT_TRUE(drawn == expected) << "round " << round;
    }
  }
}

// In the opaque background mode the text's box (cut at the rectangle unless the text is not
// clipped) is filled with the background colour beneath it, first measured, then kept.
TEST(DCText, AnOpaqueBackgroundFillsTheTextsBox) {
  using namespace win;
  const QString text = QStringLiteral("工作 A12 wide");
  const RECT rect{20, 30, 70, 45};
  for (const bool noClip : {false, true}) {
    const unsigned format = DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | (noClip ? DT_NOCLIP : 0u);
    const int flags =
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | (noClip ? Qt::TextDontClip : 0);
    const QRectF area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    QImage expected = Blank();
    {
      QPainter painter(&expected);
      const QRectF box = QFontMetricsF(TestFont(), &expected).boundingRect(area, flags, text);
      painter.fillRect(noClip ? box : box.intersected(area), QColor(0, 0, 160));
      painter.setFont(TestFont());
      painter.setPen(QColor(255, 255, 0));
      painter.drawText(area, flags, text);
    }
    for (int round = 0; round < 2; ++round) {
      QImage drawn = Blank();
      QPainter painter(&drawn);
      CDC dc(&painter);
      dc.SelectFont(TestFont());
      dc.SetTextColor(RGB(255, 255, 0));
      dc.SetBkColor(RGB(0, 0, 160));
      dc.SetBkMode(OPAQUE);
      RECT r = rect;
      dc.DrawText(text, r, format);
      painter.end();
      EXPECT_TRUE(drawn == expected) << noClip << " " << round;
    }
  }
}

TEST(DCText, TheBoxMovesWithTheRectangle) {
  QImage image = Blank();
  QPainter painter(&image);
  CDC dc(&painter);
  dc.SelectFont(TestFont());
  const unsigned format = win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE;
  RECT first{0, 0, 100, 30};
  RECT second{50, 40, 150, 70};
  RECT wrapped{0, 0, 40, 200};
  const QString text = QStringLiteral("工作 A12");
  EXPECT_EQ(dc.DrawText(text, first, format), dc.DrawText(text, second, format));
  // Measuring a wrapped text gives its lines' height; the same text again the same.
  RECT measured = wrapped;
  const int height = dc.DrawText(QStringLiteral("one two three four"), measured,
                                 win::DT_CALCRECT | win::DT_WORDBREAK);
  EXPECT_GT(height, 2 * dc.GetTextExtent(QStringLiteral("one")).cy - 2);
  RECT again{10, 10, 50, 210};
  EXPECT_EQ(dc.DrawText(QStringLiteral("one two three four"), again,
                        win::DT_CALCRECT | win::DT_WORDBREAK),
            height);
  EXPECT_EQ(again.right - again.left, measured.right - measured.left);
}

}  // namespace

// The context's fonts are equal to the fonts they stand for: its first font to the painter's, in
// an instance of its own; a font selected by its record to the one QFontFromLogFont makes.
TEST(DCText, FontsAreTheContextsOwnAndEqualToThoseTheyStandFor) {
  QImage image = Blank();
  QPainter painter(&image);
  CDC dc(&painter);
  EXPECT_TRUE(dc.GetFont() == painter.font());
  EXPECT_EQ(dc.GetFont().key(), painter.font().key());
  EXPECT_FALSE(dc.GetFont().isCopyOf(painter.font()));

  LOGFONTW record = DefaultLogFont();
  record.lfHeight = -17;
  LOGFONTW bold = record;
  bold.lfWeight = 700;
  dc.SelectFont(record);
  const QFont first = dc.GetFont();
  EXPECT_TRUE(first == FreshFontFromLogFont(record));
  dc.SelectFont(bold);
  EXPECT_TRUE(dc.GetFont() == FreshFontFromLogFont(bold));
  dc.SelectFont(record);
  EXPECT_TRUE(dc.GetFont() == first);
}
