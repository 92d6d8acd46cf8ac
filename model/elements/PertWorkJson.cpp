// The work object of the document file: what every work, group and region divider writes, and
// how a work reads it back. Files are outside input: every member is read through a checked
// accessor, and a member that is missing or of another type reads as the reading rules' value
// for a missing member.
#include <algorithm>
#include <cmath>

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PertWork.h"
#include "model/elements/PlanContext.h"
#include "model/settings/PertProp.h"

namespace {

constexpr std::int64_t kInt64Bound = std::int64_t{1} << 62;
// Minutes of 11,000 days: a foreign start beyond them has no day in the tables.
constexpr int kLastDayTableMinute = 15839999;
// The "no point" value of old progress pairs.
constexpr std::int32_t kNoPoint = INT32_MIN;

const JsonValue& Member(const JsonMembers& object, JsonKey name) {
  return JsonMemberOrNull(object, name);
}

// The 64-bit integer value of a number (reals truncated), bounded to +-2^62 so that later time
// arithmetic cannot overflow; anything else reads as 0.
std::int64_t NumberToInt64(const JsonValue& value) {
  if (!value.IsNumber()) return 0;
  if (value.IsInt64()) return std::clamp(value.GetInt64(), -kInt64Bound, kInt64Bound);
  if (value.IsUint64()) return kInt64Bound;  // only values beyond the signed range get here
  const double real = value.GetDouble();
  if (!std::isfinite(real)) return 0;
  if (real >= static_cast<double>(kInt64Bound)) return kInt64Bound;
  if (real <= -static_cast<double>(kInt64Bound)) return -kInt64Bound;
  return static_cast<std::int64_t>(std::trunc(real));
}

// Keeps the low 32 bits.
int Low32(std::int64_t value) { return static_cast<std::int32_t>(value); }

// The names of the work object: in the order the program writes them, then the names only other
// files hold.
constexpr JsonKeySet<kWorkJsonKeyCount> kWorkKeys(std::array<JsonKey, kWorkJsonKeyCount>{
    // CPertWork
    "id", "name", "forign_name", "gantt_order", "job_type", "pert_row", "pert_predot",
    "pert_postdot", "plan_start_time", "plan_stop_time", "last_plan_start_time",
    "last_plan_stop_time", "compute_start_time", "duration", "compute_stop_time", "hour_eachday",
    "time_unit", "real_start_time", "real_stop_time", "ask_start_time", "ask_stop_time",
    "ext_enable", "hide_name", "hide_time", "name_pos", "group_id", "work_code", "subpert_no",
    "min_needtime", "is_keywork", "calender", "gantt_order_record", "manul_gantt_order",
    "work_site", "leader", "leader_id", "time1", "connect_time", "sel_change", "cr_text",
    "standrad_needtime", "leave_time", "is_valid_vaction", "job_status", "is_visible",
    "time_history", "notes", "use_mayfont", "use_mycolor", "use_mywidth", "pen", "brush", "font",
    "bar_type",
    // CPertJob
    "done_rate", "plan_thisrate", "done_lastrate", "real_done", "real_lastdone", "done_thisrate",
    "real_thisdone", "done_lockrate", "real_lockdone", "plan_change", "source_count",
    // older files and the foreign dialect
    "progress_history", "start", "constraint_type", "constraint_date"});

// A name of the work object written in the program, standing for its place among kWorkKeys, so
// that the reader finds its member without a probe; a name that is not listed does not build.
// The work reader's lookups below take it in place of a JsonKey.
class WorkName {
 public:
  template <std::size_t N>
  consteval WorkName(const char (&name)[N])  // NOLINT: converts a literal on purpose
      : place_(PlaceOf(JsonKey(name))) {}
  const JsonValue* In(const WorkJsonMembers& object) const { return object.At(place_); }

