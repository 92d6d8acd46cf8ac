// The sample plan in samples/ opens and holds what the sample builder makes: a stale or damaged
// sample fails here (make it again with make_sample_plan). It shows a planner a true plan: on
// time against its contract, its region captions over their own rows, curves to draw, a front
// line at the status date and notes; and it keeps its calendar dates in any time zone.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "common/SamplePlan.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/TextAnnotation.h"
#include "model/formats/FormatTable.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/PertProp.h"

namespace {

const QString kSamplePath = QStringLiteral(NODRIX_SOURCE_DIR "/samples/bridge.ndx");

// Sets the process's time zone for its life and puts the one before it back.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    if (const char* was = std::getenv("TZ")) previous_ = std::string(was);
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedZone() {
    if (previous_)
      setenv("TZ", previous_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

QDate LocalDateOf(std::int64_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds).date(); }

TEST(SamplePlanFile, OpensAndMatchesTheBuilder) {
  CPertDoc built;
  testsupport::BuildSampleBridge(built);
  CPertDoc opened;
  ASSERT_TRUE(formats::ReadPlanFile(opened, QStringLiteral(NODRIX_SOURCE_DIR "/samples/bridge.ndx")));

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
  ASSERT_EQ(opened.task_types.size(), 3u);
  EXPECT_EQ(opened.task_types[1]->name, QStringLiteral("下部结构"));
  EXPECT_EQ(opened.task_types[2]->name, QStringLiteral("上部结构"));
  EXPECT_EQ(opened.gcstop_time, built.gcstop_time);
  EXPECT_EQ(opened.src_graphs.size(), built.src_graphs.size());
  EXPECT_EQ(opened.annotations.size(), built.annotations.size());
  EXPECT_EQ(opened.current_time, built.current_time);
  EXPECT_EQ(opened.refresh_sel, 1);
  EXPECT_EQ(opened.pert_prop->pert_mode, 1);
  // Progress: the works finished by the status date carry their actual finish.
  int finished = 0;
  for (size_t i = 1; i < opened.tasks.size(); ++i)
    if (opened.tasks[i]->job_status == 1) ++finished;
  EXPECT_GE(finished, 5);
}

TEST(SamplePlanFile, ShowsAPlanOnTimeWithItsRegionsCurvesFrontLineAndNotes) {
  CPertDoc doc;
  ASSERT_TRUE(formats::ReadPlanFile(doc, kSamplePath));

  // Due before its contract finish, by a few weeks: the project-end box shows no overdue.
  EXPECT_GT(doc.ProjectEndMargin(), 7 * kDay);
  EXPECT_LT(doc.ProjectEndMargin(), 60 * kDay);

  // Each region's caption spans the rows its divider closes, and no work of another region.
  ASSERT_EQ(doc.task_types.size(), 3u);
  int above = 1;
  for (size_t k = 1; k < doc.task_types.size(); ++k) {
    const CPertJobType& divider = *doc.task_types[k];
    const RECT caption = divider.position;
    ASSERT_LT(caption.top, caption.bottom) << k;
    int inside = 0;
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      const CPertJob& work = *doc.tasks[i];
      const int y = work.position.top + (work.position.bottom - work.position.top) / 2;
      const bool ownRow = work.pert_row >= above && work.pert_row < divider.pert_row;
      EXPECT_EQ(y > caption.top && y < caption.bottom, ownRow)
          << divider.name.toStdString() << ": " << work.name.toStdString();
      inside += ownRow;
    }
    EXPECT_GT(inside, 3) << divider.name.toStdString();
    above = divider.pert_row;
  }

  // The labour and equipment curves, each with the amounts of its works.
  ASSERT_EQ(doc.src_graphs.size(), 2u);
  EXPECT_EQ(doc.src_graphs[0]->code, QStringLiteral("R01"));
  EXPECT_EQ(doc.src_graphs[1]->code, QStringLiteral("J01"));
  EXPECT_EQ(doc.pert_prop->is_show_src, 1);

  // A front line shown at the status date under progress control.
  EXPECT_EQ(doc.refresh_sel, 1);
  ASSERT_FALSE(doc.progresses.empty());
  EXPECT_TRUE(doc.progresses.back().is_display);
  EXPECT_EQ(doc.progresses.back().time, doc.MinutesFromTime(doc.current_time));

  // Text notes.
  int notes = 0;
  for (const CAnnotation* a : doc.annotations)
    if (const auto* text = dynamic_cast<const CTextAnnotation*>(a))
      notes += !text->contents.isEmpty();
  EXPECT_GE(notes, 2);
}

// The file keeps the project start as the seconds of a midnight where the plan was made; opened
// in a zone hours away the plan keeps its calendar dates: the first work starts on Monday,
// 2 March 2026, and the Saturday after it is a rest day.
TEST(SamplePlanFile, KeepsItsCalendarDatesInEveryTimeZone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("bridge.ndx"));
  std::int64_t madeStart = 0;
  {
    CPertDoc built;
    testsupport::BuildSampleBridge(built);
    madeStart = built.time_base().gczero_time;
    ASSERT_TRUE(built.OnSaveDocument(path));
  }
  for (const char* zone : {"Asia/Shanghai", "UTC", "Europe/Berlin", "Asia/Tokyo", "Asia/Kolkata"}) {
    const ScopedZone scoped(zone);
    CPertDoc doc;
    ASSERT_TRUE(formats::ReadPlanFile(doc, path)) << zone;
    const CPertJob& first = *doc.tasks[1];
    EXPECT_EQ(LocalDateOf(doc.MinutesToTime(first.compute_start_time)), QDate(2026, 3, 2)) << zone;
    EXPECT_EQ(LocalDateOf(doc.time_base().gczero_time), QDate(2026, 3, 2)) << zone;
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(doc.time_base().gczero_time).time(), QTime(0, 0))
        << zone;
    EXPECT_EQ(doc.time_base().rest_flags[5], 1) << zone << ": Saturday 7 March";
    EXPECT_EQ(doc.time_base().rest_flags[4], 0) << zone << ": Friday 6 March";
    EXPECT_EQ(LocalDateOf(doc.current_time),
              QDate(2026, 3, 2).addDays(testsupport::kSampleStatusDay))
        << zone;
    EXPECT_EQ(LocalDateOf(doc.gcstop_time), testsupport::SampleContractFinish().addDays(1)) << zone;
  }
  // In the zone it was made in nothing moves.
  CPertDoc same;
  ASSERT_TRUE(formats::ReadPlanFile(same, path));
  EXPECT_EQ(same.time_base().gczero_time, madeStart);
}

}  // namespace
