#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Json.h"
#include "base/WinTypes.h"
#include "common/JsonTestSupport.h"
#include "common/TestSupport.h"
#include "model/ModelTexts.h"
#include "model/settings/PertProjectInfo.h"

using testsupport::Keys;
using testsupport::Parse;
using testsupport::ScriptedPrompt;
using testsupport::Written;

namespace {

// Records what the password question shows; the edit takes at most the characters it is
// told, as the dialog's edit control does.
struct PasswordPrompt : ScriptedPrompt {
  bool AskPassword(const QString& caption, int maxLength, QString& password) override {
    captions << caption;
    max_lengths.push_back(maxLength);
    return ScriptedPrompt::AskPassword(caption, maxLength, password);
  }
  QStringList captions;
  std::vector<int> max_lengths;
};

}  // namespace

TEST(PertProjectInfo, DefaultsOfANewRecord) {
  const CPertProjectInfo info;
  EXPECT_EQ(info.sub_version, 52379);
  EXPECT_EQ(info.pert_version, 512);
  EXPECT_EQ(info.logic_cname, QString::fromUtf8("Korvane·Lumeth网络计划"));
  EXPECT_EQ(info.logic_fname, "The Pert Chart of Korvane Project");
  EXPECT_EQ(info.gantt_cname, QString::fromUtf8("Korvane·Lumeth横道图"));
  EXPECT_EQ(info.gantt_fname, "The Gantt Chart of Korvane Project");
  EXPECT_TRUE(info.read_password.isEmpty());
  EXPECT_EQ(info.cloud_project_server_type, 0);
}

TEST(PertProjectInfo, WrittenInItsKeyOrderAndReadBack) {
  CPertProjectInfo info;
  info.sub_version = 40000;
  info.pert_version = 513;
  info.cloud_project_id = "p-17";
  info.cloud_project_catalog_id = "c-2";
  info.cloud_project_com_id = "k-9";
  info.cloud_project_server_type = 3;
  info.cloud_plan_server_host = "https://plans.example";
  const char* const texts[] = {"logic_cname",  "logic_fname",   "gantt_cname",   "gantt_fname",
                               "total_time",   "leader",        "builder",       "designer",
                               "owner",        "watcher",       "total_free",    "pert_author",
                               "pert_specify", "read_password", "write_password"};
  QString* const fields[] = {&info.logic_cname,  &info.logic_fname,   &info.gantt_cname,
                             &info.gantt_fname,  &info.total_time,    &info.leader,
                             &info.builder,      &info.designer,      &info.owner,
                             &info.watcher,      &info.total_free,    &info.pert_author,
                             &info.pert_specify, &info.read_password, &info.write_password};
  for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = QString::fromUtf8("值%1 ·").arg(i);

  const JsonDocument json = Written(info);
  std::vector<std::string> expected = {"sub_version",           "pert_version",
                                       "cloud_project_id",      "cloud_project_catalog_id",
                                       "cloud_project_com_id",  "cloud_project_server_type",
                                       "cloud_plan_server_host"};
  expected.insert(expected.end(), std::begin(texts), std::end(texts));
  EXPECT_EQ(Keys(json), expected);
  EXPECT_TRUE(json["sub_version"].IsInt());
  EXPECT_TRUE(json["cloud_project_id"].IsString());

  CPertProjectInfo copy;
  copy.ReadJson(json);
  EXPECT_EQ(copy.sub_version, 40000);
  EXPECT_EQ(copy.pert_version, 513);
  EXPECT_EQ(copy.cloud_project_id, "p-17");
  EXPECT_EQ(copy.cloud_project_catalog_id, "c-2");
  EXPECT_EQ(copy.cloud_project_com_id, "k-9");
  EXPECT_EQ(copy.cloud_project_server_type, 3);
  EXPECT_EQ(copy.cloud_plan_server_host, "https://plans.example");
  const QString* const read[] = {&copy.logic_cname,  &copy.logic_fname,   &copy.gantt_cname,
                                 &copy.gantt_fname,  &copy.total_time,    &copy.leader,
                                 &copy.builder,      &copy.designer,      &copy.owner,
                                 &copy.watcher,      &copy.total_free,    &copy.pert_author,
                                 &copy.pert_specify, &copy.read_password, &copy.write_password};
  for (size_t i = 0; i < std::size(read); ++i) EXPECT_EQ(*read[i], *fields[i]) << texts[i];
  EXPECT_EQ(Written(copy), json);

  // An empty host is not written at all.
  info.cloud_plan_server_host.clear();
  EXPECT_FALSE(Written(info).HasMember("cloud_plan_server_host"));
}