 private:
  static consteval std::size_t PlaceOf(JsonKey key) {
    const int place = kWorkKeys.IndexOf(key);
    if (place < 0) throw "the name is not among the work object's names";
    return static_cast<std::size_t>(place);
  }
  std::size_t place_;
};

bool JsonHasMember(const WorkJsonMembers& object, WorkName name) {
  return name.In(object) != nullptr;
}
std::int32_t JsonGetInt32(const WorkJsonMembers& object, WorkName name) {
  const JsonValue* member = name.In(object);
  return member ? JsonNumberToInt32(*member) : 0;
}
std::uint32_t JsonGetUint32(const WorkJsonMembers& object, WorkName name) {
  return static_cast<std::uint32_t>(JsonGetInt32(object, name));
}
QString JsonGetString(const WorkJsonMembers& object, WorkName name) {
  const JsonValue* member = name.In(object);
  return member ? JsonStringToCString(*member) : QString();
}
const JsonValue& Member(const WorkJsonMembers& object, WorkName name) {
  static const JsonValue null;
  const JsonValue* member = name.In(object);
  return member ? *member : null;
}

int MinutesOf(const CPlanContext* doc, std::int64_t seconds) {
  if (doc) return doc->time_base().MinutesFromTime(seconds);
  return seconds <= 0 ? -1 : Low32(seconds / 60);
}

std::int64_t SecondsOf(const CPlanContext* doc, int minutes) {
  if (doc) return doc->time_base().MinutesToTime(minutes);
  return minutes == -1 ? 0 : std::int64_t{60} * minutes;
}

// A time member: absolute seconds in the file, minutes in memory; missing reads as no time.
int ReadTime(const CPlanContext* doc, const JsonMembers& object, JsonKey name) {
  return MinutesOf(doc, NumberToInt64(Member(object, name)));
}
int ReadTime(const CPlanContext* doc, const WorkJsonMembers& object, WorkName name) {
  return MinutesOf(doc, NumberToInt64(Member(object, name)));
}

// A duration member stored in seconds.
int ReadSecondsAsMinutes(const WorkJsonMembers& object, WorkName name) {
  return Low32(NumberToInt64(Member(object, name)) / 60);
}

void WriteProgressRecord(JsonWriter& out, const CPlanContext* doc, const ProgressRecord& record) {
  out.StartObject();
  out.Member("data_source", record.data_source);
  out.Member("status", record.status);
  out.Member("real_start_time", SecondsOf(doc, record.real_start_time));
  out.Member("real_stop_time", SecondsOf(doc, record.real_stop_time));
  out.Member("predict_start_time", SecondsOf(doc, record.predict_start_time));
  out.Member("predict_stop_time", SecondsOf(doc, record.predict_stop_time));
  out.Member("feedback_time", SecondsOf(doc, record.feedback_time));
  out.Member("channel", "PC");
  out.Member("details", record.details);
  out.EndObject();
}

// A "time_history" entry is taken only when it holds all eight keys; a value of another type
// reads as the record's default.
bool ProgressRecordFromJson(const CPlanContext* doc, const JsonValue& value,
                            ProgressRecord& record) {
  static constexpr JsonKey kKeys[] = {
      "data_source",       "real_start_time", "real_stop_time", "predict_start_time",
      "predict_stop_time", "feedback_time",   "details",        "status"};
  if (!value.IsObject()) return false;
  const JsonMembers entry(value);
  for (const JsonKey& key : kKeys)
    if (!JsonHasMember(entry, key)) return false;
  record = ProgressRecord{};
  if (Member(entry, "data_source").IsNumber())
    record.data_source = JsonGetInt32(entry, "data_source");
  if (Member(entry, "status").IsNumber()) record.status = JsonGetInt32(entry, "status");
  record.real_start_time = ReadTime(doc, entry, "real_start_time");
  record.real_stop_time = ReadTime(doc, entry, "real_stop_time");
  record.predict_start_time = ReadTime(doc, entry, "predict_start_time");
  record.predict_stop_time = ReadTime(doc, entry, "predict_stop_time");
  record.feedback_time = ReadTime(doc, entry, "feedback_time");
  record.details = JsonGetString(entry, "details");
  return true;
}

void SortByFeedbackTime(std::vector<ProgressRecord>& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const ProgressRecord& a, const ProgressRecord& b) {
                     return a.feedback_time < b.feedback_time;
                   });
}

}  // namespace

