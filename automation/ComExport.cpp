/*
 * Serves the automation calls on one plan file. LoadPertFile checks a path and keeps it; every
 * other call reaches the plan through FindOrOpenDocument, which looks for it among the host's open
 * documents or opens it. The queries read the calendar and the times of that plan. The setters and
 * the resource import change the plan inside a CEditDoor. Every answer is an ExportStatus that
 * carries a reason text. A resource import is parsed completely into plain structs before the plan
 * is touched, so a malformed text changes nothing.
 */
#include "automation/ComExport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "automation/AutomationHost.h"
#include "base/DateUtil.h"
#include "base/Json.h"
#include "base/JsonConv.h"
#include "base/JsonParse.h"
#include "base/JsonWriter.h"
#include "model/calendar/PertCalendar.h"
#include "model/calendar/PertDate.h"
#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/elements/PertJob.h"
#include "model/elements/WorkLinks.h"
#include "model/resources/PertCount.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/undo/EditDoor.h"

namespace {

// The local time of a date at 00:00:01, daylight saving as the C library decides.
std::int64_t LocalTimeOf(int year, int month, int day) {
  // The parts start zeroed, so the fields left unset, such as tm_hour, are 0. For example,
  // 1980-01-01 gives tm_year 80, tm_mon 0 and tm_mday 1, at one second past midnight.
  std::tm parts{};
  parts.tm_sec = 1;
  parts.tm_mday = day;
  parts.tm_mon = month - 1;
  parts.tm_year = year - 1900;
  // -1 lets mktime decide whether daylight saving applies on that date.
  parts.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&parts));
}

// Local midnight of the local date of a time.
std::int64_t LocalMidnightOf(std::int64_t time) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm parts{};
  // A time that cannot be broken into local parts is returned unchanged.
  if (!localtime_r(&t, &parts)) return time;
  parts.tm_hour = 0;
  parts.tm_min = 0;
  parts.tm_sec = 0;
  // Reset so that mktime works out daylight saving for midnight itself rather than for the
  // original time of day.
  parts.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&parts));
}

// One resource line of the import, read and checked before the plan is touched.
struct ImportedLine {
  QString code;  // with the "Q" of an imported line
  double quantity = 0;
  QString name;
  double price = 0;
  QString unit;
  // Read from "ratio"; it becomes the source's define_plan.
  double ratio = 0;
};
// One element of "tasks"; its id is 0 when the element has none.
struct ImportedWork {
  int id = 0;
  std::vector<ImportedLine> lines;
};

// The member as a text: missing gives the empty text; another type is a fault.
bool ReadText(const JsonValue& object, const char* key, QString& text) {
  const auto member = object.FindMember(key);
  // A null member counts as missing and leaves text as it was.
  if (member == object.MemberEnd() || member->value.IsNull()) return true;
  if (!member->value.IsString()) return false;
  text = QString::fromUtf8(member->value.GetString(),
                           static_cast<qsizetype>(member->value.GetStringLength()));
  return true;
}
// The member as a finite number: missing gives 0; another type is a fault.
bool ReadNumber(const JsonValue& object, const char* key, double& number) {
  const auto member = object.FindMember(key);
  if (member == object.MemberEnd() || member->value.IsNull()) return true;
  if (!member->value.IsNumber()) return false;
  number = member->value.GetDouble();
  // A number that is not finite is refused, even though it has already been stored in `number`.
  return std::isfinite(number);
}

