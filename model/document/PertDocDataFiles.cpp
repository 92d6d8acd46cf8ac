// The files the document reads and writes besides the plan: the settings file with the data
// folders (its three commands, and the stored settings every new plan and every legacy read
// starts from), the four standard quota databases and the interchange files of the drawing and
// contract programs, all found through the data folders of the display settings.
#include <utility>

#include "base/DateUtil.h"
#include "base/ShellServices.h"
#include "model/ModelTexts.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/io/InterchangeFiles.h"
#include "model/io/SettingsFile.h"
#include "model/io/StdDatabase.h"
#include "model/resources/PertChart.h"
#include "model/resources/PertContact.h"
#include "model/resources/SourceCount.h"
#include "model/settings/DefaultFont.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"

namespace {

QString InFolder(const CPertProp& prop, int folder, const char* name) {
  return prop.dict_dirs[static_cast<std::size_t>(folder)] + QString::fromLatin1(name);
}

}  // namespace

void CPertDoc::LoadStdDatabases() {
  const CPertProp& prop = *pert_prop;
  resource_db->Load(InFolder(prop, CPertProp::kSrcDictDir, "SrcDict.dat"));
  quantity_db->Load(InFolder(prop, CPertProp::kCuntDictDir, "CuntDict.dat"));
  work_db->Load(InFolder(prop, CPertProp::kWorkDictDir, "WorkDict.dat"));
  component_db->Load(InFolder(prop, CPertProp::kComponentDir, "Component.dat"));
}

void CPertDoc::LoadInterchangeFiles() {
  LoadContractLinks();
  LoadDrawingLinks();
}

void CPertDoc::LoadDrawingLinks() {
  interchange::ReadDrawings(
      InFolder(*pert_prop, CPertProp::kInterchangeDir, interchange::kDrawingsIn), charts);
}

void CPertDoc::LoadContractLinks() {
  interchange::ReadContracts(
      InFolder(*pert_prop, CPertProp::kInterchangeDir, interchange::kContractsIn), contacts);
}

void CPertDoc::WriteDrawingRequests() {
  std::vector<interchange::DrawingRequest> requests;
  const std::int64_t base = time_base_.gczero_time;
  for (std::size_t i = 1; i < tasks.size(); ++i) {
    const CPertJob* work = tasks[i];
    const CSourceCount* counter = std::as_const(work->source_count).get();
    if (!counter) continue;
    for (const CPertChart* chart : counter->chart_array) {
      // The drawing is needed its lead time before the work starts.
      const std::int64_t minutes = std::int64_t{work->compute_start_time} - 1440LL * chart->days;
      requests.push_back({work->name, chart->code, chart->version.toInt(),
                          MinutesToDateText(static_cast<int>(minutes), base)});
    }
  }
  interchange::WriteDrawings(
      InFolder(*pert_prop, CPertProp::kInterchangeDir, interchange::kDrawingsOut), requests);
}

void CPertDoc::WriteContractRequests() {
  std::vector<interchange::ContractRequest> requests;
  const std::int64_t base = time_base_.gczero_time;
  for (std::size_t i = 1; i < tasks.size(); ++i) {
    const CPertJob* work = tasks[i];
    const CSourceCount* counter = std::as_const(work->source_count).get();
    if (!counter) continue;
    for (const CPertContact* contract : counter->contact_array)
      requests.push_back({work->name, MinutesToDateText(work->compute_start_time, base),
                          MinutesToDateText(work->compute_stop_time, base, true), contract->code,
                          contract->sub_code});
  }
  interchange::WriteContracts(
      InFolder(*pert_prop, CPertProp::kInterchangeDir, interchange::kContractsOut), requests);
}

// The cloud binding is the project information's; the servers are the application's.
void CPertDoc::CheckCloudBinding() { project_info->CheckCloudBinding(); }

// The stored settings a new plan and a legacy read start from: a default font the user keeps in
// the profile (read by the shell at start-up) is the font of the plan's new works and groups,
// and the data folders come from the settings file when there is one. Nobody changed the plan
// by this: it is not marked modified.
void CPertDoc::LoadStoredSettings() {
  const LOGFONTW& profileFont = ProfileDefaultFont();
  if (profileFont.lfHeight != 0) default_font = profileFont;
  if (settingsfile::Restore(settingsfile::Path(), *pert_prop) !=
      settingsfile::RestoreResult::kNoFile)
    color_set = pert_prop->s_colorset;
}

void CPertDoc::OnSaveSettings() {
  LogUsageEvent(QByteArrayLiteral("将设置内容存盘"), QByteArray());
  const QString path = settingsfile::Path();
  switch (settingsfile::Save(path, *pert_prop)) {
    case settingsfile::SaveResult::kSaved:
      break;
    case settingsfile::SaveResult::kCannotCreate:
      AfxMessageBox(QString::fromUtf8(kInvalidFileNameText).arg(path), win::MB_ICONERROR);
      break;
    case settingsfile::SaveResult::kWriteFailed:
      AfxMessageBox(QString::fromUtf8(kDocumentSaveFailedText).arg(path), win::MB_ICONERROR);
      break;
  }
}

void CPertDoc::OnRestoreStoredSettings() {
  LogUsageEvent(QByteArrayLiteral("恢复前次存储设置"), QByteArray());
  // No file yet: nothing to restore, and nothing changed.
  if (settingsfile::Restore(settingsfile::Path(), *pert_prop) ==
      settingsfile::RestoreResult::kNoFile)
    return;
  color_set = pert_prop->s_colorset;
  SetModifiedAndUpdate();
}

void CPertDoc::OnRestoreDefaultSettings() {
  LogUsageEvent(QByteArrayLiteral("恢复系统缺省设置"), QByteArray());
  pert_prop->SetDefaults();
  color_set = pert_prop->s_colorset;
  ComputeSchedule();
  Relayout();
  SetModifiedAndUpdate();
}
