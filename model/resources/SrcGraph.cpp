/*
 * Holds a resource graph's display settings and its stored curve, kept as runs of constant plan
 * and actual values. ToJson and FromJson carry these through rapidjson, and CopyFrom reuses that
 * pair by writing `other` and reading the result back. FromJson treats an object without "limit"
 * as the older layout, converts its fill marking and leaves the limits and runs untouched.
 * SetStoredValues compresses per-day plan and actual arrays into runs, each ending at a time in
 * seconds counted from the project start.
 */
#include "model/resources/SrcGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "model/resources/SrcKinds.h"
#include "model/settings/PertColorSet.h"

namespace {

// Run stop times step by this many seconds per day.
constexpr std::int64_t kDaySeconds = 86400;

// A non-finite value is written as 0, since JSON numbers cannot hold NaN or infinity.
JsonValue Real(double value) { return JsonValue(std::isfinite(value) ? value : 0.0); }

// A 64-bit time member; 0 when it is missing or no number, the nearest 64-bit value for a real
// outside the range.
std::int64_t GetInt64(const JsonValue& object, const char* key) {
  const JsonValue* v = JsonFindMember(object, key);
  if (v == nullptr || !v->IsNumber()) return 0;
  if (v->IsInt64()) return v->GetInt64();
  // IsInt64 was tested first, so this branch only sees unsigned values above the int64 maximum.
  if (v->IsUint64()) return std::numeric_limits<std::int64_t>::max();
  const double d = v->GetDouble();
  if (!std::isfinite(d)) return 0;
  // The bounds sit just inside the int64 range, keeping the cast from double defined.
  if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(d);
}

// Gives `bart_ype.FromJson` an object to read when the member is missing.
const JsonValue& EmptyObject() {
  static const JsonValue empty(rapidjson::kObjectType);
  return empty;
}

}  // namespace

CSrcGraph::CSrcGraph(const CPertColorSet* colors) {
  // Without a colour set, the three colours keep their member defaults.
  if (colors != nullptr) {
    dist_color = (*colors)[CPertColorSet::kSrcDist];
    sum_color = (*colors)[CPertColorSet::kSrcSum];
    ss_color = (*colors)[CPertColorSet::kSrcSS];
  }
}

void CSrcGraph::ToJson(JsonValue& object, JsonAllocator& a) const {
  // An existing object keeps its members, and the new ones are appended after them.
  if (!object.IsObject()) object.SetObject();
  object.AddMember("kind", kind, a);
  object.AddMember("name", JsonMakeString(name, a), a);
  object.AddMember("code", JsonMakeString(code, a), a);
  object.AddMember("src_dist_curve", src_dist_curve, a);
  object.AddMember("src_sum_curve", src_sum_curve, a);
  object.AddMember("src_ss_curve", src_ss_curve, a);
  object.AddMember("unit", JsonMakeString(unit, a), a);
  object.AddMember("is_src_plan", is_src_plan, a);
  object.AddMember("is_src_real", is_src_real, a);
  object.AddMember("is_has_limit", is_has_limit, a);
  object.AddMember("is_fill", is_fill, a);
  JsonValue fill(rapidjson::kObjectType);
  bart_ype.ToJson(fill, a);
  object.AddMember("bart_ype", fill, a);
  object.AddMember("dist_color", dist_color, a);
  object.AddMember("sum_color", sum_color, a);
  object.AddMember("ss_color", ss_color, a);
  object.AddMember("dist_line_width", dist_line_width, a);
  object.AddMember("sum_line_width", sum_line_width, a);
  object.AddMember("ss_line_width", ss_line_width, a);
  object.AddMember("limit", Real(limit), a);
  object.AddMember("max_limit", Real(max_limit), a);
  object.AddMember("show_num", show_num, a);
  JsonValue runs(rapidjson::kArrayType);
  runs.Reserve(static_cast<rapidjson::SizeType>(accounts.size()), a);
  for (const CurveRun& run : accounts) {
    JsonValue r(rapidjson::kObjectType);
    r.AddMember("stop_time", static_cast<std::int64_t>(run.stop_time), a);
    r.AddMember("plan", Real(run.plan), a);
    r.AddMember("real", Real(run.real), a);
    runs.PushBack(r, a);
  }
  object.AddMember("accounts", runs, a);
}