// Reads the whole import text into `works`; the reason of the first fault otherwise.
bool ReadImport(const QString& text, std::vector<ImportedWork>& works, QString& reason) {
  JsonParsedText parsed;
  // ParseChecked reports the error code and the byte offset; the code is then turned into
  // rapidjson's English message.
  const JsonParseOutcome outcome = parsed.ParseChecked(text.toUtf8());
  if (!outcome.ok) {
    reason = QStringLiteral("the resource text is no JSON (%1 at byte %2)")
                 .arg(QString::fromUtf8(rapidjson::GetParseError_En(
                     static_cast<rapidjson::ParseErrorCode>(outcome.code))))
                 .arg(outcome.offset);
    return false;
  }
  const JsonValue& root = parsed.Root();
  if (!root.IsObject()) {
    reason = QStringLiteral("the resource text is no JSON object");
    return false;
  }
  const auto tasks = root.FindMember("tasks");
  // An object without "tasks" is an empty import, not a fault.
  if (tasks == root.MemberEnd()) return true;
  if (!tasks->value.IsArray()) {
    reason = QStringLiteral("\"tasks\" is no array");
    return false;
  }
  for (const JsonValue& task : tasks->value.GetArray()) {
    if (!task.IsObject()) {
      reason = QStringLiteral("an element of \"tasks\" is no object");
      return false;
    }
    ImportedWork work;
    const auto id = task.FindMember("id");
    if (id != task.MemberEnd()) {
      // Only a JSON integer that fits in 32 bits passes; a fraction or a larger number is a fault.
      if (!id->value.IsInt()) {
        reason = QStringLiteral("a task's \"id\" is no 32-bit integer");
        return false;
      }
      work.id = id->value.GetInt();
    }
    const auto resources = task.FindMember("resources");
    if (resources != task.MemberEnd()) {
      if (!resources->value.IsArray()) {
        // The reason names the work's id, which is 0 when the element had no "id".
        reason = QStringLiteral("\"resources\" of task %1 is no array").arg(work.id);
        return false;
      }
      for (const JsonValue& resource : resources->value.GetArray()) {
        ImportedLine line;
        QString code, grade;  // the material grade, under the caller's key below
        // Every member is optional, but a member of the wrong type rejects the whole import; the
        // reads stop at the first one that fails.
        if (!resource.IsObject() || !ReadText(resource, "code", code) ||
            !ReadNumber(resource, "quantity", line.quantity) ||
            !ReadText(resource, "name", line.name) || !ReadNumber(resource, "price", line.price) ||
            !ReadText(resource, "unit", line.unit) || !ReadNumber(resource, "ratio", line.ratio) ||
            !ReadText(resource, "specification", grade)) {
          reason =
              QStringLiteral("a resource of task %1 is not of the expected shape").arg(work.id);
          return false;
        }
        // For example, code "1002", name "Concrete" and specification "C30" give code Q1002 and
        // name Concrete-C30.
        line.code = QStringLiteral("Q") + code;
        if (!grade.isEmpty()) line.name += QStringLiteral("-") + grade;
        work.lines.push_back(std::move(line));
      }
    }
    // A task without "resources" is still added, with no lines.
    works.push_back(std::move(work));
  }
  return true;
}

// The import's lines of each work it names, in the order the works first appear: a code met
// again for a work adds its quantity to the line made first for it. Elements whose id names no
// work (or a work that keeps no resources) are passed over.
std::vector<CPertDoc::ImportedResources> ImportedLinesOfWorks(
    CPertDoc& doc, const std::vector<ImportedWork>& works) {
  std::vector<CPertDoc::ImportedResources> imports;
  // linesByCode runs parallel to imports: index `at` of both belongs to the same work and maps
  // each code to the line already made for it.
  std::vector<QHash<QString, CPertSource*>> linesByCode;
  QHash<const CPertJob*, size_t> placeOfWork;
  for (const ImportedWork& entry : works) {
    CPertJob* work = doc.FindWorkById(entry.id);
    if (work == nullptr || work->source_count == nullptr) continue;
    // The default of imports.size() marks a work not met before, which then takes the next place.
    // For example, works 5, 7, 5 get places 0, 1, 0.
    const size_t at = placeOfWork.value(work, imports.size());
    if (at == imports.size()) {
      placeOfWork.insert(work, at);
      imports.push_back(CPertDoc::ImportedResources{work, {}});
      linesByCode.emplace_back();
    }
    for (const ImportedLine& line : entry.lines) {
      // For example, code Q10 with quantity 2 and later 3 for the same work gives one line planned
      // at 5; its other fields stay those of the first entry.
      if (CPertSource* present = linesByCode[at].value(line.code)) {
        present->plan += line.quantity;
        continue;
      }
      CPertSource* source = imports[at].lines.emplace_back(&doc);
      source->kind = 14;
      source->code = line.code;
      source->name = line.name;
      source->price = line.price;
      source->unit = line.unit;
      source->plan = line.quantity;
      source->define_plan = line.ratio;
      source->ScaleSubAmounts();
      linesByCode[at].insert(line.code, source);
    }
  }
  return imports;
}

}  // namespace

