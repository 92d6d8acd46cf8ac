// The notes box: the signature table's cells, the places of the warning cards, the footnote list
// of the works whose names did not fit, the page's least width, and the box drawn into a
// recording context (the date written once, the cards without the table).
#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/DateUtil.h"
#include "base/gdi/FontUtil.h"
#include "common/LayoutTestSupport.h"
#include "common/PlanBuilder.h"
#include "common/RecordingDC.h"
#include "common/TestSupport.h"
#include "model/elements/PertScript.h"
#include "model/elements/PertTitle.h"
#include "model/layout/NotesBoxLayout.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"

namespace {

using testsupport::RecordingDC;
using namespace notesbox;

// Each test starts from a computed and laid-out plan of one work from node 1 to node 2, which the
// signature table reports as 20 days. The tests reach the notes box through this plan's document.
class NotesBox : public ::testing::Test {
 protected:
  void SetUp() override {
    p.Add(1, 2, 20, 1);
    p.ComputeAndLayout();
    // The modified flag is cleared after setup, so a later IsModified() check only sees changes
    // made by drawing.
    doc.SetModifiedFlag(false);
  }
  CPertScript& box() { return *doc.pert_script; }
  layouttest::PlanDoc p;
  // The reference is bound to the plan's document. This is only valid because members are
  // initialised in declaration order, and p is declared first.
  CPertDoc& doc = p.doc;
};

TEST_F(NotesBox, TheSignatureTableFillsTheLowerRightCorner) {
  struct Case {
    int language;
    const char* total;
  };
  // Languages 0 and 2 write the total with the 天 suffix and language 1 with "Days". Every case
  // pads the number to four places, which gives the two leading spaces.
  for (const Case& c : {Case{0, "  20天"}, Case{2, "  20天"}, Case{1, "  20Days"}}) {
    SCOPED_TRACE(c.language);
    doc.pert_prop->language = c.language;
    // With no stored date, the table writes today's date into its date cell, which the end of the
    // loop checks.
    box().sDate.clear();
    const RECT n{0, 0, 1000, 800};  // width 320, height 160: columns of 80, rows of 20
    const std::vector<TableCell> cells = SignatureTable(doc, box(), n);
    ASSERT_EQ(cells.size(), 20u);
    struct Expected {
      size_t index;
      RECT rect;
      QString text;
    };
    // For n = {0,0,1000,800} the table takes the lower right 320 by 160, x 680..1000 and y
    // 640..800, in 80-wide columns and 20-high rows. Cell 0 spans the whole top row. Cell 17 spans
    // two columns and four rows, 840..1000 by 700..780. Cell 18 spans two columns of the last row.
    const Expected expected[] = {
        {0, {680, 640, 1000, 660}, box().script11},
        {1, {680, 660, 760, 680}, QString::fromUtf8("项目负责人")},
        {9, {680, 740, 760, 760}, QString::fromUtf8("起始时间")},
        {10, {760, 740, 840, 760}, FormatDateText(doc.time_base().gczero_time)},
        {12,
         {760, 760, 840, 780},
         FormatDateText(AddDaysCapped(doc.time_base().gczero_time, 20), true)},
        {13, {840, 660, 920, 680}, QString::fromUtf8("文件名")},
        {16, {920, 680, 1000, 700}, QString::fromUtf8(c.total)},
        {17, {840, 700, 1000, 780}, QString::fromUtf8("\n  备注：")},
        {18, {680, 780, 840, 800}, box().developer},
    };
    for (const Expected& e : expected) {
      SCOPED_TRACE(e.index);
      EXPECT_EQ(cells[e.index].rect, e.rect);
      EXPECT_EQ(cells[e.index].text, e.text);
    }
    // Only the notes cell breaks words and expands tabs, since it holds several lines.
    EXPECT_EQ(cells[17].format, win::DT_WORDBREAK | win::DT_EXPANDTABS);
    // The date: today's, unframed.
    const RECT dateRect{840, 780, 1000, 800};
    // The date cell is found by its rectangle, 840..1000 by 780..800 (the right half of the last
    // row), not by its index.
    const auto date = std::find_if(cells.begin(), cells.end(),
                                   [&](const TableCell& cell) { return cell.rect == dateRect; });
    ASSERT_NE(date, cells.end());
    EXPECT_FALSE(date->outlined);
    EXPECT_EQ(date->text, FormatDateText(QDateTime::currentSecsSinceEpoch()));
  }
}

// The title block and the status bar count the plan's days alike, a part day as a whole one, and
// the title block's end is never before the start: a new plan without works starts and ends on
// its first day.
TEST(NotesBoxDays, TheTitleBlockAndTheStatusBarCountTheSameDays) {
  struct Case {
    int works_minutes;  // 0: no works
    int days;
  };
  // Minutes are rounded up to whole days. 20 × 1440 gives 20 days, 15120 / 1440 = 10.5 gives 11,
  // and 1440 + 60 gives 2. A plan without works counts 0 days.
  for (const Case& c : {Case{0, 0}, Case{20 * 1440, 20}, Case{15120, 11}, Case{1440 + 60, 2}}) {
    SCOPED_TRACE(c.works_minutes);
    // The status recorder collects the panes the document writes while this object is alive.
    testsupport::RecordingStatus status;
    CPertDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    testsupport::PlanBuilder plan(doc);
    if (c.works_minutes > 0) plan.Add(1, 2, c.works_minutes);
    doc.ComputeSchedule();
    doc.Relayout();
    // Panes written while the plan was built and laid out are dropped, so exactly the two panes of
    // ShowStatusCounts remain.
    status.panes.clear();
    doc.ShowStatusCounts();
    ASSERT_EQ(status.panes.size(), 2u);
    EXPECT_EQ(status.panes[1].second, QString::fromUtf8("总工期为%1天").arg(c.days));
    const std::vector<TableCell> cells =
        SignatureTable(doc, *doc.pert_script, RECT{0, 0, 1000, 800});
    const std::int64_t start = doc.time_base().gczero_time;
    EXPECT_EQ(cells[10].text, FormatDateText(start));
    // With 0 days the end cell shows the start date in the start's own format, not start plus zero
    // days in the end format.
    EXPECT_EQ(cells[12].text, c.days > 0 ? FormatDateText(AddDaysCapped(start, c.days), true)
                                         : FormatDateText(start));
    // "%4d" pads the day count to four places, e.g. 20 → "  20", matching the status bar's count.
    EXPECT_EQ(cells[16].text, QString::asprintf("%4d", c.days) + QString::fromUtf8("天"));
  }
}

// When is_gctime is set, both dates are left blank, and a non-empty script92 replaces the computed
// total text as it stands.
TEST_F(NotesBox, GivenValuesStandInPlaceOfTheComputedOnes) {
  doc.pert_prop->is_gctime = 1;
  box().script92 = QStringLiteral("100 d");
  const std::vector<TableCell> cells = SignatureTable(doc, box(), RECT{0, 0, 1000, 800});
  EXPECT_TRUE(cells[10].text.isEmpty());  // the start under "is_gctime"
  EXPECT_TRUE(cells[12].text.isEmpty());
  EXPECT_EQ(cells[16].text, QStringLiteral("100 d"));
}

TEST_F(NotesBox, WarningCardsArePlacedByPositionAndColumns) {
  struct Case {
    int position;
    int cs;
    int cb;
    std::vector<POINT> corners;
  };
  // Each card is 150 by 95. In the right column the first card sits at (105, 70), that is 5 and 20
  // in from the origin (100, 50). Cards step 160 across and 100 down. In the bottom band they
  // start at x 110 and step 155 across, or 105 down when two are stacked.
  const Case cases[] = {
      {kRightColumn, 1, 2, {{105, 70}, {265, 70}, {105, 170}}},  // two columns, then wrap
      {kRightColumn, 1, 1, {{105, 70}, {105, 170}, {105, 270}}},
      {kBottomBand, 1, 1, {{110, 70}, {265, 70}, {420, 70}}},
      {kBottomBand, 2, 1, {{110, 70}, {110, 175}, {265, 70}}},
  };
  for (const Case& c : cases) {
    // The trace key only needs to tell the four cases apart.
    SCOPED_TRACE(c.position * 10 + c.cs + c.cb);
    const std::vector<RECT> cards = WarningCardRects(c.position, 100, 50, c.cs, c.cb, 3);
    ASSERT_EQ(cards.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(cards[k].left, c.corners[k].x);
      EXPECT_EQ(cards[k].top, c.corners[k].y);
      EXPECT_EQ(cards[k].right - cards[k].left, 150);
      EXPECT_EQ(cards[k].bottom - cards[k].top, 95);
    }
  }
  // The right column holds two cards at a width of 320 and one at 300. The bottom band holds two
  // cards at a height of 230 and one at 229.
  box().width = 320;
  EXPECT_EQ(ColumnCardColumns(box()), 2);
  box().width = 300;
  EXPECT_EQ(ColumnCardColumns(box()), 1);
  box().height = 229;
  EXPECT_EQ(BandCardColumns(box()), 1);
  box().height = 230;
  EXPECT_EQ(BandCardColumns(box()), 2);
}

TEST_F(NotesBox, TheFootnotesListTheShortenedWorksByIdInTheTimeScaledFormsOnly) {
  const struct {
    int id;
    const char* name;
    int fitting;
    int replaced;
  } works[] = {{12, "长名称十二", 1, 1}, {3, "三", 1, 1}, {7, "七", 2, 1}, {9, "九", 1, 0}};
  for (const auto& w : works) {
    CPertJob* work = p.Add(2, 3, 1, 2);
    work->id = w.id;
    work->name = QString::fromUtf8(w.name);
    work->forign_name = QStringLiteral("F%1").arg(w.id);
    work->ext_enable = w.fitting;
    work->name_replaced = w.replaced;
  }
  // The list is sorted by id, so 3 comes before 12 although 12 was added first. Each entry ends
  // with a newline.
  EXPECT_EQ(FootnoteList(doc), QString::fromUtf8("[3] 三\n[12] 长名称十二\n"));
  doc.pert_prop->language = 3;
  // Language 3 puts the foreign name before the name in each entry.
  EXPECT_EQ(FootnoteList(doc), QString::fromUtf8("[3] F3 三\n[12] F12 长名称十二\n"));
  // The language is reset so the drawing loop below expects the plain entries.
  doc.pert_prop->language = 0;

  // Drawn at the right column: in forms 0, 1 and 7 the list goes before the notes text.
  doc.page.legend_rect = RECT{600, 80, 1000, 800};
  // Form 6 is skipped. For the other forms the notes text must appear as one drawn string, with
  // the list prefixed only in forms 0, 1 and 7.
  for (int form = 0; form <= 7; ++form) {
    if (form == 6) continue;
    SCOPED_TRACE(form);
    doc.pert_prop->pert_mode = form;
    RecordingDC dc;
    ASSERT_TRUE(box().Draw(&dc, 0));
    const bool listed = form == 0 || form == 1 || form == 7;
    const QString expected =
        (listed ? QString::fromUtf8("[3] 三\n[12] 长名称十二\n") : QString()) + box().script0;
    EXPECT_TRUE(std::any_of(dc.texts.begin(), dc.texts.end(),
                            [&](const RecordingDC::Text& t) { return t.text == expected; }));
  }
}

TEST_F(NotesBox, OpenTerminalMilestonesAreWarnedByRequiredFinish) {
  const struct {
    int to;
    int ask;
    int real;
  } milestones[] = {{10, 5, -1}, {11, 3, -1}, {12, 1, 2}, {13, -1, -1}, {3, 4, -1}};
  std::vector<int> index;
  for (const auto& m : milestones) {
    // Each work has zero length and ends at its own node, so only the works themselves decide
    // which milestones end the plan.
    CPertJob* work = p.Add(2, m.to, 0, 1, 3);
    work->ask_stop_time = m.ask < 0 ? -1 : m.ask * testsupport::kDay;
    work->real_stop_time = m.real < 0 ? -1 : m.real * testsupport::kDay;
    // The index recorded is that of the work just appended to the document's tasks.
    index.push_back(static_cast<int>(doc.tasks.size()) - 1);
  }
  p.Add(3, 14, 1, 1);  // the milestone ending at node 3 leads on: not warned
  // Warnings are ordered by required finish, so the one due on day 3 (node 11) comes before the
  // one due on day 5 (node 10).
  EXPECT_EQ(WarningMilestones(doc), (std::vector<int>{index[1], index[0]}));

  doc.page.legend_rect = RECT{600, 80, 1000, 800};
  // The card positions match the right-column layout from (605, 100), the legend's corner plus 5
  // and 20, with two columns. The earlier-due milestone gets the card at x 765. The later one
  // wraps under the first card to y 200 = 100 + 100.
  box().warning_num = 3;
  RecordingDC dc;
  ASSERT_TRUE(box().Draw(&dc, 0));
  const CPertJob& second = *doc.tasks[static_cast<size_t>(index[0])];
  EXPECT_EQ(second.info_rect, (RECT{605, 200, 755, 295}));  // third card: under the first
  EXPECT_EQ(doc.tasks[static_cast<size_t>(index[1])]->info_rect, (RECT{765, 100, 915, 195}));
}

TEST_F(NotesBox, TheLeastPageWidthTable) {
  struct Case {
    int position;
    int visible;
    int total;
    int expected;
  };
  // At position 1 the result depends only on visibility: 560 shown, 240 hidden. At position 0 a
  // visible box gives 0 only when the plan's total time is nonzero, and 600 otherwise.
  const Case cases[] = {{1, 1, 100, 560}, {1, 0, 100, 240}, {1, 1, 0, 560},
                        {0, 1, 0, 600},   {0, 1, 100, 0},   {0, 0, 0, 600}};
  for (const Case& c : cases) {
    box().position = c.position;
    box().visible = c.visible;
    doc.total_time = c.total;
    EXPECT_EQ(doc.GetLegendHeight(), c.expected) << c.position << c.visible << c.total;
  }
}

TEST_F(NotesBox, TheFirstDetailedDrawingDatesTheBoxOnceWithoutModifyingThePlan) {
  doc.page.legend_rect = RECT{600, 80, 1000, 800};
  box().sDate.clear();
  // At this width the table is not drawn, so the box gets no date and both margins are set to 0.
  box().width = 30;  // narrower than both margins: the margins go
  RecordingDC dc;
  ASSERT_TRUE(box().Draw(&dc, 0));
  EXPECT_TRUE(box().sDate.isEmpty());  // no table for a width of 160 or less
  EXPECT_EQ(box().left_margin, 0);
  EXPECT_EQ(box().right_margin, 0);
  box().width = 320;
  // The first draw that includes the table stores today's date in sDate.
  ASSERT_TRUE(box().Draw(&dc, 0));
  const QString today = FormatDateText(QDateTime::currentSecsSinceEpoch());
  EXPECT_EQ(box().sDate, today);
  // A date already stored is kept on later draws. Storing the date leaves the document unmodified.
  box().sDate = QStringLiteral("2024-01-02");
  ASSERT_TRUE(box().Draw(&dc, 0));
  EXPECT_EQ(box().sDate, QStringLiteral("2024-01-02"));
  EXPECT_FALSE(doc.IsModified());
}

// A band of a shared pass (`within`, a part of the page) is given, of the box's frames and
// lines, those whose outline comes within the frame pen's width and a few units of it, each as
// the whole page is given it; the others set no pixel in it and are left out.
TEST_F(NotesBox, ABandIsGivenTheFramesNearItOnly) {
  doc.page.legend_rect = RECT{600, 80, 1000, 800};
  // The detail flag is set so that drawing takes the detailed path, and the drawing holds enough
  // frames and lines for the band checks.
  doc.detail_flag = 1;
  box().width = 320;
  box().height = 160;
  box().warning_num = 0;
  RecordingDC whole;
  ASSERT_TRUE(box().Draw(&whole, 0));
  ASSERT_GE(whole.rectangles.size(), 10u);  // the notes' box and the table's cells
  ASSERT_FALSE(whole.lines.empty());
  // A shape counts as near when its outline, widened by the pen's width rounded up plus 4,
  // overlaps the band. For a pen of width 1 that is 5 units. Taking min and max lets a line's end
  // points be given in either order.
  const auto near = [](const RECT& r, const QPen& pen, const RECT& within) {
    const int reach = static_cast<int>(std::ceil(pen.widthF())) + 4;
    return std::max(r.left, r.right) + reach >= within.left &&
           std::min(r.left, r.right) - reach < within.right &&
           std::max(r.top, r.bottom) + reach >= within.top &&
           std::min(r.top, r.bottom) - reach < within.bottom;
  };
  // The first two bands lie left of the box (x < 600) and right of it (x > 1000). The third lies
  // above its top at 80. Two thin strips cross it, and the last covers the whole page.
  const RECT bands[] = {{0, 0, 500, 900},    {1100, 0, 1600, 900}, {0, 0, 1600, 60},
                        {0, 400, 1600, 420}, {0, 700, 1600, 720},  {0, 0, 2000, 2000}};
  for (const RECT& within : bands) {
    SCOPED_TRACE(within.left);
    SCOPED_TRACE(within.top);
    RecordingDC band;
    // The third argument limits drawing to the band. The full drawing in whole is the reference
    // for what the band should receive.
    ASSERT_TRUE(box().Draw(&band, 0, &within));
    std::vector<RECT> expected;
    for (const RecordingDC::Shape& shape : whole.rectangles)
      if (near(shape.rect, shape.pen, within)) expected.push_back(shape.rect);
    std::vector<RECT> given;
    for (const RecordingDC::Shape& shape : band.rectangles) given.push_back(shape.rect);
    // Rectangles must arrive in the same order as in the full drawing, not just as the same set.
    EXPECT_EQ(given, expected);
    size_t lines = 0;
    for (const RecordingDC::Line& line : whole.lines)
      if (near(RECT{line.from.x, line.from.y, line.to.x, line.to.y}, line.pen, within)) ++lines;
    EXPECT_EQ(band.lines.size(), lines);
  }
  // A band far from the box is given none of them; one over the whole page all of them.
  RecordingDC far;
  const RECT away{0, 0, 500, 900};
  ASSERT_TRUE(box().Draw(&far, 0, &away));
  EXPECT_TRUE(far.rectangles.empty());
  EXPECT_TRUE(far.lines.empty());
  RecordingDC all;
  const RECT page{0, 0, 2000, 2000};
  ASSERT_TRUE(box().Draw(&all, 0, &page));
  EXPECT_EQ(all.rectangles.size(), whole.rectangles.size());
  EXPECT_EQ(all.lines.size(), whole.lines.size());
}

TEST_F(NotesBox, WarningCardsAreDrawnWithoutTheTableAndNotWhenInvisible) {
  doc.page.legend_rect = RECT{600, 80, 1000, 800};
  box().warning_num = 2;
  // The height of 80 is too small for the table, yet both cards are still drawn.
  box().height = 80;  // no table
  RecordingDC dc;
  ASSERT_TRUE(box().Draw(&dc, 0));
  const auto card = std::find_if(dc.rectangles.begin(), dc.rectangles.end(), [](const auto& s) {
    return s.rect == RECT{605, 100, 755, 195};
  });
  ASSERT_NE(card, dc.rectangles.end());
  // The card is filled with the colour QColor(0, 0, 64) and carries the "项目结束" text.
  EXPECT_EQ(card->brush.color(), QColor(0, 0, 64));
  EXPECT_TRUE(std::any_of(dc.texts.begin(), dc.texts.end(), [](const RecordingDC::Text& t) {
    return t.text == QString::fromUtf8("项目结束");
  }));
  // A hidden box draws no rectangles and no texts, though Draw still returns true.
  box().visible = 0;
  RecordingDC hidden;
  ASSERT_TRUE(box().Draw(&hidden, 0));
  EXPECT_TRUE(hidden.rectangles.empty());
  EXPECT_TRUE(hidden.texts.empty());
}

TEST_F(NotesBox, TheTitleTakesOneOrTwoLinesByLanguage) {
  doc.project_info->logic_cname = QString::fromUtf8("大桥网络计划");
  doc.project_info->logic_fname = QStringLiteral("Bridge Plan");
  doc.page.page_rect = RECT{20, 20, 1000, 700};
  CPertProp& prop = *doc.pert_prop;
  prop.head_height = 58;
  prop.frame_width = 4;
  prop.title_blank = 0;
  prop.is_line_title = 0;
  prop.is_rect_name = 0;
  struct Case {
    int language;
    std::vector<const char*> lines;  // top to bottom
  };
  // Languages 0 and 1 give one title line. Language 2 puts the Chinese name above the English one,
  // and language 3 the reverse.
  const Case cases[] = {{0, {"大桥网络计划"}},
                        {1, {"Bridge Plan"}},
                        {2, {"大桥网络计划", "Bridge Plan"}},
                        {3, {"Bridge Plan", "大桥网络计划"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    prop.language = c.language;
    RecordingDC dc;
    doc.pert_title->Draw(&dc);
    ASSERT_EQ(dc.texts.size(), c.lines.size());
    std::vector<RecordingDC::Text> texts = dc.texts;
    // Texts are sorted by their top edge, so the check does not rely on the order they were drawn
    // in.
    std::sort(texts.begin(), texts.end(),
              [](const auto& a, const auto& b) { return a.rect.top < b.rect.top; });
    for (size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(texts[i].text, QString::fromUtf8(c.lines[i]));
    // The frame starts under the title band: two heads tall for two lines.
    const int f = 20 + (c.lines.size() == 2 ? 116 : 58) - 2;
    ASSERT_FALSE(dc.lines.empty());
    EXPECT_EQ(dc.lines.front().from.y, f);
  }
}

// A title in a font taller than its band stands on the band's bottom, above the line under it,
// and grows upwards; it never reaches down across the line into the time ruler, and of a title
// in two languages neither line runs into the other. A title that fits keeps its box.
TEST_F(NotesBox, ATallTitleStandsAboveItsLine) {
  doc.project_info->logic_cname = QString::fromUtf8("大桥网络计划");
  doc.project_info->logic_fname = QStringLiteral("Bridge Plan");
  doc.page.page_rect = RECT{20, 100, 1000, 700};
  CPertProp& prop = *doc.pert_prop;
  prop.head_height = 58;
  prop.frame_width = 4;
  prop.title_blank = 0;
  prop.unoverjob_width = 1;
  prop.is_rect_name = 0;
  struct Case {
    int language;
    int lineTitle;
    int fontHeight;
  };
  // A font height of -60 is taller than the 58-unit band and -16 fits it. The third case has no
  // line under the title, and the last has two lines.
  for (const Case c : {Case{0, 1, -60}, Case{0, 1, -16}, Case{0, 0, -60}, Case{2, 1, -60}}) {
    SCOPED_TRACE(c.language * 100 + c.fontHeight);
    prop.language = c.language;
    prop.is_line_title = c.lineTitle;
    prop.title_logfont.lfHeight = c.fontHeight;
    RecordingDC dc;
    doc.pert_title->Draw(&dc);
    const size_t lines = c.language == 2 ? 2 : 1;
    ASSERT_EQ(dc.texts.size(), lines);
    const RECT text = dc.texts.back().rect;  // the lower line
    // The frame's top edge, and the title's line above it.
    const int frameTop = 100 + 58 * static_cast<int>(lines) - 2;
    // For one line the frame top is 100 + 58 - 2 = 156, and the title's line lies 4 + 1 + 2 above
    // it, at 149.
    const int line = frameTop - 4 - 1 - 2;
    RECT measured{0, 0, 1000, 0};
    dc.SelectFont(QFontFromLogFont(prop.title_logfont));
    // The title's own height is measured with the same font on a single line. The drawn box must
    // be at least that tall.
    const int height =
        dc.DrawText(dc.texts.back().text, measured, win::DT_CALCRECT | win::DT_SINGLELINE);
    // With the line, the text's bottom must stay 2 above it (147 for one line). Without the line
    // it must stay 2 above the frame (154).
    EXPECT_LE(text.bottom, c.lineTitle ? line - 2 : frameTop - 2);
    EXPECT_GE(text.bottom - text.top, height);
    if (c.fontHeight == -16) {  // the band's own box
      EXPECT_EQ(text.top, 100);
    }
    if (lines == 2) {
      // The upper line's top plus the text height must not pass the lower line's top, so the two
      // lines do not overlap.
      EXPECT_LE(dc.texts[0].rect.top + height, text.top);
    }
  }
}

// A recording context that keeps the open figures (polylines) as well.
class LegendDC : public RecordingDC {
 public:
  using RecordingDC::Polyline;
  // Each polyline is recorded with its points and the pen and brush selected at the time. The
  // using declaration keeps the base class's other Polyline overloads visible.
  bool Polyline(const POINT* points, int count) override {
    polylines.push_back({std::vector<POINT>(points, points + count), GetPen(), GetBrush()});
    return true;
  }
  std::vector<Outline> polylines;
};

TEST_F(NotesBox, ALegendLineCarriesTheArrowheadOfThePlansStyle) {
  // The shaft is a quarter of the row's 200 width, 50, starting 5 in from the left. It runs at the
  // row's middle height, 50.
  const RECT row{100, 40, 300, 60};  // a quarter of 50: the line runs 105..155 at y 50
  const COLORREF blue = RGB(0, 0, 200);
  const LOGPEN pen{win::PS_SOLID, POINT{1, 0}, blue};
  const COLORREF background = doc.color_set[CPertColorSet::kBackground];
  struct Case {
    int style;
    bool open;
    COLORREF fill;
  };
  // Style 0 fills the head with the pen colour, style 1 with the background colour, and style 2
  // draws it open as a polyline, so its fill is never checked.
  for (const Case& c : {Case{0, false, blue}, Case{1, false, background}, Case{2, true, 0}}) {
    SCOPED_TRACE(c.style);
    doc.pert_prop->arrow_style = c.style;
    LegendDC dc;
    box().DrawLegendEntry(&dc, row, doc.pert_prop->script_logfont, pen, RGB(10, 20, 30),
                          QString::fromUtf8("关键工作"), true);
    // Only lines in the pen's colour are taken. Exactly one of them, the shaft, is expected.
    const auto shaft = dc.LinesIn(blue);
    ASSERT_EQ(shaft.size(), 1u);
    EXPECT_EQ(shaft[0].from, (POINT{105, 50}));
    EXPECT_EQ(shaft[0].to, (POINT{155, 50}));
    // The head reaches 10 back and 4 to each side of the tip at (155, 50). An open head is drawn
    // from one barb through the tip. A closed head starts at the tip.
    const std::vector<POINT> head = c.open ? std::vector<POINT>{{145, 46}, {155, 50}, {145, 54}}
                                           : std::vector<POINT>{{155, 50}, {145, 46}, {145, 54}};
    const auto& figures = c.open ? dc.polylines : dc.polygons;
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0].points, head);
    EXPECT_EQ(figures[0].pen.color(), QColorFromRef(blue));
    if (!c.open) {
      EXPECT_EQ(figures[0].brush.color(), QColorFromRef(c.fill));
    }
    ASSERT_EQ(dc.texts.size(), 1u);
    EXPECT_EQ(dc.texts[0].text, QString::fromUtf8("关键工作"));
    // The label starts 5 after the shaft's end, at 160, and fills the rest of the row.
    EXPECT_EQ(dc.texts[0].rect, (RECT{160, 40, 300, 60}));
    EXPECT_EQ(dc.texts[0].format, win::DT_VCENTER | win::DT_SINGLELINE);
    EXPECT_EQ(dc.texts[0].color, RGB(10, 20, 30));
  }
}

TEST_F(NotesBox, ALegendBoxIsFilledWithThePenColourForTheSecondMilestoneStyle) {
  const RECT row{100, 40, 300, 60};
  const LOGPEN pen{win::PS_SOLID, POINT{1, 0}, RGB(200, 0, 0)};
  for (const int style : {0, 1}) {
    SCOPED_TRACE(style);
    doc.pert_prop->milestone_style = style;
    RecordingDC dc;
    box().DrawLegendEntry(&dc, row, doc.pert_prop->script_logfont, pen, RGB(10, 20, 30),
                          QString::fromUtf8("里程碑"), false);
    ASSERT_EQ(dc.rectangles.size(), 1u);
    // The milestone box spans the same 105..155 as a legend line, over the row's full height.
    EXPECT_EQ(dc.rectangles[0].rect, (RECT{105, 40, 155, 60}));
    if (style == 1) {
      EXPECT_EQ(dc.rectangles[0].brush.color(), QColor(200, 0, 0));
    } else {
      EXPECT_EQ(dc.rectangles[0].brush.style(), Qt::NoBrush);
    }
    ASSERT_EQ(dc.texts.size(), 2u);
    EXPECT_EQ(dc.texts[0].text, QString::fromUtf8("里程碑 A"));
    EXPECT_EQ(dc.texts[0].rect, dc.rectangles[0].rect);
    // With style 1 the box is filled with the pen colour and its label is white. Otherwise the box
    // has no brush and the label keeps the text colour.
    EXPECT_EQ(dc.texts[0].color, style == 1 ? RGB(255, 255, 255) : RGB(10, 20, 30));
    EXPECT_EQ(dc.texts[1].text, QString::fromUtf8("里程碑"));
    EXPECT_EQ(dc.texts[1].rect, (RECT{160, 40, 300, 60}));
    // A milestone entry draws only its box and the two texts, with no line.
    EXPECT_TRUE(dc.lines.empty());
  }
}

}  // namespace
