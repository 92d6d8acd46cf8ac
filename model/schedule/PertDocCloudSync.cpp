// The plan's progress taken from its cloud service (model/schedule/CloudSync.h).
//
// Each operation asks the current service, reads the reply whole into plain records, checking
// every field it uses, and only then changes the plan, in one step through the edit door. So a
// reply that is cut off, of another shape or with one bad record anywhere changes nothing: the
// planner is told what was wrong and the plan stays as it was. The reply's values only ever
// become dates and texts of works the plan already has; nothing in it names a file or a command.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "base/CloudServers.h"
#include "base/DateUtil.h"
#include "base/JsonNumbers.h"
#include "base/JsonParse.h"
#include "base/ShellServices.h"
#include "base/WinTypes.h"
#include "model/ModelTexts.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/elements/ProgressRecord.h"
#include "model/schedule/CloudSync.h"
#include "model/settings/PertProjectInfo.h"
#include "model/undo/EditDoor.h"

QString JsonValueToString(const JsonValue& value) {
  if (value.IsString()) return QString::fromUtf8(value.GetString(), value.GetStringLength());
  if (value.IsInt64()) return QString::number(value.GetInt64());
  return QString();
}

namespace {

// The integer of an integer value or of a string holding a decimal integer (digits with a
// leading minus sign at most, nothing else); none for anything else, and for a number beyond
// 32 bits.
std::optional<int> IntOf(const JsonValue& value) {
  if (value.IsInt()) return value.GetInt();
  if (!value.IsString()) return std::nullopt;
  const QByteArray text(value.GetString(), static_cast<int>(value.GetStringLength()));
  const qsizetype digitsFrom = text.startsWith('-') ? 1 : 0;
  if (text.size() == digitsFrom) return std::nullopt;
  for (qsizetype i = digitsFrom; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  bool ok = false;
  const int number = text.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return number;
}

}  // namespace

int JsonValueToInt(const JsonValue& value) { return IntOf(value).value_or(-1); }

bool FeedbackTimeLess(const ProgressRecord& a, const ProgressRecord& b) {
  return a.feedback_time < b.feedback_time;
}

namespace {

// Why a reply was refused; the texts the planner is shown.
enum class Refusal { kNoReply, kRefused, kMissingField, kFieldType };

const char* RefusalText(Refusal refusal) {
  switch (refusal) {
    case Refusal::kNoReply:
      return kCloudSyncNoReplyText;
    case Refusal::kRefused:
      return kCloudSyncRefusedText;
    case Refusal::kMissingField:
      return kCloudSyncMissingFieldText;
    case Refusal::kFieldType:
      break;
  }
  return kCloudSyncFieldTypeText;
}

bool Refuse(Refusal refusal) {
  AfxMessageBox(QString::fromUtf8(RefusalText(refusal)), win::MB_OK | win::MB_ICONWARNING);
  return false;
}

// Reads the fields of one record of a reply; the first fault found stays.
class RecordReader {
 public:
  RecordReader(const CPertDoc& doc, const JsonValue& record) : doc_(doc), record_(record) {
    if (!record.IsObject()) fault_ = Refusal::kFieldType;
  }

  int Int(const char* name) {
    const JsonValue* value = Field(name);
    if (!value) return -1;
    const std::optional<int> number = IntOf(*value);
    if (!number) fault_ = Refusal::kFieldType;
    return number.value_or(-1);
  }
  QString Text(const char* name) {
    const JsonValue* value = Field(name);
    if (!value) return QString();
    if (!value->IsString() && !value->IsInt64()) fault_ = Refusal::kFieldType;
    return JsonValueToString(*value);
  }
  // A time in seconds since 1970, as minutes from the project start; 0 or less is no time
  // (-1). A time outside the dates the program shows is refused.
  int Time(const char* name) {
    const int seconds = Int(name);
    if (fault_ || seconds <= 0) return -1;
    if (seconds < kEarliestTime || seconds > DateCapTime()) {
      fault_ = Refusal::kFieldType;
      return -1;
    }
    return doc_.MinutesFromTime(seconds);
  }
  // A finish before its start is a report no work can have.
  void CheckOrder(int start, int finish) {
    if (!fault_ && start != -1 && finish != -1 && finish < start) fault_ = Refusal::kFieldType;
  }

  const std::optional<Refusal>& Fault() const { return fault_; }

 private:
  // 1980-01-01 00:00 UTC: no date the program shows lies before it.
  static constexpr std::int64_t kEarliestTime = 315532800;

  const JsonValue* Field(const char* name) {
    if (fault_) return nullptr;
    const JsonValue* value = JsonFindMember(record_, name);
    if (!value || value->IsNull()) fault_ = Refusal::kMissingField;
    return fault_ ? nullptr : value;
  }

