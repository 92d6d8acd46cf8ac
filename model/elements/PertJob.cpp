/*
 * Implements the plan's job works. Every constructor except the Unset one runs SetDefaults first,
 * which resets the work's values and replaces the resource counter, and only then sets the kind,
 * so the counter always exists before anything copies into it or adds accounts. RecalcProgress
 * first derives the per cent complete from the actual times, then reconciles the per cent and
 * quantity figures with the one figure the user entered. WriteJsonMembers writes the work part,
 * the progress figures, the links as ids, the plan changes and, unless it matches the reader's
 * default, the counter; ReadJson reads the same back for the native dialect and only a start
 * constraint for the foreign one.
 */
#include "model/elements/PertJob.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "base/JsonConv.h"
#include "base/JsonFields.h"
#include "base/JsonNumbers.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PlanContext.h"
#include "model/elements/WorkLinks.h"
#include "model/resources/SourceCount.h"
#include "model/settings/DefaultFont.h"
#include "model/settings/Kinds.h"

namespace {

// The progress figures of a work, in the order they are written.
constexpr std::tuple kProgressFields{JsonField{"done_rate", &CPertJob::done_rate},
                                     JsonField{"plan_thisrate", &CPertJob::plan_thisrate},
                                     JsonField{"done_lastrate", &CPertJob::done_lastrate},
                                     JsonField{"real_done", &CPertJob::real_done},
                                     JsonField{"real_lastdone", &CPertJob::real_lastdone},
                                     JsonField{"done_thisrate", &CPertJob::done_thisrate},
                                     JsonField{"real_thisdone", &CPertJob::real_thisdone},
                                     JsonField{"done_lockrate", &CPertJob::done_lockrate},
                                     JsonField{"real_lockdone", &CPertJob::real_lockdone}};

// Gives whatever JsonMemberOrNull returns for a missing key, so callers test the value's type
// without first checking that the key is present.
const JsonValue& Member(const WorkJsonMembers& object, JsonKey name) {
  return JsonMemberOrNull(object, name);
}

// The ids of the works at `indexes` as an array.
void WriteIds(JsonWriter& out, const WorkLinks& links, const std::vector<int>& indexes) {
  out.StartArray();
  for (int i : indexes) out.Value(links.IdAt(i));
  out.EndArray();
}

// The target is cleared first, so the copy replaces the records rather than adding to them; null
// records of the source are skipped, so the target can be shorter than the source.
void CopyPlanChanges(OwnerList<CPlanChange>& target, const OwnerList<CPlanChange>& source) {
  target.clear();
  for (const CPlanChange* change : source)
    if (change) target.emplace_back(*change);
}

}  // namespace

// ---- construction ----

CPertJob::CPertJob() : CPertJob(nullptr) {}

CPertJob::CPertJob(CPlanContext* document) : CPertWork(document) {
  CPertJob::SetDefaults();
  job_type = ToInt(WorkKind::kOrdinary);
}

CPertJob::CPertJob(CPlanContext* document, POINT from, POINT to) : CPertWork(document, from, to) {
  CPertJob::SetDefaults();
  job_type = ToInt(WorkKind::kOrdinary);
}

CPertJob::CPertJob(CPlanContext* document, int type) : CPertWork(document) {
  CPertJob::SetDefaults();
  job_type = type;
  // The counter exists here because SetDefaults made it; it is made without accounts, and only the
  // kinds CounterHasAccounts names get the default ones.
  if (CounterHasAccounts(type)) source_count->AddDefaultAccounts();
}

// SetDefaults does not run, and no counter is left, so every use of source_count has to allow for
// null (RecalcProgress, CounterIsDefault and WriteJsonMembers do).
CPertJob::CPertJob(CPlanContext* document, Unset) : CPertWork(document) { source_count.reset(); }

// SetDefaults runs before anything else so that a fresh counter exists for CopyFrom; when the
// source has no counter, the fresh one made without accounts is kept, whatever the kind.
CPertJob::CPertJob(CPlanContext* document, const CPertJob& source) : CPertWork(document) {
  CPertJob::SetDefaults();
  job_type = source.job_type;
  position = source.position;
  drag_rect = source.drag_rect;
  CopyWorkValues(source);
  from_point = source.from_point;
  to_point = source.to_point;
  if (source.source_count) source_count->CopyFrom(*source.source_count);
  CopyPlanChanges(plan_change, source.plan_change);
}

CPertJob::~CPertJob() = default;

std::unique_ptr<CObject> CPertJob::CreateObject() { return std::make_unique<CPertJob>(); }

