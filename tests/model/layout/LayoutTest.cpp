#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "base/DateUtil.h"
#include "base/gdi/TextMeasurer.h"
#include "common/LayoutTestSupport.h"
#include "model/calendar/TimeBase.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJobType.h"
#include "model/layout/LayoutUtil.h"

using layouttest::PlanDoc;
using layouttest::Rows;

namespace {

// A time scale of exactly 10 units a day (100 × 17 × 1,440 / 2,448 = 1,000 hundredths).
void TenUnitDays(CPertDoc& doc) { doc.pert_prop->denominator = 2448; }

// ---- rows ----

TEST(Layout, NormalizeRowsStartsAtOne) {
  PlanDoc p;
  CPertJob* a = p.Add(1, 2, 1, 3);
  CPertJob* b = p.Add(2, 3, 1, 4);
  CPertJob* c = p.Add(3, 4, 1, 6);
  p.doc.NormalizeRows();
  EXPECT_EQ(Rows({a, b, c}), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(p.doc.max_layer, 4);

  // A region description above the works sets the first row; one below them the count.
  CPertJobType* above = p.plan.Region(0);
  CPertJobType* below = p.plan.Region(9);
  p.doc.NormalizeRows();
  EXPECT_EQ(Rows({above, a, c, below}), (std::vector<int>{1, 2, 5, 10}));
  EXPECT_EQ(p.doc.max_layer, 10);
}

TEST(Layout, NormalizeRowsWithoutRowsLeavesThemAlone) {
  PlanDoc p;
  p.plan.GrowNodes(2);
  p.doc.tasks[0]->pert_row = 7;
  p.doc.NormalizeRows();
  EXPECT_EQ(p.doc.max_layer, 0);
  EXPECT_EQ(p.doc.tasks[0]->pert_row, 7);
}

// ---- form 0 ----

TEST(Layout, CloseNodesOnOverlappingRowsEndThirtyApart) {
  PlanDoc p;
  TenUnitDays(p.doc);
  CPertJob* a = p.Add(1, 2, 3, 1);
  CPertJob* b = p.Add(1, 3, 4, 1);
  p.ComputeAndLayout();
  EXPECT_EQ(p.X(a, true), 30);
  EXPECT_EQ(p.X(b, true), 60);
  EXPECT_EQ(p.doc.diagram_end_x, 60);
  // The day table widens after the day of the node that stays.
  EXPECT_EQ(p.doc.time_base().day_x[3], 3000);
  EXPECT_EQ(p.doc.time_base().day_x[4], 4000 + 2000);
  EXPECT_EQ(b->rec_stop_time, 60);

  // On rows that do not overlap nothing moves.
  b->pert_row = 3;
  p.ComputeAndLayout();
  EXPECT_EQ(p.X(b, true), 40);
  EXPECT_EQ(p.doc.diagram_end_x, 40);
}

TEST(Layout, TextRoomWidensTheDayBeforeTheEndNode) {
  PlanDoc p;
  TenUnitDays(p.doc);
  p.doc.pert_prop->cr_x = 15;
  CPertJob* a = p.Add(1, 2, 3, 1);
  a->name = QStringLiteral("0123456789");  // 60 units: 60 + 2 × 15 - 30 = 60 more than the arrow
  a->ext_enable = 0;
  CPertJob* b = p.Add(2, 3, 3, 1);
  p.ComputeAndLayout();
  EXPECT_EQ(p.doc.time_base().day_x[2], 2000);         // the day holding minute 4,319 is day 2
  EXPECT_EQ(p.doc.time_base().day_x[3], 3000 + 6000);  // days after it start 60 units later
  EXPECT_EQ(p.X(a, true), 90);
  EXPECT_EQ(p.X(b, true), 120);
  EXPECT_EQ(p.doc.diagram_end_x, 120);
  EXPECT_EQ(a->rec_stop_time, 90);
  // The widened day maps by interpolation; the plain form keeps its own width.
  EXPECT_EQ(p.doc.TimeToX(2 * kDay + 720, true), 55);
  EXPECT_EQ(p.doc.TimeToX(2 * kDay + 720), 25);

  // A hidden name needs no room.
  a->hide_name = 1;
  p.ComputeAndLayout();
  EXPECT_EQ(p.X(b, true), 60);
}

// The widths kept between relayouts follow a renamed work: the layout is that of a plan laid out
// for the first time with that name.
TEST(Layout, TextRoomFollowsARenamedWork) {
  auto build = [](PlanDoc& p, const QString& name) {
    TenUnitDays(p.doc);
    p.doc.pert_prop->cr_x = 15;
    CPertJob* a = p.Add(1, 2, 3, 1);
    a->name = name;
    a->ext_enable = 0;
    p.Add(2, 3, 3, 1);
    return a;
  };
  PlanDoc edited;
  CPertJob* a = build(edited, QStringLiteral("0123456789"));
  edited.ComputeAndLayout();
  EXPECT_EQ(edited.doc.diagram_end_x, 120);
  for (const QString& name : {QStringLiteral("0123456789012345"), QStringLiteral("01")}) {
    a->name = name;
    edited.ComputeAndLayout();
    PlanDoc fresh;
    build(fresh, name);
    fresh.ComputeAndLayout();
    EXPECT_EQ(edited.doc.diagram_end_x, fresh.doc.diagram_end_x) << name.toStdString();
    EXPECT_EQ(edited.doc.time_base().day_x, fresh.doc.time_base().day_x) << name.toStdString();
  }
  a->name[1] = QChar('x');
  a->name.append(QStringLiteral("abcdefghijklmnop"));
  edited.ComputeAndLayout();
  PlanDoc fresh;
  build(fresh, a->name);
  fresh.ComputeAndLayout();
  EXPECT_EQ(edited.doc.diagram_end_x, fresh.doc.diagram_end_x);
}

TEST(Layout, MilestoneBoxTakesItsLabelWidth) {
  PlanDoc p;
  TenUnitDays(p.doc);
  CPertJob* work = p.Add(1, 2, 3, 1);
  CPertJob* milestone = p.Add(2, 3, 0, 1, 3);
  milestone->name = QStringLiteral("M1");
  milestone->ask_stop_time = -1;
  p.ComputeAndLayout();
  // The box starts at its start node and is the label's width (12) + 12 wide.
  EXPECT_EQ(milestone->rec_start_time, p.X(work, true));
  EXPECT_EQ(milestone->rec_stop_time, milestone->rec_start_time + 24);
  EXPECT_EQ(p.X(milestone, true), milestone->rec_stop_time);
  // The caption "工程标尺" (4 wide characters, 48 units) sets the left margin; the box the right.
  EXPECT_EQ(p.doc.start_width, 68);
  EXPECT_EQ(p.doc.stop_width, p.X(work, true) + 12 + 42 - p.doc.diagram_end_x);
}

// Widths that depend on every character and on the font's height, so that any change of a
// label or of its font changes its width.
class CharacterSumMeasurer : public ITextMeasurer {
 public:
  explicit CharacterSumMeasurer(int scale) : scale_(scale) {}
  bool Measure(const LOGFONTW& font, const QString& text, SIZE& size) const override {
    int units = 0;
    for (const QChar c : text) units += 1 + c.unicode() % 7;
    size.cx = scale_ * units + std::abs(font.lfHeight);
    size.cy = 12;
    return true;
  }

 private:
  int scale_;
};

// The relayout keeps the milestones' label widths from one run to the next: after each change
// of what a label shows or how it is measured, the box takes the width of the new label.
TEST(Layout, MilestoneBoxFollowsEveryChangeOfItsLabel) {
  PlanDoc p;
  const CharacterSumMeasurer first(1);
  const CharacterSumMeasurer second(2);
  TextMeasure::Scoped scoped(&first);
  TenUnitDays(p.doc);
  p.Add(1, 2, 3, 1);
  CPertJob* milestone = p.Add(2, 3, 0, 1, 3);
  milestone->name = QStringLiteral("M1");
  milestone->ask_stop_time = -1;
  const ITextMeasurer* measurer = &first;
  struct Step {
    const char* change;
    std::function<void()> apply;
  };
  const std::vector<Step> steps = {
      {"none", [] {}},
      {"name", [&] { milestone->name = QStringLiteral("M25"); }},
      {"requested finish", [&] { milestone->ask_stop_time = 3 * kDay; }},
      {"another finish", [&] { milestone->ask_stop_time = 41 * kDay; }},
      {"project start", [&] { p.doc.time_base().gczero_time += 17 * 86400; }},
      {"own font",
       [&] {
         milestone->use_mayfont = 1;
         milestone->font.lfHeight = -30;
       }},
      {"measurer",
       [&] {
         TextMeasure::Install(&second);
         measurer = &second;
       }},
  };
  for (const Step& step : steps) {
    step.apply();
    p.ComputeAndLayout();
    QString label = milestone->name;
    if (milestone->ask_stop_time != -1)
      label += QStringLiteral("/") +
               MinutesToDateText(milestone->ask_stop_time, p.doc.time_base().gczero_time, true);
    const LOGFONTW font = milestone->use_mayfont ? milestone->font : p.doc.pert_prop->work_logfont;
    SIZE size;
    ASSERT_TRUE(measurer->Measure(font, label, size));
    EXPECT_EQ(milestone->rec_stop_time - milestone->rec_start_time, size.cx + 12) << step.change;
  }
}

TEST(Layout, HiddenWorksLineOfADisplayGroup) {
  PlanDoc p;
  CPertJob* a = p.Add(1, 2, 2, 1);
  CPertJob* b = p.Add(2, 3, 2, 1);
  CPertGroupShow* show = p.doc.group_shows.emplace_back(&p.doc, std::vector<CPertWork*>{a});
  show->is_show_works_line = 0;
  p.ComputeAndLayout();
  EXPECT_EQ(a->is_visible, 0);
  EXPECT_EQ(b->is_visible, 1);
}

// The spacing of form 0 as the rules state it, pair by pair, shifting every node: the layout
// must give exactly these positions.
struct Reference {
  std::vector<std::int64_t> x;
  std::vector<std::int64_t> day_x;
  std::int64_t end = 0;
};

Reference LiteralSpacing(CPertDoc& doc) {
  Reference ref;
  const int nodes = static_cast<int>(doc.dots.size());
  for (CPertDot* dot : doc.dots) ref.x.push_back(dot->x);
  ref.day_x.assign(doc.time_base().day_x.begin(), doc.time_base().day_x.end());
  ref.end = doc.diagram_end_x;
  std::vector<int> order;
  for (int k = 1; k < nodes; ++k) order.push_back(k);
  std::sort(order.begin(), order.end(), [&doc](int a, int b) {
    const int ta = doc.dots[static_cast<size_t>(a)]->event_time;
    const int tb = doc.dots[static_cast<size_t>(b)]->event_time;
    return ta != tb ? ta < tb : a < b;
  });
  std::vector<int> incoming(static_cast<size_t>(nodes), 0);
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    ++incoming[static_cast<size_t>(doc.tasks[i]->pert_postdot)];
  std::vector<char> skip(static_cast<size_t>(nodes), 0);
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (w->job_type == 3)
      skip[static_cast<size_t>(incoming[static_cast<size_t>(w->pert_predot)] ? w->pert_postdot
                                                                             : w->pert_predot)] = 1;
  }
  auto widen = [&ref](int day, std::int64_t o) {
    for (size_t d = static_cast<size_t>(day) + 1; d < ref.day_x.size(); ++d) ref.day_x[d] += o;
  };
  layouttest::ForEachNodePair(order, skip, [&](int a, int b) {
    const std::int64_t gap =
        std::abs(ref.x[static_cast<size_t>(a)] - ref.x[static_cast<size_t>(b)]);
    const CPertDot* na = doc.dots[static_cast<size_t>(a)];
    const CPertDot* nb = doc.dots[static_cast<size_t>(b)];
    if (gap >= 30 || na->row_max < nb->row_min || nb->row_max < na->row_min) return;
    const std::int64_t xa = ref.x[static_cast<size_t>(a)];
    const std::int64_t xb = ref.x[static_cast<size_t>(b)];
    const int r = xa < xb ? a : xb < xa ? b : std::min(a, b);
    const int moved = r == a ? b : a;
    const int day = CTimeBase::BoundDay(doc.dots[static_cast<size_t>(r)]->event_time / kDay);
    const std::int64_t o =
        std::int64_t{doc.time_base().day_width[static_cast<size_t>(day)]} * (30 - gap);
    widen(day, o);
    const std::int64_t refX = ref.x[static_cast<size_t>(r)];
    ref.x[static_cast<size_t>(moved)] += o / 100;
    for (int k = 1; k < nodes; ++k)
      if (k != a && k != b && ref.x[static_cast<size_t>(k)] >= refX)
        ref.x[static_cast<size_t>(k)] += o / 100;
    ref.end += o / 100;
  });
  // Text room, work by work.
  const int r = doc.pert_prop->dot_style == 1 ? doc.pert_prop->crl_x : doc.pert_prop->cr_x;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    CPertJob* w = doc.tasks[i];
    if (w->ext_enable || w->hide_name || w->group || w->job_type == 1 || w->job_type == 3) continue;
    SIZE name, foreign, third;
    w->MeasureText(nullptr, name, foreign, third);
    const std::int64_t needed = name.cx + 2 * r + ref.x[static_cast<size_t>(w->pert_predot)] -
                                ref.x[static_cast<size_t>(w->pert_postdot)];
    if (needed <= 0) continue;
    const int k = CTimeBase::BoundDay(
        (doc.dots[static_cast<size_t>(w->pert_postdot)]->event_time - 1) / kDay);
    const std::int64_t o = std::int64_t{doc.time_base().day_width[static_cast<size_t>(k)]} * needed;
    ref.end += o / 100;
    widen(k, o);
    const std::int64_t endX = ref.x[static_cast<size_t>(w->pert_postdot)];
    for (int n = 1; n < nodes; ++n)
      if (ref.x[static_cast<size_t>(n)] >= endX) ref.x[static_cast<size_t>(n)] += o / 100;
  }
  return ref;
}

