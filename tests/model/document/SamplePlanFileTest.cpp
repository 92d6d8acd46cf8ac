// The sample plan in samples/ opens and holds what the sample builder makes: a stale or damaged
// sample fails here (make it again with make_sample_plan).
#include <gtest/gtest.h>

#include <QString>

#include "common/SamplePlan.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/settings/PertProp.h"

namespace {

TEST(SamplePlanFile, OpensAndMatchesTheBuilder) {
  CPertDoc built;
  testsupport::BuildSampleBridge(built);
  CPertDoc opened;
  ASSERT_TRUE(opened.OnOpenDocument(QStringLiteral(NODRIX_SOURCE_DIR "/samples/bridge.ndx")));

  ASSERT_EQ(opened.tasks.size(), built.tasks.size());
  EXPECT_GE(opened.tasks.size(), 41u);
  for (size_t i = 0; i < built.tasks.size(); ++i) {
    const CPertJob* a = built.tasks[i];
    const CPertJob* b = opened.tasks[i];
    EXPECT_EQ(b->name, a->name) << i;
    EXPECT_EQ(b->duration, a->duration) << i;
    EXPECT_EQ(b->pert_row, a->pert_row) << i;
    EXPECT_EQ(b->job_type, a->job_type) << i;
    EXPECT_EQ(b->compute_start_time, a->compute_start_time) << i;
  }
  EXPECT_EQ(opened.groups.size(), 2u);
  ASSERT_EQ(opened.task_types.size(), 2u);
  EXPECT_EQ(opened.task_types[1]->name, QStringLiteral("上部结构"));
  EXPECT_EQ(opened.current_time, built.current_time);
  EXPECT_EQ(opened.refresh_sel, 1);
  EXPECT_EQ(opened.pert_prop->pert_mode, 1);
  // Progress: the works finished by the status date carry their actual finish.
  int finished = 0;
  for (size_t i = 1; i < opened.tasks.size(); ++i)
    if (opened.tasks[i]->job_status == 1) ++finished;
  EXPECT_GE(finished, 5);
}

}  // namespace