void CPertJob::SetDefaults() {
  pert_predot = 0;
  pert_postdot = 0;
  ext_enable = 2;
  name_pos = 4;
  hide_name = 0;
  hide_time = 0;
  name_replaced = 0;
  drag_rect = RECT{};
  name = QString::fromUtf8("工作");
  forign_name = QStringLiteral("Work");
  is_visible = 1;
  duration = 14400;
  hour_eachday = -1;
  for (int& spare : spare_durations) spare = 14400;
  notes.clear();
  work_code.clear();
  leader.clear();
  work_site.clear();
  time_unit = 0;
  calender = 0;
  add_mode = ToInt(InsertionMode::kNoInsertion);
  real_start_time = real_stop_time = -1;
  ask_start_time = ask_stop_time = -1;
  compute_start_time = compute_stop_time = -1;
  estimate_start_time = estimate_stop_time = -1;
  plan_start_time = plan_stop_time = -1;
  curve_start_time = curve_stop_time = -1;
  min_needtime = standrad_needtime = -1;
  leave_time = -1;
  is_valid_vaction = 1;
  sel_change = 0;
  done_rate = -1.0;
  plan_thisrate = 0;
  done_lastrate = 0;
  real_done = -1.0;
  real_lastdone = 0;
  done_thisrate = -1.0;
  real_thisdone = -1.0;
  done_lockrate = 0;
  real_lockdone = 0;
  for (double& spare : spare_rates) spare = 0;
  // A new work's Gantt order is the number of tasks the document holds at that moment, 0 without a
  // document.
  gantt_order = doc ? static_cast<int>(doc->tasks.size()) : 0;
  gantt_order_record = 0;
  manul_gantt_order = 0;
  pen = LOGPEN{win::PS_SOLID, POINT{1, 1}, 0x0000FFFF};
  cr_text = 0x0000FFFF;
  brush = LOGBRUSH{win::BS_SOLID, 0, 0xFFFFFFFFu};  // hatch -1
  font = DefaultFontFor(doc ? &doc->default_font : nullptr);
  legacy_flag = 1;
  use_mayfont = use_mycolor = use_mywidth = 0;
  group = nullptr;
  group_id = -1;
  // Each call replaces the counter, so anything the old counter held is dropped.
  source_count = std::make_unique<CSourceCount>(this, doc);
}

// ---- progress ----

bool CPertJob::RecalcProgress(int kind) {
  // A work counts as finished only when it has both an actual start and an actual stop; a stop
  // time without a start is ignored.
  const bool started = real_start_time >= 0;
  const bool finished = started && real_stop_time >= 0;

  // Per cent complete from the actual times at the status date.
  if (!started) {
    done_rate = -1.0;
  } else if (finished) {
    done_rate = 100.0;
  } else if (doc) {
    std::int64_t seconds = 0;
    const bool overflow =
        __builtin_sub_overflow(doc->current_time, doc->time_base().gczero_time, &seconds);
    // The status date in minutes from the time base's zero; an overflowing difference gives 0,
    // which leaves done_rate as it was.
    const std::int64_t elapsed = overflow ? 0 : seconds / 60;
    if (elapsed > 0) {
      // The rate is (elapsed - start) / (elapsed + leave_time - start): with start 100, status 400
      // and leave_time 300 it is 300 / 600 = 50 per cent. A status date at or before the base, or
      // a denominator that is not positive, leaves done_rate unchanged.
      const double denominator = static_cast<double>(elapsed) + leave_time - real_start_time;
      if (denominator > 0)
        done_rate = std::clamp(
            100.0 * (static_cast<double>(elapsed) - real_start_time) / denominator, 0.0, 100.0);
    }
  }

  // std::as_const reads the counter through its const access; without a counter the planned
  // quantity is 0, so every quantity figure below becomes 0.
  double quantity = source_count ? std::as_const(source_count)->plan : 0.0;
  switch (kind) {
    case 0: {  // per cent complete entered
      // A negative last rate counts as 0, and a per cent above 100 falls back to the last rate.
      // With quantity 200, last 30 and 50 entered: this period 20, quantity done 100, quantity
      // this period 40.
      if (done_lastrate < 0) done_lastrate = 0;
      const double last = done_lastrate;
      if (done_rate > 100) done_rate = last;
      const double complete = done_rate;
      done_thisrate = complete - last;
      real_done = quantity * complete / 100;
      real_thisdone = (complete - last) * quantity / 100;
      break;
    }
    case 1: {  // per cent this period entered
      const double last = done_lastrate;
      // A figure that would take the total outside 0 to 100 is dropped: with last 40 and 70
      // entered the total would be 110, so this period becomes 0 and the total stays 40.
      if (last + done_thisrate > 100 || last + done_thisrate < 0) done_thisrate = 0;
      done_rate = last + done_thisrate;
      // Unlike the finished test above, this needs a stop time strictly above 0.
      if (started && real_stop_time > 0) {
        done_rate = 100;
        done_thisrate = 0;
      }
      real_done = quantity * done_rate / 100;
      real_thisdone = quantity * done_thisrate / 100;
      break;
    }
    case 2:  // quantity done entered
      // A quantity done above the planned quantity falls back to the last quantity. With plan 200,
      // last 50 and 120 entered: this period 70, done rate 60 per cent, this period's rate 35;
      // only the total rate is clamped.
      if (quantity > 0) {
        const double last = real_lastdone;
        if (real_done > quantity) real_done = last;
        real_thisdone = real_done - last;
        done_rate = std::clamp(real_done / quantity * 100, 0.0, 100.0);
        done_thisrate = (real_done - last) * 100 / quantity;
      } else if (source_count) {
        source_count->plan = 0;
      }
      break;
    case 3:  // quantity this period entered
      if (quantity > 0) {
        const double last = real_lastdone;
        // A period quantity that would pass the plan is dropped to 0, so the total stays at the
        // last quantity.
        if (last + real_thisdone > quantity) real_thisdone = 0;
        real_done = last + real_thisdone;
        done_rate = std::clamp((last + real_thisdone) / quantity * 100, 0.0, 100.0);
        done_thisrate = real_thisdone * 100 / quantity;
      } else if (source_count) {
        source_count->plan = 0;
      }
      break;
    default:
      break;
  }
  // A finished work is complete whatever figure was entered.
  if (finished) done_rate = 100.0;
  return true;
}