// Chains of works side by side from node 1, the new nodes numbered from 2 on: `length()` gives
// each chain's number of works, `add(chain, from, to)` adds each work.
template <class Length, class Add>
void AddChains(int chains, const Length& length, const Add& add) {
  int next = 2;
  for (int chain = 0; chain < chains; ++chain) {
    int from = 1;
    const int works = length();
    for (int k = 0; k < works; ++k) {
      const int to = next++;
      add(chain, from, to);
      from = to;
    }
  }
}

// Numbers and schedules a plan, lays it out in form 0 and compares the nodes, the day table and
// the diagram end with the literal spacing.
void ExpectLiteralSpacing(CPertDoc& doc) {
  doc.RenumberNodesTopologically();
  doc.ComputeSchedule();
  // Form 1 places everything as form 0 does before the spacing.
  doc.pert_prop->pert_mode = 1;
  doc.Relayout();
  const Reference expected = LiteralSpacing(doc);
  doc.pert_prop->pert_mode = 0;
  doc.Relayout();
  // Milestones place their boxes on their nodes after the spacing.
  std::vector<char> boxed(doc.dots.size(), 0);
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    if (doc.tasks[i]->job_type == 3)
      boxed[static_cast<size_t>(doc.tasks[i]->pert_predot)] =
          boxed[static_cast<size_t>(doc.tasks[i]->pert_postdot)] = 1;
  for (size_t k = 1; k < doc.dots.size(); ++k)
    if (!boxed[k]) {
      ASSERT_EQ(doc.dots[k]->x, expected.x[k]) << "node " << k;
    }
  ASSERT_EQ(doc.time_base().day_x.size(), expected.day_x.size());
  for (size_t d = 0; d < doc.time_base().day_x.size(); ++d)
    ASSERT_EQ(doc.time_base().day_x[d], expected.day_x[d]) << "day " << d;
  ASSERT_EQ(doc.diagram_end_x, expected.end);
}