// The accepted range of actual times is fixed once, in local time at 00:00:01 on 1980-01-01 and on
// 2037-12-31, so a time later on 2037-12-31 already counts as too late.
CCOMExport::CCOMExport(IAutomationHost& host)
    : host_(host),
      earliest_time_(LocalTimeOf(1980, 1, 1)),
      latest_time_(LocalTimeOf(2037, 12, 31)) {}

// `reason` is set on every null return. `noDocument` turns true only when the host refused to open
// the file, so callers can tell that case apart from a missing path.
CPertDoc* CCOMExport::FindOrOpenDocument(QString& reason, bool* noDocument) {
  if (noDocument) *noDocument = false;
  if (kept_path_.isEmpty()) {
    reason = QStringLiteral("no plan file was loaded");
    return nullptr;
  }
  // Checked again on every call, since the file can disappear after LoadPertFile kept its path.
  if (!QFileInfo(kept_path_).isFile()) {
    reason = QStringLiteral("no plan file at %1").arg(kept_path_);
    return nullptr;
  }
  // A legacy plan whose native twin stands beside it is the twin for good.
  if (kept_path_.endsWith(QStringLiteral(".pet"))) {
    const QString twin = kept_path_.chopped(4) + QStringLiteral(".ndx");
    // For example, /p/a.pet with /p/a.ndx beside it makes kept_path_ /p/a.ndx for every later
    // call.
    if (QFileInfo(twin).isFile()) kept_path_ = twin;
  }
  // Open plans are matched by their cleaned path; a plan that has no path never matches.
  for (CPertDoc* doc : host_.Documents())
    if (!doc->GetPathName().isEmpty() && QDir::cleanPath(doc->GetPathName()) == kept_path_)
      return doc;
  CPertDoc* doc = host_.OpenDocument(kept_path_);
  if (!doc) {
    if (noDocument) *noDocument = true;
    reason = QStringLiteral("%1 does not open as a plan").arg(kept_path_);
    return nullptr;
  }
  // A legacy plan is converted as it opens and takes the converted file's path: later calls
  // find it there.
  if (!doc->GetPathName().isEmpty()) kept_path_ = QDir::cleanPath(doc->GetPathName());
  return doc;
}

ExportStatus CCOMExport::Show() {
  QString reason;
  CPertDoc* doc = FindOrOpenDocument(reason);
  if (!doc) return ExportStatus::Failed(reason);
  if (!host_.ShowDocument(*doc))
    return ExportStatus::Failed(QStringLiteral("the plan has no window"));
  return ExportStatus::Done();
}

ExportStatus CCOMExport::LoadPertFile(const QString& path) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path))
    return ExportStatus::Failed(QStringLiteral("the path is not absolute"));
  // The limit counts the path's bytes in the file system's encoding, not its characters.
  if (QFile::encodeName(path).size() > kMaxPathBytes)
    return ExportStatus::Failed(QStringLiteral("the path is too long"));
  const QString cleaned = QDir::cleanPath(path);
  if (!QFileInfo(cleaned).isFile())
    return ExportStatus::Failed(QStringLiteral("no plan file at %1").arg(cleaned));
  // Kept before opening, so a path that fails to open stays kept and later calls try it again.
  kept_path_ = cleaned;
  QString reason;
  if (!FindOrOpenDocument(reason)) return ExportStatus::Failed(reason);
  return ExportStatus::Done();
}

