/*
 * Holds a project's descriptive texts, its cloud binding and its password hashes, and stores them
 * as one JSON object. Reading accepts older keys: a clear password is hashed on the way in, and
 * the server type may come from "cloud_project_server_name". The password checks combine the two
 * hashes into an access level, which VerifyOpeningPassword hands to the shell's prompt together
 * with a reporting callback. FetchMembers fills the member map from the current cloud server; the
 * leader and author checks look names up in that map, and CheckCloudBinding selects or drops the
 * server that the binding names.
 */
#include "model/settings/PertProjectInfo.h"
#include "model/ModelTexts.h"

#include "base/CloudServers.h"
#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "base/PasswordHash.h"
#include "base/ShellServices.h"
#include "base/TextConv.h"
#include "base/WinTypes.h"

CPertProjectInfo::CPertProjectInfo()
    : logic_cname(QString::fromUtf8("Korvane·Lumeth网络计划")),
      logic_fname(QStringLiteral("The Pert Chart of Korvane Project")),
      gantt_cname(QString::fromUtf8("Korvane·Lumeth横道图")),
      gantt_fname(QStringLiteral("The Gantt Chart of Korvane Project")) {}

namespace {

// The thirteen texts in the order they are stored; the two password hashes follow them.
template <typename Info, typename F>
void ForEachText(Info& info, F&& f) {
  // One list of keys serves both the writer and the reader, through a const and a non-const Info,
  // so the stored order and the keys read back always agree.
  f("logic_cname", info.logic_cname);
  f("logic_fname", info.logic_fname);
  f("gantt_cname", info.gantt_cname);
  f("gantt_fname", info.gantt_fname);
  f("total_time", info.total_time);
  f("leader", info.leader);
  f("builder", info.builder);
  f("designer", info.designer);
  f("owner", info.owner);
  f("watcher", info.watcher);
  f("total_free", info.total_free);
  f("pert_author", info.pert_author);
  f("pert_specify", info.pert_specify);
}

// A password as read: the hash text under its own key, else the hash of the clear password an
// older file holds (which never goes back into a file), else none.
QString ReadPasswordHash(const JsonValue& object, const char* hashKey, const char* clearKey) {
  // A string hash member wins, even an empty one, which then means no password. Otherwise the
  // clear password is hashed here, so only hashes are held and written.
  if (const JsonValue* hash = JsonFindMember(object, hashKey); hash && hash->IsString())
    return JsonGetString(object, hashKey);
  const QString clear = JsonGetString(object, clearKey);
  return clear.isEmpty() ? QString() : password_hash::Make(clear);
}

// A linear search by name; the ids play no part.
bool NameIsMember(const std::map<int, QString>& members, const QString& name) {
  for (const auto& [id, member] : members)
    if (member == name) return true;
  return false;
}

// Narrow texts are held in the ANSI code page and stored as UTF-8.
JsonValue NarrowToJson(const QByteArray& bytes, JsonAllocator& allocator) {
  return JsonMakeString(AnsiToWide(bytes), allocator);
}

// Leaves `out` unchanged when the member is absent or not a string, so the field keeps its current
// value.
void ReadNarrowIfString(const JsonValue& object, const char* name, QByteArray& out) {
  const JsonValue* member = JsonFindMember(object, name);
  if (!member || !member->IsString()) return;
  out = QByteArray(member->GetString(), static_cast<qsizetype>(member->GetStringLength()));
}

// Accepts only a JSON int; for any other type `out` is untouched and the answer is false.
bool ReadIntIfInt(const JsonValue& object, const char* name, int& out) {
  const JsonValue* member = JsonFindMember(object, name);
  if (!member || !member->IsInt()) return false;
  out = member->GetInt();
  return true;
}

}  // namespace

void CPertProjectInfo::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  if (!object.IsObject()) object.SetObject();
  object.AddMember("sub_version", static_cast<int>(sub_version), allocator);
  object.AddMember("pert_version", static_cast<int>(pert_version), allocator);
  object.AddMember("cloud_project_id", NarrowToJson(cloud_project_id, allocator), allocator);
  object.AddMember("cloud_project_catalog_id", NarrowToJson(cloud_project_catalog_id, allocator),
                   allocator);
  object.AddMember("cloud_project_com_id", NarrowToJson(cloud_project_com_id, allocator),
                   allocator);
  object.AddMember("cloud_project_server_type", cloud_project_server_type, allocator);
  // Written only when set. ReadJson leaves the field alone when the key is absent, so an empty
  // host and a missing key read the same way.
  if (!cloud_plan_server_host.isEmpty())
    object.AddMember("cloud_plan_server_host", NarrowToJson(cloud_plan_server_host, allocator),
                     allocator);
  ForEachText(*this, [&](const char* key, const QString& text) {
    object.AddMember(JsonValue(key, allocator), JsonMakeString(text, allocator), allocator);
  });
  object.AddMember("read_password_hash", JsonMakeString(read_password_hash, allocator), allocator);
  object.AddMember("write_password_hash", JsonMakeString(write_password_hash, allocator),
                   allocator);
}

