// How works draw themselves, read from a recording device context: which pen a work takes, what
// each pass draws, where the texts go, the single-code forms and the marks the views paint.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <vector>

#include "common/CountingView.h"
#include "common/LayoutTestSupport.h"
#include "common/RecordingDC.h"
#include "common/TestSupport.h"
#include "model/document/DocView.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace {

using testsupport::RecordingDC;

// Colour n of the test's colour set: grey level n + 1, so that every colour is told apart.
COLORREF Slot(int n) { return 0x010101u * static_cast<COLORREF>(n + 1); }

const RECT kWorkEverywhere{-100000, -100000, 100000, 100000};

// The record of a work's drawing with its open arrowheads (style 2, drawn as one polyline of
// three points each), which the plain record leaves out: their tips.
class WorkRecordingDC : public RecordingDC {
 public:
  bool Polyline(const POINT* points, int count) override {
    if (count == 3) arrow_tips.push_back(points[1]);
    return RecordingDC::Polyline(points, count);
  }
  void Clear() {
    RecordingDC::Clear();
    arrow_tips.clear();
  }

  std::vector<POINT> arrow_tips;
};

class WorkDraw : public layouttest::TimeScaledPlanTest {
 protected:
  WorkDraw() {
    prop().graph_draw = 0;
    prop().arrow_style = 2;  // open arrowheads, two strokes the record leaves out (NodeDrawTest)
    for (int i = 0; i < CPertColorSet::kCount; ++i) p.doc.color_set.colors[i] = Slot(i);
    p.doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 4);
    // 20 units a day: day d starts at x 20 d.
    for (int d = 0; d < kDayTableSize; ++d) p.doc.time_base().day_x[d] = 2000 * d;
    p.doc.detail_flag = 1;
  }

  // A work of a kind on row 2 (its line at y 40) from node 1 at x `from` to node 2 at x `to`,
  // its times those of its nodes: the line runs from node to node.
  CPertJob* Work(int type, int from = 100, int to = 300) {
    p.plan.Clear();
    CPertJob* work = p.Add(1, 2, 10, 2, type);
    p.Node(1)->x = from;
    p.Node(2)->x = to;
    work->rec_start_time = from;
    work->rec_stop_time = to;
    work->compute_start_time = p.Node(1)->event_time = 0;
    work->compute_stop_time = p.Node(2)->event_time = 10 * kDay;
    work->CalcRect();
    return work;
  }

  int NamesDrawn(const CPertJob* work) const {
    return static_cast<int>(std::count_if(dc.texts.begin(), dc.texts.end(),
                                          [&](const auto& t) { return t.text == work->name; }));
  }

  // The colours of every visible outline drawn (lines and rectangles).
  std::vector<QColor> OutlineColors() const {
    std::vector<QColor> colors;
    for (const auto& line : dc.VisibleLines()) colors.push_back(line.pen.color());
    for (const auto& shape : dc.rectangles)
      if (shape.pen.style() != Qt::NoPen) colors.push_back(shape.pen.color());
    return colors;
  }

  WorkRecordingDC dc;
};

TEST_F(WorkDraw, PenByKindKeyAndStatus) {
  struct Case {
    int type, key, status, slot;
    const char* what;
  };
  const Case cases[] = {
      {0, 0, 0, 1, "ordinary"},    {0, 1, 0, 2, "key ordinary"},   {1, 0, 0, 13, "virtual"},
      {1, 1, 0, 2, "key virtual"}, {3, 0, 0, 9, "milestone"},      {3, 1, 0, 9, "key milestone"},
      {4, 0, 0, 11, "assistant"},  {4, 1, 0, 11, "key assistant"}, {5, 0, 0, 14, "hung"},
      {5, 1, 0, 2, "key hung"},    {0, 1, 1, 5, "finished"},       {1, 0, 1, 5, "finished virtual"},
      {0, 0, 2, 1, "in progress"},
  };
  for (const Case& c : cases) {
    CPertJob* work = Work(c.type);
    work->is_keywork = c.key;
    work->job_status = c.status;
    dc.Clear();
    ASSERT_TRUE(work->Draw(&dc, kWorkEverywhere, 1, 2)) << c.what;
    const std::vector<QColor> colors = OutlineColors();
    ASSERT_FALSE(colors.empty()) << c.what;
    for (const QColor& color : colors) EXPECT_EQ(color, QColorFromRef(Slot(c.slot))) << c.what;
  }
}