ExportStatus CCOMExport::GetAllJobs(QString& json) {
  QString reason;
  CPertDoc* doc = FindOrOpenDocument(reason);
  if (!doc) return ExportStatus::Failed(reason);
  // The Gantt order is normalized before the works are sorted on gantt_order.
  doc->NormalizeGanttOrder();
  std::vector<const CPertJob*> works;
  // Index 0 of tasks is skipped, and empty entries are passed over.
  for (size_t i = 1; i < doc->tasks.size(); ++i)
    if (doc->tasks[i]) works.push_back(doc->tasks[i]);
  // stable_sort keeps index order among works that have the same gantt_order.
  std::stable_sort(works.begin(), works.end(), [](const CPertJob* a, const CPertJob* b) {
    return a->gantt_order < b->gantt_order;
  });
  const WorkLinks links(doc);
  JsonWriter out;
  out.StartObject();
  out.Key("AllJobs");
  out.StartArray();
  int drawOrder = 0;
  for (const CPertJob* work : works) {
    out.StartObject();
    // Visible works are numbered 1, 2, 3… in sorted order and hidden ones get 0; for example,
    // visible, hidden, visible gives 1, 0, 2.
    work->WriteJsonMembers(out, work->is_visible ? ++drawOrder : 0, links);
    out.EndObject();
  }
  out.EndArray();
  out.EndObject();
  // When the writer fails, json is left unchanged.
  if (!out.Ok()) return ExportStatus::Failed(QStringLiteral("the works could not be written"));
  json = QString::fromUtf8(out.Take());
  return ExportStatus::Done();
}

ExportStatus CCOMExport::GetAllVacationArray(QString& json) {
  QString reason;
  CPertDoc* doc = FindOrOpenDocument(reason);
  if (!doc) return ExportStatus::Failed(reason);
  // The range runs from local midnight of the plan's first day to the time reached after the
  // plan's total length in minutes.
  const std::int64_t start = LocalMidnightOf(doc->time_base().gczero_time);
  const std::int64_t end = doc->MinutesToTime(doc->total_time);
  return GetVacationArray(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end), json);
}

ExportStatus CCOMExport::GetVacationArray(std::uint32_t startTime, std::uint32_t endTime,
                                          QString& json) {
  QString reason;
  CPertDoc* doc = FindOrOpenDocument(reason);
  if (!doc) return ExportStatus::Failed(reason);
  CPertDate first, last;
  // Times outside CPertDate's range are clamped rather than refused.
  first.SetClamped(std::int64_t{startTime});
  last.SetClamped(std::int64_t{endTime});
  std::vector<std::int32_t> flags(CPertCalendar::kMaxFlags);
  // GetRestDayFlags fills one flag per day, starting at `first`, and returns how many days it
  // filled.
  const int count = doc->calendar.GetRestDayFlags(first, last, flags.data());
  JsonWriter out;
  out.StartArray();
  for (int i = 0; i < count; ++i)
    if (flags[static_cast<size_t>(i)])
      out.Value(static_cast<std::int64_t>(AddDaysCapped(std::int64_t{startTime}, i)));
  out.EndArray();
  json = QString::fromUtf8(out.Take());
  return ExportStatus::Done();
}

ExportStatus CCOMExport::IsVacation(std::uint32_t oneDate, bool& vacation) {
  QString reason;
  CPertDoc* doc = FindOrOpenDocument(reason);
  if (!doc) return ExportStatus::Failed(reason);
  CPertDate date;
  date.SetClamped(std::int64_t{oneDate});
  vacation = doc->calendar.IsRestDay(date);
  return ExportStatus::Done();
}

ExportStatus CCOMExport::GetProjectStartTime(std::uint32_t& startTime) {
  QString reason;
  CPertDoc* doc = FindOrOpenDocument(reason);
  if (!doc) return ExportStatus::Failed(reason);
  startTime = static_cast<std::uint32_t>(doc->time_base().gczero_time);
  return ExportStatus::Done();
}

ExportStatus CCOMExport::GetProjectEndTime(std::uint32_t& endTime) {
  QString reason;
  CPertDoc* doc = FindOrOpenDocument(reason);
  if (!doc) return ExportStatus::Failed(reason);
  endTime = static_cast<std::uint32_t>(doc->MinutesToTime(doc->total_time));
  return ExportStatus::Done();
}

ExportStatus CCOMExport::SetRealStartTime(int workId, std::uint32_t startTime) {
  return SetRealTime(workId, startTime, false);
}

ExportStatus CCOMExport::SetRealEndTime(int workId, std::uint32_t endTime) {
  return SetRealTime(workId, endTime, true);
}