void CPertProjectInfo::ReadJson(const JsonValue& object) {
  sub_version = static_cast<std::uint16_t>(JsonGetInt32(object, "sub_version"));
  pert_version = static_cast<std::uint16_t>(JsonGetInt32(object, "pert_version"));
  ReadNarrowIfString(object, "cloud_project_id", cloud_project_id);
  ReadNarrowIfString(object, "cloud_project_catalog_id", cloud_project_catalog_id);
  ReadNarrowIfString(object, "cloud_project_com_id", cloud_project_com_id);
  ReadNarrowIfString(object, "cloud_plan_server_host", cloud_plan_server_host);
  // "cloud_project_server_name" is tried first. "cloud_project_server_type", the key the writer
  // uses, is read only when the first is absent or not an int. When neither is an int, the field
  // keeps its value.
  if (!ReadIntIfInt(object, "cloud_project_server_name", cloud_project_server_type))
    ReadIntIfInt(object, "cloud_project_server_type", cloud_project_server_type);
  ForEachText(*this, [&](const char* key, QString& text) { text = JsonGetString(object, key); });
  read_password_hash = ReadPasswordHash(object, "read_password_hash", "read_password");
  write_password_hash = ReadPasswordHash(object, "write_password_hash", "write_password");
}

// Drops every part of the binding. FetchMembers and CheckCloudBinding both treat an empty project
// id or server type 0 as unbound.
void CPertProjectInfo::ClearCloudBinding() {
  cloud_project_id.clear();
  cloud_project_catalog_id.clear();
  cloud_project_com_id.clear();
  cloud_plan_server_host.clear();
  cloud_project_server_type = 0;
}

// ---- passwords ----

void CPertProjectInfo::SetReadPassword(const QString& password) {
  // An empty password clears the hash, which removes the password.
  read_password_hash = password.isEmpty() ? QString() : password_hash::Make(password);
}

void CPertProjectInfo::SetWritePassword(const QString& password) {
  write_password_hash = password.isEmpty() ? QString() : password_hash::Make(password);
}

PasswordAccess CPertProjectInfo::CheckOpeningPassword(const QString& typed) const {
  return CheckOpeningPassword(read_password_hash, write_password_hash, typed);
}

// Example with read hash for "a" and write hash for "b": typing "b" gives editing, "a" gives
// read-only and "c" is refused. With only a write hash for "b", typing "b" gives editing and
// anything else gives read-only. With no hashes at all the answer is editing.
PasswordAccess CPertProjectInfo::CheckOpeningPassword(const QString& readHash,
                                                      const QString& writeHash,
                                                      const QString& typed) {
  const bool hasRead = !readHash.isEmpty();
  const bool hasWrite = !writeHash.isEmpty();
  // A hash that is present but not well formed still counts as set, since it forces read-only
  // below, yet it can never match.
  const bool readUsable = hasRead && password_hash::IsWellFormed(readHash);
  const bool writeUsable = hasWrite && password_hash::IsWellFormed(writeHash);
  // The write password is tried first, so typing it opens for editing even when a read password is
  // also set.
  if (writeUsable && password_hash::Matches(writeHash, typed)) return PasswordAccess::kEditing;
  if (readUsable) {
    if (!password_hash::Matches(readHash, typed)) return PasswordAccess::kRefused;
    // The read password matched: editing only when no write password exists at all, else
    // read-only.
    return hasWrite ? PasswordAccess::kReadOnly : PasswordAccess::kEditing;
  }
  // No read password that can be checked: a write password (usable or not) or a damaged read
  // record leaves reading only.
  return hasWrite || hasRead ? PasswordAccess::kReadOnly : PasswordAccess::kEditing;
}

// True when either stored hash is present but not well formed.
bool CPertProjectInfo::HasDamagedPasswordRecord() const {
  return (HasReadPassword() && !password_hash::IsWellFormed(read_password_hash)) ||
         (HasWritePassword() && !password_hash::IsWellFormed(write_password_hash));
}