// A finished work's kind gives the colour alone; its line keeps the width every work's drawing
// leaves behind, whatever element was drawn just before it (here the wide region column line).
TEST_F(WorkDraw, FinishedWorkWidthDoesNotFollowTheElementBefore) {
  prop().table_width = 4;
  CPertJob* work = Work(0);
  work->job_status = 1;
  std::vector<qreal> widths;
  for (const bool borderFirst : {false, true, false}) {
    if (borderFirst) p.doc.DrawDiagramBorder(&dc, 1);
    dc.Clear();
    ASSERT_TRUE(work->Draw(&dc, kWorkEverywhere, 1, 2));
    ASSERT_FALSE(dc.VisibleLines().empty());
    for (const auto& line : dc.VisibleLines()) widths.push_back(line.pen.widthF());
  }
  for (const qreal width : widths) EXPECT_EQ(width, 1) << "after the border line";
}

TEST_F(WorkDraw, WithoutPenNoLineButTexts) {
  prop().is_pen = 0;
  for (const int type : {0, 1, 3, 4, 5}) {
    CPertJob* work = Work(type);
    dc.Clear();
    work->Draw(&dc, kWorkEverywhere, 0, 2);
    EXPECT_TRUE(OutlineColors().empty()) << type;
    EXPECT_EQ(NamesDrawn(work), type == 1 ? 0 : 1) << type;  // a virtual work has no texts
  }
}

// A work's ends are its two node circles and the arrowhead into its end node; with node bars
// only the arrowhead. A virtual work has them only with node bars.
TEST_F(WorkDraw, WhatEachPassDraws) {
  struct Case {
    int type, follows, pass, plain, graph;
    bool outlines, names, circles, arrow;
    const char* what;
  };
  const Case cases[] = {
      {0, 1, 0, 0, 0, true, false, true, true, "calendar work, first pass: its lines"},
      {0, 1, 1, 0, 0, false, true, true, true, "calendar work, second pass: its texts"},
      {0, 1, 2, 0, 0, true, true, true, true, "calendar work, one pass: everything"},
      {0, 0, 0, 0, 0, false, false, true, true, "work off the calendar, first pass"},
      {0, 0, 1, 0, 0, true, true, true, true, "work off the calendar, second pass"},
      {0, 1, 2, 1, 0, true, false, false, false, "plain: no texts, no ends"},
      {0, 1, 2, 0, 1, true, true, false, true, "with node bars: the arrowhead alone"},
      {1, 1, 0, 0, 1, false, false, false, true, "virtual, first pass: its arrowhead"},
      {1, 1, 1, 0, 0, true, false, false, false, "virtual with node circles: no ends"},
      {1, 1, 2, 0, 0, true, false, false, false, "virtual with node circles, one pass"},
      {1, 1, 1, 0, 1, true, false, false, true, "virtual with node bars: its arrowhead"},
      {3, 1, 0, 0, 0, false, false, false, false, "milestone, first pass: nothing"},
      {3, 1, 1, 0, 0, true, true, false, false, "milestone, second pass: its box"},
      {5, 0, 0, 0, 0, false, false, true, true, "hung, first pass: only its ends"},
      {5, 1, 1, 0, 0, true, true, true, true, "hung, second pass"},
  };
  for (const Case& c : cases) {
    prop().graph_draw = c.graph;
    CPertJob* work = Work(c.type);
    p.Node(2)->row = work->pert_row;
    work->is_valid_vaction = c.follows;
    dc.Clear();
    work->Draw(&dc, kWorkEverywhere, c.plain, c.pass);
    EXPECT_EQ(!OutlineColors().empty(), c.outlines) << c.what;
    EXPECT_EQ(NamesDrawn(work) > 0, c.names) << c.what;
    EXPECT_EQ(dc.ellipses.size(), c.circles ? 2u : 0u) << c.what;
    ASSERT_EQ(dc.arrow_tips.size(), c.arrow ? 1u : 0u) << c.what;
    if (c.arrow) {
      EXPECT_LT(dc.arrow_tips[0].x, 300) << c.what;  // at the end node's left edge
      EXPECT_EQ(dc.arrow_tips[0].y, 40) << c.what;
    }
  }
}

