#include "views/autosave/AutoSaver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "base/ErrorLog.h"
#include "base/Folders.h"
#include "base/ShellServices.h"
#include "model/document/PertDoc.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"
#include "storage/7zDocArchive.h"
#include "storage/BackupIndex.h"
#include "views/ViewTexts.h"
#include "views/print/PrintFlag.h"

namespace {

// Live savers (GUI thread) and the project file paths they have claimed.
std::set<CAutoSaver*>& LiveSavers() {
  static std::set<CAutoSaver*> savers;
  return savers;
}
std::map<QString, const CAutoSaver*>& ClaimedPaths() {
  static std::map<QString, const CAutoSaver*> claims;
  return claims;
}

// One lock per copy path, shared by every worker that writes it.
std::shared_ptr<std::mutex> PathLock(const QString& copyPath) {
  static std::mutex registryLock;
  static std::map<QString, std::shared_ptr<std::mutex>> locks;
  const std::lock_guard<std::mutex> guard(registryLock);
  std::shared_ptr<std::mutex>& lock = locks[copyPath];
  if (!lock) lock = std::make_shared<std::mutex>();
  return lock;
}

const QString kNdx = QStringLiteral(".ndx");

// The name a plan's project file path starts with: the file name of the title's project file
// path without ".temp" and ".ndx" at its end, and without the mark of an earlier copy (a plan
// opened from "plan~1a2b3c4d.ndx.temp" is "plan" again), followed by the mark of the plan's own
// file when it has one.
QString CopyStem(const QString& titlePath, const QString& planPath) {
  QString name = QFileInfo(titlePath).fileName();
  const QString temp = QString::fromUtf8(backupindex::kCopySuffix);
  while (name.endsWith(temp)) name.chop(temp.size());
  if (name.endsWith(kNdx)) name.chop(kNdx.size());
  static const QRegularExpression mark(QStringLiteral("~[0-9a-f]{8}(_[0-9]+)?$"));
  if (!planPath.isEmpty()) name.remove(mark);
  if (name.isEmpty()) name = QStringLiteral("plan");
  if (planPath.isEmpty()) return name;
  const QByteArray full = QDir::cleanPath(QFileInfo(planPath).absoluteFilePath()).toUtf8();
  const QByteArray digest = QCryptographicHash::hash(full, QCryptographicHash::Sha1).toHex();
  return name + QLatin1Char('~') + QString::fromLatin1(digest.left(8));
}

// The claimable project file path number `number` of a stem: "plan~1a2b3c4d.ndx",
// "plan~1a2b3c4d_2.ndx", ...
QString ProjectPathOf(const QString& folder, const QString& stem, int number) {
  const QString name = number <= 1 ? stem : stem + QStringLiteral("_%1").arg(number);
  return QDir(folder).filePath(name + kNdx);
}

}  // namespace

bool ArchiveAutosaveWriter::Write(const QString& copyPath, const QByteArray& text) {
  const bool written = backupindex::WriteCopy(text, copyPath);
  C7zDocArchive::ReleaseForThread();
  return written;
}

CAutoSaver::TestFaults& CAutoSaver::Faults() {
  static TestFaults faults;
  return faults;
}

CAutoSaver::CAutoSaver(CPertDoc& doc, QObject* parent)
    : QObject(parent), m_doc(doc), m_writer(std::make_shared<ArchiveAutosaveWriter>()) {
  LiveSavers().insert(this);
}

CAutoSaver::~CAutoSaver() {
  Close();
  LiveSavers().erase(this);
}

int CAutoSaver::IntervalMs() const { return std::max(kMinIntervalMs, m_doc.pert_prop->time_save); }

void CAutoSaver::Start() {
  if (m_overview || m_closed) return;
  if (!m_timer) {
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
  }
  m_timer->start(IntervalMs());
}

bool CAutoSaver::IsTimerActive() const { return m_timer && m_timer->isActive(); }

QString CAutoSaver::CopyPath() const {
  return m_path.isEmpty() ? QString() : backupindex::CopyPathOf(m_path);
}

