// The work object of the document file: what every work, group and region divider writes, and
// how a work reads it back. Files are outside input: every member is read through a checked
// accessor, and a member that is missing or of another type reads as the reading rules' value
// for a missing member.
#include <algorithm>
#include <cmath>

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertWork.h"
#include "model/settings/PertProp.h"

namespace {

constexpr std::int64_t kInt64Bound = std::int64_t{1} << 62;
// Minutes of 11,000 days: a foreign start beyond them has no day in the tables.
constexpr int kLastDayTableMinute = 15839999;
// The "no point" value of old progress pairs.
constexpr std::int32_t kNoPoint = INT32_MIN;

const JsonValue& NullValue() {
  static const JsonValue value;
  return value;
}

const JsonValue& Member(const JsonMembers& object, JsonKey name) {
  const JsonValue* member = object.Find(name);
  return member ? *member : NullValue();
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

int MinutesOf(const CPertDoc* doc, std::int64_t seconds) {
  if (doc) return doc->MinutesFromTime(seconds);
  return seconds <= 0 ? -1 : Low32(seconds / 60);
}

std::int64_t SecondsOf(const CPertDoc* doc, int minutes) {
  if (doc) return doc->MinutesToTime(minutes);
  return minutes == -1 ? 0 : std::int64_t{60} * minutes;
}

// A time member: absolute seconds in the file, minutes in memory; missing reads as no time.
int ReadTime(const CPertDoc* doc, const JsonMembers& object, JsonKey name) {
  return MinutesOf(doc, NumberToInt64(Member(object, name)));
}

// A duration member stored in seconds.
int ReadSecondsAsMinutes(const JsonMembers& object, JsonKey name) {
  return Low32(NumberToInt64(Member(object, name)) / 60);
}

JsonValue ProgressRecordToJson(const CPertDoc* doc, const ProgressRecord& record,
                               JsonAllocator& allocator) {
  JsonValue object(rapidjson::kObjectType);
  object.AddMember("data_source", record.data_source, allocator);
  object.AddMember("status", record.status, allocator);
  object.AddMember("real_start_time", JsonValue(SecondsOf(doc, record.real_start_time)), allocator);
  object.AddMember("real_stop_time", JsonValue(SecondsOf(doc, record.real_stop_time)), allocator);
  object.AddMember("predict_start_time", JsonValue(SecondsOf(doc, record.predict_start_time)),
                   allocator);
  object.AddMember("predict_stop_time", JsonValue(SecondsOf(doc, record.predict_stop_time)),
                   allocator);
  object.AddMember("feedback_time", JsonValue(SecondsOf(doc, record.feedback_time)), allocator);
  object.AddMember("channel", "PC", allocator);
  object.AddMember("details", JsonMakeString(record.details, allocator), allocator);
  return object;
}

// A "time_history" entry is taken only when it holds all eight keys; a value of another type
// reads as the record's default.
bool ProgressRecordFromJson(const CPertDoc* doc, const JsonValue& value, ProgressRecord& record) {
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

bool CPertWork::CalendarApplies() const {
  return doc && doc->is_vcation != 0 && doc->vcationin_valid == 0 && is_valid_vaction != 0;
}

void CPertWork::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  CPertCell::WriteJson(object, allocator);  // "position"
  auto time = [this](int minutes) { return JsonValue(SecondsOf(doc, minutes)); };
  object.AddMember("id", id, allocator);
  object.AddMember("name", JsonMakeString(name, allocator), allocator);
  object.AddMember("forign_name", JsonMakeString(forign_name, allocator), allocator);
  object.AddMember("gantt_order", gantt_order, allocator);
  object.AddMember("job_type", job_type, allocator);
  object.AddMember("pert_row", Low32(std::int64_t{pert_row} - 1), allocator);
  object.AddMember("pert_predot", pert_predot, allocator);
  object.AddMember("pert_postdot", pert_postdot, allocator);
  object.AddMember("plan_start_time", time(plan_start_time), allocator);
  object.AddMember("plan_stop_time", time(plan_stop_time), allocator);
  object.AddMember("last_plan_start_time", time(last_plan_start_time), allocator);
  object.AddMember("last_plan_stop_time", time(last_plan_stop_time), allocator);
  object.AddMember("compute_start_time", time(compute_start_time), allocator);
  object.AddMember("duration", JsonValue(std::int64_t{duration} * 60), allocator);
  object.AddMember("compute_stop_time", time(compute_stop_time), allocator);
  object.AddMember("hour_eachday", hour_eachday, allocator);
  object.AddMember("time_unit", time_unit, allocator);
  object.AddMember("real_start_time", time(real_start_time), allocator);
  object.AddMember("real_stop_time", time(real_stop_time), allocator);
  object.AddMember("ask_start_time", time(ask_start_time), allocator);
  object.AddMember("ask_stop_time", time(ask_stop_time), allocator);
  object.AddMember("ext_enable", ext_enable, allocator);
  object.AddMember("hide_name", hide_name, allocator);
  object.AddMember("hide_time", hide_time, allocator);
  object.AddMember("name_pos", name_pos, allocator);
  object.AddMember("group_id", group_id, allocator);
  object.AddMember("work_code", JsonMakeString(work_code, allocator), allocator);
  object.AddMember("subpert_no", subpert_no, allocator);
  object.AddMember("min_needtime", min_needtime, allocator);
  object.AddMember("is_keywork", is_keywork, allocator);
  object.AddMember("calender", calender, allocator);
  object.AddMember("gantt_order_record", gantt_order_record, allocator);
  object.AddMember("manul_gantt_order", manul_gantt_order, allocator);
  object.AddMember("work_site", JsonMakeString(work_site, allocator), allocator);
  object.AddMember("leader", JsonMakeString(leader, allocator), allocator);
  object.AddMember("leader_id", leader_id, allocator);
  object.AddMember("time1", time1, allocator);
  object.AddMember("connect_time", connect_time, allocator);
  object.AddMember("sel_change", sel_change, allocator);
  object.AddMember("cr_text", cr_text, allocator);
  object.AddMember("standrad_needtime", standrad_needtime, allocator);
  object.AddMember("leave_time", JsonValue(std::int64_t{leave_time} * 60), allocator);
  object.AddMember("is_valid_vaction", is_valid_vaction, allocator);
  object.AddMember("rec_start_time", rec_start_time, allocator);
  object.AddMember("rec_stop_time", rec_stop_time, allocator);
  object.AddMember("job_status", job_status, allocator);
  object.AddMember("is_visible", is_visible != 0 ? 1 : 0, allocator);
  JsonValue history(rapidjson::kArrayType);
  for (const ProgressRecord& record : time_history)
    history.PushBack(ProgressRecordToJson(doc, record, allocator), allocator);
  object.AddMember("time_history", history, allocator);
  object.AddMember("notes", JsonMakeString(notes, allocator), allocator);
  object.AddMember("use_mayfont", use_mayfont, allocator);
  object.AddMember("use_mycolor", use_mycolor, allocator);
  object.AddMember("use_mywidth", use_mywidth, allocator);
  object.AddMember("pen", JsonMakeLogPen(allocator, pen), allocator);
  object.AddMember("brush", JsonMakeLogBrush(allocator, brush), allocator);
  object.AddMember("font", JsonMakeLogFont(allocator, font), allocator);
  JsonValue barType(rapidjson::kObjectType);
  bar_type.ToJson(barType, allocator);
  object.AddMember("bar_type", barType, allocator);
}

void CPertWork::ReadJson(const JsonValue& object, int native) {
  ReadJson(JsonMembers(object), native);
}

void CPertWork::ReadJson(const JsonMembers& object, int native) {
  // 1. A work object without both node keys is skipped whole.
  if (!JsonHasMember(object, "pert_predot") || !JsonHasMember(object, "pert_postdot")) return;

  // 2. The keys of both dialects.
  id = JsonGetInt32(object, "id");
  pert_row = Low32(std::int64_t{JsonGetInt32(object, "pert_row")} + 1);
  pert_predot = JsonGetInt32(object, "pert_predot");
  pert_postdot = JsonGetInt32(object, "pert_postdot");
  name = JsonGetString(object, "name");
  duration = ReadSecondsAsMinutes(object, "duration");
  if (Member(object, "notes").IsString()) notes = JsonGetString(object, "notes");

  // 3. Foreign dialect: the planned times come from "start"; an unset start leaves the
  // planned finish unset as well.
  if (native == 0) {
    int start = ReadTime(doc, object, "start");
    if (start > kLastDayTableMinute) start = -1;
    plan_start_time = start;
    plan_stop_time = start == -1 ? -1 : Low32(std::int64_t{start} + duration);
    return;
  }

  // 4. Native dialect.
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

  // 5. Job status, or, in older files, the status the actual times give at the previous
  // status date.
  if (Member(object, "job_status").IsNumber()) {
    job_status = JsonGetInt32(object, "job_status");
  } else {
    const int previous = doc ? doc->MinutesFromTime(doc->last_current_time) : -1;
    if (real_stop_time > 0 && real_stop_time <= previous)
      job_status = 1;
    else if (real_start_time >= 0 && real_start_time < previous)
      job_status = 2;
    else
      job_status = 0;
  }

  // 6. Progress records: old pairs first, then the records of the file, kept in feedback-time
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

  // 7. Style.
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

  // 8. The x of the computed times follow from the time scale of the settings.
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
  if (doc->refresh_sel != 1 || doc->current_time < doc->gczero_time) return;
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
      record.predict_stop_time = doc->AddWorkingDuration(
          compute_stop_time, doc->WorkingMinutes(a, statusDate, calendar), calendar);
    } else {
      continue;
    }
    time_history.push_back(record);
  }

  // The report at the current status date.
  const int statusDate = doc->MinutesFromTime(doc->current_time);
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
    record.predict_stop_time = doc->AddWorkingDuration(statusDate, leave_time, calendar);
    time_history.push_back(record);
  }
  SortByFeedbackTime(time_history);
}
