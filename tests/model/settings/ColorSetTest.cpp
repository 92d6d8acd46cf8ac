/*
 * Tests the colour set, the pen table and a few display helpers of the settings. They cover the
 * colour set's screen and print defaults, its JSON key order and its reader fallbacks, and how
 * SelectElementPen turns an element kind into pen and brush values from CPertProp widths and a
 * colour set. They also cover CurrentConfiguredFont, the AskPrintColors prompt, the row height set
 * by AdjustTableWidth, and the font height conversions. DistinctSet gives every slot its own
 * value, so a wrong slot shows up. ReadSet reads into a copy of a starting set, so the slots a
 * read leaves alone stay visible.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/JsonTestSupport.h"
#include "common/TestSupport.h"
#include "model/ModelTexts.h"
#include "model/settings/PenTable.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProp.h"

using testsupport::Keys;

namespace {

// A set whose colour n is 0x10000 * (n + 1) + n, so that every slot is told apart.
CPertColorSet DistinctSet(COLORREF base = 0) {
  CPertColorSet set;
  // With base 0, slot 2 holds 0x30002. A base such as 0x80000000 moves every value away from those
  // of a base-0 set, so a round trip can tell read values from kept ones.
  for (int i = 0; i < CPertColorSet::kCount; ++i) set.colors[i] = base + 0x10000u * (i + 1) + i;
  return set;
}

// Starts from a copy of `start` rather than an empty set, so each test can check which slots the
// reader overwrote and which it kept.
CPertColorSet ReadSet(const char* text, const CPertColorSet& start = CPertColorSet()) {
  CPertColorSet set = start;
  set.ReadJson(testsupport::Parse(text));
  return set;
}

}  // namespace

// Each defaults call writes only some slots: slot 30 survives the screen defaults and slot 10
// survives the print defaults. The expected values come from a fresh DistinctSet because the sets
// under test have been changed.
TEST(ColorSet, DefaultsLeaveTheUndefaultedSlotsAlone) {
  CPertColorSet screen = DistinctSet();
  CPertColorSet print = DistinctSet();
  screen.SetScreenDefaults();
  print.SetPrintDefaults();
  EXPECT_EQ(screen[30], DistinctSet()[30]);
  EXPECT_EQ(print[10], DistinctSet()[10]);
  EXPECT_EQ(screen[CPertColorSet::kBackground], 0x000000u);
  EXPECT_EQ(print[CPertColorSet::kBackground], 0xFFFFFFu);
  EXPECT_EQ(screen[CPertColorSet::kUnoverKeyJob], 0x0000FFu);
  EXPECT_EQ(screen[CPertColorSet::kFrame], 0xC08080u);
  EXPECT_EQ(print[CPertColorSet::kDottedLine], 0xCCCCCCu);
  EXPECT_EQ(print[CPertColorSet::kJobTypeFont], 0x808000u);
  EXPECT_EQ(screen[CPertColorSet::kNodeBar], 0x909090u);
}

// The writer emits a fixed list of 28 keys, every value an unsigned number. The keys do not follow
// slot order: "tablecolor" is the eighth key but holds slot 15.
TEST(ColorSet, WriterOrderAndValues) {
  CPertColorSet set = DistinctSet();
  JsonDocument doc;
  doc.SetObject();
  set.WriteJson(doc, doc.GetAllocator());
  const std::vector<std::string> golden = {
      "timevertlinecolor", "unoverjobcolor",   "unoverkeyjobcolor",    "framecolor",
      "backgroundcolor",   "virtualjobcolor",  "hungjobcolor",         "tablecolor",
      "milestonecolor",    "annobordercolor",  "assistantjobcolor",    "progresslinecolor",
      "freetimecolor",     "srcsumcolor",      "srcdistcolor",         "srcsscolor",
      "frozentimecolor",   "srcfontcolor",     "src_label_font_color", "workfontcolor",
      "numfontcolor",      "titlefontcolor",   "scriptfontcolor",      "script1fontcolor",
      "tablefontcolor",    "jobtypefontcolor", "milestonefontcolor",   "annotationfontcolor"};
  EXPECT_EQ(Keys(doc), golden);
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) EXPECT_TRUE(it->value.IsUint());
  EXPECT_EQ(doc["milestonefontcolor"].GetUint(), set[CPertColorSet::kMilestone]);
  // "src_label_font_color" carries slot 26, the slot that the reader also fills from
  // "srcdistcolor" when this key is absent.
  EXPECT_EQ(doc["src_label_font_color"].GetUint(), set[26]);
  EXPECT_EQ(doc["tablecolor"].GetUint(), set[15]);
}

// Written and read into another set: the 27 written colours arrive, colours 3-6 and 30 keep the
// reader's own values.
TEST(ColorSet, RoundTripKeepsTheUnwrittenSlots) {
  const CPertColorSet written = DistinctSet();
  JsonDocument doc;
  doc.SetObject();
  written.WriteJson(doc, doc.GetAllocator());
  // The reader starts from values offset by 0x80000000, so no kept slot can match a written one by
  // chance.
  CPertColorSet read = DistinctSet(0x80000000u);
  const CPertColorSet before = read;
  read.ReadJson(doc);
  for (int i = 0; i < CPertColorSet::kCount; ++i) {
    bool unwritten = (i >= 3 && i <= 6) || i == 30;
    EXPECT_EQ(read[i], unwritten ? before[i] : written[i]) << i;
  }
}

// Shows which key fills a slot when its usual key is absent. "jobslinecolor" fills slot 12 only
// without "progresslinecolor". "srcdistcolor" fills slot 26 without "src_label_font_color". A
// missing "frozentimecolor" leaves slot 17 at 0x0000FF rather than unchanged.
TEST(ColorSet, ReaderFallbacks) {
  const CPertColorSet start = DistinctSet();
  CPertColorSet set =
      ReadSet(R"({"milestonecolor":9,"srcdistcolor":28,"jobslinecolor":12})", start);
  EXPECT_EQ(set[10], 9u);
  EXPECT_EQ(set[12], 12u);
  EXPECT_EQ(set[17], 0x0000FFu);
  EXPECT_EQ(set[26], 28u);
  EXPECT_EQ(set[31], start[31]);              // neither font key: unchanged
  EXPECT_EQ(set[CPertColorSet::kFrame], 0u);  // a required member that is absent

  // Both line keys are present here, and "progresslinecolor" wins slot 12. "milestonefontcolor"
  // alone fills slot 31.
  set = ReadSet(R"({"progresslinecolor":5,"jobslinecolor":6,"milestonefontcolor":7})", start);
  EXPECT_EQ(set[12], 5u);
  EXPECT_EQ(set[31], 7u);
  // With both font keys, "annotationfontcolor" wins slot 31. "annobordercolor" fills slot 10 like
  // "milestonecolor", and "src_label_font_color" takes slot 26.
  set = ReadSet(
      R"({"milestonefontcolor":7,"annotationfontcolor":8,"annobordercolor":3,"frozentimecolor":4,
                    "src_label_font_color":2})",
      start);
  EXPECT_EQ(set[31], 8u);
  EXPECT_EQ(set[10], 3u);
  EXPECT_EQ(set[17], 4u);
  EXPECT_EQ(set[26], 2u);
}

// A document that is not an object is read without throwing, as if every member were absent.
// Required slots such as 0 become 0, slot 17 takes its 0x0000FF default and unread slots such as 3
// keep the start value.
TEST(ColorSet, HostileValuesReadAsNumbersOrZero) {
  const CPertColorSet start = DistinctSet();
  for (const char* text : {"[]", "\"x\"", "7", "null"}) {
    CPertColorSet set;
    EXPECT_NO_THROW(set = ReadSet(text, start)) << text;
    EXPECT_EQ(set[0], 0u) << text;
    EXPECT_EQ(set[17], 0x0000FFu) << text;
    EXPECT_EQ(set[3], start[3]) << text;
  }
  // The member values cover a numeric string, a negative number, a number above 32 bits, a
  // fraction and an object.
  CPertColorSet set =
      ReadSet(R"({"framecolor":"255","tablecolor":-1,"workfontcolor":4294967551,"numfontcolor":1.9,
                                  "annobordercolor":{"a":1}})");
  // A string is not a number, even when its text is numeric, so framecolor reads as 0.
  EXPECT_EQ(set[7], 0u);
  // -1 arrives as its 32-bit two's-complement pattern.
  EXPECT_EQ(set[15], 0xFFFFFFFFu);
  // 4294967551 is 0x1000000FF, and only its low 32 bits, 0xFF, are kept.
  EXPECT_EQ(set[18], 0xFFu);
  // 1.9 is truncated to 1.
  EXPECT_EQ(set[19], 1u);
  EXPECT_EQ(set[10], 0u);
}

// ---- pen table ----

class PenTable : public ::testing::Test {
 protected:
  // Every width field gets a distinct value from 101 to 114, so each row of the table shows which
  // field its kind reads.
  PenTable() : colors(DistinctSet()) {
    prop.unoverjob_width = 101;
    prop.unoverkeyjob_width = 102;
    prop.virtualjob_width = 103;
    prop.hungjob_width = 104;
    prop.frame_width = 105;
    prop.milestone_width = 106;
    prop.assistantjob_width = 107;
    prop.jobsline_width = 108;
    prop.table_width = 109;
    prop.frozentime_width = 110;
    prop.freetime_line_width = 111;
    prop.srcSum_width = 112;
    prop.srcDist_width = 113;
    prop.srcSS_width = 114;
  }
  // Puts a known pen and brush in place, then selects `kind`.
  void Select(int kind) {
    // The dash-dot style, width 77 and the two colours differ from anything a kind sets, so a row
    // can tell a kept value from a written one.
    prop.cur_pen = LOGPEN{win::PS_DASHDOT, {kPrevWidth, kPrevWidth}, kPrevColor};
    prop.cur_brush.lbColor = kPrevBrush;
    // kRegionColor and kRegionWidth matter only to kind 31. Every other kind ignores them.
    SelectElementPen(prop, colors, kind, kRegionColor, kRegionWidth);
  }
  static constexpr int kPrevWidth = 77;
  static constexpr COLORREF kPrevColor = 0xABCDEF;
  static constexpr COLORREF kPrevBrush = 0x123456;
  static constexpr COLORREF kRegionColor = 0xC08080;
  static constexpr int kRegionWidth = 2;
  CPertProp prop;
  CPertColorSet colors;
};

TEST_F(PenTable, EveryKind) {
  constexpr int kSame = -1;       // width unchanged
  constexpr int kBrushKept = -1;  // brush unchanged
  struct Row {
    int kind;
    // Negative values encode a literal colour c as -(c + 1). For example 0x00FFFF becomes -65536,
    // and the loop decodes it back to 65535.
    std::int64_t pen_color;  // a colour index of the set, or -(literal colour + 1)
    int width;
    std::uint32_t style;
    int brush_index;
  };
  auto lit = [](COLORREF c) { return -static_cast<std::int64_t>(c) - 1; };
  // Kinds 9 and 22 use a fixed width of 1, kinds 13 and 29 a dotted pen of width 0, and the text
  // kinds 21 to 30 keep the previous width. Kind 16 shares the width and brush of kind 15 but
  // takes slot 5 for its pen. Kind 31 is absent because it takes its values from the call.
  const Row rows[] = {
      {1, 1, 101, win::PS_SOLID, 1},
      {2, 2, 102, win::PS_SOLID, 2},
      {3, 2, 102, win::PS_SOLID, 2},
      {4, 2, 102, win::PS_SOLID, 2},
      {5, 13, 103, win::PS_SOLID, 13},
      {6, 14, 104, win::PS_SOLID, 14},
      {7, 2, 103, win::PS_SOLID, 2},
      {8, 7, 105, win::PS_SOLID, 7},
      {9, 8, 1, win::PS_SOLID, 8},
      {10, 9, 106, win::PS_SOLID, 9},
      {11, 11, 107, win::PS_SOLID, 11},
      {12, 12, 108, win::PS_SOLID, kBrushKept},
      {13, lit(0x00FFFF), 0, win::PS_DOT, kBrushKept},
      {14, 15, 109, win::PS_SOLID, kBrushKept},
      {15, 17, 110, win::PS_SOLID, 17},
      {16, 5, 110, win::PS_SOLID, 17},
      {17, 16, 111, win::PS_SOLID, kBrushKept},
      {18, 27, 112, win::PS_SOLID, 27},
      {19, 28, 113, win::PS_SOLID, 28},
      {20, 29, 114, win::PS_SOLID, 29},
      {21, 18, kSame, win::PS_SOLID, 18},
      {22, 19, 1, win::PS_SOLID, 19},
      {23, 20, kSame, win::PS_SOLID, 20},
      {24, 21, kSame, win::PS_SOLID, 21},
      {25, 22, kSame, win::PS_SOLID, 22},
      {26, 23, kSame, win::PS_SOLID, 23},
      {27, 24, kSame, win::PS_SOLID, 24},
      {28, 25, kSame, win::PS_SOLID, 25},
      {29, 30, 0, win::PS_DOT, kBrushKept},
      {30, 31, kSame, win::PS_SOLID, 31},
      {32, 5, kSame, win::PS_SOLID, kBrushKept},
  };
  for (const Row& r : rows) {
    Select(r.kind);
    // Turns a row back into the pen colour it expects, either a slot of the fixture's set or the
    // decoded literal.
    COLORREF pen_color = r.pen_color >= 0 ? colors[static_cast<int>(r.pen_color)]
                                          : static_cast<COLORREF>(-(r.pen_color + 1));
    int width = r.width == kSame ? kPrevWidth : r.width;
    EXPECT_EQ(prop.cur_pen, (LOGPEN{r.style, {width, width}, pen_color})) << "kind " << r.kind;
    EXPECT_EQ(prop.cur_brush.lbColor,
              r.brush_index == kBrushKept ? kPrevBrush : colors[r.brush_index])
        << "kind " << r.kind;
  }
  // Kind 31 takes its pen colour, its width and its brush colour from the last two arguments of
  // SelectElementPen.
  Select(31);
  EXPECT_EQ(prop.cur_pen, (LOGPEN{win::PS_SOLID, {kRegionWidth, kRegionWidth}, kRegionColor}));
  EXPECT_EQ(prop.cur_brush.lbColor, kRegionColor);
}

// An unknown kind, whether 0, above 32 or negative, still resets the style to solid, but it keeps
// the previous width, colour and brush.
TEST_F(PenTable, KindsOutsideTheTableOnlyMakeThePenSolid) {
  for (int kind : {0, 33, -1, 1000}) {
    Select(kind);
    EXPECT_EQ(prop.cur_pen, (LOGPEN{win::PS_SOLID, {kPrevWidth, kPrevWidth}, kPrevColor})) << kind;
    EXPECT_EQ(prop.cur_brush.lbColor, kPrevBrush) << kind;
  }
}

// Kind 8 sets the width to frame_width (105). The text kind 21 that follows keeps that width and
// changes only the colour, to slot 18.
TEST_F(PenTable, TextKindsKeepTheWidthOfTheKindBefore) {
  SelectElementPen(prop, colors, 8, 0, 0);
  SelectElementPen(prop, colors, 21, 0, 0);
  EXPECT_EQ(prop.cur_pen.lopnWidth, (POINT{105, 105}));
  EXPECT_EQ(prop.cur_pen.lopnColor, colors[18]);
}

TEST(ConfiguredFont, FollowsTheCurrentFontNumber) {
  CPertProp prop;
  // g_curFontIndex is global, so it is saved and put back before the final check, which keeps a
  // failed check from leaking a changed value into later tests.
  const int saved = g_curFontIndex;
  g_curFontIndex = 3;
  EXPECT_EQ(CurrentConfiguredFont(prop), &prop.title_logfont);
  g_curFontIndex = 10;
  EXPECT_EQ(CurrentConfiguredFont(prop), nullptr);
  g_curFontIndex = saved;
  EXPECT_EQ(saved, 1) << "the work font is current at start";
}

// The prompt appears only when color_setup is 0 and the last argument is false. Cancel keeps the
// screen set and returns false. OK copies p_colorset into `current` and sets color_setup to 1.
TEST(PrintColors, AskOnlyWhileTheScreenColoursAreCurrent) {
  const QString question = QString::fromUtf8(kPrintColoursText);
  CPertProp prop;
  CPertColorSet current = prop.s_colorset;
  {
    testsupport::ScriptedPrompt prompt;
    prompt.answers = {win::IDCANCEL};
    EXPECT_FALSE(AskPrintColors(prop, current, false));
    ASSERT_EQ(prompt.texts, QStringList{question});
    EXPECT_EQ(prompt.types[0], win::MB_OKCANCEL | win::MB_ICONQUESTION);
    EXPECT_EQ(current, prop.s_colorset);
    EXPECT_EQ(prop.color_setup, 0);

    prompt.answers = {win::IDOK};
    EXPECT_TRUE(AskPrintColors(prop, current, false));
    EXPECT_EQ(current, prop.p_colorset);
    EXPECT_EQ(prop.color_setup, 1);

    // These two calls return true without asking: the first because color_setup is now 1, the
    // second because the flag is true. The prompt count therefore stays at two.
    EXPECT_TRUE(AskPrintColors(prop, current, false));
    prop.color_setup = 0;
    EXPECT_TRUE(AskPrintColors(prop, current, true));
    EXPECT_EQ(prompt.texts.size(), 2);
  }
}

TEST(GanttRowHeight, FollowsFontOrFixedHeight) {
  struct Case {
    int info_row, firm, base_height, font_height, work_height, copy;
  };
  // With info_row set and a fixed height, the base height is used. Otherwise the font height's
  // magnitude is used, except that a font height of -12 gives 20. Without info_row the height is 3
  // × 25 = 75 when fixed and 2 × 30 = 60 when not, and the copy keeps its 99. An INT_MIN font
  // height gives INT_MAX rather than overflowing on negation.
  const Case cases[] = {
      {1, 1, 25, -30, 25, 25}, {1, 0, 25, -30, 30, 30}, {1, 0, 25, -12, 20, 20},
      {0, 1, 25, -30, 75, 99}, {0, 0, 25, -30, 60, 99}, {1, 0, 25, INT_MIN, INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    CPertProp prop;
    prop.info_row = c.info_row;
    prop.is_firm_height = c.firm;
    prop.base_height = c.base_height;
    prop.work_height_copy = 99;
    AdjustTableWidth(prop, c.font_height);
    EXPECT_EQ(prop.work_height, c.work_height) << c.font_height;
    EXPECT_EQ(prop.work_height_copy, c.copy) << c.font_height;
  }
}

TEST(ScaledFontDialog, HeightConversions) {
  EXPECT_EQ(FontHeightForResolution(-12, 96), -12);   // -12.5 truncated towards zero
  EXPECT_EQ(FontHeightForResolution(-12, 120), -15);  // -15.5
  EXPECT_EQ(FontHeightForResolution(20, 144), 29);    // 29.5
  // The point size is given in tenths. Nine points is 9 × 96 / 72 = 12 pixels, returned as the
  // negative height -12.
  EXPECT_EQ(FontHeightFromPointSize(90), -12);        // 9 pt
  EXPECT_EQ(FontHeightFromPointSize(105), -14);       // 10.5 pt
  // A height from a file that leaves the int range at a high resolution is clamped.
  EXPECT_EQ(FontHeightForResolution(INT_MIN, 192), INT_MIN);
  EXPECT_EQ(FontHeightForResolution(INT_MAX, 192), INT_MAX);
}