QString CAutoSaver::DataFolder() const {
  return m_folder.isEmpty() ? GetAppDataFolderSilent() : m_folder;
}

bool CAutoSaver::ClaimPath() {
  const QString base = m_doc.project_info->autosave_path;
  if (base.isEmpty() || QDir::isRelativePath(base)) return false;
  const QString plan = m_doc.GetPathName();
  if (base == m_base && plan == m_plan && !m_path.isEmpty()) return true;
  ReleasePath();
  const QString folder = DataFolder();
  if (folder.isEmpty()) return false;
  auto& claims = ClaimedPaths();
  const QString stem = CopyStem(base, plan);
  QString path;
  for (int number = 1; number <= backupindex::kSlots * 4; ++number) {
    const QString candidate = ProjectPathOf(folder, stem, number);
    if (claims.count(candidate) != 0) continue;
    if (backupindex::HasCopy(candidate)) {
      // Left by a run that did not end cleanly: it stays as it is, listed so that it is
      // offered at the next start.
      if (QFile::exists(backupindex::CopyPathOf(candidate)))
        backupindex::Register(folder, candidate);
      continue;
    }
    path = candidate;
    break;
  }
  if (path.isEmpty()) return false;
  claims[path] = this;
  m_base = base;
  m_plan = plan;
  m_path = path;
  return true;
}

void CAutoSaver::ReleasePath() {
  if (m_path.isEmpty()) return;
  backupindex::Unregister(DataFolder(), m_path);
  // A path the index could not hold has its copy all the same.
  backupindex::RemoveCopyOf(m_path);
  auto& claims = ClaimedPaths();
  const auto found = claims.find(m_path);
  if (found != claims.end() && found->second == this) claims.erase(found);
  m_path.clear();
  m_base.clear();
  m_plan.clear();
}

bool CAutoSaver::OnTimer() {
  if (printflag::IsPrinting() || IsBusy() || m_closed || m_overview) return false;
  if (m_doc.read_only != 0) return false;
  Join();  // the previous worker has finished; collect its thread
  if (!ClaimPath()) return false;
  m_busy.store(true, std::memory_order_release);
  backupindex::Register(DataFolder(), m_path);
  QByteArray text = m_doc.TakeJsonSnapshot();
  if (text.isEmpty()) {
    // No text could be made (memory ran out): the last copy is kept rather than emptied.
    m_busy.store(false, std::memory_order_release);
    WriteErrorLog("autosave of %ls skipped: the plan's text could not be made",
                  qUtf16Printable(CopyPath()));
    return false;
  }
  const QString copy = CopyPath();
  std::shared_ptr<std::mutex> lock = PathLock(copy);
  std::shared_ptr<IAutosaveWriter> writer = m_writer;
  try {
    if (Faults().thread_start)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    m_worker = std::thread([this, writer, lock, copy, text = std::move(text)] {
      bool written = false;
      {
        const std::lock_guard<std::mutex> guard(*lock);
        written = writer->Write(copy, text);
      }
      if (!written) WriteErrorLog("autosave of %ls failed", qUtf16Printable(copy));
      m_busy.store(false, std::memory_order_release);
    });
  } catch (const std::system_error& error) {
    m_busy.store(false, std::memory_order_release);
    WriteErrorLog("autosave of %ls not started: %s", qUtf16Printable(copy), error.what());
    return false;
  }
  return true;
}

void CAutoSaver::Join() {
  if (m_worker.joinable()) m_worker.join();
}

void CAutoSaver::Close() {
  if (m_closed) return;
  m_closed = true;
  if (m_timer) m_timer->stop();
  if (IsBusy()) AfxMessageBox(QString::fromUtf8(viewtexts::kAutosaveWaitText), win::MB_OK);
  Join();
  ReleasePath();
}

void CAutoSaver::JoinAll() {
  for (CAutoSaver* saver : LiveSavers()) saver->Join();
}

bool CAutoSaver::IsSessionCopy(const QString& copyPath) {
  for (const auto& [path, saver] : ClaimedPaths())
    if (backupindex::CopyPathOf(path) == copyPath) return true;
  return false;
}
