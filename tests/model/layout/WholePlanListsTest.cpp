// The lists a paint takes from the whole plan (footnotes, milestones with boxes or cards of their
// own) are kept between paints: each edit, relayout or name that stops or starts fitting must
// show in the very next paint, and the kept lists must equal the ones walked afresh.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <vector>

#include "common/LayoutTestSupport.h"
#include "common/RecordingDC.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertScript.h"
#include "model/layout/DrawContext.h"
#include "model/layout/NotesBoxLayout.h"
#include "model/layout/WholePlanLists.h"
#include "model/schedule/WorkInfoCard.h"
#include "model/settings/PertProp.h"

namespace {

using testsupport::kDay;
using testsupport::RecordingDC;

class WholePlanListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p.Add(1, 2, 20, 1);
    p.ComputeAndLayout();
    doc.SetModifiedFlag(false);
    doc.page.legend_rect = RECT{600, 80, 1000, 800};
  }
  // The texts of one paint of the notes box.
  std::vector<QString> BoxTexts() {
    RecordingDC dc;
    EXPECT_TRUE(doc.pert_script->Draw(&dc, 0));
    std::vector<QString> texts;
    for (const auto& t : dc.texts) texts.push_back(t.text);
    return texts;
  }
  bool BoxShows(const QString& text) {
    const std::vector<QString> texts = BoxTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // The milestone names in one paint of the project-end box, top to bottom.
  std::vector<QString> EndBoxTitles() {
    RecordingDC dc;
    doc.DrawProjectEndBox(&dc, RECT{0, 0, 800, 600});
    std::vector<QString> titles;
    for (const auto& t : dc.texts)
      if (t.text.startsWith(QLatin1Char('M'))) titles.push_back(t.text);
    return titles;
  }
  CPertJob* Milestone(int to, const char* name, int askDays) {
    CPertJob* m = p.Add(2, to, 0, 1, 3);
    m->name = QString::fromUtf8(name);
    m->ask_stop_time = askDays * kDay;
    return m;
  }
  layouttest::PlanDoc p;
  CPertDoc& doc = p.doc;
};

TEST_F(WholePlanListsTest, AFootnoteEditShowsInTheNextPaint) {
  CPertJob* work = p.Add(2, 3, 1, 2);
  work->id = 7;
  work->name = QString::fromUtf8("七");
  work->forign_name = QStringLiteral("Seven");
  work->ext_enable = 1;
  work->name_replaced = 1;
  const QString notes = doc.pert_script->script0;
  ASSERT_TRUE(BoxShows(QString::fromUtf8("[7] 七\n") + notes));

  work->name = QString::fromUtf8("柒");  // renamed in the work's dialog
  doc.SetModifiedAndUpdate();
  EXPECT_TRUE(BoxShows(QString::fromUtf8("[7] 柒\n") + notes));
  EXPECT_EQ(WholePlanLists::Footnotes(doc), notesbox::FootnoteList(doc));

  doc.pert_prop->language = 1;  // another language: the foreign names
  EXPECT_TRUE(BoxShows(QStringLiteral("[7] Seven\n") + notes));

  work->ext_enable = 0;  // the name now always shows in full
  doc.SetModifiedFlag(true);
  EXPECT_TRUE(BoxShows(notes));

  work->ext_enable = 1;  // undone: restored, laid out again and redrawn
  doc.Relayout();
  EXPECT_TRUE(BoxShows(QStringLiteral("[7] Seven\n") + notes));
  EXPECT_EQ(WholePlanLists::Footnotes(doc), notesbox::FootnoteList(doc));
}

TEST_F(WholePlanListsTest, ANameThatStopsFittingInAPaintIsListedByTheNextOne) {
  CPertJob* work = p.Add(2, 3, 1, 2);
  work->id = 9;
  work->name = QString::fromUtf8("一个名称很长很长很长很长很长很长的工作");
  work->ext_enable = 1;
  doc.detail_flag = 1;
  p.ComputeAndLayout();
  const QString notes = doc.pert_script->script0;
  ASSERT_EQ(work->name_replaced, 0);
  ASSERT_TRUE(BoxShows(notes));  // the list is kept before any work was painted

  RecordingDC dc;
  DrawContext ctx;
  ctx.clip = CPertDoc::kWholeDiagram;
  doc.DrawNetwork(&dc, ctx);
  ASSERT_EQ(work->name_replaced, 1);  // the paint put the id in place of the name
  EXPECT_TRUE(BoxShows(QStringLiteral("[9] ") + work->name + QLatin1Char('\n') + notes));
}

TEST_F(WholePlanListsTest, MilestoneEditsShowInTheNextPaintOfBothBoxes) {
  CPertJob* a = Milestone(10, "MA", 5);
  CPertJob* b = Milestone(11, "MB", 3);
  doc.RebuildNodeLinks();
  doc.pert_script->warning_num = 3;
  EXPECT_EQ(EndBoxTitles(), (std::vector<QString>{"MB", "MA"}));
  ASSERT_TRUE(BoxShows(QStringLiteral("MB")));

  a->ask_stop_time = 1 * kDay;  // A is now required first
  doc.SetModifiedAndUpdate();
  EXPECT_EQ(EndBoxTitles(), (std::vector<QString>{"MA", "MB"}));
  EXPECT_EQ(WholePlanLists::WarningMilestones(doc), notesbox::WarningMilestones(doc));

  b->real_stop_time = 2 * kDay;  // B finished: no box, no card
  doc.SetModifiedAndUpdate();
  EXPECT_EQ(EndBoxTitles(), (std::vector<QString>{"MA"}));
  EXPECT_FALSE(BoxShows(QStringLiteral("MB")));

  Milestone(12, "MC", 2);  // a new milestone
  doc.RebuildNodeLinks();
  EXPECT_EQ(EndBoxTitles(), (std::vector<QString>{"MA", "MC"}));
  EXPECT_EQ(WholePlanLists::ProjectEndMilestones(doc), ProjectEndMilestones(doc));
  EXPECT_TRUE(BoxShows(QStringLiteral("MC")));
}

}  // namespace
