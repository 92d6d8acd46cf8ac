// A paint reads the plan and writes none of it. The sample plan (works, two groups, a region
// divider, a front line) in every form is changed (lower rows, a far detail level, a text box
// smaller than its text) and prepared for the view once after the change notification, then
// painted twice, whole and in bands: the document file's text, the page geometry, the row
// height, the Gantt rows, the detail level and the stored form come out byte for byte as they
// went in, and both pictures are one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "common/SamplePlan.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/elements/TextAnnotation.h"
#include "model/gantt/GanttState.h"
#include "model/settings/PertProp.h"
#include "views/network/BandedPaint.h"
#include "views/network/PertView.h"

namespace {

// What the document holds that a paint could write.
struct PaintedPlanState {
  QByteArray json;
  QByteArray page;
  int row_pitch = 0;
  int layer_height1 = 0;
  std::vector<int> bar_rows;
  int detail_flag = 0;
  int pert_mode = 0;
  int is_show_src = 0;
  int layout_generation = 0;
};

PaintedPlanState PaintedPlanStateOf(CPertDoc& doc) {
  PaintedPlanState state;
  state.json = doc.WriteJson();
  state.page = QByteArray(reinterpret_cast<const char*>(&doc.page), sizeof(PageGeometry));
  state.row_pitch = doc.pert_prop->row_pitch;
  state.layer_height1 = doc.pert_prop->layer_height1;
  state.bar_rows = doc.Gantt().bar_rows;
  state.detail_flag = doc.detail_flag;
  state.pert_mode = doc.pert_prop->pert_mode;
  state.is_show_src = doc.pert_prop->is_show_src;
  state.layout_generation = doc.layout_generation;
  return state;
}

void ExpectSamePaintedPlanState(const PaintedPlanState& after, const PaintedPlanState& before) {
  EXPECT_TRUE(after.json == before.json) << "the document file's text";
  EXPECT_TRUE(after.page == before.page) << "the page geometry";
  EXPECT_EQ(after.row_pitch, before.row_pitch);
  EXPECT_EQ(after.layer_height1, before.layer_height1);
  EXPECT_EQ(after.bar_rows, before.bar_rows);
  EXPECT_EQ(after.detail_flag, before.detail_flag);
  EXPECT_EQ(after.pert_mode, before.pert_mode);
  EXPECT_EQ(after.is_show_src, before.is_show_src);
  EXPECT_EQ(after.layout_generation, before.layout_generation) << "no relayout";
}

// The whole client area painted in `bands` bands (one: whole).
QImage PaintedPlanImage(CPertView& view, int bands) {
  bandpaint::BandRules rules;
  rules.bands = bands;
  rules.threads = bands;
  rules.least_pixels = 0;
  rules.least_rows = 1;
  rules.align = 1;
  view.SetBandRules(rules);
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  view.PaintClient(painter, image.rect());
  return image;
}

class PaintLeavesPlan : public ::testing::TestWithParam<int> {};

TEST_P(PaintLeavesPlan, TwoPaintsWriteNothingAndShowOnePicture) {
  CPertDoc doc;
  testsupport::BuildSampleBridge(doc);
  CPertProp& prop = *doc.pert_prop;
  prop.pert_mode = GetParam();
  doc.ComputeSchedule();
  doc.Relayout();
  auto view = std::make_unique<CPertView>(&doc);
  view->setAttribute(Qt::WA_DontShowOnScreen);
  view->show();
  view->resize(900, 600);
  QCoreApplication::processEvents();
  // A change the view has not shown yet: rows lower than the work font asks for, the detail
  // level of a far zoom and a text box smaller than its text, which a paint that fitted the rows,
  // set the detail level or grew the box itself would change.
  prop.is_layer_auto = 1;
  prop.layer_height1 = 12;
  doc.detail_flag = 0;
  auto* note = doc.annotations.emplace_back<CTextAnnotation>(&doc, RECT{300, 120, 340, 130});
  note->contents = QStringLiteral("围堰拆除 before the flood season");
  doc.ComputeSchedule();
  doc.Relayout();
  doc.UpdateAllViews(nullptr);
  view->PreparePaint();  // what the paint reads, settled once for the change
  // Works whose hours per day a file never set, as an older program's files hold them: the
  // duration texts take 8 hours for them and leave the works as they are.
  for (size_t i = 1; i < doc.tasks.size(); ++i) doc.tasks[i]->hour_eachday = -1;
  const PaintedPlanState before = PaintedPlanStateOf(doc);

  const QImage whole = PaintedPlanImage(*view, 1);
  ExpectSamePaintedPlanState(PaintedPlanStateOf(doc), before);
  const QImage banded = PaintedPlanImage(*view, 3);
  ExpectSamePaintedPlanState(PaintedPlanStateOf(doc), before);
  EXPECT_TRUE(whole == banded);
}

INSTANTIATE_TEST_SUITE_P(Forms, PaintLeavesPlan, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7));

}  // namespace