TEST(Layout, FastSpacingGivesTheLiteralPositions) {
  std::mt19937 random(7);
  for (int round = 0; round < 60; ++round) {
    PlanDoc p;
    p.doc.pert_prop->denominator = 2880 * (1 + round % 4);  // crowd the nodes more and more
    AddChains(
        3 + round % 5, [&] { return 2 + static_cast<int>(random() % 8); },
        [&](int, int from, int to) {
          const int type = random() % 9 == 0 ? 3 : 0;
          CPertJob* w = p.Add(from, to, 0, 1 + static_cast<int>(random() % 4), type);
          // Whole days, or any minute count so that x values meet by truncation.
          if (type == 0)
            w->duration = round % 2 ? static_cast<int>(random() % 3) * kDay
                                    : static_cast<int>(random() % 4000);
          w->ext_enable = random() % 3 == 0 ? 0 : 2;
          w->name = QString(static_cast<int>(random() % 12), QChar('x'));
          if (random() % 5 == 0)
            p.doc.time_base().day_width[static_cast<size_t>(random() % 20)] =
                static_cast<std::int16_t>(50 + random() % 200);
        });
    ASSERT_NO_FATAL_FAILURE(ExpectLiteralSpacing(p.doc)) << "round " << round;
  }
}

// Lanes of works side by side with equal durations pile their nodes on the same x; rows per
// lane (nodes that never meet) or mixed (nodes that do), milestones and minute durations.
TEST(Layout, SpacingOfPiledNodesGivesTheLiteralPositions) {
  std::mt19937 random(19);
  for (int round = 0; round < 24; ++round) {
    PlanDoc p;
    p.doc.pert_prop->denominator = 2880 * (1 + round % 3);
    const int lanes = 4 + round % 9;
    const int layers = 3 + static_cast<int>(random() % 6);
    const bool ownRows = round % 2 == 0;
    AddChains(
        lanes, [&] { return layers; },
        [&](int lane, int from, int to) {
          const int type = random() % 11 == 0 ? 3 : random() % 9 == 0 ? 1 : 0;
          const int row = ownRows ? 1 + lane : 1 + static_cast<int>(random() % 5);
          CPertJob* w = p.Add(from, to, 1, row, type);
          if (type == 0)
            w->duration = round % 3 == 0 ? kDay * (1 + static_cast<int>(random() % 2))
                                         : kDay + static_cast<int>(random() % 3) * 90;
          w->ext_enable = random() % 4 == 0 ? 0 : 2;
          w->name = QString(static_cast<int>(random() % 9), QChar('x'));
        });
    ASSERT_NO_FATAL_FAILURE(ExpectLiteralSpacing(p.doc)) << "round " << round;
  }
}

