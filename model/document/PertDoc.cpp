#include "model/document/PertDoc.h"
#include "model/ModelTexts.h"
#include "model/document/SerialClasses.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <QUuid>
#include <algorithm>

#include "base/Folders.h"
#include "base/ShellServices.h"
#include "model/document/DocView.h"
#include "model/elements/Annotation.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/PertRefresh.h"
#include "model/elements/PertScript.h"
#include "model/elements/PertTitle.h"
#include "model/io/StdDatabase.h"
#include "model/resources/PertChart.h"
#include "model/resources/PertContact.h"
#include "model/resources/PertSource.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/DefaultFont.h"
#include "model/settings/PertFilter.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"
#include "model/settings/TimeRuler.h"
#include "storage/DocumentFile.h"

int g_pertVersion = 512;
int g_subVersion = 52379;

namespace {

GUID NewGuid() {
  const QUuid u = QUuid::createUuid();
  GUID g;
  g.Data1 = u.data1;
  g.Data2 = u.data2;
  g.Data3 = u.data3;
  std::copy(std::begin(u.data4), std::end(u.data4), std::begin(g.Data4));
  return g;
}

std::int64_t LocalMidnight(const QDate& date) {
  return QDateTime(date, QTime(0, 0)).toSecsSinceEpoch();
}

struct GroupShowDefault {
  const char* name;
  COLORREF color;
};

constexpr GroupShowDefault kDefaultGroupShows[] = {
    {"设计", RGB(0, 128, 255)},
    {"采购", RGB(128, 128, 0)},
    {"施工", RGB(0, 128, 64)},
};

// Upper-case extension from the last dot of the file name.
QString UpperExtension(const QString& path) {
  const QString file = QFileInfo(path).fileName();
  const qsizetype dot = file.lastIndexOf('.');
  return dot < 0 ? QString() : file.mid(dot).toUpper();
}

}  // namespace

CPertDoc::CPertDoc() {
  default_font = ProfileDefaultFont();
  RegisterModelClasses();
  cur_date = CPertDate(1997, 1, 1);
  ApplyDefaults();
}

void CPertDoc::ApplyDefaults() {
  // identity
  guid = NewGuid();
  max_workid = 0;

  // placeholders: region description 0, the project row, node 0
  task_types.emplace_back(this);
  CPertJob* projectRow = tasks.emplace_back(this);
  projectRow->name = QString::fromUtf8("新");
  projectRow->forign_name.clear();
  dots.emplace_back();

  // scalar values
  start_width = 70;
  stop_width = 0;
  page = PageGeometry{};
  total_time = 0;
  diagram_end_x = 0;
  max_layer = 1;
  refresh_sel = 0;
  forecast_flag = 0;

  // records; the current colour set follows the settings' choice, and the document's default
  // font for new works and groups is the settings' work font
  pert_prop = std::make_unique<CPertProp>();
  project_info = std::make_unique<CPertProjectInfo>();
  filter = std::make_unique<CPertFilter>();
  if (pert_prop->color_setup == 0) {
    color_set = pert_prop->s_colorset;
  } else if (pert_prop->color_setup == 1) {
    color_set = pert_prop->p_colorset;
  }
  default_font = pert_prop->work_logfont;

  // Gantt state
  ResetGanttState();
  gantt_base_width = pert_prop->base_width;

  // times: today at 00:00, one day long; status dates at 1980-01-01
  time_base_.gczero_time = LocalMidnight(QDate::currentDate());
  gcstop_time = time_base_.gczero_time + 86400;
  current_time = LocalMidnight(QDate(1980, 1, 1));
  last_current_time = current_time;

  // calendar switches
  is_vcation = 1;
  vcationin_valid = 0;

  // the eleven built-in cost accounts
  AddBuiltInResourceKinds();

  // three display groups
  for (const auto& g : kDefaultGroupShows) {
    CPertGroupShow* show = group_shows.emplace_back(this, QString::fromUtf8(g.name));
    show->font_color = g.color;
    show->pen.lopnColor = g.color;
  }

  // origin ratio, legacy values, the calendar pane's date
  origin_ratio_x = 200;
  origin_ratio_y = 200;
  legacy_byte1 = 0;
  legacy_byte2 = 0;
  legacy_value = 0;
  cur_date.SetClamped(time_base_.gczero_time);

  // notes box, title block, time ruler and the four databases
  pert_script = std::make_unique<CPertScript>(this);
  pert_title = std::make_unique<CPertTitle>(this);
  time_ruler = std::make_unique<CTimeRuler>(this);
  component_db = std::make_unique<CStdDatabase>(this);
  quantity_db = std::make_unique<CStdDatabase>(this);
  resource_db = std::make_unique<CStdDatabase>(this);
  work_db = std::make_unique<CStdDatabase>(this);
}

