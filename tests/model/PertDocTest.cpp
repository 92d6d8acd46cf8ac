/*
 * A new CPertDoc starts with one placeholder task, node and task type, and zero total time.
 */
#include <gtest/gtest.h>

#include "model/PertDoc.h"
#include "model/PertJob.h"

TEST(PertDoc, NewDocumentHasOnlyThePlaceholders) {
  CPertDoc doc;
  EXPECT_EQ(doc.tasks.size(), 1u);
  EXPECT_EQ(doc.dots.size(), 1u);
  EXPECT_EQ(doc.task_types.size(), 1u);
  EXPECT_EQ(doc.total_time, 0);
}