// ---- logic forms ----

TEST(Layout, LogicFormLevelShift) {
  for (const int secondDays : {2, 1}) {
    PlanDoc p;
    p.doc.pert_prop->pert_mode = 2;
    CPertJob* a = p.Add(1, 2, 1, 1);
    CPertJob* b = p.Add(1, 3, secondDays, 2);
    a->name = b->name = QString();  // length max(30, 0 + 2 × 9)
    p.doc.ComputeSchedule();        // runs the logic x pass
    EXPECT_EQ(p.Node(a->pert_postdot)->second_x, 30);
    // Not past the running maximum: level; 15 further when its time is later.
    EXPECT_EQ(p.Node(b->pert_postdot)->second_x, secondDays == 2 ? 45 : 30);
    EXPECT_EQ(p.doc.logic_width, secondDays == 2 ? 45 : 30);
  }
}

TEST(Layout, LogicSpacingKeepsNodesApart) {
  PlanDoc p;
  p.doc.pert_prop->pert_mode = 3;  // works 180 long
  CPertJob* a = p.Add(1, 2, 1, 1);
  CPertJob* b = p.Add(1, 3, 1, 1);
  p.ComputeAndLayout();
  EXPECT_EQ(p.X(a, true), 180);
  EXPECT_EQ(p.X(b, true), 205);
  EXPECT_EQ(p.doc.diagram_end_x, 205);
  EXPECT_EQ(b->rec_stop_time, 205);
}