const JsonKeySet<kWorkJsonKeyCount>& WorkJsonKeys() { return kWorkKeys; }

bool CPertWork::CalendarApplies() const {
  return doc && doc->is_vcation != 0 && doc->vcationin_valid == 0 && is_valid_vaction != 0;
}

void CPertWork::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  JsonAddWrittenMembers(object, allocator, [this](JsonWriter& out) { WriteJsonMembers(out); });
}

void CPertWork::WriteJsonMembers(JsonWriter& out, const std::pair<int, int>* computed) const {
  CPertCell::WriteJsonMembers(out);  // "position"
  auto time = [this](int minutes) { return SecondsOf(doc, minutes); };
  out.Member("id", id);
  out.Member("name", name);
  out.Member("forign_name", forign_name);
  out.Member("gantt_order", gantt_order);
  out.Member("job_type", job_type);
  out.Member("pert_row", Low32(std::int64_t{pert_row} - 1));
  out.Member("pert_predot", pert_predot);
  out.Member("pert_postdot", pert_postdot);
  out.Member("plan_start_time", time(plan_start_time));
  out.Member("plan_stop_time", time(plan_stop_time));
  out.Member("last_plan_start_time", time(last_plan_start_time));
  out.Member("last_plan_stop_time", time(last_plan_stop_time));
  out.Member("compute_start_time", time(computed ? computed->first : compute_start_time));
  out.Member("duration", std::int64_t{duration} * 60);
  out.Member("compute_stop_time", time(computed ? computed->second : compute_stop_time));
  out.Member("hour_eachday", hour_eachday);
  out.Member("time_unit", time_unit);
  out.Member("real_start_time", time(real_start_time));
  out.Member("real_stop_time", time(real_stop_time));
  out.Member("ask_start_time", time(ask_start_time));
  out.Member("ask_stop_time", time(ask_stop_time));
  out.Member("ext_enable", ext_enable);
  out.Member("hide_name", hide_name);
  out.Member("hide_time", hide_time);
  out.Member("name_pos", name_pos);
  out.Member("group_id", group_id);
  out.Member("work_code", work_code);
  out.Member("subpert_no", subpert_no);
  out.Member("min_needtime", min_needtime);
  out.Member("is_keywork", is_keywork);
  out.Member("calender", calender);
  out.Member("gantt_order_record", gantt_order_record);
  out.Member("manul_gantt_order", manul_gantt_order);
  out.Member("work_site", work_site);
  out.Member("leader", leader);
  out.Member("leader_id", leader_id);
  out.Member("time1", time1);
  out.Member("connect_time", connect_time);
  out.Member("sel_change", sel_change);
  out.Member("cr_text", cr_text);
  out.Member("standrad_needtime", standrad_needtime);
  out.Member("leave_time", std::int64_t{leave_time} * 60);
  out.Member("is_valid_vaction", is_valid_vaction);
  out.Member("rec_start_time", rec_start_time);
  out.Member("rec_stop_time", rec_stop_time);
  out.Member("job_status", job_status);
  out.Member("is_visible", is_visible != 0 ? 1 : 0);
  out.Key("time_history");
  out.StartArray();
  for (const ProgressRecord& record : time_history) WriteProgressRecord(out, doc, record);
  out.EndArray();
  out.Member("notes", notes);
  out.Member("use_mayfont", use_mayfont);
  out.Member("use_mycolor", use_mycolor);
  out.Member("use_mywidth", use_mywidth);
  out.Key("pen");
  JsonWriteLogPen(out, pen);
  out.Key("brush");
  JsonWriteLogBrush(out, brush);
  out.Key("font");
  JsonWriteLogFont(out, font);
  out.Key("bar_type");
  bar_type.WriteJson(out);
}

void CPertWork::ReadJson(const JsonValue& object, int native) {
  ReadJson(WorkJsonMembers(object, WorkJsonKeys()), native);
}