bool CPertProjectInfo::VerifyOpeningPassword(bool& readOnly) const {
  const bool readUsable = HasReadPassword() && password_hash::IsWellFormed(read_password_hash);
  const bool writeUsable =
      HasWritePassword() && password_hash::IsWellFormed(write_password_hash);
  // No well-formed hash on either side: the user is warned and the project opens read-only without
  // a prompt.
  if (!readUsable && !writeUsable) {
    // Nothing left that an entry could be checked against.
    AfxMessageBox(QString::fromUtf8(kDamagedPasswordRecordText), win::MB_ICONWARNING);
    readOnly = true;
    return true;
  }
  PasswordCheck check;
  // The two hashes are captured by value, so the check does not refer back to this object while
  // the prompt runs.
  check.evaluate = [read = read_password_hash, write = write_password_hash](const QString& typed) {
    return CheckOpeningPassword(read, write, typed);
  };
  // Whether the record is damaged is decided once, before prompting, and picks the message shown
  // for a read-only answer.
  check.report = [damaged = HasDamagedPasswordRecord()](PasswordAccess answer) {
    if (answer == PasswordAccess::kReadOnly)
      AfxMessageBox(QString::fromUtf8(damaged ? kDamagedPasswordRecordText : kReadOnlyOpenedText),
                    damaged ? win::MB_ICONWARNING : win::MB_OK);
    else if (answer == PasswordAccess::kRefused)
      AfxMessageBox(QString::fromUtf8(kWrongPasswordText), win::MB_ICONERROR);
  };
  const PasswordAccess access = ShellServices::Prompt().AskPassword(kMaxPasswordLength, check);
  // Only kReadOnly sets readOnly, and only kRefused makes the answer false.
  readOnly = access == PasswordAccess::kReadOnly;
  return access != PasswordAccess::kRefused;
}

// ---- project members and the cloud binding ----

bool CPertProjectInfo::IsLeaderMember() const { return NameIsMember(members, leader); }

bool CPertProjectInfo::IsAuthorMember() const { return NameIsMember(members, pert_author); }

// Fetches only for a bound project whose server type is neither 0 nor 2, and only when a current
// server exists.
bool CPertProjectInfo::FetchMembers() {
  ICloudServer* server = CloudServers::Current();
  if (cloud_project_id.isEmpty() || cloud_project_server_type == 0 ||
      cloud_project_server_type == 2 || !server)
    return false;
  JsonDocument answer;
  if (!server->CanFetchMembers(answer)) return false;
  // Reset to null so the members request starts from an empty document rather than the earlier
  // answer.
  answer.SetNull();
  if (!server->GetProjectMembers(answer, cloud_project_catalog_id, cloud_project_com_id))
    return false;
  const JsonValue* status = JsonFindMember(answer, "status");
  // Anything but a string "status" equal to "success" fails and keeps the old member list.
  if (!status || !status->IsString() ||
      JsonGetString(answer, "status") != QStringLiteral("success"))
    return false;
  const JsonValue* data = JsonFindMember(answer, "data");
  const JsonValue* list = data ? JsonFindMember(*data, "members") : nullptr;
  // With no "data" or no "members", the call still succeeds and the old list stays.
  if (!list) return true;
  // Once "members" exists the old list is dropped, even when the new value is not an array or
  // every entry is skipped.
  members.clear();
  if (!list->IsArray()) return true;
  for (const JsonValue& member : list->GetArray()) {
    const JsonValue* id = JsonFindMember(member, "id");
    const JsonValue* name = JsonFindMember(member, "name");
    // Entries without an int id or a string name are skipped; a repeated id keeps the later name.
    if (!id || !id->IsInt() || !name || !name->IsString()) continue;
    members[id->GetInt()] = JsonGetString(member, "name");
  }
  return true;
}

// Does nothing for an unbound project. Types 1 and 2 make the server of that kind current. Type 3
// keeps the binding only when the current server is of kind 3 and its base address equals the
// stored, non-empty host; otherwise the binding is cleared. Other types change nothing.
void CPertProjectInfo::CheckCloudBinding() {
  if (cloud_project_id.isEmpty() || cloud_project_server_type == 0) return;
  switch (cloud_project_server_type) {
    case 1:
    case 2:
      CloudServers::SetCurrent(CloudServers::OfKind(cloud_project_server_type));
      return;
    case 3: {
      const ICloudServer* current = CloudServers::Current();
      const bool sameHost = current && current->Kind() == 3 && !cloud_plan_server_host.isEmpty() &&
                            cloud_plan_server_host == current->base_address;
      if (!sameHost) ClearCloudBinding();
      return;
    }
    default:
      return;
  }
}