// The rule of a virtual work's ends is that of the arrow forms; the mixed form gives every work
// that is no group member or milestone its ends, and the single-code forms none.
TEST_F(WorkDraw, VirtualWorkEndsByForm) {
  struct Case {
    int form, graph;
    size_t circles, arrows;
  };
  const Case cases[] = {
      {0, 0, 0, 0}, {0, 1, 0, 1}, {1, 0, 0, 0}, {1, 1, 0, 1}, {2, 0, 0, 0}, {2, 1, 0, 1},
      {7, 0, 0, 0}, {7, 1, 0, 1}, {3, 0, 2, 1}, {3, 1, 0, 1}, {4, 0, 0, 0}, {5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    prop().pert_mode = c.form;
    prop().graph_draw = c.graph;
    CPertJob* work = Work(1);
    p.Node(2)->row = work->pert_row;
    dc.Clear();
    ASSERT_TRUE(work->Draw(&dc, kWorkEverywhere, 0, 2)) << c.form << "/" << c.graph;
    EXPECT_EQ(dc.ellipses.size(), c.circles) << c.form << "/" << c.graph;
    EXPECT_EQ(dc.arrow_tips.size(), c.arrows) << c.form << "/" << c.graph;
  }
}

TEST_F(WorkDraw, TextsOnlyWithDetail) {
  CPertJob* work = Work(0);
  p.doc.detail_flag = 0;
  work->Draw(&dc, kWorkEverywhere, 0, 2);
  EXPECT_EQ(NamesDrawn(work), 0);
  EXPECT_EQ(dc.ellipses.size(), 2u);
}

TEST_F(WorkDraw, ExtensionLinesAndTheDonePart) {
  struct Segment {
    int slot, from, to;
  };
  struct Case {
    int ownFinishX;  // x of the work's own finish; its node lies at 300
    int status;
    int previousDay;  // previous status date, days (-1 none)
    std::vector<Segment> straight;
    int wavyFrom;  // start of the extension line, 0 for none
    const char* what;
  };
  const Case cases[] = {
      {300, 0, -1, {{1, 100, 300}}, 0, "up to its node"},
      {200, 0, -1, {{1, 100, 200}}, 200, "free float up to its node"},
      {300, 2, 10, {{5, 100, 200}, {1, 200, 300}}, 0, "in progress: done part to the status date"},
      {300, 2, 20, {{5, 100, 300}}, 0, "in progress past the status date: all done"},
      {300, 2, 2, {{1, 100, 300}}, 0, "in progress, status date before its start"},
      {300, 2, -1, {{1, 100, 300}}, 0, "in progress without a status date"},
  };
  for (const Case& c : cases) {
    CPertJob* work = Work(0);
    work->rec_stop_time = c.ownFinishX;
    if (c.ownFinishX != 300) work->compute_stop_time = 5 * kDay;
    work->job_status = c.status;
    p.doc.last_current_time = c.previousDay < 0 ? 0 : p.doc.MinutesToTime(c.previousDay * kDay);
    dc.Clear();
    work->Draw(&dc, kWorkEverywhere, 1, 2);
    std::vector<Segment> straight;
    for (const int slot : {1, 5})
      for (const auto& line : dc.LinesIn(Slot(slot))) {
        EXPECT_EQ(line.from.y, 40) << c.what;
        EXPECT_EQ(line.to.y, 40) << c.what;
        straight.push_back({slot, line.from.x, line.to.x});
      }
    std::sort(straight.begin(), straight.end(),
              [](const Segment& a, const Segment& b) { return a.from < b.from; });
    ASSERT_EQ(straight.size(), c.straight.size()) << c.what;
    for (size_t i = 0; i < straight.size(); ++i) {
      EXPECT_EQ(straight[i].slot, c.straight[i].slot) << c.what << " " << i;
      EXPECT_EQ(straight[i].from, c.straight[i].from) << c.what << " " << i;
      EXPECT_EQ(straight[i].to, c.straight[i].to) << c.what << " " << i;
    }
    // The extension line is the zigzag in the colour of free float.
    const auto wavy = dc.LinesIn(Slot(16));
    if (c.wavyFrom == 0) {
      EXPECT_TRUE(wavy.empty()) << c.what;
    } else {
      ASSERT_GT(wavy.size(), 2u) << c.what;
      EXPECT_EQ(wavy.front().from.x, c.wavyFrom) << c.what;
      EXPECT_EQ(wavy.back().to.x, 300) << c.what;
      EXPECT_EQ(wavy.front().to.y, 41) << c.what;
    }
  }
}

TEST_F(WorkDraw, VirtualWorkIsDashedEverySixUnits) {
  CPertJob* work = Work(1, 100, 115);
  work->Draw(&dc, kWorkEverywhere, 1, 1);
  const auto dashes = dc.LinesIn(Slot(13));
  ASSERT_EQ(dashes.size(), 3u);
  const int starts[] = {100, 106, 112};
  const int ends[] = {102, 108, 114};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(dashes[i].from.x, starts[i]);
    EXPECT_EQ(dashes[i].to.x, ends[i]);
  }

  // A long one drawn into a small clip: the dashes over the clip, on the same grid.
  work = Work(1, 100, 100000);
  dc.Clear();
  work->Draw(&dc, RECT{200, 0, 300, 100}, 1, 1);
  const auto clipped = dc.LinesIn(Slot(13));
  ASSERT_FALSE(clipped.empty());
  EXPECT_LT(clipped.size(), 30u);
  EXPECT_LE(clipped.front().from.x, 200);
  EXPECT_GE(clipped.back().to.x, 300);
  for (const auto& dash : clipped) EXPECT_EQ((dash.from.x - 100) % 6, 0) << dash.from.x;
}