void CPertWork::ReadJson(const WorkJsonMembers& object, int native) {
  // A work object without both node keys is skipped whole.
  if (!JsonHasMember(object, "pert_predot") || !JsonHasMember(object, "pert_postdot")) return;

  // The keys of both dialects.
  id = JsonGetInt32(object, "id");
  pert_row = Low32(std::int64_t{JsonGetInt32(object, "pert_row")} + 1);
  pert_predot = JsonGetInt32(object, "pert_predot");
  pert_postdot = JsonGetInt32(object, "pert_postdot");
  name = JsonGetString(object, "name");
  duration = ReadSecondsAsMinutes(object, "duration");
  if (Member(object, "notes").IsString()) notes = JsonGetString(object, "notes");

  // Foreign dialect: the planned times come from "start"; an unset start leaves the
  // planned finish unset as well.
  if (native == 0) {
    int start = ReadTime(doc, object, "start");
    if (start > kLastDayTableMinute) start = -1;
    plan_start_time = start;
    plan_stop_time = start == -1 ? -1 : Low32(std::int64_t{start} + duration);
    return;
  }

  // Native dialect.
  leave_time = ReadSecondsAsMinutes(object, "leave_time");
  gantt_order = JsonGetInt32(object, "gantt_order");
  forign_name = JsonGetString(object, "forign_name");
  job_type = JsonGetInt32(object, "job_type");
  plan_start_time = ReadTime(doc, object, "plan_start_time");
  plan_stop_time = ReadTime(doc, object, "plan_stop_time");
  if (JsonHasMember(object, "last_plan_start_time")) {
    last_plan_start_time = ReadTime(doc, object, "last_plan_start_time");
    last_plan_stop_time = ReadTime(doc, object, "last_plan_stop_time");
  }
  compute_start_time = ReadTime(doc, object, "compute_start_time");
  if (JsonHasMember(object, "compute_stop_time"))
    compute_stop_time = ReadTime(doc, object, "compute_stop_time");
  ask_start_time = ReadTime(doc, object, "ask_start_time");
  ask_stop_time = ReadTime(doc, object, "ask_stop_time");
  hour_eachday = JsonGetInt32(object, "hour_eachday");
  time_unit = JsonGetInt32(object, "time_unit");
  real_start_time = ReadTime(doc, object, "real_start_time");
  real_stop_time = ReadTime(doc, object, "real_stop_time");
  ext_enable = JsonGetInt32(object, "ext_enable");
  if (JsonHasMember(object, "hide_name")) {
    hide_name = JsonGetInt32(object, "hide_name");
    hide_time = JsonGetInt32(object, "hide_time");
  } else {
    hide_name = 0;
    hide_time = 0;
  }
  name_pos = JsonGetInt32(object, "name_pos");
  group_id = JsonGetInt32(object, "group_id");
  work_code = JsonGetString(object, "work_code");
  subpert_no = JsonGetInt32(object, "subpert_no");
  min_needtime = JsonGetInt32(object, "min_needtime");
  is_keywork = JsonGetInt32(object, "is_keywork");
  calender = JsonGetInt32(object, "calender");
  gantt_order_record = JsonGetInt32(object, "gantt_order_record");
  manul_gantt_order = JsonGetInt32(object, "manul_gantt_order");
  work_site = JsonGetString(object, "work_site");
  leader = JsonGetString(object, "leader");
  const JsonValue& leaderId = Member(object, "leader_id");
  if (leaderId.IsInt64() || leaderId.IsUint64()) leader_id = JsonNumberToInt32(leaderId);
  time1 = JsonGetInt32(object, "time1");
  connect_time = JsonGetInt32(object, "connect_time");
  sel_change = JsonGetInt32(object, "sel_change");

  // Job status, or, in older files, the status the actual times give at the previous
  // status date.
  if (Member(object, "job_status").IsNumber()) {
    job_status = JsonGetInt32(object, "job_status");
  } else {
    const int previous = doc ? doc->time_base().MinutesFromTime(doc->last_current_time) : -1;
    if (real_stop_time > 0 && real_stop_time <= previous)
      job_status = 1;
    else if (real_start_time >= 0 && real_start_time < previous)
      job_status = 2;
    else
      job_status = 0;
  }

  // Progress records: old pairs first, then the records of the file, kept in feedback-time
  // order whatever order the file holds them in. The old pairs count working time by this
  // work's own calendar flag, so the flag is read first.
  is_valid_vaction = JsonGetInt32(object, "is_valid_vaction");
  time_history.clear();
  const JsonValue& pairs = Member(object, "progress_history");
  if (pairs.IsArray()) ProgressFromJson(pairs);
  const JsonValue& history = Member(object, "time_history");
  if (history.IsArray()) {
    for (const JsonValue& entry : history.GetArray()) {
      ProgressRecord record;
      if (ProgressRecordFromJson(doc, entry, record)) time_history.push_back(record);
    }
  }
  SortByFeedbackTime(time_history);

  // Style.
  cr_text = JsonGetUint32(object, "cr_text");
  standrad_needtime = JsonGetInt32(object, "standrad_needtime");
  is_visible = JsonGetInt32(object, "is_visible") != 0 ? 1 : 0;
  use_mayfont = JsonGetInt32(object, "use_mayfont");
  use_mycolor = JsonGetInt32(object, "use_mycolor");
  use_mywidth = JsonGetInt32(object, "use_mywidth");
  JsonGetLogPen(Member(object, "pen"), pen);
  JsonGetLogBrush(Member(object, "brush"), brush);
  JsonGetLogFont(Member(object, "font"), font);
  bar_type.FromJson(Member(object, "bar_type"));

  // The x of the computed times follow from the time scale of the settings.
  rec_start_time = 0;
  rec_stop_time = 0;
  if (doc && doc->pert_prop) {
    const std::int64_t numerator = doc->pert_prop->scale_numer;
    const std::int64_t denominator =
        doc->pert_prop->denominator > 0 ? doc->pert_prop->denominator : 2880;
    rec_start_time = Low32(numerator * compute_start_time / denominator);
    rec_stop_time = Low32(numerator * compute_stop_time / denominator);
  }
}

