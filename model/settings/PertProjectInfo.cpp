#include "model/settings/PertProjectInfo.h"
#include "model/ModelTexts.h"

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "base/ShellServices.h"
#include "base/TextConv.h"
#include "base/WinTypes.h"

CPertProjectInfo::CPertProjectInfo()
    : logic_cname(QString::fromUtf8("Korvane·Lumeth网络计划")),
      logic_fname(QStringLiteral("The Pert Chart of Korvane Project")),
      gantt_cname(QString::fromUtf8("Korvane·Lumeth横道图")),
      gantt_fname(QStringLiteral("The Gantt Chart of Korvane Project")) {}

namespace {

// The fifteen texts in the order they are stored.
template <typename Info, typename F>
void ForEachText(Info& info, F&& f) {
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
  f("read_password", info.read_password);
  f("write_password", info.write_password);
}

// Narrow texts are held in the ANSI code page and stored as UTF-8.
JsonValue NarrowToJson(const QByteArray& bytes, JsonAllocator& allocator) {
  return JsonMakeString(AnsiToWide(bytes), allocator);
}

void ReadNarrowIfString(const JsonValue& object, const char* name, QByteArray& out) {
  if (!object.IsObject()) return;
  const auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsString()) return;
  out = QByteArray(it->value.GetString(), static_cast<qsizetype>(it->value.GetStringLength()));
}

bool ReadIntIfInt(const JsonValue& object, const char* name, int& out) {
  if (!object.IsObject()) return false;
  const auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsInt()) return false;
  out = it->value.GetInt();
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
  if (!cloud_plan_server_host.isEmpty())
    object.AddMember("cloud_plan_server_host", NarrowToJson(cloud_plan_server_host, allocator),
                     allocator);
  ForEachText(*this, [&](const char* key, const QString& text) {
    object.AddMember(JsonValue(key, allocator), JsonMakeString(text, allocator), allocator);
  });
}

void CPertProjectInfo::ReadJson(const JsonValue& object) {
  sub_version = static_cast<std::uint16_t>(JsonGetInt32(object, "sub_version"));
  pert_version = static_cast<std::uint16_t>(JsonGetInt32(object, "pert_version"));
  ReadNarrowIfString(object, "cloud_project_id", cloud_project_id);
  ReadNarrowIfString(object, "cloud_project_catalog_id", cloud_project_catalog_id);
  ReadNarrowIfString(object, "cloud_project_com_id", cloud_project_com_id);
  ReadNarrowIfString(object, "cloud_plan_server_host", cloud_plan_server_host);
  if (!ReadIntIfInt(object, "cloud_project_server_name", cloud_project_server_type))
    ReadIntIfInt(object, "cloud_project_server_type", cloud_project_server_type);
  ForEachText(*this, [&](const char* key, QString& text) { text = JsonGetString(object, key); });
}

void CPertProjectInfo::ClearCloudBinding() {
  cloud_project_id.clear();
  cloud_project_catalog_id.clear();
  cloud_project_com_id.clear();
  cloud_plan_server_host.clear();
  cloud_project_server_type = 0;
}

bool CPasswdVerifyDlg::DoModal() {
  LogUsageEvent(QByteArray("请输入您的密码"), QByteArray());
  read_only = false;
  for (;;) {
    QString typed;
    if (!ShellServices::Prompt().AskPassword(QString::fromUtf8(kPasswordPromptText), kMaxLength,
                                             typed))
      return false;
    password = typed.left(kMaxLength);
    if (password == project_info.write_password) return true;
    if (password == project_info.read_password) {
      AfxMessageBox(QString::fromUtf8(kReadOnlyOpenedText), win::MB_OK);
      read_only = true;
      return true;
    }
    AfxMessageBox(QString::fromUtf8(kWrongPasswordText), win::MB_ICONERROR);
  }
}
