// The document JSON: the whole plan as one JSON object. The document only walks its lists; each
// element writes and reads its own object.
#include <QDateTime>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "base/DateUtil.h"
#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "base/MachineInfo.h"
#include "base/ShellServices.h"
#include "model/ModelTexts.h"
#include "model/document/DocumentRefusal.h"
#include "model/document/ForeignDialect.h"
#include "model/document/PertDoc.h"
#include "model/document/PlanLooks.h"
#include "model/elements/Annotation.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/ImageAnnotation.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/PertRefresh.h"
#include "model/elements/PertScript.h"
#include "model/elements/WorkLinks.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcGraph.h"
#include "model/resources/SrcKinds.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertFilter.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"
#include "model/settings/TimeRuler.h"
#include "storage/StorageTexts.h"

namespace {

// Called as a plan is read (planlooks::SetReadHook).
std::atomic<planlooks::ReadHook> g_planReadHook{nullptr};

// Sections written from what was read until their records are part of the document: the key
// and the JSON type written when nothing was read. Of "annotations" only the entries this
// program cannot make an annotation of stay (ReadAnnotations); they follow the annotations when
// the plan is written.
struct KeptSection {
  const char* key;
  rapidjson::Type empty;
};
constexpr KeptSection kKeptSections[] = {
    {"draw_time", rapidjson::kObjectType},
    {"annotations", rapidjson::kArrayType},
};

// The kept sections are copied and written again by recursive walks of the JSON library; a
// section nested far deeper than any plan's would exhaust the stack there, so it marks a
// damaged file.
constexpr int kMaxKeptDepth = 256;

// True when arrays and objects nest more than `limit` levels inside `value` (counting `value`
// itself); walked without recursion.
bool NestsDeeperThan(const JsonValue& value, int limit) {
  std::vector<std::pair<const JsonValue*, int>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [v, depth] = pending.back();
    pending.pop_back();
    if (depth > limit) return true;
    const auto push = [&pending, depth](const JsonValue& inner) {
      if (inner.IsObject() || inner.IsArray()) pending.emplace_back(&inner, depth + 1);
    };
    if (v->IsObject()) {
      for (const auto& m : v->GetObject()) push(m.value);
    } else if (v->IsArray()) {
      for (const JsonValue& e : v->GetArray()) push(e);
    }
  }
  return false;
}

const JsonValue* ArrayMember(const JsonValue& object, const char* key) {
  const JsonValue* v = JsonFindMember(object, key);
  return v && v->IsArray() ? v : nullptr;
}

const JsonValue& EmptyObject() {
  static const JsonValue empty(rapidjson::kObjectType);
  return empty;
}

// A nested object for its reader: absent or not an object reads as an empty object.
const JsonValue& ObjectOrEmpty(const JsonValue& object, const char* key) {
  const JsonValue* v = JsonFindMember(object, key);
  return v && v->IsObject() ? *v : EmptyObject();
}

std::int64_t JsonGetInt64(const JsonValue& object, const char* key) {
  const JsonValue* v = JsonFindMember(object, key);
  if (!v || !v->IsNumber()) return 0;
  if (v->IsInt64()) return v->GetInt64();
  if (v->IsUint64()) return static_cast<std::int64_t>(v->GetUint64());
  const double d = v->GetDouble();
  if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return 0;
  return static_cast<std::int64_t>(d);
}

// Absolute times of the schedule, 0 for no time.
std::int64_t TimeOf(const CPertDoc& doc, int minutes) { return doc.MinutesToTime(minutes); }

// Refuses a damaged document: the open road turns this into its format message, with `cause`
// (UTF-8) as its second line.
[[noreturn]] void Refuse(const char* why, const char* cause) {
  throw DocumentRefusal(why, QString::fromUtf8(cause));
}

// Refuses a plan whose rows pass the bound the program lays out.
[[noreturn]] void RefuseRows(const char* why) {
  throw DocumentRefusal(why, QString::fromUtf8(kCauseTooManyRows).arg(kMaxPlanRow / 10000));
}

// A row number beyond the plan's bound comes from a damaged or hostile file.
void CheckRow(std::int64_t row) {
  if (row > kMaxPlanRow || row < -std::int64_t{kMaxPlanRow})
    RefuseRows("a row number out of range");
}