// ---- export ----

void CPertJob::ExportRecord(WorkExportRecord& record, const WorkLinks* links) {
  // The base record comes first; the ids found here are appended to its predecessor and successor
  // lists and the result is cut to the record's fixed length.
  CPertWork::ExportRecord(record, links);
  QString predecessors;
  QString successors;
  GetLinkedIds(predecessors, successors, 2, links);
  record.front_jobs = (record.front_jobs + predecessors).left(WorkExportRecord::kIdListLength);
  record.behind_jobs = (record.behind_jobs + successors).left(WorkExportRecord::kIdListLength);
}

// ---- JSON ----

void CPertJob::WriteJson(JsonValue& object, int drawOrder, JsonAllocator& allocator) const {
  // A single work builds the links of its whole document itself; a writer of many works builds
  // them once and uses the other overload.
  WriteJson(object, drawOrder, allocator, WorkLinks(doc));
}

void CPertJob::WriteJson(JsonValue& object, int drawOrder, JsonAllocator& allocator,
                         const WorkLinks& links) const {
  JsonAddWrittenMembers(object, allocator,
                        [&](JsonWriter& out) { WriteJsonMembers(out, drawOrder, links); });
}

bool CPertJob::CounterIsDefault() const {
  const CSourceCount* counter = std::as_const(source_count).get();
  // A kind the reader would change is judged by nothing: its counter is written.
  if (counter == nullptr || !IsJobKind(KindOf(job_type))) return false;
  // Both reference counters are built on the first call and kept for every later one; the one with
  // the default accounts stands for the plain work, the bare one for every other job kind.
  static const CSourceCount bare;
  static const std::unique_ptr<CSourceCount> withAccounts = [] {
    auto made = std::make_unique<CSourceCount>();
    made->AddDefaultAccounts();
    return made;
  }();
  return counter->StoresAs(CounterHasAccounts(job_type) ? *withAccounts : bare);
}

void CPertJob::WriteJsonMembers(JsonWriter& out, int drawOrder, const WorkLinks& links,
                                const std::pair<int, int>* computed, CounterWrite counter) const {
  CPertWork::WriteJsonMembers(out, computed);
  JsonWriteFields(out, *this, kProgressFields);
  out.Member("draw_order", drawOrder);
  std::vector<int> linked;
  // The same vector is filled first with the predecessors (true), then with the successors
  // (false).
  links.Linked(*this, true, linked);
  out.Key("front_jobs");
  WriteIds(out, links, linked);
  links.Linked(*this, false, linked);
  out.Key("behind_jobs");
  WriteIds(out, links, linked);
  out.Key("plan_change");
  out.StartArray();
  for (const CPlanChange* change : plan_change) change->WriteJson(out);
  out.EndArray();
  // The default argument is kAlways, so a counter is dropped only for a caller that asks for
  // kUnlessDefault and only when it matches what the reader would make.
  if (source_count && (counter == CounterWrite::kAlways || !CounterIsDefault())) {
    out.Key("source_count");
    // Writing tidies the counter's ratios in place, to the values written: a counter this work
    // shares with an undo snapshot may take that too.
    source_count.SharedForTidying()->WriteJson(out);
  }
}

void CPertJob::ReadJson(const JsonValue& object, int native) {
  // The object is read through WorkJsonMembers with the work keys, and the other overload does the
  // reading.
  ReadJson(WorkJsonMembers(object, WorkJsonKeys()), native);
}

