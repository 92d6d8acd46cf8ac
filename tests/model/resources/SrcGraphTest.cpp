/*
 * Tests for CSrcGraph, the settings of a resource curve. The first test compares a graph built
 * from a document's colour set with a default-built one. The second writes a fully set graph to
 * JSON, checks the key order, and reads it back into a second graph that must write the same
 * object and compare equal. It also checks CopyFrom. The last test reads objects without a "limit"
 * key and checks how the distribution curve, fill switch and brush come out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/JsonTestSupport.h"
#include "model/document/PertDoc.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/PertColorSet.h"

using testsupport::Keys;
using testsupport::Parse;
using testsupport::ThroughText;

namespace {

constexpr std::int64_t kStart = 1709481600;  // 2024-03-04 00:00, Asia/Shanghai

}  // namespace

TEST(SrcGraph, SettingsTakeTheirColoursFromTheDocumentsColourSet) {
  CPertDoc doc;
  doc.color_set.colors[CPertColorSet::kSrcDist] = RGB(1, 2, 3);
  doc.color_set.colors[CPertColorSet::kSrcSum] = RGB(4, 5, 6);
  doc.color_set.colors[CPertColorSet::kSrcSS] = RGB(7, 8, 9);
  // The three curve colours come only from the colour set passed to the constructor; the
  // default-built graph below has fixed colours of its own.
  const CSrcGraph ofDocument(doc.CurveColors());
  EXPECT_EQ(ofDocument.dist_color, RGB(1, 2, 3));
  EXPECT_EQ(ofDocument.sum_color, RGB(4, 5, 6));
  EXPECT_EQ(ofDocument.ss_color, RGB(7, 8, 9));
  const CSrcGraph alone;
  EXPECT_EQ(alone.kind, 14);
  EXPECT_EQ(alone.dist_color, RGB(255, 0, 0));
  EXPECT_EQ(alone.sum_color, RGB(0, 255, 0));
  EXPECT_EQ(alone.ss_color, RGB(0, 0, 255));
  EXPECT_TRUE(alone.bart_ype ==
              CBarType(RGB(255, 255, 255), LOGBRUSH{win::BS_HATCHED, RGB(0, 0, 255), 7}));
}

TEST(SrcGraph, SettingsObjectHoldsItsKeysInOrderAndComesBackWhole) {
  CPertDoc doc;
  CSrcGraph graph(doc.CurveColors());
  graph.kind = 13;
  graph.name = QString::fromUtf8("自定义资源");
  graph.code = QStringLiteral("Z0000001");
  graph.src_dist_curve = 2;
  graph.src_sum_curve = 0;
  graph.src_ss_curve = 1;
  graph.unit = QString::fromUtf8("吨");
  graph.is_src_plan = 0;
  graph.is_src_real = 1;
  graph.is_has_limit = 1;
  graph.is_fill = 1;
  graph.show_num = 1;
  graph.bart_ype = CBarType(RGB(1, 1, 1), LOGBRUSH{win::BS_SOLID, RGB(2, 2, 2), 5});
  graph.dist_color = RGB(3, 3, 3);
  graph.sum_color = RGB(4, 4, 4);
  graph.ss_color = RGB(5, 5, 5);
  graph.dist_line_width = 2;
  graph.sum_line_width = 3;
  graph.ss_line_width = 4;
  graph.limit = 12.5;
  graph.max_limit = 20;
  // The two runs cover a negative plan value and a zero real value, so the round trip must keep
  // signs and zeros.
  graph.accounts = {CurveRun{kStart + 3 * 86400, 4, 1.5}, CurveRun{INT64_C(4102358400), -2, 0}};

  JsonDocument out;
  JsonValue object(rapidjson::kObjectType);
  graph.ToJson(object, out.GetAllocator());
  const JsonDocument in = ThroughText(object);
  EXPECT_EQ(Keys(in), (std::vector<std::string>{
                          "kind",           "name",          "code",     "src_dist_curve",
                          "src_sum_curve",  "src_ss_curve",  "unit",     "is_src_plan",
                          "is_src_real",    "is_has_limit",  "is_fill",  "bart_ype",
                          "dist_color",     "sum_color",     "ss_color", "dist_line_width",
                          "sum_line_width", "ss_line_width", "limit",    "max_limit",
                          "show_num",       "accounts"}));
  EXPECT_EQ(Keys(in["accounts"][0]), (std::vector<std::string>{"stop_time", "plan", "real"}));

  // Every field of `back` is overwritten by FromJson, so comparing what it writes again with
  // `object` checks that nothing is lost or changed in the round trip.
  CSrcGraph back(doc.CurveColors());
  back.FromJson(in);
  JsonValue again(rapidjson::kObjectType);
  back.ToJson(again, out.GetAllocator());
  EXPECT_TRUE(again == object);
  EXPECT_EQ(back.accounts, graph.accounts);

  // The target is default-built, so its colours and bar type differ from `graph` until CopyFrom
  // replaces them.
  CSrcGraph copy;
  copy.CopyFrom(graph);
  EXPECT_EQ(copy.accounts, graph.accounts);
  EXPECT_EQ(copy.unit, graph.unit);
  EXPECT_TRUE(copy.bart_ype == graph.bart_ype);
}

TEST(SrcGraph, OlderSettingsWithoutLimitTurnAFilledDistributionIntoTheFillSwitch) {
  struct Case {
    const char* object;
    int dist, fill;
    unsigned brushStyle;
  };
  // Every case carries a hatched brush, so a BS_NULL result can only come from the reader changing
  // it.
  const char* fill = R"("bart_ype":{"color":0,"brush":{"lbStyle":2,"lbColor":0,"lbHatch":7}})";
  // For example, the first case has curve 2 with fill 0 and reads as curve 1 with fill 1 and no
  // brush. The third has curve 1 with fill 1; it keeps curve 1, clears fill and keeps the hatch.
  const Case cases[] = {
      {R"("src_dist_curve":2,"is_fill":0)", 1, 1, win::BS_NULL},
      {R"("src_dist_curve":2,"is_fill":1)", 1, 1, win::BS_HATCHED},
      {R"("src_dist_curve":1,"is_fill":1)", 1, 0, win::BS_HATCHED},
      {R"("src_dist_curve":0,"is_fill":1)", 0, 0, win::BS_HATCHED},
      // The newer layout is read as it stands.
      {R"("src_dist_curve":2,"is_fill":0,"limit":1)", 2, 0, win::BS_HATCHED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    // Every object sets show_num to 1 and holds one run, so an older layout must drop both to
    // pass.
    const JsonDocument in = Parse("{" + std::string(c.object) + "," + fill +
                                  R"(,"show_num":1,"accounts":[{"stop_time":5}]})");
    CSrcGraph graph;
    graph.FromJson(in);
    EXPECT_EQ(graph.src_dist_curve, c.dist);
    EXPECT_EQ(graph.is_fill, c.fill);
    EXPECT_EQ(graph.bart_ype.brush.lbStyle, c.brushStyle);
    // The older layout ends before the limits, the numbers switch and the runs.
    const bool older = std::string(c.object).find("limit") == std::string::npos;
    EXPECT_EQ(graph.show_num, older ? 0 : 1);
    EXPECT_EQ(graph.accounts.size(), older ? 0u : 1u);
  }
}