CPertDoc::~CPertDoc() {
  for (IDocView* view : Views())
    if (view) view->ClearSelection();
  // The records, the element lists and the cut/copy holder are deleted with the members.
}

void CPertDoc::ClearLists() {
  task_types.clear();
  tasks.clear();
  dots.clear();
  groups.clear();
  src_graphs.clear();
  contacts.clear();
  charts.clear();
  legacy_list.clear();
  sources_kind.clear();
  set_aside_kinds.clear();
  refresh_time.clear();
  SetCurrentWork(nullptr);
}

// ---- framework overrides ----

void CPertDoc::DeleteContents() { CDocument::DeleteContents(); }

void CPertDoc::OnCloseDocument() { CDocument::OnCloseDocument(); }

bool CPertDoc::SaveModified() { return CDocument::SaveModified(); }

bool CPertDoc::CanSaveUnder(const QString& path) const {
  if (!opened_copy_.isEmpty() && QFileInfo(path).absoluteFilePath() == opened_copy_) return false;
  return UpperExtension(path) != QStringLiteral(".PET") && documentfile::CanSaveOver(path);
}

QString CPertDoc::SaveAsStart(const QString& refused) const {
  const QString start = CDocument::SaveAsStart(refused);
  if (opened_copy_.isEmpty() || QFileInfo(start).absoluteFilePath() != opened_copy_) return start;
  if (!autosave_of_.isEmpty()) return autosave_of_;
  // A copy that names no file of the plan: the plan's name, without the copy's marks.
  QString name = QFileInfo(opened_copy_).fileName();
  const QString temp = QStringLiteral(".temp");
  while (name.endsWith(temp)) name.chop(temp.size());
  if (name.endsWith(QStringLiteral(".ndx"))) name.chop(4);
  static const QRegularExpression mark(QStringLiteral("~[0-9a-f]{8}(_[0-9]+)?$"));
  name.remove(mark);
  return (name.isEmpty() ? QString::fromUtf8(kUntitledText) : name) + QStringLiteral(".ndx");
}

QString CPertDoc::PlanFilePath() const {
  return !opened_copy_.isEmpty() && GetPathName() == opened_copy_ ? autosave_of_ : GetPathName();
}

QString CPertDoc::WindowTitle() const {
  return read_only ? GetTitle() + QString::fromUtf8(kReadOnlyTitleMark) : GetTitle();
}

bool CPertDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return false;
  pert_prop->SetDefaults();
  LoadStoredSettings();
  end_follows_plan = true;
  LoadStdDatabases();
  LoadInterchangeFiles();
  ShowStatusCounts();
  RebuildDayIndex();
  Relayout();
  return pert_title != nullptr;
}

void CPertDoc::AfterFileRead(const QString& path, bool converted) {
  // The reader rebuilds the network through the editing services, which mark the document as
  // changed; a plan just read from its file has nothing to save.
  SetModifiedFlag(false);
  if (converted) return;
  // An autosave copy: the one written now names the plan's file; one written before copies
  // did is known by its name in the data folder.
  const QFileInfo file(path);
  const QString dataFolder = GetAppDataFolderSilent();
  if (read_autosave_text_ ||
      (file.fileName().endsWith(QStringLiteral(".temp")) && !dataFolder.isEmpty() &&
       QDir(file.absolutePath()) == QDir(dataFolder)))
    opened_copy_ = file.absoluteFilePath();
  // A plan whose own file cannot be written is opened for reading only, as one opened with
  // the read password is, so that no edit is made that Save cannot keep.
  if (!read_only && !documentfile::CanSaveOver(path)) {
    read_only = kReadOnlyFile;
    if (ShellServices::Prompt().IsMainWindowVisible())
      AfxMessageBox(QString::fromUtf8(kReadOnlyOpenedText) + QLatin1Char('\n') +
                        QString::fromUtf8(kReadOnlyFileText),
                    win::MB_OK | win::MB_ICONINFORMATION);
  }
}