TEST(PertProjectInfo, ReaderRules) {
  const struct {
    const char* json;
    int kind;
    const char* project_id;
    const char* host;
  } cases[] = {
      // the newer name of the server kind wins over the older one
      {R"({"cloud_project_server_name":2,"cloud_project_server_type":1})", 2, "keep", "keep-host"},
      // only an integer counts; otherwise the older key, otherwise the value stays
      {R"({"cloud_project_server_name":"2","cloud_project_server_type":1})", 1, "keep",
       "keep-host"},
      {R"({"cloud_project_server_name":2.5})", 7, "keep", "keep-host"},
      {R"({})", 7, "keep", "keep-host"},
      // narrow texts are taken only from strings
      {R"({"cloud_project_id":5,"cloud_plan_server_host":null})", 7, "keep", "keep-host"},
      {R"({"cloud_project_id":"","cloud_plan_server_host":"h"})", 7, "", "h"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    CPertProjectInfo info;
    info.cloud_project_server_type = 7;
    info.cloud_project_id = "keep";
    info.cloud_plan_server_host = "keep-host";
    info.leader = "someone";
    info.ReadJson(Parse(c.json));
    EXPECT_EQ(info.cloud_project_server_type, c.kind);
    EXPECT_EQ(info.cloud_project_id, QByteArray(c.project_id));
    EXPECT_EQ(info.cloud_plan_server_host, QByteArray(c.host));
    // The texts are required: absent ones read as empty, and so do the two versions.
    EXPECT_TRUE(info.leader.isEmpty());
    EXPECT_TRUE(info.logic_cname.isEmpty());
    EXPECT_EQ(info.sub_version, 0);
  }

  // The versions keep the low 16 bits of what is stored.
  CPertProjectInfo info;
  info.ReadJson(Parse(R"({"sub_version":65543,"pert_version":-1})"));
  EXPECT_EQ(info.sub_version, 7);
  EXPECT_EQ(info.pert_version, 0xFFFF);
}

TEST(PertProjectInfo, PasswordDecidesTheAccess) {
  const QString readOnlyText = QString::fromUtf8(kReadOnlyOpenedText);
  const QString wrongText = QString::fromUtf8(kWrongPasswordText);
  const struct {
    const char* name;
    QString read;
    QString write;
    QStringList typed;
    bool accepted;
    bool read_only;
    QStringList messages;
    std::vector<unsigned> types;
  } cases[] = {
      {"empty entry equals the empty write password", "r", "", {""}, true, false, {}, {}},
      {"read password opens read-only", "r", "", {"r"}, true, true, {readOnlyText}, {win::MB_OK}},
      {"same text for both opens for editing", "same", "same", {"same"}, true, false, {}, {}},
      {"wrong entry asks again",
       "r",
       "w",
       {"x", "w"},
       true,
       false,
       {wrongText},
       {win::MB_ICONERROR}},
      {"comparison is case-sensitive",
       "r",
       "w",
       {"W"},
       false,
       false,
       {wrongText},
       {win::MB_ICONERROR}},
      {"cancel refuses", "r", "w", {}, false, false, {}, {}},
      // the edit takes 16 characters: the 17th typed is not part of the entry
      {"16-character limit", "", "abcdefghijklmnop", {"abcdefghijklmnopQ"}, true, false, {}, {}},
      {"a longer password cannot be typed",
       "",
       "abcdefghijklmnopq",
       {"abcdefghijklmnopq"},
       false,
       false,
       {wrongText},
       {win::MB_ICONERROR}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPertProjectInfo info;
    info.read_password = c.read;
    info.write_password = c.write;
    PasswordPrompt prompt;
    prompt.passwords = c.typed;
    CPasswdVerifyDlg dialog(info);
    EXPECT_EQ(dialog.DoModal(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(dialog.read_only, c.read_only);
    }
    EXPECT_EQ(prompt.texts, c.messages);
    EXPECT_EQ(prompt.types, c.types);
    ASSERT_FALSE(prompt.captions.isEmpty());
    EXPECT_EQ(prompt.captions[0], QString::fromUtf8(kPasswordPromptText));
    EXPECT_EQ(prompt.max_lengths[0], 16);
  }
}
