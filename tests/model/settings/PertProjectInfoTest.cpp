/*
 * Tests the project information record: its defaults, its JSON key order and the reader's
 * fallbacks. They then cover the opening passwords, checked against stored hashes through dialogs
 * that ScriptedPrompt answers, including damaged hash records and clear passwords from older
 * files. The last group covers member lookup, FetchMembers through the current cloud server, and
 * CheckCloudBinding. FakeServer registers itself in CloudServers under its kind and removes
 * itself, and clears the current server if it was that one, when destroyed, so no test leaves a
 * dangling server behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CloudServers.h"
#include "base/Json.h"
#include "base/PasswordHash.h"
#include "base/WinTypes.h"
#include "common/JsonTestSupport.h"
#include "common/TestSupport.h"
#include "model/ModelTexts.h"
#include "model/settings/PertProjectInfo.h"

using testsupport::Keys;
using testsupport::Parse;
using testsupport::ScriptedPrompt;
using testsupport::Written;

TEST(PertProjectInfo, DefaultsOfANewRecord) {
  const CPertProjectInfo info;
  EXPECT_EQ(info.sub_version, 52379);
  EXPECT_EQ(info.pert_version, 512);
  EXPECT_EQ(info.logic_cname, QString::fromUtf8("Korvane·Lumeth网络计划"));
  EXPECT_EQ(info.logic_fname, "The Pert Chart of Korvane Project");
  EXPECT_EQ(info.gantt_cname, QString::fromUtf8("Korvane·Lumeth横道图"));
  EXPECT_EQ(info.gantt_fname, "The Gantt Chart of Korvane Project");
  EXPECT_FALSE(info.IsProtected());
  EXPECT_EQ(info.cloud_project_server_type, 0);
}

// The writer emits the versions, the cloud ids, the server kind and the host, then the 13 texts,
// then both hash keys. The write hash key is written even though it was never set.
TEST(PertProjectInfo, WrittenInItsKeyOrderAndReadBack) {
  CPertProjectInfo info;
  info.sub_version = 40000;
  info.pert_version = 513;
  info.cloud_project_id = "p-17";
  info.cloud_project_catalog_id = "c-2";
  info.cloud_project_com_id = "k-9";
  info.cloud_project_server_type = 3;
  info.cloud_plan_server_host = "https://plans.example";
  const char* const texts[] = {"logic_cname", "logic_fname", "gantt_cname", "gantt_fname",
                               "total_time",  "leader",      "builder",     "designer",
                               "owner",       "watcher",     "total_free",  "pert_author",
                               "pert_specify"};
  QString* const fields[] = {
      &info.logic_cname, &info.logic_fname, &info.gantt_cname, &info.gantt_fname, &info.total_time,
      &info.leader,      &info.builder,     &info.designer,    &info.owner,       &info.watcher,
      &info.total_free,  &info.pert_author, &info.pert_specify};
  // Only 2 iterations are used, to keep the test fast. The reader keeps the hash text as it is,
  // whatever its iteration count.
  info.read_password_hash = password_hash::Make("r", 2);
  // Each text gets its own number and non-ASCII characters, so a swapped or badly encoded field
  // fails under its own key.
  for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = QString::fromUtf8("值%1 ·").arg(i);

  const JsonDocument json = Written(info);
  std::vector<std::string> expected = {"sub_version",           "pert_version",
                                       "cloud_project_id",      "cloud_project_catalog_id",
                                       "cloud_project_com_id",  "cloud_project_server_type",
                                       "cloud_plan_server_host"};
  expected.insert(expected.end(), std::begin(texts), std::end(texts));
  expected.insert(expected.end(), {"read_password_hash", "write_password_hash"});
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
  const QString* const read[] = {
      &copy.logic_cname, &copy.logic_fname, &copy.gantt_cname, &copy.gantt_fname, &copy.total_time,
      &copy.leader,      &copy.builder,     &copy.designer,    &copy.owner,       &copy.watcher,
      &copy.total_free,  &copy.pert_author, &copy.pert_specify};
  for (size_t i = 0; i < std::size(read); ++i) EXPECT_EQ(*read[i], *fields[i]) << texts[i];
  EXPECT_EQ(copy.read_password_hash, info.read_password_hash);
  EXPECT_TRUE(copy.write_password_hash.isEmpty());
  // Reading and writing again gives an identical document, empty write hash included.
  EXPECT_EQ(Written(copy), json);

  // An empty host is not written at all.
  info.cloud_plan_server_host.clear();
  EXPECT_FALSE(Written(info).HasMember("cloud_plan_server_host"));
}

// For the server kind, an integer "cloud_project_server_name" wins. Otherwise an integer
// "cloud_project_server_type" is used, and otherwise the old value stays. The byte-string fields
// change only for string values, and an empty string does overwrite. The wide texts and the
// versions are always reset, to empty or 0, when absent.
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
  // 65543 is 65536 + 7, so 7 remains, and -1 keeps all 16 low bits, 0xFFFF.
  info.ReadJson(Parse(R"({"sub_version":65543,"pert_version":-1})"));
  EXPECT_EQ(info.sub_version, 7);
  EXPECT_EQ(info.pert_version, 0xFFFF);
}

// ---- passwords ----

TEST(PertProjectInfo, WhatEachPasswordOpens) {
  // With only a read password it opens for editing. With only a write password any other entry
  // still opens read-only. With both, the read password opens read-only and anything else is
  // refused. Matching is case-sensitive, and an entry is cut to 16 characters, so a 17-character
  // password can never match.
  const QString readOnlyText = QString::fromUtf8(kReadOnlyOpenedText);
  const QString wrongText = QString::fromUtf8(kWrongPasswordText);
  enum Opens { kRefused, kEditing, kReadOnly };
  const struct {
    const char* name;
    const char* read;
    const char* write;
    QStringList typed;  // entries until one opens; then the dialog is cancelled
    Opens opens;
    QStringList messages;
  } cases[] = {
      {"only read: it opens for editing", "r", "", {"r"}, kEditing, {}},
      {"only read: the empty entry is refused", "r", "", {""}, kRefused, {wrongText}},
      {"only read: another entry is refused, then the right one",
       "r",
       "",
       {"x", "r"},
       kEditing,
       {wrongText}},
      {"only write: it opens for editing", "", "w", {"w"}, kEditing, {}},
      {"only write: the empty entry opens read-only", "", "w", {""}, kReadOnly, {readOnlyText}},
      {"only write: another entry opens read-only", "", "w", {"x"}, kReadOnly, {readOnlyText}},
      {"both: write edits", "r", "w", {"w"}, kEditing, {}},
      {"both: read opens read-only", "r", "w", {"r"}, kReadOnly, {readOnlyText}},
      {"both: empty is refused", "r", "w", {""}, kRefused, {wrongText}},
      {"both: case counts", "r", "w", {"W", "R"}, kRefused, {wrongText, wrongText}},
      {"both the same text: it edits", "s", "s", {"s"}, kEditing, {}},
      {"cancel refuses", "r", "w", {}, kRefused, {}},
      // the edit takes 16 characters: a 17th typed is not part of the entry
      {"16 characters", "abcdefghijklmnop", "", {"abcdefghijklmnopQ"}, kEditing, {}},
      {"a longer password cannot be typed",
       "abcdefghijklmnopq",
       "",
       {"abcdefghijklmnopq"},
       kRefused,
       {wrongText}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPertProjectInfo info;
    // Few iterations keep the table quick; the rules are the same at any work factor.
    if (*c.read) info.read_password_hash = password_hash::Make(c.read, 2);
    if (*c.write) info.write_password_hash = password_hash::Make(c.write, 2);
    ScriptedPrompt prompt;
    prompt.passwords = c.typed;
    // Starts as true so that an editing case which forgets to clear the flag fails. The
    // damaged-record test starts from false for the opposite reason.
    bool readOnly = true;
    EXPECT_EQ(info.VerifyOpeningPassword(readOnly), c.opens != kRefused);
    if (c.opens != kRefused) {
      EXPECT_EQ(readOnly, c.opens == kReadOnly);
    }
    // Every case shows the password dialog exactly once, even when several entries are typed.
    EXPECT_EQ(prompt.password_requests, 1);
    EXPECT_EQ(prompt.texts, c.messages);
    // A wrong-password message carries the error icon, and every other message is a plain OK box.
    for (size_t i = 0; i < prompt.types.size(); ++i)
      EXPECT_EQ(prompt.types[i], prompt.texts[i] == wrongText ? win::MB_ICONERROR : win::MB_OK);
  }
}

// A damaged record can never be matched: it grants nothing, and the document opens read-only at
// most, with a message that names the damage instead of a wrong password.
TEST(PertProjectInfo, DamagedPasswordRecordsOpenReadOnlyAtMost) {
  const QString damagedText = QString::fromUtf8(kDamagedPasswordRecordText);
  const QString readOnlyText = QString::fromUtf8(kReadOnlyOpenedText);
  const QString wrongText = QString::fromUtf8(kWrongPasswordText);
  const QString good = password_hash::Make("ok", 2);
  // Each damaged text is tried in every case below. The iteration variant keeps the salt and hash
  // of a good record: searching for '$' from index 14 skips the one after "pbkdf2-sha256" and
  // finds the one after the iteration count.
  const QString damaged[] = {
      "pbkdf2-sha256$2$c2FsdA==$c2hvcnQ=",            // a hash cut short
      good.left(good.size() - 3),                      // its last characters lost
      "pbkdf2-sha256$10000000" + good.mid(good.indexOf('$', 14)),  // hours of hashing
      QString::fromUtf8("口令"),                         // not a hash text at all
  };
  enum Opens { kRefused, kEditing, kReadOnly };
  const struct {
    const char* name;
    bool read_damaged;
    bool write_damaged;
    const char* read;  // used when not damaged ("" for none)
    const char* write;
    QStringList typed;
    Opens opens;
    int requests;  // password dialogs shown
    QStringList messages;
  } cases[] = {
      {"only a damaged read record: no dialog", true, false, "", "", {}, kReadOnly, 0,
       {damagedText}},
      {"only a damaged write record: no dialog", false, true, "", "", {}, kReadOnly, 0,
       {damagedText}},
      {"both damaged: no dialog", true, true, "", "", {}, kReadOnly, 0, {damagedText}},
      {"damaged read, the write password edits", true, false, "", "ok", {"ok"}, kEditing, 1, {}},
      {"damaged read, another entry reads", true, false, "", "ok", {"x"}, kReadOnly, 1,
       {damagedText}},
      {"damaged write, the read password reads", false, true, "ok", "", {"ok"}, kReadOnly, 1,
       {damagedText}},
      {"damaged write, another entry is refused", false, true, "ok", "", {"x"}, kRefused, 1,
       {wrongText}},
      {"sound records keep their message", false, false, "r", "w", {"r"}, kReadOnly, 1,
       {readOnlyText}},
  };
  for (const QString& bad : damaged) {
    for (const auto& c : cases) {
      SCOPED_TRACE(bad.toStdString() + " / " + c.name);
      CPertProjectInfo info;
      info.read_password_hash = c.read_damaged ? bad : (*c.read ? password_hash::Make(c.read, 2) : "");
      info.write_password_hash =
          c.write_damaged ? bad : (*c.write ? password_hash::Make(c.write, 2) : "");
      EXPECT_EQ(info.HasDamagedPasswordRecord(), c.read_damaged || c.write_damaged);
      ScriptedPrompt prompt;
      prompt.passwords = c.typed;
      bool readOnly = false;
      EXPECT_EQ(info.VerifyOpeningPassword(readOnly), c.opens != kRefused);
      if (c.opens != kRefused) {
        EXPECT_EQ(readOnly, c.opens == kReadOnly);
      }
      EXPECT_EQ(prompt.password_requests, c.requests);
      EXPECT_EQ(prompt.texts, c.messages);
    }
  }
}

// Clear passwords under the older keys are hashed on reading with the library's standard iteration
// count, not the test's 2. The clear texts never appear in the written document.
TEST(PertProjectInfo, ClearPasswordsOfOlderFilesAreReadAsHashesAndNeverWritten) {
  CPertProjectInfo info;
  info.ReadJson(Parse(R"({"read_password":"读者","write_password":"writer"})"));
  EXPECT_EQ(password_hash::IterationsOf(info.read_password_hash), password_hash::kIterations);
  EXPECT_EQ(info.CheckOpeningPassword(QString::fromUtf8("读者")), PasswordAccess::kReadOnly);
  EXPECT_EQ(info.CheckOpeningPassword("writer"), PasswordAccess::kEditing);

  const JsonDocument json = Written(info);
  EXPECT_FALSE(json.HasMember("read_password"));
  EXPECT_FALSE(json.HasMember("write_password"));
  const std::string text = testsupport::ToText(json);
  EXPECT_EQ(text.find("读者"), std::string::npos);
  EXPECT_EQ(text.find("writer"), std::string::npos);

  // A hash under its own key wins over a clear password beside it.
  const QString hash = password_hash::Make("new", 2);
  CPertProjectInfo both;
  JsonDocument mixed = Parse(R"({"read_password":"old"})");
  mixed.AddMember("read_password_hash", JsonValue(hash.toStdString(), mixed.GetAllocator()),
                  mixed.GetAllocator());
  // The hash stored under its own key is taken, and the clear "read_password" beside it is
  // ignored.
  both.ReadJson(mixed);
  EXPECT_EQ(both.read_password_hash, hash);
  // Setting a password stores its hash; the empty text removes it.
  both.SetWritePassword("w");
  EXPECT_TRUE(password_hash::Matches(both.write_password_hash, "w"));
  both.SetWritePassword("");
  EXPECT_FALSE(both.HasWritePassword());
}

// ---- project members and the cloud binding ----

namespace {

// A cloud server whose answers the test sets; it installs itself as the descriptor of its kind.
class FakeServer : public ICloudServer {
 public:
  // Installing under its kind is what lets CheckCloudBinding find this server. `base_address` is
  // the host a custom binding must match.
  FakeServer(int kind, const char* address) : kind_(kind) {
    base_address = address;
    CloudServers::Install(kind, this);
  }
  ~FakeServer() override {
    CloudServers::Install(kind_, nullptr);
    if (CloudServers::Current() == this) CloudServers::SetCurrent(nullptr);
  }
  int Kind() const override { return kind_; }
  bool CanFetchMembers(JsonDocument&) override { return can_fetch; }
  // Records the ids it was asked with, parses the scripted text into the answer and returns the
  // scripted success.
  bool GetProjectMembers(JsonDocument& answer, const QByteArray& catalog,
                         const QByteArray& company) override {
    asked_catalog = catalog;
    asked_company = company;
    answer.Parse(members_answer);
    return answers;
  }
  bool can_fetch = true;
  bool answers = true;
  const char* members_answer = "{}";
  QByteArray asked_catalog;
  QByteArray asked_company;

 private:
  int kind_;
};

CPertProjectInfo BoundInfo(int kind, const char* host = "") {
  CPertProjectInfo info;
  info.cloud_project_id = "p1";
  info.cloud_project_catalog_id = "cat";
  info.cloud_project_com_id = "com";
  info.cloud_project_server_type = kind;
  info.cloud_plan_server_host = host;
  return info;
}

}  // namespace

// Matching is exact: the leader matches only a member of the same name, whatever its id, and one
// trailing space prevents the match. The author has no member of that name, so it is not a member.
TEST(PertProjectInfo, MembersAreComparedExactly) {
  CPertProjectInfo info;
  info.leader = QString::fromUtf8("张工");
  info.pert_author = QString::fromUtf8("李娜");
  EXPECT_FALSE(info.IsLeaderMember());  // no members
  info.members[7] = QString::fromUtf8("张工");
  EXPECT_TRUE(info.IsLeaderMember());
  EXPECT_FALSE(info.IsAuthorMember());
  info.leader = QString::fromUtf8("张工 ");
  EXPECT_FALSE(info.IsLeaderMember());
}

TEST(PertProjectInfo, FetchMembers) {
  const char* kList =
      R"({"status":"success","data":{"members":[{"id":1,"name":"张工"},{"id":"2","name":"x"},
          {"id":3},{"id":4,"name":"李娜"}]}})";
  const struct {
    const char* name;
    int kind;
    bool can_fetch, answers;
    const char* answer;
    bool fetched;
    // Only entries with an integer id and a name are kept: id "2" (a string) and id 3 (no name)
    // are dropped. A success without data returns true but keeps the old members, and an empty
    // list clears them.
    std::vector<int> ids;  // members afterwards; the list starts with member 9
  } cases[] = {
      {"the list", 1, true, true, kList, true, {1, 4}},
      {"a custom host", 3, true, true, kList, true, {1, 4}},
      {"the other product's service is never asked", 2, true, true, kList, false, {9}},
      {"no binding", 0, true, true, kList, false, {9}},
      {"cannot fetch", 1, false, true, kList, false, {9}},
      {"the server refuses", 1, true, false, kList, false, {9}},
      {"no success", 1, true, true, R"({"status":"fail","data":{"members":[]}})", false, {9}},
      {"success without data", 1, true, true, R"({"status":"success"})", true, {9}},
      {"an empty list empties",
       1,
       true,
       true,
       R"({"status":"success","data":{"members":[]}})",
       true,
       {}},
      {"not an object", 1, true, true, "[1]", false, {9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Kind 0 has no server of its own, so a kind-1 server is installed to make sure the refusal
    // comes from the missing binding rather than a missing server.
    FakeServer server(c.kind == 0 ? 1 : c.kind, "h");
    CloudServers::SetCurrent(&server);
    server.can_fetch = c.can_fetch;
    server.answers = c.answers;
    server.members_answer = c.answer;
    CPertProjectInfo info = BoundInfo(c.kind);
    info.members[9] = "old";
    EXPECT_EQ(info.FetchMembers(), c.fetched);
    std::vector<int> ids;
    for (const auto& [id, name] : info.members) ids.push_back(id);
    EXPECT_EQ(ids, c.ids);
    // The ids passed on are checked only in the cases that fetched a list starting with member 1.
    if (c.fetched && !c.ids.empty() && c.ids[0] == 1) {
      EXPECT_EQ(info.members[4], QString::fromUtf8("李娜"));
      EXPECT_EQ(server.asked_catalog, "cat");
      EXPECT_EQ(server.asked_company, "com");
    }
  }
  // Without a current server nothing is asked.
  CPertProjectInfo info = BoundInfo(1);
  EXPECT_FALSE(info.FetchMembers());
}

TEST(PertProjectInfo, CloudBindingAfterLoading) {
  FakeServer own(1, "https://own");
  FakeServer other(2, "https://other");
  FakeServer custom(3, "https://plans.example");
  const struct {
    const char* name;
    int kind;
    const char* host;
    ICloudServer* current_before;
    bool kept;
    ICloudServer* current_after;
  } cases[] = {
      {"own service becomes current", 1, "", &custom, true, &own},
      {"other product's service becomes current", 2, "", &own, true, &other},
      {"the same custom host stays", 3, "https://plans.example", &custom, true, &custom},
      {"another custom host is cleared", 3, "https://elsewhere", &custom, false, &custom},
      {"a custom binding without host is cleared", 3, "", &custom, false, &custom},
      {"a custom binding under the own service is cleared", 3, "https://plans.example", &own, false,
       &own},
      {"no current server: no binding", 3, "https://plans.example", nullptr, false, nullptr},
      {"an unknown kind stays", 7, "", &own, true, &own},
  };
  // Kinds 1 and 2 make the server installed for their kind current. Kind 3 stays only when the
  // current server is the kind-3 one and its address equals the stored host. Clearing a binding
  // resets the kind to 0 and empties the id, catalog and host, and a cleared custom binding leaves
  // the current server as it was. A kind with no server, such as 7, stays untouched.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloudServers::SetCurrent(c.current_before);
    CPertProjectInfo info = BoundInfo(c.kind, c.host);
    info.CheckCloudBinding();
    EXPECT_EQ(CloudServers::Current(), c.current_after);
    EXPECT_EQ(info.cloud_project_server_type, c.kept ? c.kind : 0);
    EXPECT_EQ(info.cloud_project_id, c.kept ? QByteArray("p1") : QByteArray());
    EXPECT_EQ(info.cloud_project_catalog_id.isEmpty(), !c.kept);
    EXPECT_EQ(info.cloud_plan_server_host, c.kept ? QByteArray(c.host) : QByteArray());
  }
  // Without a project id nothing happens, whatever the kind.
  CloudServers::SetCurrent(&own);
  CPertProjectInfo unbound = BoundInfo(2);
  unbound.cloud_project_id.clear();
  unbound.CheckCloudBinding();
  EXPECT_EQ(CloudServers::Current(), &own);
  EXPECT_EQ(unbound.cloud_project_server_type, 2);
  // Leaves no current server for the tests that follow.
  CloudServers::SetCurrent(nullptr);
}

// All FakeServers have been removed, so no descriptor is installed for any kind.
TEST(PertProjectInfo, UnsetDescriptorIsTheNoBindingRoad) {
  // The application installed no descriptor: a binding to its own service leaves no current
  // server and stays; a custom host binding is cleared.
  CPertProjectInfo own = BoundInfo(1);
  own.CheckCloudBinding();
  EXPECT_EQ(CloudServers::Current(), nullptr);
  EXPECT_EQ(own.cloud_project_server_type, 1);
  EXPECT_FALSE(own.FetchMembers());
  CPertProjectInfo custom = BoundInfo(3, "https://plans.example");
  custom.CheckCloudBinding();
  EXPECT_EQ(custom.cloud_project_server_type, 0);
}