void CPertJob::ReadJson(const WorkJsonMembers& object, int native) {
  // An object without both node keys is not a work; nothing of it is read.
  if (!JsonHasMember(object, "pert_predot") || !JsonHasMember(object, "pert_postdot")) return;
  CPertWork::ReadJson(object, native);

  // The foreign dialect reads no progress figures, plan changes or counter; only constraint type 4
  // is taken from it.
  if (native == 0) {
    // Foreign dialect: a "start no earlier than" constraint becomes the requested start.
    const JsonValue& type = Member(object, "constraint_type");
    if (type.IsInt() && type.GetInt() == 4) {
      const JsonValue& date = Member(object, "constraint_date");
      std::int64_t seconds = 0;
      // An integer date is taken as it is; a finite double below 4e18 in size is truncated;
      // anything else leaves 0.
      if (date.IsInt64())
        seconds = date.GetInt64();
      else if (date.IsNumber() && std::isfinite(date.GetDouble()) &&
               std::fabs(date.GetDouble()) < 4e18)
        seconds = static_cast<std::int64_t>(date.GetDouble());
      // Bounding the seconds to plus or minus 2^62 keeps the value handed to the time conversion
      // finite.
      seconds = std::clamp<std::int64_t>(seconds, -(std::int64_t{1} << 62), std::int64_t{1} << 62);
      // Without a document the seconds become whole minutes, and a date at or before 0 becomes -1,
      // the value SetDefaults uses for an unset time.
      ask_start_time = doc ? doc->time_base().MinutesFromTime(seconds)
                           : (seconds <= 0 ? -1 : static_cast<int>(seconds / 60));
    }
    return;
  }

  JsonReadFields(object, *this, kProgressFields);

  const JsonValue& changes = Member(object, "plan_change");
  if (changes.IsArray()) {
    for (const JsonValue& entry : changes.GetArray()) {
      // Records are appended to whatever plan_change already holds; the list is not cleared first.
      plan_change.emplace_back()->FromJson(entry);
    }
  }

  // Without a "source_count" key the work keeps the counter its constructor made, which is the one
  // CounterIsDefault compares against.
  if (JsonHasMember(object, "source_count")) {
    // A work made with Unset has no counter, so one is made here before reading into it.
    if (!source_count) source_count = std::make_unique<CSourceCount>(this, doc);
    source_count->ReadJson(Member(object, "source_count"));
  }
}

// ---- plan changes ----

void CPertJob::RecordPlanChange() {
  // The status date in minutes, or -1 without a document.
  const int statusDate = doc ? doc->time_base().MinutesFromTime(doc->current_time) : -1;
  CPlanChange* last = plan_change.empty() ? nullptr : plan_change.back();
  if (last) {
    if (last->m_nPlanStartTime == compute_start_time && last->m_nPlanStopTime == compute_stop_time)
      return;
    // A record dated after the status date is never rewritten or followed by an earlier one.
    if (last->m_nChangeTime > statusDate) return;
    // With the last record at 1000 holding 10 to 20 and the computed times 12 to 22, a status date
    // of 1000 overwrites its times, while a status date of 1500 appends a new record.
    if (last->m_nChangeTime == statusDate) {
      last->m_nPlanStartTime = compute_start_time;
      last->m_nPlanStopTime = compute_stop_time;
      return;
    }
  }
  plan_change.emplace_back(statusDate, compute_start_time, compute_stop_time);
}

bool CPertJob::RestorePlanChange(int n) {
  // n runs from 1, the newest record, to the number of records, the oldest.
  if (n < 1 || static_cast<size_t>(n) > plan_change.size()) return false;
  const CPlanChange* change = plan_change[plan_change.size() - static_cast<size_t>(n)];
  if (!change) return false;
  plan_start_time = change->m_nPlanStartTime;
  plan_stop_time = change->m_nPlanStopTime;
  // Without a document the duration is the plain difference, taken in 64 bits and clamped to the
  // int range, so it cannot overflow.
  duration =
      doc ? doc->time_base().WorkingMinutes(plan_start_time, plan_stop_time, CalendarApplies())
          : static_cast<int>(std::clamp<std::int64_t>(
                std::int64_t{plan_stop_time} - plan_start_time, INT32_MIN, INT32_MAX));
  return true;
}

// ---- copy and split ----

void CPertJob::CopyFrom(const CPertJob& other) {
  // Copying onto itself is skipped, so the counter is never rebuilt from itself.
  if (this == &other) return;
  CPertWork::CopyFrom(other);
  job_type = other.job_type;
  position = other.position;
  drag_rect = other.drag_rect;
  // When the other work has no counter, this work keeps its own; a copied counter is a new one
  // owned by this work and its document.
  if (other.source_count) {
    source_count = std::make_unique<CSourceCount>(this, doc);
    source_count->CopyFrom(*other.source_count);
  }
  CopyPlanChanges(plan_change, other.plan_change);
}