// The fixed measurer makes every Latin character 6 units wide and a line 12 high; the node
// radius 9 keeps the name 4 units in from the band's ends.
TEST_F(WorkDraw, NameAndDurationBoxes) {
  struct Case {
    int ext, form, from, to;
    const char* name;
    RECT box;  // empty: a wrapped box
    const char* shown;
    const char* what;
  };
  const Case cases[] = {
      {2, 1, 100, 300, "Dig", {104, 22, 296, 34}, "Dig", "fits: the band less the insets"},
      {0, 1, 100, 130, "ABCDEFGHIJ", {100, 22, 160, 34}, "ABCDEFGHIJ", "too wide: from the start"},
      {0,
       1,
       100,
       198,
       "ABCDEFGHIJKLMNOP",
       {102, 22, 198, 34},
       "ABCDEFGHIJKLMNOP",
       "too wide: ends at the work's end"},
      {1, 1, 100, 130, "ABCDEFGHIJ", {104, 22, 126, 34}, "[1]", "the id instead"},
      {1, 2, 100, 130, "ABCDEFGHIJ", {100, 22, 160, 34}, "ABCDEFGHIJ", "no id outside time"},
      {2, 2, 100, 130, "ABCDEFGHIJ", {104, 22, 126, 34}, "ABCDEFGHIJ", "wrapping keeps the box"},
      {2, 1, 100, 130, "AB CD EF GH IJ", {}, "AB CD EF GH IJ", "wrapped upwards"},
      {2, 1, 100, 106, "A", {97, 22, 109, 34}, "A", "narrow box: as wide as Km"},
  };
  for (const Case& c : cases) {
    prop().pert_mode = c.form;
    CPertJob* work = Work(0, c.from, c.to);
    work->name = QString::fromLatin1(c.name);
    work->ext_enable = c.ext;
    dc.Clear();
    work->DrawTexts(&dc, RECT{c.from, 20, c.to, 40});
    ASSERT_EQ(dc.texts.size(), 2u) << c.what;
    const auto& name = dc.texts[0];
    const auto& days = dc.texts[1];
    EXPECT_EQ(name.text, QString::fromLatin1(c.shown)) << c.what;
    EXPECT_EQ(name.format,
              win::DT_CENTER | win::DT_WORDBREAK | win::DT_EXPANDTABS | win::DT_NOPREFIX)
        << c.what;
    EXPECT_EQ(name.color, Slot(CPertColorSet::kWorkFont)) << c.what;
    if (c.box.IsEmpty()) {
      EXPECT_EQ(name.rect.bottom, 34) << c.what;
      EXPECT_LT(name.rect.top, 22) << c.what;
    } else {
      EXPECT_EQ(name.rect, c.box) << c.what;
    }
    // The duration below the line, as wide as the name, one row pitch high.
    EXPECT_EQ(days.text, QStringLiteral("10")) << c.what;
    EXPECT_EQ(days.rect, (RECT{name.rect.left, 45, name.rect.right, 85})) << c.what;
    EXPECT_EQ(days.format, win::DT_CENTER | win::DT_SINGLELINE | win::DT_NOCLIP | win::DT_NOPREFIX)
        << c.what;
  }
}

