// The automation object: what another program does with a plan through the session bus. A
// client names a plan file, brings the program to the front, reads all works and the rest days
// as JSON, reads the project's start and end, sets actual start and finish times of works,
// replaces the works' imported resource lines from JSON, and saves and closes the plan.
//
// Every method works on the plan whose path the object keeps (the kept path): it finds that plan
// among the open ones or opens it through the host. The object knows no bus; the bus objects
// (ExportBus.h) carry its answers to the callers. It keeps no plan: documents it opens stay open
// until CloseDocument or the user closes them.
//
// Times at the interface are 32-bit unsigned seconds since 1970-01-01 00:00 UTC; where a date is
// needed it is the local date of that time, and a setter's 0 means no time.
#pragma once

#include <QString>
#include <cstdint>

class CPertDoc;
class IAutomationHost;

// How a method ended: done, a failure of its own, or one of the setters' codes.
enum class ExportFault : int {
  kNone = 0,
  kNoSuchWork = -1,         // no work has the id
  kTimeTooLate = -2,        // after the latest accepted time
  kTimeTooEarly = -3,       // not 0 and before the earliest accepted time
  kNoDocument = -4,         // the kept path does not open as a plan
  kProgressFailed = -5,     // the work could not recompute its progress (the time is kept)
  kFinishBeforeStart = -6,  // a finish before the work's own actual start; nothing changed
  kFailed = 1,              // any other failure
};

struct ExportStatus {
  ExportFault fault = ExportFault::kNone;
  QString reason;  // why it failed, for the caller; empty when done

  bool Ok() const { return fault == ExportFault::kNone; }
  static ExportStatus Done() { return {}; }
  static ExportStatus Failed(const QString& why) { return {ExportFault::kFailed, why}; }
};

class CCOMExport {
 public:
  // Longest kept path, in bytes of its local encoding (the system's path limit).
  static constexpr int kMaxPathBytes = 4095;
  // Longest JSON text LoadResource reads.
  static constexpr qsizetype kMaxResourceText = 64 << 20;

  explicit CCOMExport(IAutomationHost& host);

  // Finds the plan and shows its window (and the main window with it). Waiting for the window to
  // close is the bus object's: it answers the call then.
  ExportStatus Show();
  // Keeps the absolute path of an existing plan file and opens it (or finds it open). A path that
  // is not absolute, names no file or is too long fails and leaves the kept path as it was.
  ExportStatus LoadPertFile(const QString& path);
  // {"AllJobs":[…]}: every work's object of the plan file, in the Gantt table's order, with its
  // draw order (the running number of the visible works, 0 for a hidden one).
  ExportStatus GetAllJobs(QString& json);
  // The rest days from the local midnight of the project start's date to the project end.
  ExportStatus GetAllVacationArray(QString& json);
  // The rest days of the local dates of the two times, first to last: "[t, …]", each value the
  // first time moved by whole days; at most the first 11,000 days.
  ExportStatus GetVacationArray(std::uint32_t startTime, std::uint32_t endTime, QString& json);
  ExportStatus IsVacation(std::uint32_t oneDate, bool& vacation);
  ExportStatus GetProjectStartTime(std::uint32_t& startTime);
  ExportStatus GetProjectEndTime(std::uint32_t& endTime);
  // The work's actual start or finish (0 clears it). The change marks the plan modified and
  // redraws its views; a later date moves the status date on.
  ExportStatus SetRealStartTime(int workId, std::uint32_t startTime);
  ExportStatus SetRealEndTime(int workId, std::uint32_t endTime);
  // Replaces the resource lines an earlier LoadResource brought, in every work, by those of the
  // JSON text {"tasks":[{"id":…,"resources":[{"code":…,"quantity":…,"name":…,"price":…,
  // "unit":…,"ratio":… and the material grade},…]},…]} and saves the plan. The lines the
  // planner gave the works, the resource kinds and the curves stay; the imported lines are
  // marked in the file, so that the next import finds them after a save and open. The whole
  // text is read and checked first: a text that does not parse, or of another shape, changes
  // nothing.
  ExportStatus LoadResource(const QString& json);
  ExportStatus SaveDocument();
  // Saves first when `save` is set (a failed save fails the call and the plan stays open), then
  // closes the plan without asking.
  ExportStatus CloseDocument(bool save);

  // ---- state ----
  const QString& KeptPath() const { return kept_path_; }
  std::int64_t EarliestAcceptedTime() const { return earliest_time_; }
  std::int64_t LatestAcceptedTime() const { return latest_time_; }
  // The actual start most recently set through this object, for whichever work; -1 none.
  int LastActualStart() const { return last_actual_start_; }

  // The plan of the kept path: open already, or opened now. When the kept path names a legacy
  // ".pet" plan with a native ".ndx" twin beside it, the twin is kept instead; once a legacy
  // plan is opened (and converted), its converted file is kept. Null, with the reason, when
  // there is no file at the kept path (`noDocument` false) or the file does not open as a plan
  // (`noDocument` true).
  CPertDoc* FindOrOpenDocument(QString& reason, bool* noDocument = nullptr);

 private:
  ExportStatus SetRealTime(int workId, std::uint32_t time, bool finish);

  IAutomationHost& host_;
  QString kept_path_;
  std::int64_t earliest_time_;  // local 1980-01-01 00:00:01
  std::int64_t latest_time_;    // local 2037-12-31 00:00:01
  int last_actual_start_ = -1;
};