  const CPertDoc& doc_;
  const JsonValue& record_;
  std::optional<Refusal> fault_;
};

// The reply parsed, or the refusal of a request that failed or of a text that is no JSON object.
std::optional<Refusal> ParseReply(bool asked, const QByteArray& text, JsonParsedText& parsed) {
  if (!asked || !parsed.ParseChecked(text).ok || !parsed.Root().IsObject())
    return Refusal::kNoReply;
  return std::nullopt;
}

// The actual dates of one work, as the reply gives them.
struct ActualDates {
  CPertJob* work = nullptr;
  int start = -1;
  int finish = -1;
};

// Runs `change` as one step through the edit door; when it changed a work, the schedule and the
// layout follow within the same step.
void ApplyToPlan(CPertDoc& doc, IUndoSeam* undo, const std::function<bool()>& change) {
  CEditDoor(doc, undo).Apply([&] {
    if (!change()) return false;
    doc.ComputeSchedule();
    doc.Relayout();
    return true;
  });
}

}  // namespace

bool CPertDoc::SyncActualDatesFromSource(IUndoSeam* undo) {
  ICloudServer* server = CloudServers::Current();
  QByteArray text;
  const bool asked = server && server->RequestActualDates(text, project_info->cloud_project_id,
                                                          project_info->cloud_project_com_id);
  JsonParsedText parsed;
  if (const auto refusal = ParseReply(asked, text, parsed)) return Refuse(*refusal);
  const JsonValue& reply = parsed.Root();
  const JsonValue* code = JsonFindMember(reply, "code");
  if (!code || JsonValueToInt(*code) != 0) return Refuse(Refusal::kRefused);
  const JsonValue* data = JsonFindMember(reply, "data");
  if (!data) return Refuse(Refusal::kMissingField);
  if (!data->IsArray()) return Refuse(Refusal::kFieldType);

  // A record of a work the plan does not have is someone else's: it is passed over.
  std::vector<ActualDates> dates;
  for (const JsonValue& record : data->GetArray()) {
    RecordReader read(*this, record);
    const int id = read.Int("sourceId");
    ActualDates entry{FindWorkById(id), read.Time("realStartTimeSecond"),
                      read.Time("realFinishTimeSecond")};
    read.CheckOrder(entry.start, entry.finish);
    if (read.Fault()) return Refuse(*read.Fault());
    if (entry.work) dates.push_back(entry);
  }

  ApplyToPlan(*this, undo, [&] {
    bool changed = false;
    for (const ActualDates& entry : dates) {
      CPertJob& work = *entry.work;
      if (work.real_start_time == entry.start && work.real_stop_time == entry.finish) continue;
      work.real_start_time = entry.start;
      work.real_stop_time = entry.finish;
      work.RecalcProgress(work.sel_change);
      changed = true;
    }
    return changed;
  });
  return true;
}

bool CPertDoc::SyncFeedbacksFromServer(IUndoSeam* undo) {
  ICloudServer* server = CloudServers::Current();
  QByteArray text;
  const bool asked = server && server->RequestFeedbacks(text, project_info->cloud_project_com_id,
                                                        project_info->cloud_project_id,
                                                        project_info->cloud_project_catalog_id);
  JsonParsedText parsed;
  if (const auto refusal = ParseReply(asked, text, parsed)) return Refuse(*refusal);
  const JsonValue& reply = parsed.Root();
  const JsonValue* status = JsonFindMember(reply, "status");
  if (!status || !status->IsString() || JsonValueToString(*status) != QStringLiteral("success"))
    return Refuse(Refusal::kRefused);
  const JsonValue* data = JsonFindMember(reply, "data");
  const JsonValue* feedbacks = data ? JsonFindMember(*data, "feedbacks") : nullptr;
  if (!feedbacks)
    return Refuse(data && !data->IsObject() ? Refusal::kFieldType : Refusal::kMissingField);
  if (!feedbacks->IsArray()) return Refuse(Refusal::kFieldType);

  // The reports by work, each list in the order the reports were given. A report of a work the
  // plan does not have, and one that says nothing a work can show (no time it was given, no
  // actual start, or both or neither of an actual and a forecast finish), is passed over.
  std::map<CPertJob*, std::vector<ProgressRecord>> reports;
  for (const JsonValue& record : feedbacks->GetArray()) {
    RecordReader read(*this, record);
    CPertJob* work = FindWorkById(read.Int("task_id"));
    ProgressRecord report;
    report.real_start_time = read.Time("real_start_time");
    report.real_stop_time = read.Time("real_stop_time");
    report.predict_stop_time = read.Time("predict_stop_time");
    report.feedback_time = read.Time("feedback_time");
    report.details = read.Text("details");
    report.status = read.Int("status");
    read.CheckOrder(report.real_start_time, report.real_stop_time);
    if (read.Fault()) return Refuse(*read.Fault());
    if (work && IsProgressRecordValid(report)) reports[work].push_back(report);
  }
  for (auto& [work, list] : reports) std::stable_sort(list.begin(), list.end(), FeedbackTimeLess);

  ApplyToPlan(*this, undo, [&] {
    bool changed = false;
    for (auto& [work, list] : reports) {
      const std::vector<ProgressRecord> before = work->time_history;
      const int start = work->real_start_time, finish = work->real_stop_time;
      work->SetProgressRecords(list);
      if (work->time_history == before && work->real_start_time == start &&
          work->real_stop_time == finish)
        continue;
      work->RecalcProgress(work->sel_change);
      changed = true;
    }
    return changed;
  });
  return true;
}
