// A new plan (File > New) looks like a plan from its first work on: it is due when its works
// end, so the project-end box shows it on time rather than late against the one-day end a new
// plan starts with, and it takes the screen colours of the display settings' defaults. A plan
// opened from its file keeps the required finish it was saved with.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/formats/FormatTable.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProp.h"

namespace {

constexpr std::int64_t kDaySeconds = 86400;

bool AddNewPlanWork(CPertDoc& doc, int days) {
  return doc.AddWorkToNetwork(testsupport::PlanBuilder(doc).NewWork(0, days * kDay));
}

TEST(NewPlan, IsDueWhenItsWorksEndAndShowsTheDefaultScreenColours) {
  CPertDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  const std::int64_t start = doc.time_base().gczero_time;
  EXPECT_EQ(doc.gcstop_time, start + kDaySeconds) << "a plan without works: one day";

  ASSERT_TRUE(AddNewPlanWork(doc, 25));
  doc.ComputeSchedule();
  EXPECT_EQ(doc.gcstop_time, start + 25 * kDaySeconds);
  EXPECT_EQ(doc.ProjectEndMargin(), 0) << "on time, not 24 days overdue";
  ASSERT_TRUE(AddNewPlanWork(doc, 7));
  doc.ComputeSchedule();
  EXPECT_EQ(doc.ProjectEndMargin(), 0);

  // The screen set is current: its background and frame colours.
  EXPECT_EQ(doc.pert_prop->color_setup, 0);
  EXPECT_EQ(doc.color_set[CPertColorSet::kBackground], RGB(0, 0, 0));
  EXPECT_EQ(doc.color_set[CPertColorSet::kFrame], RGB(0x80, 0x80, 0xC0));
  for (int i = 0; i < CPertColorSet::kCount; ++i)
    EXPECT_EQ(doc.color_set[i], doc.pert_prop->s_colorset[i]) << i;
}

TEST(NewPlan, OnceSavedAndOpenedKeepsItsRequiredFinish) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("plan.ndx"));
  std::int64_t saved = 0;
  {
    CPertDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(AddNewPlanWork(doc, 10));
    doc.ComputeSchedule();
    saved = doc.gcstop_time;
    ASSERT_TRUE(doc.OnSaveDocument(path));
  }
  CPertDoc doc;
  ASSERT_TRUE(formats::ReadPlanFile(doc, path));
  EXPECT_EQ(doc.gcstop_time, saved);
  ASSERT_TRUE(AddNewPlanWork(doc, 15));
  doc.ComputeSchedule();
  EXPECT_EQ(doc.gcstop_time, saved);
  EXPECT_LT(doc.ProjectEndMargin(), 0) << "a work added past the end makes the plan late";
}

}  // namespace
