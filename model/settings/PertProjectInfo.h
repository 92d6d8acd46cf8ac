// Descriptive information of one plan: the chart titles, the people printed in the title block,
// the two document passwords, the cloud binding and the path under which autosave keeps the
// document. The passwords are held and stored only as salted hashes (base/PasswordHash.h), and
// neither they nor a typed entry is ever logged or shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>

#include "base/Json.h"
#include "base/ShellServices.h"

class CPertProjectInfo {
 public:
  CPertProjectInfo();

  // The passwords go under "read_password_hash" and "write_password_hash" in place of the
  // clear "read_password" and "write_password" of older files, which are read (and hashed at
  // once) but never written.
  void WriteJson(JsonValue& object, JsonAllocator& allocator) const;
  void ReadJson(const JsonValue& object);

  // ---- passwords ----
  // The read password opens the document, the write password lets it be modified. The empty
  // text removes a password.
  void SetReadPassword(const QString& password);
  void SetWritePassword(const QString& password);
  bool HasReadPassword() const { return !read_password_hash.isEmpty(); }
  bool HasWritePassword() const { return !write_password_hash.isEmpty(); }
  bool IsProtected() const { return HasReadPassword() || HasWritePassword(); }
  // What an entry opens. Only a read password: that password opens for editing, anything else
  // is refused. Only a write password: that password opens for editing, anything else (the
  // empty entry too) read-only. Both: the write password edits, the read password opens
  // read-only, anything else is refused.
  // A damaged record (a hash text that is not well formed, or that demands more work than any
  // hash this program accepts) can never be matched: it grants nothing, and the document opens
  // read-only at most. A damaged read record asks for nothing, a damaged write record allows
  // no editing.
  PasswordAccess CheckOpeningPassword(const QString& typed) const;
  static PasswordAccess CheckOpeningPassword(const QString& readHash, const QString& writeHash,
                                             const QString& typed);
  // Whether a password record is present but damaged.
  bool HasDamagedPasswordRecord() const;
  // Runs the password dialog through the prompt seam until an entry opens the document (true,
  // `readOnly` telling how) or the user cancels (false). A read-only opening says so, a refused
  // entry says the password is wrong, and the dialog stays open for another try. When every
  // record present is damaged no dialog is shown: the document opens read-only with a message
  // that the password record is damaged.
  bool VerifyOpeningPassword(bool& readOnly) const;
  static constexpr int kMaxPasswordLength = 16;  // characters the dialog's edit takes

  // ---- project members ----
  // Whether a member's name equals the leader (the chart's author) exactly; FALSE with no
  // members.
  bool IsLeaderMember() const;
  bool IsAuthorMember() const;
  // Fetches the member list of the bound cloud project from the application's current cloud
  // server; FALSE on every failure (the list then stays, unless the answer's member list had
  // already emptied it).
  bool FetchMembers();
  // After a load: a binding to the product's own or the other product's service makes that
  // service current; a binding to a custom host is kept only while the current server is that
  // very host, and cleared otherwise.
  void CheckCloudBinding();

  // Clears the cloud binding (identifiers, host and server kind).
  void ClearCloudBinding();

  std::uint16_t sub_version = 52379;
  QString logic_cname;
  QString logic_fname;
  QString gantt_cname;
  QString gantt_fname;
  QString total_time;
  QString leader;
  QString builder;
  QString designer;
  QString owner;
  QString watcher;
  QString total_free;
  QString pert_author;
  QString pert_specify;
  QString read_password_hash;   // salted hash of the read password, empty for none
  QString write_password_hash;  // salted hash of the write password, empty for none
  std::uint16_t pert_version = 512;
  QString autosave_path;
  QByteArray cloud_project_id;
  QByteArray cloud_project_catalog_id;
  QByteArray cloud_project_com_id;
  int cloud_project_server_type = 0;  // 0 none, 1 own service, 2 the other product's, 3 custom host
  QByteArray cloud_plan_server_host;
  std::map<int, QString> members;  // project members' names by member id, not stored
};