void CPertWork::ProgressFromJson(const JsonValue& pairs) {
  if (!doc || !pairs.IsArray()) return;
  const CTimeBase& timeBase = doc->time_base();
  if (doc->refresh_sel != 1 || doc->current_time < timeBase.gczero_time) return;
  const bool calendar = is_valid_vaction != 0;
  const auto& dates = doc->progresses;

  // Pairs and status dates are matched from their last entries backwards.
  int k = static_cast<int>(pairs.Size()) - 1;
  int n = static_cast<int>(dates.size()) - 1;
  for (; k >= 0 && n >= 0; --k, --n) {
    const JsonValue& pair = pairs[static_cast<rapidjson::SizeType>(k)];
    if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsNumber() || !pair[1].IsNumber()) continue;
    const std::int32_t a = JsonNumberToInt32(pair[0]);
    const std::int32_t b = JsonNumberToInt32(pair[1]);
    const int statusDate = dates[static_cast<size_t>(n)].time;
    ProgressRecord record;
    record.data_source = 1;
    record.feedback_time = statusDate;
    if (a == kNoPoint && b == compute_stop_time) {
      record.status = 2;
      record.real_start_time = real_start_time;
      record.real_stop_time = real_stop_time;
      record.predict_stop_time = -1;
    } else if (a == b) {
      record.status = 1;
      record.real_start_time = real_start_time;
      record.real_stop_time = -1;
      record.predict_stop_time = timeBase.AddWorkingDuration(
          compute_stop_time, timeBase.WorkingMinutes(a, statusDate, calendar), calendar);
    } else {
      continue;
    }
    time_history.push_back(record);
  }

  // The report at the current status date.
  const int statusDate = timeBase.MinutesFromTime(doc->current_time);
  if (leave_time == 0) {
    ProgressRecord record;
    record.status = 2;
    record.feedback_time = statusDate;
    record.real_start_time = real_start_time;
    record.real_stop_time = real_stop_time;
    time_history.push_back(record);
  } else if (leave_time > 0) {
    ProgressRecord record;
    record.status = 1;
    record.feedback_time = statusDate;
    record.real_start_time = real_start_time;
    record.predict_stop_time = timeBase.AddWorkingDuration(statusDate, leave_time, calendar);
    time_history.push_back(record);
  }
  SortByFeedbackTime(time_history);
}