bool CPertDoc::OnSaveDocument(const QString& path) {
  LogUsageEvent(QByteArray("保存"), BuildUsageSummary());
  if (read_only == kReadOnlyByPassword) {
    if (ShellServices::Prompt().IsMainWindowVisible())
      AfxMessageBox(QString::fromUtf8(kReadOnlyCannotSaveText), win::MB_ICONERROR);
    return false;
  }
  const bool saved = SaveWrittenArchive(path);
  if (saved && !path.endsWith(QStringLiteral(".temp"))) {
    SetModifiedFlag(false);
    // Saved under a name it can write, the plan may be edited again.
    if (read_only == kReadOnlyFile) read_only = 0;
  }
  return saved;
}

void CPertDoc::SaveConvertedCopy() {
  QString name = QFileInfo(GetPathName()).fileName();
  const qsizetype cut = name.indexOf(QStringLiteral(".pet"));
  if (cut >= 0) name.truncate(cut);
  const QString folder = GetTempFileFolder();
  QString candidate = folder + name + QStringLiteral(".ndx");
  for (int counter = 1; QFileInfo::exists(candidate); ++counter)
    candidate = folder + name + QStringLiteral("_%1.ndx").arg(counter);
  DoSave(candidate, true);
}

void CPertDoc::SetTitle(const QString& title) {
  m_title = title;
  const QString folder = GetAppDataFolder();
  if (folder.isEmpty()) return;

  QString name = folder + title;
  const qsizetype pet = name.indexOf(QStringLiteral(".pet"));
  if (pet >= 0) {
    name.truncate(pet);
    name += QStringLiteral(".ndx");
  } else if (!name.contains(QStringLiteral(".ndx"))) {
    name += QStringLiteral(".ndx");
  }
  project_info->autosave_path = name;
  emit titleChanged(m_title);
}

// ---- document services ----

CPertJob* CPertDoc::GetWork(int index) const {
  if (index < 0 || index >= static_cast<int>(tasks.size())) return nullptr;
  return tasks[static_cast<size_t>(index)];
}

int CPertDoc::FindWorkIndex(const CPertWork* work) const {
  for (int i = static_cast<int>(tasks.size()) - 1; i >= 1; --i)
    if (tasks[static_cast<size_t>(i)] == work) return i;
  return -1;
}

void CPertDoc::SetModifiedAndUpdate() {
  SetModifiedFlag(true);
  UpdateAllViews(nullptr, 0);
}

void CPertDoc::UpdateViews(const CPertWork& work) {
  // An element of another plan is none of these views' business.
  if (work.doc != this) return;
  UpdateAllViews(nullptr, kWorkChangedHint);
}

IDocView* CPertDoc::GetPertView() const { return m_views.empty() ? nullptr : m_views.front(); }

IDocView* CPertDoc::GetFitView() const {
  for (IDocView* v : m_views)
    if (v->IsFitView()) return v;
  return nullptr;
}

void CPertDoc::DeleteWorkType(int index) {
  if (index < 0 || index >= static_cast<int>(task_types.size())) return;
  task_types.Erase(static_cast<size_t>(index));
}

void CPertDoc::InitAfterLoad() {
  g_pertVersion = 512;
  tasks.front()->forign_name.clear();
  tasks.front()->work_code.clear();
  RebuildDayIndex();
  ComputeSchedule();
  UpdateAllGroups();
  Relayout();
  if (tasks.size() > 1) SetCurrentWork(tasks[1]);
  LoadStdDatabases();
  LoadInterchangeFiles();
  MoveUserResourceKindsToCurves();
  ShowStatusCounts();
  CheckCloudBinding();
}