// Laying the plan out moves its rows to start at row 1 (NormalizeRows): the rows of the works
// and region descriptions together may span no more than the bound, or the plan would open and
// then save rows its reader refuses.
void CheckRowSpan(const CPertDoc& doc) {
  std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
  std::int64_t highest = std::numeric_limits<std::int64_t>::min();
  const auto take = [&](std::int64_t row) {
    lowest = std::min(lowest, row);
    highest = std::max(highest, row);
  };
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    if (doc.tasks[i]) take(doc.tasks[i]->pert_row);
  for (size_t i = 1; i < doc.task_types.size(); ++i)
    if (doc.task_types[i]) take(doc.task_types[i]->pert_row);
  if (lowest <= highest && highest - lowest + 1 > kMaxPlanRow)
    RefuseRows("rows spanning more than the bound");
}

// Every work runs between two nodes of the list and the works form no cycle: anything else
// comes from a damaged file and would make the network passes meaningless.
void CheckNetwork(const CPertDoc& doc) {
  const size_t nodeCount = doc.dots.size();
  std::vector<int> inDegree(nodeCount, 0);
  std::vector<std::vector<int>> next(nodeCount);
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (w->pert_predot < 1 || w->pert_postdot < 1 ||
        static_cast<size_t>(w->pert_predot) >= nodeCount ||
        static_cast<size_t>(w->pert_postdot) >= nodeCount)
      Refuse("a work refers to a node that does not exist", kCauseMissingNode);
    next[static_cast<size_t>(w->pert_predot)].push_back(w->pert_postdot);
    ++inDegree[static_cast<size_t>(w->pert_postdot)];
  }
  std::vector<int> ready;
  for (size_t n = 1; n < nodeCount; ++n)
    if (inDegree[n] == 0) ready.push_back(static_cast<int>(n));
  size_t seen = 0;
  while (!ready.empty()) {
    const int n = ready.back();
    ready.pop_back();
    ++seen;
    for (int m : next[static_cast<size_t>(n)])
      if (--inDegree[static_cast<size_t>(m)] == 0) ready.push_back(m);
  }
  if (nodeCount > 0 && seen != nodeCount - 1) Refuse("the works form a cycle", kCauseWorkCycle);
}

// Local midnight of the day that holds an absolute time; a time with no such day stays.
std::int64_t LocalMidnightOf(std::int64_t seconds) {
  const QDate day = QDateTime::fromSecsSinceEpoch(seconds).date();
  return day.isValid() ? QDateTime(day, QTime(0, 0)).toSecsSinceEpoch() : seconds;
}