void CSrcGraph::FromJson(const JsonValue& object) {
  kind = JsonGetInt32(object, "kind");
  name = JsonGetString(object, "name");
  code = JsonGetString(object, "code");
  src_dist_curve = JsonGetInt32(object, "src_dist_curve");
  src_sum_curve = JsonGetInt32(object, "src_sum_curve");
  src_ss_curve = JsonGetInt32(object, "src_ss_curve");
  unit = JsonGetString(object, "unit");
  is_src_plan = JsonGetInt32(object, "is_src_plan");
  is_src_real = JsonGetInt32(object, "is_src_real");
  is_has_limit = JsonGetInt32(object, "is_has_limit");
  is_fill = JsonGetInt32(object, "is_fill");
  const JsonValue* fill = JsonFindMember(object, "bart_ype");
  bart_ype.FromJson(fill != nullptr ? *fill : EmptyObject());
  dist_color = JsonGetUint32(object, "dist_color");
  sum_color = JsonGetUint32(object, "sum_color");
  ss_color = JsonGetUint32(object, "ss_color");
  dist_line_width = JsonGetInt32(object, "dist_line_width");
  sum_line_width = JsonGetInt32(object, "sum_line_width");
  ss_line_width = JsonGetInt32(object, "ss_line_width");

  // In the older layout the limits, `show_num` and the runs keep their current values. Example: a
  // distribution value of 2 with `is_fill` 0 becomes curve 1 with a null brush and `is_fill` 1.
  if (!JsonHasMember(object, "limit")) {
    // The older layout marked a filled per-day curve with the distribution value 2.
    if (src_dist_curve == 2) {
      src_dist_curve = 1;
      if (is_fill == 0) bart_ype.brush.lbStyle = win::BS_NULL;
      is_fill = 1;
    } else {
      is_fill = 0;
    }
    return;
  }
  limit = JsonGetDouble(object, "limit");
  max_limit = JsonGetDouble(object, "max_limit");
  show_num = JsonGetInt32(object, "show_num");
  // The runs are cleared first, so a missing or non-array "accounts" leaves none.
  accounts.clear();
  const JsonValue* runs = JsonFindMember(object, "accounts");
  if (runs == nullptr || !runs->IsArray()) return;
  accounts.resize(runs->Size());
  for (rapidjson::SizeType i = 0; i < runs->Size(); ++i) {
    const JsonValue& r = (*runs)[i];
    accounts[i] =
        CurveRun{GetInt64(r, "stop_time"), JsonGetDouble(r, "plan"), JsonGetDouble(r, "real")};
  }
}

// Copies only what ToJson writes, through a temporary document's allocator, so non-finite reals
// arrive as 0.
void CSrcGraph::CopyFrom(const CSrcGraph& other) {
  if (&other == this) return;
  JsonDocument holder;
  JsonValue object(rapidjson::kObjectType);
  other.ToJson(object, holder.GetAllocator());
  FromJson(object);
}

void CSrcGraph::SetStoredValuesFromDays(const CDefineSource& days, std::int64_t projectStart) {
  // Limited to the actual array's length. The last index used is one below the count.
  const int n = std::min(days.DayCount(), static_cast<int>(days.define_src_real.size()));
  SetStoredValues(days.define_src_plan, days.define_src_real, n - 1, projectStart);
}

void CSrcGraph::SetStoredValues(const std::vector<double>& plan, const std::vector<double>& real,
                                int lastDay, std::int64_t projectStart) {
  accounts.clear();
  lastDay =
      std::min({lastDay, static_cast<int>(plan.size()) - 1, static_cast<int>(real.size()) - 1});
  // Index 0 is never read and days start at 1, so fewer than two entries give no runs.
  if (lastDay < 1) return;
  const auto end = [projectStart](int day) { return projectStart + day * kDaySeconds; };
  double p = plan[1];
  double r = real[1];
  for (int i = 1; i <= lastDay; ++i) {
    const double dayPlan = plan[static_cast<size_t>(i)];
    const double dayReal = real[static_cast<size_t>(i)];
    // A run ends at the end of the day before the values change; the last day closes the last
    // run, or a run of its own when its values differ from the day before.
    if (dayPlan != p || dayReal != r) accounts.push_back(CurveRun{end(i - 1), p, r});
    if (i == lastDay) accounts.push_back(CurveRun{end(i), dayPlan, dayReal});
    p = dayPlan;
    r = dayReal;
  }
}