TEST(Layout, FastLogicSpacingGivesTheLiteralPositions) {
  std::mt19937 random(3);
  for (int round = 0; round < 30; ++round) {
    PlanDoc p;
    p.doc.pert_prop->pert_mode = round % 2 ? 3 : 5;
    AddChains(
        3 + round % 6, [&] { return 1 + static_cast<int>(random() % 6); },
        [&](int, int from, int to) {
          p.Add(from, to, static_cast<int>(random() % 3), 1 + static_cast<int>(random() % 3),
                random() % 7 == 0 ? 1 : 0);
        });
    p.doc.RenumberNodesTopologically();
    p.ComputeAndLayout();
    // The spacing as stated: pair by pair in time order, shifting every node right of the pair.
    const CPertDoc& doc = p.doc;
    const int gap = doc.pert_prop->pert_mode == 5 ? 35 : 25;
    const int nodes = static_cast<int>(doc.dots.size());
    std::vector<std::int64_t> x(static_cast<size_t>(nodes), 0);
    for (int k = 1; k < nodes; ++k)
      x[static_cast<size_t>(k)] = doc.dots[static_cast<size_t>(k)]->second_x;
    std::vector<int> order;
    for (int k = 1; k < nodes; ++k) order.push_back(k);
    std::sort(order.begin(), order.end(), [&doc](int a, int b) {
      const int ta = doc.dots[static_cast<size_t>(a)]->event_time,
                tb = doc.dots[static_cast<size_t>(b)]->event_time;
      return ta != tb ? ta < tb : a < b;
    });
    std::int64_t end = doc.logic_width;
    for (size_t i = 0; i < order.size(); ++i) {
      for (size_t j = i + 1; j < order.size(); ++j) {
        const size_t a = static_cast<size_t>(order[i]), b = static_cast<size_t>(order[j]);
        const std::int64_t distance = std::abs(x[a] - x[b]);
        if (distance > gap - 1) break;
        if (doc.dots[a]->row_max < doc.dots[b]->row_min ||
            doc.dots[b]->row_max < doc.dots[a]->row_min)
          continue;
        const std::int64_t from = std::min(x[a], x[b]);
        for (int k = 1; k < nodes; ++k)
          if (x[static_cast<size_t>(k)] > from) x[static_cast<size_t>(k)] += gap - distance;
        if (x[a] == x[b]) x[b > a ? b : a] += gap - distance;
        end += gap - distance;
      }
    }
    for (int k = 1; k < nodes; ++k)
      ASSERT_EQ(doc.dots[static_cast<size_t>(k)]->x, x[static_cast<size_t>(k)])
          << "round " << round << " node " << k;
    ASSERT_EQ(doc.diagram_end_x, end) << "round " << round;
  }
}

