/*
 * Checks the usage summary a plan reports. Two bucket functions sort day and work counts into
 * labelled ranges. The fixture starts a new plan, builds its summary JSON from a context, and
 * parses that text. The tests check how curve names are escaped, the order and number of keys, and
 * the fields for display mode and plan state.
 */
#include "model/document/UsageSummary.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "base/ShellServices.h"
#include "model/document/PertDoc.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/PertProp.h"

namespace {

// Each lower bound opens the next bucket: 29 days stays in the first range, 30 moves on, and the
// edges fall at 30, 180, 365, 730 and 1095.
TEST(UsageSummaryBuckets, DurationInWholeDays) {
  const std::pair<int, const char*> cases[] = {
      {0, "少于俩月"},   {29, "少于俩月"},   {30, "少于半年"},   {179, "少于半年"},
      {180, "少于一年"}, {364, "少于一年"},  {365, "少于两年"},  {729, "少于两年"},
      {730, "少于三年"}, {1094, "少于三年"}, {1095, "三年以上"}, {40000, "三年以上"}};
  for (const auto& [days, bucket] : cases) EXPECT_STREQ(DurationBucket(days), bucket) << days;
}

// The edges fall at 50, 100, 200, 500, 1000 and 2000; for example, 251 is at least 200 and below
// 500, so it lands in 少于500.
TEST(UsageSummaryBuckets, WorksListSize) {
  const std::pair<int, const char*> cases[] = {
      {1, "少于50"},      {49, "少于50"},    {50, "少于100"},   {99, "少于100"},
      {100, "少于200"},   {199, "少于200"},  {200, "少于500"},  {251, "少于500"},
      {499, "少于500"},   {500, "少于1000"}, {999, "少于1000"}, {1000, "少于2000"},
      {1999, "少于2000"}, {2000, "2000以上"}};
  for (const auto& [entries, bucket] : cases)
    EXPECT_STREQ(TaskCountBucket(entries), bucket) << entries;
}

class UsageSummary : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(doc.OnNewDocument()); }
  // The summary must be one line and parse without error; if parsing fails, an empty object comes
  // back and every later value check fails as well.
  QJsonObject Summary(const UsageSummaryContext& context) const {
    const QByteArray text = BuildUsageSummaryJson(doc, context);
    EXPECT_FALSE(text.contains('\n'));
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.constData();
    return json.object();
  }
  CPertDoc doc;
};

// A quote and a backslash in the name must survive as valid JSON; each curve's value ends with a
// space.
TEST_F(UsageSummary, CurveNamesWithQuotesStayValidJson) {
  auto graph = std::make_unique<CSrcGraph>(doc.CurveColors());
  graph->kind = 3;
  graph->name = QString::fromUtf8("钢筋 \"HRB400\" \\ 吨");
  graph->src_ss_curve = 1;
  doc.src_graphs.push_back(std::move(graph));
  const QJsonObject s = Summary({});
  EXPECT_EQ(s.value("资源名称").toString(), QString::fromUtf8("钢筋 \"HRB400\" \\ 吨 "));
  EXPECT_EQ(s.value("资源类型").toString(), QStringLiteral("3 "));
  EXPECT_EQ(s.value("资源SS图").toString(), QStringLiteral("1 "));
}

// The order of keys is checked on the raw text, because the parsed object does not keep it.
TEST_F(UsageSummary, KeysInOrderFromPageToPlanSize) {
  const QByteArray text = BuildUsageSummaryJson(doc, {doc.time_base().gczero_time, 0, 0});
  EXPECT_TRUE(
      text.startsWith("{\"纸张大小\":9,\"纸张方向\":2,\"标准模式\":1,\"显示模式\":\"全屏网络图\""))
      << text.constData();
  EXPECT_TRUE(text.endsWith("\"是否项目\":1}")) << text.constData();
  const QJsonObject s = Summary({});
  EXPECT_EQ(s.size(), 58);
  EXPECT_EQ(s.value("网络图模式").toString(), QString::fromUtf8("时标逻辑图"));
  EXPECT_EQ(s.value("项目任务数").toString(), QString::fromUtf8("少于50"));
  EXPECT_EQ(s.value("横道显示字段").toString(), QString::fromUtf8("名称 工期 开始时间 结束时间 "));
}

TEST_F(UsageSummary, DisplayModeFormAndPlanState) {
  doc.pert_prop->pert_mode = 7;
  doc.pert_prop->show_pagesel = 0;
  doc.pert_prop->row_perpage = 25;
  doc.total_time = 30 * 1440;
  const std::int64_t start = doc.time_base().gczero_time;
  // total_time is 30 × 1440 minutes, which is 30 days, so the duration bucket is 少于半年; the project
  // flag turns from 0 to 1 between 31 and 29 days.
  QJsonObject s = Summary({start - 31 * 86400, 120, 2});
  EXPECT_EQ(s.value("显示模式").toString(), QString::fromUtf8("分屏网络图"));
  EXPECT_EQ(s.value("网络图模式").toString(), QString::fromUtf8("楼层形象进度图"));
  EXPECT_EQ(s.value("资源显示模式").toInt(), 2);
  EXPECT_EQ(s.value("横道每页行").toInt(), 25);
  EXPECT_EQ(s.value("项目工期").toString(), QString::fromUtf8("少于半年"));
  EXPECT_EQ(s.value("是否项目").toInt(), 0);  // starts 31 days from now
  s = Summary({start - 29 * 86400, 0, 0});
  EXPECT_EQ(s.value("是否项目").toInt(), 1);
  doc.pert_prop->is_network_view = 0;
  EXPECT_EQ(Summary({}).value("显示模式").toString(), QString::fromUtf8("编辑甘特图"));
}

// Passes as long as malformed or empty texts return without crashing.
TEST(UsageHook, AnyTextsHaveNoEffect) {
  LogUsageEvent(QByteArray("保存"), QByteArray("{not json"));
  LogUsageEvent(QByteArray(), QByteArray());
  SUCCEED();
}

}  // namespace