TEST_F(WorkDraw, HiddenTexts) {
  struct Case {
    int hideName, hideTime, outsideFocus, language;
    std::vector<QString> texts;
  };
  const Case cases[] = {
      {0, 0, 0, 0, {QStringLiteral("Dig"), QStringLiteral("10")}},
      {1, 0, 0, 0, {QStringLiteral("10")}},
      {0, 1, 0, 0, {QStringLiteral("Dig")}},
      {0, 0, 1, 0, {QStringLiteral("10")}},
      {0, 1, 0, 1, {QStringLiteral("Excavate")}},
      {0, 1, 0, 3, {QStringLiteral("Excavate\nDig")}},
  };
  for (const Case& c : cases) {
    CPertJob* work = Work(0);
    work->name = QStringLiteral("Dig");
    work->forign_name = QStringLiteral("Excavate");
    work->hide_name = c.hideName;
    work->hide_time = c.hideTime;
    work->outside_focus = c.outsideFocus;
    prop().language = c.language;
    dc.Clear();
    work->DrawTexts(&dc, RECT{100, 20, 300, 40});
    std::vector<QString> shown;
    for (const auto& t : dc.texts) shown.push_back(t.text);
    EXPECT_EQ(shown, c.texts) << c.hideName << c.hideTime << c.outsideFocus << c.language;
  }
}

using testsupport::CountingView;

TEST_F(WorkDraw, ReplacedNameAsksEveryViewForOneLaterRedraw) {
  CountingView first, second;
  p.doc.AddView(&first);
  p.doc.AddView(&second);
  CPertJob* work = Work(0, 100, 130);
  work->ext_enable = 1;
  work->name = QStringLiteral("ABCDEFGHIJ");
  const RECT band{100, 20, 130, 40};
  work->DrawTexts(&dc, band);
  EXPECT_EQ(work->name_replaced, 1);
  EXPECT_EQ(first.posted, 1);
  EXPECT_EQ(second.posted, 1);
  work->DrawTexts(&dc, band);  // the redraw finds the flag as it was: no further request
  EXPECT_EQ(first.posted, 1);
  work->name = QStringLiteral("AB");
  work->DrawTexts(&dc, band);
  EXPECT_EQ(work->name_replaced, 0);
  EXPECT_EQ(first.posted, 2);
  EXPECT_EQ(second.posted, 2);
  EXPECT_EQ(first.updates + second.updates, 0);  // nothing repaints from inside the paint
  p.doc.RemoveView(&first);
  p.doc.RemoveView(&second);
}

TEST_F(WorkDraw, MilestoneBox) {
  struct Case {
    bool opens;
    int askStartDay, askFinishDay;
    RECT box;
    const char* text;
  };
  // Box: the text's width + 12 wide, its height + 8 high around the line at y 40.
  const Case cases[] = {
      {false, -1, 2, {100, 30, 184, 50}, "M/2024-03-05"},
      {false, -1, -1, {100, 30, 118, 50}, "M"},
      {true, 3, 9, {216, 30, 300, 50}, "M/2024-03-07"},
  };
  for (const Case& c : cases) {
    CPertJob* work = Work(3);
    work->name = QStringLiteral("M");
    work->ask_start_time = c.askStartDay < 0 ? -1 : c.askStartDay * kDay;
    work->ask_stop_time = c.askFinishDay < 0 ? -1 : c.askFinishDay * kDay;
    p.Node(1)->out_degree = 1;
    p.Node(1)->in_degree = c.opens ? 0 : 1;
    QString text;
    RECT box;
    work->MilestoneBox(100, 40, 300, text, box);
    EXPECT_EQ(text, QString::fromLatin1(c.text));
    EXPECT_EQ(box, c.box) << c.text;
  }
}

