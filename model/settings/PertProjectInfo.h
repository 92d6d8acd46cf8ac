// Descriptive information of one plan: the chart titles, the people printed in the title block,
// the two document passwords, the cloud binding and the path under which autosave keeps the
// document. The passwords are part of the document format and are never logged or shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>

#include "base/Json.h"

class CPertProjectInfo {
 public:
  CPertProjectInfo();

  void WriteJson(JsonValue& object, JsonAllocator& allocator) const;
  void ReadJson(const JsonValue& object);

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
  QString read_password;
  QString write_password;
  std::uint16_t pert_version = 512;
  QString autosave_path;
  QByteArray cloud_project_id;
  QByteArray cloud_project_catalog_id;
  QByteArray cloud_project_com_id;
  int cloud_project_server_type = 0;  // 0 none, 1 own service, 2 the other product's, 3 custom host
  QByteArray cloud_plan_server_host;
  std::map<QString, QString> members;  // project members by identifier
};

// Asks for the password of a protected document until the user gives one of its two passwords
// or cancels. The write password opens the document for editing, the read password read-only.
class CPasswdVerifyDlg {
 public:
  static constexpr int kMaxLength = 16;

  explicit CPasswdVerifyDlg(const CPertProjectInfo& info) : project_info(info) {}

  // True when a password was accepted; `read_only` then tells which one.
  bool DoModal();

  const CPertProjectInfo& project_info;
  QString password;
  bool read_only = false;
};
