// The background save of one open plan: at a fixed interval the document window's timer takes
// the plan's JSON text on the GUI thread and hands it, with the path of the recovery copy, to a
// worker thread, which writes the copy and never touches the document. The recovery index
// "backup.sav" lists the plans that have a copy; closing the window waits for a running save,
// then takes the plan out of the index and deletes its copy.
//
// Each open plan claims a project file path of its own in the data folder: the plan's title
// (its name without ".ndx" and ".temp") followed by "~" and eight hexadecimal digits drawn from
// the full path of the plan's file, so that plans of one name in different folders, and a plan
// opened from a recovery copy, never share a copy ("plan~1a2b3c4d.ndx", copy
// "plan~1a2b3c4d.ndx.temp"); a plan that has no file yet goes by its title alone. A path that
// another plan of this session has claimed, or whose copy already lies on disk without this
// session having written it (left by a program that ended without cleaning up), is passed over
// for a numbered one ("plan~1a2b3c4d_2.ndx", ...): a copy this session did not write is never
// written over or deleted, and stays listed in the recovery index so that it is offered again.
// Saves of one copy path are serialised process-wide.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

class CPertDoc;
class QTimer;

// Writes one recovery copy; runs on the worker thread.
class IAutosaveWriter {
 public:
  virtual ~IAutosaveWriter() = default;
  virtual bool Write(const QString& copyPath, const QByteArray& text) = 0;
};

// The program's writer: the encrypted archive through the worker thread's own container,
// written beside the copy and renamed over it; the container is released afterwards.
class ArchiveAutosaveWriter : public IAutosaveWriter {
 public:
  bool Write(const QString& copyPath, const QByteArray& text) override;
};

class CAutoSaver : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMinIntervalMs = 60000;

  explicit CAutoSaver(CPertDoc& doc, QObject* parent = nullptr);
  // Closes (waits for a running save, unregisters, deletes the copy).
  ~CAutoSaver() override;
  CAutoSaver(const CAutoSaver&) = delete;
  CAutoSaver& operator=(const CAutoSaver&) = delete;

  // The folder of the recovery index; the per-user data folder unless set.
  void SetDataFolder(const QString& folder) { m_folder = folder; }
  void SetWriter(std::shared_ptr<IAutosaveWriter> writer) { m_writer = std::move(writer); }
  // The overview pane shares the network view's code but never saves.
  void SetOverview(bool overview) { m_overview = overview; }

  // Starts the timer: the `time_save` setting in milliseconds, at least one minute.
  void Start();
  int IntervalMs() const;
  bool IsTimerActive() const;

  // One autosave attempt. Skipped while printing, while the previous save still runs, for a
  // read-only plan, in the overview pane, and for an empty or relative project file path.
  // True when a worker was started.
  bool OnTimer();
  // Stops the timer, waits for a running save (telling the user once), then takes the path
  // out of the recovery index and deletes the copy. Idempotent.
  void Close();

  bool IsBusy() const { return m_busy.load(std::memory_order_acquire); }
  // The project file path this plan's copies are written for (its copy path with ".temp"
  // appended); empty before the first save.
  const QString& ProjectPath() const { return m_path; }
  QString CopyPath() const;

  // Waits for the workers of every open plan; the main frame calls it before its clean-up.
  static void JoinAll();
  // Whether `copyPath` is the copy of a path that an open plan of this session has claimed:
  // this session's own copy, not one left by an earlier run.
  static bool IsSessionCopy(const QString& copyPath);

  // Failures a test provokes on purpose: the worker thread cannot be started.
  struct TestFaults {
    bool thread_start = false;
  };
  static TestFaults& Faults();

 private:
  // Takes the project file path of the document for this saver, giving up a previous one.
  bool ClaimPath();
  void ReleasePath();
  void Join();
  QString DataFolder() const;

  CPertDoc& m_doc;
  QString m_folder;
  std::shared_ptr<IAutosaveWriter> m_writer;
  QTimer* m_timer = nullptr;
  bool m_overview = false;
  bool m_closed = false;
  QString m_base;  // the document's project file path the claim was made for
  QString m_plan;  // and the path of the plan's own file then
  QString m_path;  // the claimed path
  std::atomic<bool> m_busy{false};
  std::thread m_worker;
};
