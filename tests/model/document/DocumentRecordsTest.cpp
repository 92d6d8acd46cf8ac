// The records a plan document carries beside its network: the display filter and the notes box
// a new plan writes, and the document passwords on the way from an older file to a saved one.
#include <gtest/gtest.h>

#include "base/PasswordHash.h"
#include "common/JsonTestSupport.h"
#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/ModelTexts.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertScript.h"
#include "model/settings/PertFilter.h"
#include "model/settings/PertProjectInfo.h"

using testsupport::Parse;
using testsupport::ScriptedPrompt;
using testsupport::ToText;

namespace {

// A plan of two works as a file holds it, with the project information given.
QByteArray PlanText(const char* projectInfo) {
  return QByteArray(R"({"store_type":"nodrix","tasks":[{"id":0,"name":"P"},
      {"id":1,"pert_predot":1,"pert_postdot":2,"duration":86400},
      {"id":2,"pert_predot":2,"pert_postdot":3,"duration":86400}],
      "dots":[{"id":1},{"id":2},{"id":3}],"project_info":)") +
         projectInfo + "}";
}

}  // namespace

TEST(DocumentRecords, NewPlanWritesItsFilterAndNotesBox) {
  CPertDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  const JsonDocument json = Parse(doc.WriteJson());
  const CPertFilter filter;
  const CPertScript script;
  EXPECT_EQ(ToText(json["pert_filter"]), ToText(testsupport::Written(filter)));
  EXPECT_EQ(ToText(json["pert_script"]), ToText(testsupport::Written(script)));
  EXPECT_STREQ(json["pert_filter"]["work_code"].GetString(), "*******");
  EXPECT_EQ(json["pert_script"]["width"].GetInt(), 320);

  // And they read back as they were written.
  CPertDoc copy;
  copy.ClearLists();
  ASSERT_TRUE(copy.ReadJson(json));
  EXPECT_EQ(copy.filter->work_code, "*******");
  EXPECT_EQ(copy.filter->is_realwork, 1);
  EXPECT_EQ(copy.pert_script->script21, QString::fromUtf8("项目负责人"));
  const JsonDocument again = Parse(copy.WriteJson());
  EXPECT_EQ(ToText(again["pert_filter"]), ToText(json["pert_filter"]));
  EXPECT_EQ(ToText(again["pert_script"]), ToText(json["pert_script"]));
}

TEST(DocumentRecords, MissingFilterAndNotesBoxKeepTheirDefaults) {
  CPertDoc doc;
  doc.ClearLists();
  ASSERT_TRUE(doc.ReadJson(Parse(PlanText(R"({"leader":"张工"})"))));
  EXPECT_EQ(doc.filter->work_code, "*******");
  EXPECT_EQ(doc.pert_script->width, 320);
}

TEST(DocumentRecords, OldClearPasswordsOpenAndAreSavedAsHashesOnly) {
  const QByteArray text =
      PlanText(R"({"sub_version":52379,"read_password":"读者","write_password":"编者"})");
  {
    // The read password opens the document read-only, with the message.
    ScriptedPrompt prompt;
    prompt.passwords = {QString::fromUtf8("读者")};
    CPertDoc doc;
    doc.ClearLists();
    ASSERT_TRUE(doc.ReadJson(Parse(text)));
    EXPECT_EQ(doc.read_only, 1);
    EXPECT_EQ(prompt.texts, QStringList{QString::fromUtf8(kReadOnlyOpenedText)});
  }
  ScriptedPrompt prompt;
  prompt.passwords = {"wrong", QString::fromUtf8("编者")};
  CPertDoc doc;
  doc.ClearLists();
  ASSERT_TRUE(doc.ReadJson(Parse(text)));
  EXPECT_EQ(doc.read_only, 0);
  EXPECT_EQ(prompt.texts, QStringList{QString::fromUtf8(kWrongPasswordText)});

  // Saved: hashes under the new keys, no clear password anywhere in the text.
  const QByteArray saved = doc.WriteJson();
  EXPECT_FALSE(saved.contains(QString::fromUtf8("读者").toUtf8()));
  EXPECT_FALSE(saved.contains(QString::fromUtf8("编者").toUtf8()));
  const JsonDocument json = Parse(saved);
  const JsonValue& info = json["project_info"];
  EXPECT_FALSE(info.HasMember("read_password"));
  EXPECT_FALSE(info.HasMember("write_password"));
  const QString readHash = QString::fromUtf8(info["read_password_hash"].GetString());
  EXPECT_GE(password_hash::IterationsOf(readHash), 100000);

  // The saved document asks again and the same password opens it.
  ScriptedPrompt again;
  again.passwords = {QString::fromUtf8("编者")};
  CPertDoc reopened;
  reopened.ClearLists();
  ASSERT_TRUE(reopened.ReadJson(json));
  EXPECT_EQ(again.password_requests, 1);
  EXPECT_EQ(reopened.read_only, 0);
}

TEST(DocumentRecords, CancelledPasswordDialogRefusesTheDocument) {
  CPertProjectInfo info;
  info.read_password_hash = password_hash::Make("r", 2);
  JsonDocument object(rapidjson::kObjectType);
  info.WriteJson(object, object.GetAllocator());
  const QByteArray text = PlanText(ToText(object).c_str());
  ScriptedPrompt prompt;  // no entry: cancel
  CPertDoc doc;
  doc.ClearLists();
  EXPECT_FALSE(doc.ReadJson(Parse(text)));
  EXPECT_EQ(prompt.password_requests, 1);
}

// A plan whose password record was damaged is not locked for good: it opens read-only with a
// message that says so, its records are written back as they were read, and it cannot be saved
// over. The hash demanding ten million iterations is such a record: nothing is hashed for it.
TEST(DocumentRecords, DamagedPasswordRecordOpensReadOnlyAndKeepsTheRecord) {
  const char* records[] = {
      R"({"read_password_hash":"pbkdf2-sha256$120000$c2FsdA==$AAAA"})",
      R"({"write_password_hash":"pbkdf2-sha256$10000000$c2FsdHNhbHRzYWx0c2FsdA==$)"
      R"(Z2VaWXJpcFZ1cHBhdGNoZWRKb2JzQXJlTGlrZVRoaXM="})",
  };
  for (const char* record : records) {
    SCOPED_TRACE(record);
    ScriptedPrompt prompt;
    CPertDoc doc;
    doc.ClearLists();
    ASSERT_TRUE(doc.ReadJson(Parse(PlanText(record))));
    EXPECT_EQ(doc.read_only, 1);
    EXPECT_EQ(prompt.password_requests, 0);
    EXPECT_EQ(prompt.texts, QStringList{QString::fromUtf8(kDamagedPasswordRecordText)});
    const JsonDocument saved = Parse(doc.WriteJson());
    const JsonDocument original = Parse(PlanText(record));
    for (const char* key : {"read_password_hash", "write_password_hash"})
      if (original["project_info"].HasMember(key)) {
        EXPECT_STREQ(saved["project_info"][key].GetString(),
                     original["project_info"][key].GetString());
      }
    EXPECT_FALSE(doc.OnSaveDocument(testsupport::TestHome() + "/damaged-record.ndx"));
  }
}