TEST_F(WorkDraw, FrameOfAChangedPlan) {
  struct Case {
    int refresh, statusDay, realStart, lastStart, lastFinish, leave, computeStart, duration;
    bool frame;
    const char* what;
  };
  const int d = kDay;
  const Case cases[] = {
      {1, 5, d, -1, -1, -1, 0, 10 * d, true, "actual start off the previous plan"},
      {1, 5, d, d, -1, -1, 0, 10 * d, false, "actual start as planned"},
      {1, 5, -1, -1, -1, 2 * d, 0, 10 * d, true, "worked + remaining is not the duration"},
      {1, 8, -1, -1, -1, 2 * d, 0, 10 * d, false, "worked + remaining is the duration"},
      {0, 3, -1, 2 * d, 12 * d, -1, d, 10 * d, true, "previous plan starts elsewhere"},
      {0, 3, -1, d, 11 * d, -1, d, 10 * d, false, "previous plan as computed"},
      {0, 3, -1, d, 11 * d, -1, d, 9 * d, true, "previous plan longer than the duration"},
      {0, 0, -1, 2 * d, 12 * d, -1, d, 10 * d, false, "no status date"},
      {0, 3, -1, -1, -1, -1, d, 10 * d, false, "no previous plan"},
      {2, 3, d, -1, -1, 2 * d, 0, 10 * d, false, "other progress modes show nothing"},
  };
  for (const Case& c : cases) {
    CPertJob* work = Work(0);
    p.doc.refresh_sel = c.refresh;
    p.doc.current_time = c.statusDay ? p.doc.MinutesToTime(c.statusDay * d) : 0;
    work->real_start_time = c.realStart;
    work->last_plan_start_time = c.lastStart;
    work->last_plan_stop_time = c.lastFinish;
    work->leave_time = c.leave;
    work->compute_start_time = c.computeStart;
    work->compute_stop_time = c.computeStart + 10 * d;
    work->duration = c.duration;
    EXPECT_EQ(work->ShowsPlanChange(), c.frame) << c.what;
  }
  // The frame is the work's rectangle, dotted in the colour of frozen time, under progress
  // control in the colour of front lines; only while "show_diff" is on.
  struct Look {
    int refresh, showDiff, slot;
  };
  for (const Look& look : {Look{0, 1, 17}, Look{1, 1, 12}, Look{1, 0, -1}}) {
    CPertJob* work = Work(0);
    p.doc.refresh_sel = look.refresh;
    prop().show_diff = look.showDiff;
    p.doc.current_time = p.doc.MinutesToTime(3 * d);
    work->real_start_time = d;
    work->last_plan_start_time = 2 * d;
    work->last_plan_stop_time = 12 * d;
    dc.Clear();
    work->Draw(&dc, kWorkEverywhere, 1, 2);
    if (look.slot < 0) {
      EXPECT_TRUE(dc.rectangles.empty());
      continue;
    }
    ASSERT_EQ(dc.rectangles.size(), 1u) << look.refresh;
    EXPECT_EQ(dc.rectangles[0].rect, work->position);
    EXPECT_EQ(dc.rectangles[0].pen.style(), Qt::DotLine);
    EXPECT_EQ(dc.rectangles[0].pen.color(), QColorFromRef(Slot(look.slot)));
    EXPECT_EQ(dc.rectangles[0].brush.style(), Qt::NoBrush);
  }
}

TEST_F(WorkDraw, SingleCodeBox) {
  prop().pert_mode = 4;
  CPertJob* work = Work(0);
  work->Draw(&dc, kWorkEverywhere, 0, 2);
  // The box 10 units after the work's start, 32 above its line, W (150) wide and 80 high.
  ASSERT_EQ(dc.rectangles.size(), 1u);
  EXPECT_EQ(dc.rectangles[0].rect, (RECT{110, 8, 260, 88}));
  std::vector<std::array<int, 4>> lines;
  for (const auto& line : dc.VisibleLines())
    lines.push_back({line.from.x, line.from.y, line.to.x, line.to.y});
  std::sort(lines.begin(), lines.end());
  const std::vector<std::array<int, 4>> expected = {
      {110, 24, 258, 24}, {110, 40, 259, 40}, {110, 56, 258, 56}, {110, 72, 258, 72},
      {160, 72, 160, 88}, {185, 24, 185, 72}, {210, 72, 210, 88},
  };
  EXPECT_EQ(lines, expected);
  ASSERT_EQ(dc.texts.size(), 10u);
  EXPECT_EQ(dc.texts[0].text, work->name);
  EXPECT_EQ(dc.texts[0].rect, (RECT{110, 10, 260, 22}));
  EXPECT_EQ(dc.texts[1].text, QStringLiteral("2024-03-04"));
  EXPECT_EQ(dc.texts[1].rect, (RECT{110, 24, 185, 40}));
  EXPECT_EQ(dc.texts[2].text, QStringLiteral("2024-03-13"));
  EXPECT_EQ(dc.texts[7].rect, (RECT{110, 74, 160, 88}));
  EXPECT_TRUE(dc.ellipses.empty());

  dc.Clear();
  work->Draw(&dc, kWorkEverywhere, 1, 2);  // plain: the box and the line alone
  EXPECT_EQ(dc.rectangles.size(), 1u);
  EXPECT_EQ(dc.VisibleLines().size(), 1u);
  EXPECT_TRUE(dc.texts.empty());
}