ExportStatus CCOMExport::SetRealTime(int workId, std::uint32_t time, bool finish) {
  QString reason;
  bool noDocument = false;
  CPertDoc* doc = FindOrOpenDocument(reason, &noDocument);
  if (!doc) return {noDocument ? ExportFault::kNoDocument : ExportFault::kFailed, reason};
  CPertJob* work = doc->FindWorkById(workId);
  if (!work) return {ExportFault::kNoSuchWork, QStringLiteral("no work has the id %1").arg(workId)};
  // The upper bound applies to every time.
  if (std::int64_t{time} > latest_time_)
    return {ExportFault::kTimeTooLate, QStringLiteral("the time is after 2037-12-31")};
  // 0 is let through because it clears the actual date; it becomes -1 minutes below.
  if (time != 0 && std::int64_t{time} < earliest_time_)
    return {ExportFault::kTimeTooEarly, QStringLiteral("the time is before 1980-01-01")};
  const int minutes = time == 0 ? -1 : doc->MinutesFromTime(std::int64_t{time});
  // A finish is checked against the work's own actual start.
  if (finish && minutes != -1 && work->real_start_time != -1 && minutes < work->real_start_time)
    return {ExportFault::kFinishBeforeStart,
            QStringLiteral("the finish is before the work's actual start")};

  bool recomputed = true;
  // Only a start is remembered, and before the edit, so it stays recorded even when the recompute
  // fails.
  if (!finish) last_actual_start_ = minutes;
  // The lambda always answers true; a failed recompute is reported through `recomputed` instead.
  CEditDoor(*doc, nullptr).Apply([&] {
    recomputed = planedit::SetActualDate(*doc, *work, minutes, finish);
    return true;
  });
  if (!recomputed)
    return {ExportFault::kProgressFailed, QStringLiteral("the work's progress was not recomputed")};
  return ExportStatus::Done();
}

ExportStatus CCOMExport::LoadResource(const QString& json) {
  if (json.isEmpty()) return ExportStatus::Failed(QStringLiteral("the resource text is empty"));
  // kMaxResourceText counts the UTF-16 units of the text.
  if (json.size() > kMaxResourceText)
    return ExportStatus::Failed(QStringLiteral("the resource text is too long"));
  QString reason;
  CPertDoc* doc = FindOrOpenDocument(reason);
  if (!doc) return ExportStatus::Failed(reason);
  std::vector<ImportedWork> imported;
  // Parsed before any change, so on a fault the plan stays as it was and `reason` names the first
  // fault.
  if (!ReadImport(json, imported, reason)) return ExportStatus::Failed(reason);

  // The lines of the earlier import give way to these; the planner's own lines, the kinds
  // and the curves stay.
  std::vector<CPertDoc::ImportedResources> lines = ImportedLinesOfWorks(*doc, imported);
  CEditDoor(*doc, nullptr).Apply([&] {
    doc->ReplaceImportedResources(lines);
    return true;
  });
  // An empty path saves the plan under its own path; when the save fails, the import stays applied
  // to the open plan.
  if (!host_.SaveDocument(*doc, QString()))
    return ExportStatus::Failed(
        QStringLiteral("the resources were imported but the plan was "
                       "not saved"));
  return ExportStatus::Done();
}

ExportStatus CCOMExport::SaveDocument() {
  QString reason;
  CPertDoc* doc = FindOrOpenDocument(reason);
  if (!doc) return ExportStatus::Failed(reason);
  if (!host_.SaveDocument(*doc, QString()))
    return ExportStatus::Failed(QStringLiteral("the plan was not saved"));
  return ExportStatus::Done();
}

ExportStatus CCOMExport::CloseDocument(bool save) {
  // With `save` set, a failed save ends the call and the plan stays open.
  if (save) {
    const ExportStatus saved = SaveDocument();
    if (!saved.Ok()) return saved;
  }
  QString reason;
  CPertDoc* doc = FindOrOpenDocument(reason);
  if (!doc) return ExportStatus::Failed(reason);
  // Cleared before closing, so with `save` false any unsaved changes are dropped.
  doc->SetModifiedFlag(false);
  host_.CloseDocument(*doc);
  return ExportStatus::Done();
}