TEST(Layout, SingleCodeFormVirtualLengths) {
  PlanDoc p;
  p.doc.pert_prop->pert_mode = 4;
  CPertJob* v1 = p.Add(1, 2, 0, 1, 1);
  CPertJob* v2 = p.Add(2, 3, 0, 1, 1);
  CPertJob* work = p.Add(3, 4, 1, 1);
  p.doc.LayoutSingleCodeX();
  EXPECT_EQ(p.X(v1, true), 0);    // starts where no virtual work ends: 0 long
  EXPECT_EQ(p.X(v2, true), 250);  // continues a virtual work: 250 long
  EXPECT_EQ(p.X(work, true), 500);
  EXPECT_EQ(p.doc.diagram_end_x, 500);
}

TEST(Layout, SortByKeyCarriesValues) {
  std::vector<int> keys{5, 3, 9, 1, 3, 7};
  std::vector<int> values{50, 30, 90, 10, 31, 70};
  SortByKey(keys.data(), values.data(), 1, 4);  // only 3, 9, 1, 3
  EXPECT_EQ(keys, (std::vector<int>{5, 1, 3, 3, 9, 7}));
  EXPECT_EQ(values[0], 50);
  EXPECT_EQ(values[1], 10);
  EXPECT_EQ(values[4], 90);
  EXPECT_EQ(values[5], 70);
}

}  // namespace
