// A small bridge plan with labour, steel and money curves painted as its time-scaled page lays it
// out: ruler, title band, notes box with its table and warning cards, and the curve panel. The
// page is kept as a PNG and printed to a PDF (in the test's home and under /tmp) to be looked
// at; a few pixels are probed.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <algorithm>

#include "base/gdi/DC.h"
#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertScript.h"
#include "model/elements/PertTitle.h"
#include "model/layout/DrawContext.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"
#include "model/settings/TimeRuler.h"

namespace {

using testsupport::kDay;

void Line(CPertJob* work, const char* code, int kind, double perDay, const char* unit) {
  CPertSource* line = work->source_count->submat_array.emplace_back(work->doc);
  line->code = QString::fromUtf8(code);
  line->kind = kind;
  line->plan = perDay;
  line->use_count = 1;
  line->unit = QString::fromUtf8(unit);
}

CSrcGraph* Curve(CPertDoc& doc, const char* name, const char* code, int kind) {
  CSrcGraph* g = doc.src_graphs.emplace_back(doc.CurveColors());
  g->name = QString::fromUtf8(name);
  g->code = QString::fromUtf8(code);
  g->kind = kind;
  return g;
}

void BuildBridgePlan(CPertDoc& doc) {
  doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 4);
  testsupport::PlanBuilder plan(doc);
  struct W {
    int from, to, days, type, row;
    const char* name;
    double labour, steel, money;
  };
  const W works[] = {
      {1, 2, 10, 0, 1, "基础施工", 12, 0, 8000}, {2, 3, 15, 0, 1, "桥墩浇筑", 18, 2, 12000},
      {2, 4, 12, 0, 2, "预制梁", 10, 5, 9000},   {4, 3, 0, 1, 2, "", 0, 0, 0},
      {3, 5, 8, 0, 1, "架梁", 14, 1, 15000},     {5, 6, 10, 0, 1, "桥面铺装及附属设施", 9, 0, 6000},
      {6, 7, 0, 3, 1, "通车", 0, 0, 0},
  };
  for (const W& w : works) {
    CPertJob* work = plan.Add(w.from, w.to, w.days * kDay, w.type, w.row);
    work->name = QString::fromUtf8(w.name);
    if (w.labour > 0) Line(work, "R01", 0, w.labour, "工日");
    if (w.steel > 0) Line(work, "M01", 2, w.steel, "吨");
    if (w.money > 0) Line(work, "Y01", 3, w.money, "元");
  }
  doc.tasks[6]->ext_enable = 1;  // its name did not fit its line
  doc.tasks[6]->name_replaced = 1;
  doc.tasks[7]->ask_stop_time = 50 * kDay;

  CSrcGraph* labour = Curve(doc, "劳动力", "R01", 0);
  labour->show_num = 1;
  CSrcGraph* steel = Curve(doc, "钢材用量", "M01", 2);
  steel->is_fill = 1;
  steel->show_num = 1;
  steel->bart_ype.brush = LOGBRUSH{win::BS_HATCHED, RGB(0, 0, 255), 6};
  steel->is_has_limit = 1;
  steel->max_limit = 6;
  steel->limit = 3;
  CSrcGraph* money = Curve(doc, "资金", "Y01", 3);
  money->src_dist_curve = 0;
  money->src_ss_curve = 1;

  CPertProp& prop = *doc.pert_prop;
  prop.pert_mode = 1;
  prop.is_show_script = 1;
  prop.is_show_src = 1;
  prop.color_setup = 1;
  doc.color_set = prop.p_colorset;
  doc.project_info->logic_cname = QString::fromUtf8("跨河大桥施工网络计划");
  doc.pert_script->warning_num = 2;
  doc.pert_script->height = 240;
  doc.gcstop_time = doc.time_base().gczero_time + 60LL * 86400;
  doc.ComputeSchedule();
  doc.Relayout();
  doc.time_ruler->minor_step = 5;
}

void PaintPage(CPertDoc& doc, CDC& dc, const RECT& clip) {
  const POINT o = doc.page.draw_origin;
  const std::int64_t start = doc.time_base().gczero_time;
  doc.time_ruler->DrawGridLines(&dc, start, o, clip);
  doc.time_ruler->Draw(&dc, start, o, clip);
  doc.pert_title->Draw(&dc);
  doc.DrawResourcePanel(&dc, o.x, o.y);
  doc.DrawResourceBandLabels(&dc, o.x, o.y);
  doc.pert_script->Draw(&dc, 0);
}

TEST(PanelPicture, BridgePlanWithCurvesTitleAndNotes) {
  CPertDoc doc;
  BuildBridgePlan(doc);
  DrawContext ctx;
  doc.ComputeDrawOrigin(ctx);
  doc.ComputePageLayout(ctx);
  const RECT page = doc.page.page_rect;
  QImage image(page.right + 20, page.bottom + 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  const RECT clip{0, 0, image.width(), image.height()};
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    CDC dc(&painter);
    PaintPage(doc, dc, clip);
  }
  ASSERT_TRUE(image.save(testsupport::TestHome() + QStringLiteral("/nodrix-panel.png")));
  ASSERT_TRUE(image.save(QStringLiteral("/tmp/nodrix-panel.png")));

  // The steel bars are filled solid blue somewhere in the second band.
  const RECT& panel = doc.page.curve_rect;
  const int h = doc.pert_prop->src_height;
  bool blue = false;
  for (int x = panel.left; x < panel.right && !blue; ++x)
    blue = image.pixelColor(x, panel.top + 2 * h - 5) == QColor(0, 0, 255);
  EXPECT_TRUE(blue);
  // The notes box's left edge in the frame colour, and a dated table.
  const RECT& notes = doc.page.legend_rect;
  EXPECT_EQ(image.pixelColor(notes.left, (notes.top + notes.bottom) / 2),
            QColorFromRef(doc.color_set[CPertColorSet::kFrame]));
  EXPECT_FALSE(doc.pert_script->sDate.isEmpty());
  // The project card's dark fill.
  EXPECT_EQ(image.pixelColor(notes.left + 40, notes.top + 60), QColor(0, 0, 64));

  // The same page printed to a PDF, scaled onto an A3 landscape sheet.
  const QString pdfPath = QStringLiteral("/tmp/nodrix-panel.pdf");
  {
    QPdfWriter pdf(pdfPath);
    pdf.setPageSize(QPageSize(QPageSize::A3));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(150);
    QPainter painter(&pdf);
    const double sx = painter.viewport().width() / static_cast<double>(image.width());
    const double sy = painter.viewport().height() / static_cast<double>(image.height());
    painter.scale(std::min(sx, sy), std::min(sx, sy));
    CDC dc(&painter);
    dc.SetPrinting(true);
    PaintPage(doc, dc, clip);
  }
  EXPECT_GT(QFileInfo(pdfPath).size(), 1000);
}

}  // namespace
