/*
 * Checks how the cloud servers build their addresses from a product name and version, and what the
 * other-product server answers. The parameterised cases give a version to the own-service server
 * and compare its root address, its kind and the instance name derived from that version. The
 * other tests compare whole login, feedback and client addresses byte for byte, so a change in
 * parameter order or encoding shows up here.
 */
#include <gtest/gtest.h>

#include "automation/AutomationConfig.h"
#include "automation/CastrelServer.h"
#include "automation/NodrixServer.h"

namespace {

using Product = CCloudServerAbstract::Product;

// One row: a version string, the root address the server must pick for it and the instance name
// expected for it.
struct VersionCase {
  const char* version;
  const char* root;
  const char* instance;
};

class CloudVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(CloudVersion, PicksTheRootAndTheInstanceName) {
  const VersionCase& c = GetParam();
  const CNodrixServer server(Product{"Nodrix", QString::fromUtf8(c.version)});
  EXPECT_EQ(server.BaseUrl(), QByteArray(c.root));
  EXPECT_EQ(server.GetServerKind(), CCloudServerAbstract::kOwnService);
  EXPECT_EQ(InstanceNameForVersion(QString::fromUtf8(c.version)), QString::fromUtf8(c.instance));
}

INSTANTIATE_TEST_SUITE_P(
    Automation, CloudVersion,
    ::testing::Values(
        VersionCase{"0.0.0.0", automationconfig::kNodrixCloudDevRoot, "Nodrix_beta"},
        VersionCase{"1.0.998.0", automationconfig::kNodrixCloudDevRoot, "Nodrix_beta"},
        VersionCase{"1.0.999.0", automationconfig::kNodrixCloudBetaRoot, "Nodrix_beta"},
        VersionCase{"2.3.1.5", automationconfig::kNodrixCloudRoot, "Nodrix"},
        VersionCase{"3.0.0.1", automationconfig::kNodrixCloudRoot, "Nodrix"}));

TEST(AutomationCloudServer, EveryRootIsHttps) {
  for (const char* root :
       {automationconfig::kNodrixCloudDevRoot, automationconfig::kNodrixCloudBetaRoot,
        automationconfig::kNodrixCloudRoot, automationconfig::kCastrelCloudRoot})
    EXPECT_TRUE(QByteArray(root).startsWith("https://")) << root;
}

// No client id or token is set, so lock and token go out as empty values but keep their places in
// the query.
TEST(AutomationCloudServer, LoginAddressWithEmptyIdentityHasNothingBetweenTheParts) {
  const CNodrixServer server(Product{"Nodrix", "2.3.1.5"});
  EXPECT_EQ(server.GetLoginUrl(), QByteArray(automationconfig::kNodrixCloudRoot) +
                                      "/clients/v1/login?lock=&token=&product=Nodrix"
                                      "&version=2.3.1.5");
}

TEST(AutomationCloudServer, ProductNameGoesOutAsUpperCaseEncodedUtf8) {
  const CNodrixServer server(Product{QString::fromUtf8("网络 计划"), "1.0"});
  EXPECT_TRUE(
      server.GetLoginUrl().endsWith("&product=%E7%BD%91%E7%BB%9C%20%E8%AE%A1%E5%88%92&version=1.0"))
      << server.GetLoginUrl().constData();
}

// Every query value is percent-encoded, so the token "t&k=1#x" goes out as t%26k%3D1%23x and
// cannot add a parameter or cut the address at a fragment; an empty task id still appears as
// task_id=.
TEST(AutomationCloudServer, QueryValuesCannotChangeTheAddressShape) {
  CNodrixServer server(Product{"Nodrix", "2.3.1.5"}, "t&k=1#x");
  server.SetClientId("a b=c");
  const QByteArray url = server.GetTaskFeedbackUrl("co&1", "p#2", "", 1700000000);
  EXPECT_EQ(url, QByteArray(automationconfig::kNodrixCloudRoot) +
                     "/clients/v1/task_feedback?lock=a%20b%3Dc&token=t%26k%3D1%23x"
                     "&product=Nodrix&version=2.3.1.5&com_id=co%261&project_id=p%232&task_id="
                     "&feedback_time=1700000000");
}

TEST(AutomationCloudServer, OtherProductShapesAndAnswers) {
  CCastrelServer server(Product{"Nodrix", "2.3.1.5"});
  EXPECT_EQ(server.GetServerKind(), CCloudServerAbstract::kOtherProduct);
  EXPECT_EQ(server.GetLoginUrl(),
            QByteArray(automationconfig::kCastrelCloudRoot) + "/api/login-kvtr.jsp");
  EXPECT_EQ(server.MakeClientUrl("sync", "&x=1"),
            QByteArray(automationconfig::kCastrelCloudRoot) +
                "/api/v1/nodrix/clients/sync?lock=&token=&product=Nodrix&version=2.3.1.5&x=1");
  // The other-product server builds no feedback address and refuses project requests after
  // clearing the buffer, yet accepts account requests.
  EXPECT_TRUE(server.GetTaskFeedbackUrl("1", "2", "3", 4).isEmpty());
  QByteArray json = "stale";
  EXPECT_FALSE(server.RequestProjects(json, "a", "b"));
  EXPECT_TRUE(json.isEmpty());
  EXPECT_TRUE(server.RequestAccount(json));

  CNodrixServer own(Product{"Nodrix", "2.3.1.5"});
  json = "stale";
  EXPECT_TRUE(own.RequestFeedbacks(json, "a", "b", "c"));
  EXPECT_TRUE(json.isEmpty());
  EXPECT_EQ(own.MakeUrl("/x"), QByteArray(automationconfig::kNodrixCloudRoot) + "/x");
}

}  // namespace