TEST_F(WorkDraw, LinesOfTheBoxForms) {
  struct Case {
    int form, type, startIncoming, endOutgoing;
    RECT box;  // empty: no box
    int from, to;
    const char* what;
  };
  const Case cases[] = {
      {5, 0, 1, 1, {117, 8, 267, 88}, 100, 284, "between neighbours"},
      {5, 0, 0, 1, {117, 8, 267, 88}, 117, 284, "first work"},
      {5, 0, 1, 0, {117, 8, 267, 88}, 100, 266, "last work"},
      {5, 1, 1, 1, {}, 100, 284, "virtual: a solid line"},
      {3, 0, 1, 1, {110, 8, 260, 88}, 100, 300, "mixed form"},
      {3, 4, 1, 1, {110, 8, 260, 88}, 100, 300, "mixed form, assistant work"},
  };
  for (const Case& c : cases) {
    prop().pert_mode = c.form;
    CPertJob* work = Work(c.type);
    p.Node(1)->in_degree = c.startIncoming;
    p.Node(2)->out_degree = c.endOutgoing;
    dc.Clear();
    work->Draw(&dc, kWorkEverywhere, 1, 2);
    if (c.box.IsEmpty()) {
      EXPECT_TRUE(dc.rectangles.empty()) << c.what;
    } else {
      ASSERT_EQ(dc.rectangles.size(), 1u) << c.what;
      EXPECT_EQ(dc.rectangles[0].rect, c.box) << c.what;
    }
    const auto lines = dc.VisibleLines();
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_EQ(lines[0].from, (POINT{c.from, 40})) << c.what;
    EXPECT_EQ(lines[0].to, (POINT{c.to, 40})) << c.what;
  }
  prop().pert_mode = 6;  // the bar form draws its works elsewhere
  CPertJob* work = Work(0);
  dc.Clear();
  work->Draw(&dc, kWorkEverywhere, 0, 2);
  EXPECT_TRUE(dc.lines.empty() && dc.rectangles.empty() && dc.texts.empty());
}

TEST_F(WorkDraw, MarksOfTheViews) {
  struct Case {
    int type;
    bool frame, outline;
  };
  const Case cases[] = {{0, true, true}, {1, true, true},  {2, true, true},
                        {5, true, true}, {7, false, true}, {10, false, false}};
  for (const Case& c : cases) {
    CPertJob work(&p.doc, c.type);
    EXPECT_EQ(work.HasSelectionFrame(), c.frame) << c.type;
    EXPECT_EQ(work.HasDragOutline(), c.outline) << c.type;
  }

  // On a picture: the exclusive-or marks vanish when painted twice; the highlight is a
  // half-transparent yellow.
  CPertJob* work = Work(0, 10, 50);  // rectangle 10..50 x 20..60
  work->drag_rect = RECT{5, 5, 30, 25};
  QImage image(80, 80, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QImage blank = image;
  for (int mark = 0; mark < 2; ++mark) {
    for (int times = 1; times <= 2; ++times) {
      QPainter painter(&image);
      CDC pdc(&painter);
      if (mark == 0)
        work->DrawSelectionFrame(&pdc);
      else
        work->DrawDragOutline(&pdc);
      painter.end();
      if (times == 1) {
        // Pixels along the top edge (the work's rectangle, the drag rectangle) changed.
        const RECT edge = mark == 0 ? work->position : work->drag_rect;
        int changed = 0;
        for (int x = edge.left; x < edge.right; ++x)
          changed += image.pixelColor(x, edge.top) != QColor(Qt::white);
        EXPECT_GT(changed, 0) << mark;
      }
    }
    EXPECT_EQ(image, blank) << mark;
  }
  QPainter painter(&image);
  CDC pdc(&painter);
  work->DrawHighlight(&pdc);
  painter.end();
  const QColor inside = image.pixelColor(30, 40);
  EXPECT_EQ(inside.red(), 255);
  EXPECT_EQ(inside.green(), 255);
  EXPECT_NEAR(inside.blue(), 127, 1);
  EXPECT_EQ(image.pixelColor(60, 40), QColor(Qt::white));
}

}  // namespace