std::int64_t LocalMidnight1980() {
  return QDateTime(QDate(1980, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
}

// The last day a plan may start on: the last day of the calendar's dates.
std::int64_t LocalMidnightOfLastStartDay() {
  return QDateTime(QDate(2037, 12, 30), QTime(0, 0)).toSecsSinceEpoch();
}

// The times of one schedule pass, per work and for the project.
struct PassTimes {
  std::vector<std::pair<int, int>> works;  // computed start and finish, index = work index
  int total = 0;
};

PassTimes CapturePass(const CPertDoc& doc) {
  PassTimes p;
  p.works.reserve(doc.tasks.size());
  for (const CPertJob* w : doc.tasks)
    p.works.emplace_back(w->compute_start_time, w->compute_stop_time);
  p.total = doc.total_time;
  return p;
}

}  // namespace

// ---- writer ----

void CPertDoc::WriteJsonGlobal(JsonWriter& out) {
  out.StartObject();
  out.Member("max_layer", max_layer);
  out.Member("total_time", total_time);
  out.Member("gczero_time", static_cast<std::int64_t>(time_base_.gczero_time));
  out.Member("gcstop_time", static_cast<std::int64_t>(gcstop_time));
  out.Member("current_time",
             static_cast<std::int64_t>(current_time < time_base_.gczero_time ? 0 : current_time));
  out.Member("last_current_time",
             static_cast<std::int64_t>(
                 last_current_time < time_base_.gczero_time ? 0 : last_current_time));
  out.Member("sel_drawmode", sel_drawmode);
  out.Member("start_width", start_width);
  out.Member("stop_width", stop_width);
  out.Key("origin_ratio");
  JsonWriteSize(out, origin_ratio_x, origin_ratio_y);
  out.Member("is_vcation", is_vcation);
  out.Member("vcationin_valid", vcationin_valid);
  out.Member("refresh_sel", refresh_sel);
  out.Member("max_workid", UpdateMaxWorkId());
  const auto real = [](double v) { return std::isfinite(v) ? v : 0.0; };
  out.Member("left_margin", real(left_margin));
  out.Member("top_margin", real(top_margin));
  out.Member("right_margin", real(right_margin));
  out.Member("bottom_margin", real(bottom_margin));
  out.Member("paper_size", paper_size);
  out.Member("orientation", orientation);
  out.Key("guid");
  out.StartArray();
  out.Value(static_cast<unsigned>(guid.Data1));
  out.Value(static_cast<unsigned>(guid.Data2));
  out.Value(static_cast<unsigned>(guid.Data3));
  for (BYTE b : guid.Data4) out.Value(static_cast<unsigned>(b));
  out.EndArray();
  out.EndObject();
}

std::size_t CPertDoc::ExpectedJsonSize() const {
  const std::size_t last = static_cast<std::size_t>(last_text.size());
  return last > 0 ? last + last / 8 : tasks.size() * 8192 + (1u << 16);
}

QByteArray CPertDoc::WriteJson(TextPipe* pipe) {
  try {
    return WriteJsonText(pipe);
  } catch (const std::bad_alloc&) {
    // Memory ran out while the text was made: an incomplete text is no text, so the caller
    // saves nothing rather than part of the plan.
    last_text.clear();
    return {};
  }
}

QByteArray CPertDoc::WriteJsonText(TextPipe* pipe) {
  QString product;
  QString version;
  GetProductNameAndVersion(product, version);

  // Both schedules: the one the document shows, then the other; the document is left as it was,
  // also when memory runs out on the way.
  const std::uint8_t shown = forecast_flag;
  const PassTimes current = CapturePass(*this);
  forecast_flag = shown ? 0 : 1;
  PassTimes other;
  try {
    ComputeSchedule();
    other = CapturePass(*this);
  } catch (const std::bad_alloc&) {
    forecast_flag = shown;
    ComputeSchedule();
    throw;
  }
  forecast_flag = shown;
  ComputeSchedule();
  const PassTimes& plan = shown ? other : current;
  const PassTimes& forecast = shown ? current : other;

  // The text goes straight into the bytes of the last text written when no one holds them any
  // more, else into new bytes of about the last text's size.
  const std::size_t expected = ExpectedJsonSize();
  JsonWriter out(std::exchange(last_text, QByteArray()), expected, pipe);
  out.StartObject();
  out.Member("version", 1);
  out.Member("nodrix_product", product);
  out.Member("nodrix_version", version);
  out.Member("store_type", "nodrix");

  out.Key("tasks");
  out.StartArray();
  out.StartObject();
  out.Member("id", 0);
  out.Member("start", static_cast<std::int64_t>(time_base_.gczero_time));
  out.Member("stop", TimeOf(*this, plan.total));
  out.Member("duration", static_cast<std::int64_t>(plan.total) * 60);
  out.Member("name", project_info->logic_cname);
  out.Member("forign_name", tasks[0]->forign_name);
  out.Member("work_code", tasks[0]->work_code);
  out.Member("estimate_start_time", static_cast<std::int64_t>(time_base_.gczero_time));
  out.Member("estimate_stop_time", TimeOf(*this, forecast.total));
  out.Member("estimate_duration", static_cast<std::int64_t>(forecast.total) * 60);
  out.EndObject();
  int drawOrder = 0;
  const WorkLinks links(this);
  for (size_t i = 1; i < tasks.size(); ++i) {
    const CPertJob* work = tasks[i];
    out.StartObject();
    // The computed keys hold the plan pass whichever pass the document shows.
    work->WriteJsonMembers(out, work->is_visible ? ++drawOrder : 0, links, &plan.works[i],
                           CPertJob::CounterWrite::kUnlessDefault);
    const auto [fStart, fStop] = forecast.works[i];
    out.Member("estimate_start_time", TimeOf(*this, fStart));
    out.Member("estimate_stop_time", TimeOf(*this, fStop));
    out.Member("estimate_duration", WorkingMinutes(fStart, fStop, work->CalendarApplies()));
    out.EndObject();
  }
  out.EndArray();

  out.Key("dots");
  out.StartArray();
  for (size_t i = 1; i < dots.size(); ++i) {
    if (dots[i]) {
      dots[i]->WriteJson(out, static_cast<int>(i));
    } else {
      out.StartObject();
      out.EndObject();
    }
  }
  out.EndArray();

  // The few sections written once per document build their values first; what the works and
  // nodes write dwarfs them.
  JsonDocument sections;
  JsonAllocator& a = sections.GetAllocator();
  // An object that `write` builds as a value, then written out.
  const auto object_value = [&](auto&& write) {
    JsonValue value(rapidjson::kObjectType);
    write(value);
    out.Value(value);
  };
  const auto section = [&](const char* key, auto&& write) {
    out.Key(key);
    object_value(write);
  };
  // The array `key` of one object per entry of `list`, each one built by `write(entry, object)`.
  const auto object_array = [&](const char* key, const auto& list, auto&& write) {
    out.Key(key);
    out.StartArray();
    for (const auto* entry : list) object_value([&](JsonValue& o) { write(*entry, o); });
    out.EndArray();
  };

  section("project_info", [&](JsonValue& o) { project_info->WriteJson(o, a); });
  section("pert_prop", [&](JsonValue& o) { pert_prop->WriteJson(o, a); });
  section("pert_filter", [&](JsonValue& o) { filter->WriteJson(o, a); });
  section("pert_script", [&](JsonValue& o) { pert_script->WriteJson(o, a); });
  section("jobtype_setting", [&](JsonValue& o) { job_type_setting.ToJson(o, a); });

  out.Key("task_types");
  out.StartArray();
  for (size_t i = 1; i < task_types.size(); ++i)
    object_value([&](JsonValue& o) { task_types[i]->WriteJson(o, a); });
  out.EndArray();
  // The time ruler's members, then whatever else the section held when it was read.
  section("draw_time", [&](JsonValue& o) {
    time_ruler->WriteJson(o, a);
    const JsonValue* read =
        kept_sections.IsObject() ? JsonFindMember(kept_sections, "draw_time") : nullptr;
    if (!read) return;
    for (const auto& m : read->GetObject())
      if (!CTimeRuler::IsOwnMember(m.name.GetString()))
        o.AddMember(JsonValue(m.name, a), JsonValue(m.value, a), a);
  });

  out.Key("groups");
  out.StartArray();
  for (const CPertGroup* g : groups) {
    out.StartObject();
    g->CPertWork::WriteJsonMembers(out);
    out.EndObject();
  }
  out.EndArray();

  out.Key("sources_kind");
  out.StartArray();
  for (CPertSource* s : sources_kind) s->WriteJson(out);
  out.EndArray();
  out.Key("src_graphs");
  out.StartArray();
  for (const CSrcGraph* g : src_graphs) {
    JsonDocument o(rapidjson::kObjectType);
    g->ToJson(o, o.GetAllocator());
    out.Value(static_cast<const JsonValue&>(o));
  }
  out.EndArray();

  out.Key("cur_date");
  out.Value(cur_date.WriteJson(a));
  section("info_base", [&](JsonValue& o) { calendar.WriteJson(o, a); });

  object_array("refresh_time", refresh_time,
               [&](const CPertRefresh& r, JsonValue& o) { r.WriteJson(o, a); });

  out.Key("progresses");
  out.StartArray();
  for (const FrontLineRecord& f : progresses) {
    out.StartObject();
    out.Member("is_display", f.is_display);
    out.Member("time", f.time);
    out.Member("notes", f.notes);
    out.EndObject();
  }
  out.EndArray();

  out.Key("global");
  WriteJsonGlobal(out);
  out.Key("annotations");
  out.StartArray();
  for (const CAnnotation* annotation : annotations)
    object_value([&](JsonValue& o) { annotation->ToJson(o, a); });
  if (const JsonValue* unread =
          kept_sections.IsObject() ? ArrayMember(kept_sections, "annotations") : nullptr)
    for (const JsonValue& entry : unread->GetArray()) out.Value(entry);
  out.EndArray();

  object_array("group_shows", group_shows,
               [&](const CPertGroupShow& g, JsonValue& o) { g.WriteJson(o, a); });
  if (writing_autosave_) out.Member("autosave_of", PlanFilePath());
  out.EndObject();

  if (!out.Ok()) return {};
  last_text = out.Take();
  return last_text;
}

QByteArray CPertDoc::TakeJsonSnapshot() {
  writing_autosave_ = true;
  QByteArray text = WriteJson();
  writing_autosave_ = false;
  return text;
}

// ---- reader ----

int CPertDoc::ReadAnnotations() {
  if (!kept_sections.IsObject()) return 0;
  const auto found = kept_sections.FindMember("annotations");
  if (found == kept_sections.MemberEnd() || !found->value.IsArray()) return 0;
  JsonValue* kept = &found->value;
  // An entry of a type this program does not know, or one its reader refuses (a picture that
  // does not decode, or one beyond the memory the plan's pictures may take), is kept as it was
  // read and written back: a save never loses it.
  PlanPictureMemory memory(this);
  JsonValue unread(rapidjson::kArrayType);
  for (JsonValue& entry : kept->GetArray()) {
    if (std::unique_ptr<CAnnotation> made = AnnotationFromJson(this, entry, &memory)) {
      annotations.push_back(std::move(made));
    } else {
      unread.PushBack(JsonValue(std::move(entry)), kept_sections.GetAllocator());
    }
  }
  *kept = std::move(unread);
  return memory.refused;
}

void CPertDoc::ReadJsonGlobal(const JsonValue& g) {
  max_layer = JsonGetInt32(g, "max_layer");
  CheckRow(max_layer);
  total_time = JsonGetInt32(g, "total_time");
  time_base_.gczero_time = JsonGetInt64(g, "gczero_time");
  gcstop_time = JsonGetInt64(g, "gcstop_time");
  if (JsonFindMember(g, "current_time")) {
    current_time = JsonGetInt64(g, "current_time");
    if (current_time == 0) current_time = LocalMidnight1980();
  }
  if (JsonFindMember(g, "last_current_time")) {
    last_current_time = JsonGetInt64(g, "last_current_time");
    if (last_current_time == 0) last_current_time = LocalMidnight1980();
  }
  sel_drawmode = JsonGetInt32(g, "sel_drawmode");
  start_width = JsonGetInt32(g, "start_width");
  stop_width = JsonGetInt32(g, "stop_width");
  SIZE ratio{};
  if (const JsonValue* r = JsonFindMember(g, "origin_ratio")) JsonGetSize(*r, ratio);
  origin_ratio_x = ratio.cx;
  origin_ratio_y = ratio.cy;
  is_vcation = JsonGetInt32(g, "is_vcation");
  vcationin_valid = JsonGetInt32(g, "vcationin_valid");
  refresh_sel = JsonGetInt32(g, "refresh_sel");
  max_workid = JsonGetInt32(g, "max_workid");
  if (JsonFindMember(g, "jobtype_width")) job_type_setting.width = JsonGetInt32(g, "jobtype_width");
  left_margin = JsonGetDouble(g, "left_margin");
  top_margin = JsonGetDouble(g, "top_margin");
  right_margin = JsonGetDouble(g, "right_margin");
  bottom_margin = JsonGetDouble(g, "bottom_margin");
  const double paper = JsonGetDouble(g, "paper_size");
  paper_size = std::fabs(paper) < 2.0e9 ? static_cast<int>(paper) : 0;
  orientation = JsonGetInt32(g, "orientation");
  // An identifier of fewer than eleven numbers is damaged: the document keeps the one it was
  // made with rather than a partly zero one that other damaged files would share.
  if (const JsonValue* id = ArrayMember(g, "guid"); id && id->Size() >= 11) {
    const auto part = [id](rapidjson::SizeType i) -> std::uint32_t {
      if (!(*id)[i].IsNumber()) return 0;
      return static_cast<std::uint32_t>(JsonNumberToInt32((*id)[i]));
    };
    guid.Data1 = part(0);
    guid.Data2 = static_cast<std::uint16_t>(part(1));
    guid.Data3 = static_cast<std::uint16_t>(part(2));
    for (rapidjson::SizeType i = 0; i < 8; ++i) guid.Data4[i] = static_cast<BYTE>(part(3 + i));
  }
}

// The file keeps the project start as seconds since 1970 of a local midnight where the plan was
// made; the works' times are read as minutes from it. Opened in another time zone the same
// instant falls at another hour, often on the day before or after, and every date shown and the
// rest days counted from the start date would slip by a day. The start is therefore moved to the
// nearest local midnight, and the dates kept as absolute times move with it; the works' minutes
// stay, so each work keeps its calendar date. In the zone the plan was made in nothing moves.
// Zones less than twelve hours apart find the same day.
void CPertDoc::KeepProjectStartAtMidnight() {
  const std::int64_t start = time_base_.gczero_time;
  if (start <= 0) return;
  const QDate day = QDateTime::fromSecsSinceEpoch(start).date();
  if (!day.isValid()) return;
  const std::int64_t before = QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
  const std::int64_t after = QDateTime(day.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
  const std::int64_t midnight = start - before <= after - start ? before : after;
  const std::int64_t shift = midnight - start;
  if (shift == 0) return;
  const auto move = [shift](std::int64_t& time) {
    if (__builtin_add_overflow(time, shift, &time))
      time = shift < 0 ? std::numeric_limits<std::int64_t>::min()
                       : std::numeric_limits<std::int64_t>::max();
  };
  // Status dates before the start stand for "none" (1980-01-01) and stay.
  if (gcstop_time > 0) move(gcstop_time);
  if (current_time >= start) move(current_time);
  if (last_current_time >= start) move(last_current_time);
  time_base_.gczero_time = midnight;
}

namespace planlooks {

void SetReadHook(ReadHook hook) { g_planReadHook.store(hook); }

void PlanRead(const CPertDoc& doc) {
  if (const ReadHook hook = g_planReadHook.load()) hook(doc);
}

}  // namespace planlooks

bool CPertDoc::ReadJson(const JsonValue& root) {
  if (!root.IsObject()) Refuse("the document is not a JSON object", kCauseNotPlanText);
  const JsonTextSharing sharing;  // the texts repeated in every work are made once

  // placeholders of empty lists
  if (tasks.empty()) tasks.emplace_back(this)->name = QString::fromUtf8("新");
  if (task_types.empty()) task_types.emplace_back(this);
  if (dots.empty()) dots.emplace_back(this);

  // An autosave copy names the plan's own file.
  if (const JsonValue* of = JsonFindMember(root, "autosave_of"); of && of->IsString()) {
    autosave_of_ = JsonGetString(root, "autosave_of");
    read_autosave_text_ = true;
  }

  // dialect
  const JsonValue* storeType = JsonFindMember(root, "store_type");
  // Compared with its length: a text with a zero byte after "nodrix" is another text.
  const bool native = storeType && storeType->IsString() && storeType->GetStringLength() == 6 &&
                      std::memcmp(storeType->GetString(), "nodrix", 6) == 0;
  const int nativeFlag = native ? 1 : 0;
  int picturesNotShown = 0;  // pictures left undecoded for the memory, told once at the end

  // global values and the version gate
  if (native) {
    const QString version = JsonGetString(root, "nodrix_version");
    ReadJsonGlobal(ObjectOrEmpty(root, "global"));
    std::array<std::int32_t, 4> parts{};
    if (ParseVersion(version, parts)) {
      if (parts[2] == 2) {
        ShellServices::Prompt().MessageBoxWithCaption(QString::fromUtf8(kIncompatibleVersionText),
                                                      QString::fromUtf8(kWarningCaption),
                                                      win::MB_OK);
        return false;
      }
      if (parts[0] == 2 && parts[1] <= 4 && parts[2] < 998)
        last_current_time = time_base_.gczero_time;
    }
  }

  // works, with the project row's values and the status-date history
  if (const JsonValue* rows = ArrayMember(root, "tasks"); rows && !rows->Empty()) {
    bool anyOwnHistory = false;
    const JsonValue& row0 = (*rows)[0];
    // The project row carries the project name; the chart title takes the same text.
    tasks[0]->name = JsonGetString(row0, "name");
    project_info->logic_cname = tasks[0]->name;
    if (native) {
      // The older plain list wins whenever it is present, even when it is not a list.
      if (const JsonValue* old = JsonFindMember(root, "progress_history")) {
        if (old->IsArray()) {
          for (const JsonValue& t : old->GetArray()) {
            if (t.IsNumber())
              progresses.push_back(FrontLineRecord{true, JsonNumberToInt32(t), QString()});
          }
        }
      } else if (const JsonValue* list = ArrayMember(root, "progresses")) {
        for (const JsonValue& e : list->GetArray()) {
          if (!e.IsObject() || !e.HasMember("is_display") || !e.HasMember("time") ||
              !e.HasMember("notes"))
            continue;
          progresses.push_back(FrontLineRecord{e["is_display"].IsTrue(), JsonGetInt32(e, "time"),
                                               JsonGetString(e, "notes")});
        }
      }
    } else {
      // The project starts at local midnight of the day "start" names; it ends "duration"
      // after "start" itself. A start outside the calendar (1980-01-01 to 2037-12-30) takes
      // the calendar's nearer end, as the duration's end saturates: the dates of the plan are
      // counted from the start and would otherwise overflow.
      const std::int64_t start = std::clamp(JsonGetInt64(row0, "start"), LocalMidnight1980(),
                                            LocalMidnightOfLastStartDay());
      std::int64_t stop = 0;
      if (__builtin_add_overflow(start, JsonGetInt64(row0, "duration"), &stop))
        stop = JsonGetInt64(row0, "duration") < 0 ? std::numeric_limits<std::int64_t>::min()
                                                  : std::numeric_limits<std::int64_t>::max();
      gcstop_time = stop;
      time_base_.gczero_time = LocalMidnightOf(start);
    }
    tasks.reserve(tasks.size() + rows->Size());
    for (const JsonValue& value : rows->GetArray()) {
      if (!value.IsObject()) continue;
      const WorkJsonMembers entry(value, WorkJsonKeys());
      if (entry.Has("progress_history")) anyOwnHistory = true;
      if (!entry.Has("pert_predot") || !entry.Has("pert_postdot")) continue;
      int kind = JsonGetInt32(entry, "job_type");
      if (!IsJobKind(KindOf(kind))) kind = ToInt(WorkKind::kOrdinary);
      // A plain work starts with the default cost accounts, unless the file gives its resource
      // counter: reading one replaces both of the lists the defaults would fill. The writer
      // leaves out a counter that holds only these defaults (CPertJob::CounterIsDefault).
      CPertJob* job = tasks.emplace_back(this);
      job->job_type = kind;
      if (CPertJob::CounterHasAccounts(kind) && !(native && entry.Has("source_count")))
        job->source_count->AddDefaultAccounts();
      job->ReadJson(entry, nativeFlag);
      if (job->job_type != kind) job->job_type = kind;
      CheckRow(job->pert_row);
    }
    if (anyOwnHistory && refresh_sel == 1)
      progresses.push_back(FrontLineRecord{true, MinutesFromTime(current_time), QString()});
  }

  // nodes, placed by their number
  if (const JsonValue* list = ArrayMember(root, "dots")) {
    const size_t limit = tasks.size() * 2 + 2;  // a network has at most two nodes per work
    for (const JsonValue& entry : list->GetArray()) {
      const std::int32_t id = JsonGetInt32(entry, "id");
      if (id < 1 || static_cast<size_t>(id) > limit)
        Refuse("a node number out of range", kCauseNodeOutOfRange);
      auto node = std::make_unique<CPertDot>(this);
      node->ReadJson(entry);
      const size_t index = static_cast<size_t>(id);
      if (index >= dots.size()) dots.resize(index + 1);
      dots.Reset(index, std::move(node));
    }
    for (size_t i = 1; i < dots.size(); ++i)
      if (!dots[i]) dots.Reset(i, std::make_unique<CPertDot>(this));
  }
  if (!native) foreign::AddForeignNodes(*this);

  // links and partitions (the foreign dialect writes them; they are read from either)
  if (const JsonValue* list = ArrayMember(root, "pert_links")) ReadJsonLinks(*list);
  if (const JsonValue* list = ArrayMember(root, "partitions"))
    foreign::ReadJsonPartitions(*this, *list);

  // the records of the native dialect
  if (native) {
    project_info->ReadJson(ObjectOrEmpty(root, "project_info"));
    const JsonValue& prop = ObjectOrEmpty(root, "pert_prop");
    pert_prop->ReadJson(prop);
    if (pert_prop->progress_history_style == 1 || pert_prop->progress_history_style == 0) {
      const size_t keep = pert_prop->progress_history_style == 1 ? 2 : 1;
      for (size_t i = 0; i + keep < progresses.size(); ++i) progresses[i].is_display = false;
    }
    if (pert_prop->color_setup == 0) {
      color_set = pert_prop->s_colorset;
    } else if (pert_prop->color_setup == 1) {
      color_set = pert_prop->p_colorset;
    }
    if (!prop.HasMember("date_gap")) {
      for (size_t i = 1; i < tasks.size(); ++i) tasks[i]->leave_time = -1;
    }

    // The filter and the notes box keep the members they do not know, copied as a kept
    // section is; absent, they keep their values.
    const auto readRecord = [&root](const char* key, auto&& read) {
      const JsonValue* v = JsonFindMember(root, key);
      if (!v || !v->IsObject()) return;
      if (NestsDeeperThan(*v, kMaxKeptDepth))
        Refuse("a section nested too deeply", kCauseNestedTooDeep);
      read(*v);
    };
    readRecord("pert_filter", [this](const JsonValue& v) { filter->ReadJson(v); });
    readRecord("pert_script", [this](const JsonValue& v) { pert_script->ReadJson(v); });
    planlooks::PlanRead(*this);
    kept_sections.SetObject();
    for (const KeptSection& k : kKeptSections) {
      const JsonValue* v = JsonFindMember(root, k.key);
      if (!v || v->GetType() != k.empty) continue;
      if (NestsDeeperThan(*v, kMaxKeptDepth))
        Refuse("a section nested too deeply", kCauseNestedTooDeep);
      // The parsed text is freed when the open returns: the kept copy owns its strings.
      kept_sections.AddMember(JsonValue(k.key, kept_sections.GetAllocator()),
                              JsonCopyOwned(*v, kept_sections.GetAllocator()),
                              kept_sections.GetAllocator());
    }
    if (const JsonValue* s = JsonFindMember(root, "draw_time")) time_ruler->ReadJson(*s);
    picturesNotShown = ReadAnnotations();
    if (const JsonValue* s = JsonFindMember(root, "jobtype_setting"); s && s->IsObject())
      job_type_setting.FromJson(*s);
    if (const JsonValue* list = ArrayMember(root, "task_types")) {
      for (const JsonValue& entry : list->GetArray()) {
        CPertJobType* divider = task_types.emplace_back(this);
        divider->ReadJson(entry.IsObject() ? entry : EmptyObject());
        CheckRow(divider->pert_row);
      }
    }
    if (const JsonValue* list = ArrayMember(root, "groups")) {
      for (const JsonValue& entry : list->GetArray()) {
        if (!entry.IsObject()) continue;
        groups.emplace_back(this)->CPertWork::ReadJson(entry, 1);
      }
      if (!groups.empty()) AttachWorksToGroups();
    }
    if (const JsonValue* list = ArrayMember(root, "sources_kind")) {
      sources_kind.clear();
      for (const JsonValue& entry : list->GetArray()) {
        CPertSource* kind = JsonGetInt32(entry, "kind") == 13
                                ? sources_kind.emplace_back<CDefineSource>(this)
                                : sources_kind.emplace_back(this);
        if (entry.IsObject()) kind->FromJson(entry);
      }
    }
    if (const JsonValue* list = ArrayMember(root, "src_graphs"))
      for (const JsonValue& entry : list->GetArray())
        src_graphs.emplace_back(CurveColors())->FromJson(entry.IsObject() ? entry : EmptyObject());
    if (const JsonValue* d = JsonFindMember(root, "cur_date")) cur_date.ReadJson(*d);
    if (const JsonValue* c = JsonFindMember(root, "info_base"); c && c->IsObject())
      calendar.ReadJson(*c, true);
    if (const JsonValue* list = ArrayMember(root, "refresh_time")) {
      for (const JsonValue& entry : list->GetArray()) {
        CPertRefresh* r = refresh_time.emplace_back();
        if (entry.IsObject()) r->ReadJson(entry);
      }
    }
    for (CPertGroupShow* g : group_shows)
      for (CPertWork* w : g->works)
        if (w->group_show == g) w->group_show = nullptr;
    group_shows.clear();
    if (const JsonValue* list = ArrayMember(root, "group_shows")) {
      for (const JsonValue& entry : list->GetArray()) {
        CPertGroupShow* show = group_shows.emplace_back(this, std::vector<CPertWork*>{});
        ++group_show_counter;
        if (entry.IsObject()) show->ReadJson(entry);
      }
    }
  } else if (const JsonValue* c = JsonFindMember(root, "calendar_data")) {
    calendar.ReadJson(*c, false);
  }

  if (native) KeepProjectStartAtMidnight();
  CheckRowSpan(*this);

  // password
  if (project_info->IsProtected()) {
    bool readOnly = false;
    if (!project_info->VerifyOpeningPassword(readOnly)) return false;
    read_only = readOnly ? 1 : 0;
  }

  // The project row keeps no foreign name or code; the network is checked, its works sorted
  // by start node and its nodes numbered in order, then the values worked out after a load are
  // set and the Gantt order made whole.
  tasks[0]->forign_name.clear();
  tasks[0]->work_code.clear();
  CheckNetwork(*this);
  if (dots.size() >= 2) {
    SortWorksByStartNode();
    RenumberNodesTopologically();
  }
  if (!native) RemoveDuplicateGroups();
  InitAfterLoad();
  NormalizeGanttOrder();
  if (!native) foreign::ConvertForeignTimes(*this);

  // The plan is marked and shown; pictures too large to show are told of once.
  SetModifiedAndUpdate();
  if (picturesNotShown > 0)
    AfxMessageBox(QString::fromUtf8(kPicturesNotShownText)
                      .arg(static_cast<qint64>(CImageAnnotation::kMaxPlanPictureBytes >> 20)));
  return true;
}
