// The records of the legacy archive, one function per class in both directions. The file's
// layouts: 256 (the oldest: most records carry no version word and fewer fields), 257, 258, 259
// and 512 (the current one, which the writer writes with every field). A work's and a node's x
// follow from their times through the settings record's scale, "scale_numer" over "denominator",
// worked out in 64 bits with the divisor checked, since both come from the file.
#include "model/io/LegacyRecords.h"

#include <QString>
#include <array>
#include <cstring>

#include "base/DayLength.h"
#include "base/IntMath.h"
#include "base/PasswordHash.h"
#include "base/gdi/FontUtil.h"
#include "model/calendar/DateInfo.h"
#include "model/calendar/PertCalendar.h"
#include "model/calendar/PertDate.h"
#include "model/elements/PertCell.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/PertRefresh.h"
#include "model/elements/PertScript.h"
#include "model/elements/PertTitle.h"
#include "model/elements/PertUndo.h"
#include "model/elements/PlanChange.h"
#include "model/elements/PlanContext.h"
#include "model/io/StdDatabase.h"
#include "model/io/TreeItem.h"
#include "model/resources/PertChart.h"
#include "model/resources/PertContact.h"
#include "model/resources/PertCount.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcGraph.h"
#include "model/resources/SrcKinds.h"
#include "model/settings/BarType.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertFilter.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"
#include "model/settings/TimeRuler.h"
#include "storage/legacy/Dib.h"

namespace legacy {

namespace {

// The scale that ScaledX and the settings reader fall back on when the settings record holds 0 or
// less for either part.
constexpr int kDefaultScaleNumer = 17;
constexpr int kDefaultDenominator = 2880;

bool IsStoring(const CFrameworkArchive& ar) { return ar.IsStoring(); }

// The version word of a record: written, or read and compared. The archive hears of the answer,
// so that a list entry whose record is not its class's costs no object.
bool Word(CFrameworkArchive& ar, std::uint16_t word) {
  // Storing writes the word and always goes on; the caller then writes the rest of the record.
  if (ar.IsStoring()) {
    ar.WriteU16(word);
    return true;
  }
  // On a mismatch the two bytes are still consumed, and every caller returns at once, so the
  // record's remaining fields stay unread.
  const bool matches = ar.ReadU16() == word;
  ar.NoteVersionWord(matches);
  return matches;
}

// The start of a record that has a layout-256 form: in 257-512 its version word must match; in
// 256 there is none; any other layout reads nothing.
bool Begin(CFrameworkArchive& ar, std::uint16_t word) {
  if (ar.IsStoring() || ar.IsLayoutWithWords()) return Word(ar, word);
  // Layout 256 reads no word here: its record begins directly with its first field. Any other
  // layout without words consumes nothing and answers false.
  return ar.pert_version == 256;
}

// False whenever storing, since the writer always writes the current layout with every field.
bool Old(const CFrameworkArchive& ar) { return ar.IsLoading() && ar.pert_version == 256; }

void Rect(CFrameworkArchive& ar, RECT& r) {
  ar.I32(r.left);
  ar.I32(r.top);
  ar.I32(r.right);
  ar.I32(r.bottom);
}

// The pen's width is a point, so both of its coordinates are stored, then the colour.
void Pen(CFrameworkArchive& ar, LOGPEN& pen) {
  ar.U32(pen.lopnStyle);
  ar.I32(pen.lopnWidth.x);
  ar.I32(pen.lopnWidth.y);
  ar.U32(pen.lopnColor);
}

void Brush(CFrameworkArchive& ar, LOGBRUSH& brush) {
  ar.U32(brush.lbStyle);
  ar.U32(brush.lbColor);
  ar.U32(brush.lbHatch);
}

void Colour(CFrameworkArchive& ar, COLORREF& colour) { ar.U32(colour); }

// The part shared by the narrow and the wide font record: five 32-bit values, then eight single
// bytes, in LOGFONT order (5 × 4 + 8 = 28 bytes).
void Metrics(CFrameworkArchive& ar, LogFontMetrics& m) {
  ar.I32(m.lfHeight);
  ar.I32(m.lfWidth);
  ar.I32(m.lfEscapement);
  ar.I32(m.lfOrientation);
  ar.I32(m.lfWeight);
  for (BYTE* b : {&m.lfItalic, &m.lfUnderline, &m.lfStrikeOut, &m.lfCharSet, &m.lfOutPrecision,
                  &m.lfClipPrecision, &m.lfQuality, &m.lfPitchAndFamily})
    ar.U8(*b);
}

// A font: from archive version 52378 on the 92-byte wide record, before it the 60-byte narrow
// one whose face name is Chinese Windows text.
void Font(CFrameworkArchive& ar, LOGFONTW& font) {
  if (ar.IsLoading() && static_cast<unsigned>(ar.sub_version) < 52378u) {
    LOGFONTA narrow;
    Metrics(ar, narrow);
    // The narrow face name is taken as raw bytes, 28 + 32 = 60 bytes in all, and converted to the
    // wide font afterwards.
    ar.Read(narrow.lfFaceName, sizeof(narrow.lfFaceName));
    LogFontAToW(narrow, font);
    return;
  }
  Metrics(ar, font);
  // Each of the 32 face-name units is one 16-bit word, giving the wide record's 28 + 64 = 92
  // bytes.
  for (char16_t& c : font.lfFaceName) {
    if (ar.IsLoading()) {
      c = ar.ReadU16();
    } else {
      ar.WriteU16(c);
    }
  }
  // Forces a terminator even when the file fills all 32 units, so the name always ends inside the
  // array.
  if (ar.IsLoading()) font.lfFaceName[win::LF_FACESIZE - 1] = 0;
}

// A single-precision field read into a double; writing narrows it back to float, so precision
// beyond float is lost on a round trip.
void F32(CFrameworkArchive& ar, double& v) {
  if (ar.IsLoading()) {
    v = ar.ReadF32();
  } else {
    ar.WriteF32(static_cast<float>(v));
  }
}

// Keeps a slot of the layout that carries no value: reading discards each of the `n` values and
// writing fills them with zeros.
void DropI32(CFrameworkArchive& ar, int n = 1) {
  for (int i = 0; i < n; ++i) {
    if (ar.IsLoading()) {
      ar.ReadI32();
    } else {
      ar.WriteI32(0);
    }
  }
}

// x of a time under the plan's scale, truncating toward zero; a scale from a damaged file
// that is 0 or less counts as its default.
int ScaledX(const CPlanContext* plan, int time) {
  // With no plan or no settings record both defaults apply; each part is replaced on its own when
  // it is 0 or less.
  int numer = kDefaultScaleNumer;
  int denom = kDefaultDenominator;
  if (plan && plan->pert_prop) {
    if (plan->pert_prop->scale_numer > 0) numer = plan->pert_prop->scale_numer;
    if (plan->pert_prop->denominator > 0) denom = plan->pert_prop->denominator;
  }
  // The product is formed in 64 bits before dividing, and Sat brings the result back into int.
  // Example: 17 × 1440 / 2880 = 8.5, truncated to 8.
  return Sat(std::int64_t{numer} * time / denom);
}

template <class T>
void SetDoc(T& object, CPlanContext* plan) {
  object.doc = plan;
}

void AfterWorkRead(CPertWork& w) {
  // The x positions are never taken from the file: they follow from the computed times under the
  // plan's scale, so doc must be set before this runs.
  w.rec_start_time = ScaledX(w.doc, w.compute_start_time);
  w.rec_stop_time = ScaledX(w.doc, w.compute_stop_time);
  // A pen width outside 0..5 falls back to 1 by 1; only the x part is tested.
  if (w.pen.lopnWidth.x > 5 || w.pen.lopnWidth.x < 0) w.pen.lopnWidth = POINT{1, 1};
  // Any value other than 1 in these flags becomes 0, so they read as plain on/off.
  if (w.use_mycolor != 1) w.use_mycolor = 0;
  if (w.use_mywidth != 1) w.use_mywidth = 0;
}

// The layout-256 work: no name position or hand-given Gantt order, a legacy word where later
// layouts keep the minimum time, single-precision rates, and no pen, brush, font or bar type.
void ReadWork256(CPertWork& w, CFrameworkArchive& ar) {
  ar.I32(w.ext_enable);
  ar.I32(w.id);
  ar.I32(w.group_id);
  ar.Text(w.work_code);
  ar.I32(w.pert_predot);
  ar.I32(w.pert_postdot);
  ar.I32(w.pert_row);
  ar.I32(w.subpert_no);
  ar.U16(w.legacy_word);
  ar.U8(w.is_keywork);
  ar.U16(w.calender);
  ar.I32(w.gantt_order);
  ar.I32(w.gantt_order_record);
  ar.Text(w.work_site);
  ar.Text(w.name);
  ar.Text(w.forign_name);
  ar.Text(w.leader);
  ar.I32(w.duration);
  ar.I32(w.time1);
  ar.I32(w.connect_time);
  F32(ar, w.done_rate);
  F32(ar, w.plan_thisrate);
  F32(ar, w.done_lastrate);
  for (int* t : {&w.real_start_time, &w.real_stop_time, &w.ask_start_time, &w.ask_stop_time,
                 &w.compute_start_time, &w.compute_stop_time, &w.plan_start_time, &w.plan_stop_time,
                 &w.curve_start_time, &w.curve_stop_time})
    ar.I32(*t);
  // The colour passes through a signed 32-bit value before becoming a COLORREF.
  int colour = 0;
  ar.I32(colour);
  w.cr_text = static_cast<COLORREF>(colour);
  ar.I32(w.standrad_needtime);
  DropI32(ar, 3);
  ar.U16(w.time_unit);
  Rect(ar, w.position);
  ar.U16(w.job_type);
  ar.U16(w.job_status);
  ar.U8(w.is_visible);
  ar.Text(w.notes);
  // The oldest layout keeps a resource counter and a list after the work; neither is used.
  CSourceCount dropped(&w, w.doc);
  // The counter is read and dropped only to move the stream past its bytes; under 256 it reads a
  // code, a name, a unit and eight floats.
  Serialize(dropped, ar);
  OwnerList<CObject> droppedList;
  ar.ReadArray(droppedList);
}

}  // namespace

CPlanContext* PlanOf(const CFrameworkArchive& ar) {
  // Null when the archive carries no context; elements read then get no plan, and ScaledX uses its
  // defaults.
  return ar.user ? static_cast<RecordContext*>(ar.user)->plan : nullptr;
}

void SerializeMarked(QString& text, CFrameworkArchive& ar) {
  constexpr std::uint16_t kMarker = 0x5821;
  // The stored form is the marker word, the byte length (two per UTF-16 unit), then the units.
  // Example: "AB" takes 2 + 4 + 4 = 10 bytes.
  if (ar.IsStoring()) {
    ar.WriteU16(kMarker);
    ar.WriteU32(static_cast<std::uint32_t>(text.size() * 2));
    for (QChar c : text) ar.WriteU16(c.unicode());
    return;
  }
  // Without the marker only those two bytes are consumed and `text` keeps what it held; the date
  // record's pick list relies on that.
  if (ar.ReadU16() != kMarker) return;
  const std::uint32_t bytes = ar.ReadU32();
  const QByteArrayView payload = ar.ReadView(static_cast<std::int64_t>(ar.CheckCount(bytes, 1)));
  QString read;
  // The whole payload has been consumed already; an odd trailing byte is ignored, and the first
  // zero unit ends the text.
  for (qsizetype i = 0; i + 1 < payload.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(payload[i]) |
                                             (static_cast<unsigned char>(payload[i + 1]) << 8));
    if (c == 0) break;
    read.append(QChar(c));
  }
  text = read;
}

// ---- elements ----

void Serialize(CPertCell& cell, CFrameworkArchive& ar) {
  if (!Begin(ar, 9348)) return;
  Rect(ar, cell.position);
}

void Serialize(CPertWork& w, CFrameworkArchive& ar) {
  // Set before anything is read, so that AfterWorkRead scales by this plan.
  if (ar.IsLoading()) w.doc = PlanOf(ar);
  if (Old(ar)) {
    ReadWork256(w, ar);
    AfterWorkRead(w);
    return;
  }
  // A loading layout that is neither 256 nor one with version words reads nothing.
  if (!ar.IsStoring() && !ar.IsLayoutWithWords()) return;
  if (!Word(ar, 13380)) return;
  const int layout = ar.pert_version;
  const bool late = layout == 259 || layout == 512;
  // Storing writes every field. Loading reads real_done only in layouts 259 and 512 whose
  // sub-version is not 2443, and reads the six progress fields below in 259 and 512 or whenever
  // the sub-version is 2443. Example: layout 258 with sub-version 2443 reads the six but not
  // real_done; layout 257 with sub-version 52378 reads neither.
  const bool condA = IsStoring(ar) || (late && ar.sub_version != 2443);
  const bool condB = IsStoring(ar) || late || ar.sub_version == 2443;
  ar.I32(w.ext_enable);
  ar.I32(w.name_pos);
  ar.I32(w.id);
  ar.I32(w.group_id);
  ar.Text(w.work_code);
  ar.I32(w.pert_predot);
  ar.I32(w.pert_postdot);
  ar.I32(w.pert_row);
  ar.I32(w.subpert_no);
  ar.U16(w.min_needtime);
  ar.U8(w.is_keywork);
  ar.U16(w.calender);
  ar.I32(w.gantt_order);
  ar.I32(w.gantt_order_record);
  ar.I32(w.manul_gantt_order);
  ar.Text(w.work_site);
  ar.Text(w.name);
  ar.Text(w.forign_name);
  ar.Text(w.leader);
  ar.I32(w.duration);
  ar.I32(w.time1);
  ar.I32(w.connect_time);
  ar.F64(w.done_rate);
  ar.F64(w.plan_thisrate);
  ar.F64(w.done_lastrate);
  if (condA) ar.F64(w.real_done);
  if (condB) {
    ar.F64(w.real_lastdone);
    ar.F64(w.done_thisrate);
    ar.F64(w.real_thisdone);
    ar.I32(w.sel_change);
    ar.F64(w.done_lockrate);
    ar.F64(w.real_lockdone);
  }
  for (int* t : {&w.real_start_time, &w.real_stop_time, &w.ask_start_time, &w.ask_stop_time,
                 &w.compute_start_time, &w.compute_stop_time, &w.plan_start_time, &w.plan_stop_time,
                 &w.curve_start_time, &w.curve_stop_time})
    ar.I32(*t);
  int colour = static_cast<int>(w.cr_text);
  ar.I32(colour);
  w.cr_text = static_cast<COLORREF>(colour);
  ar.I32(w.standrad_needtime);
  DropI32(ar);
  ar.I32(w.is_valid_vaction);
  // The stored x values come from rec_start_time and rec_stop_time. On reading, the locals take
  // the file's values and are dropped, because AfterWorkRead recomputes them.
  int startX = w.rec_start_time;
  int stopX = w.rec_stop_time;
  ar.I32(startX);
  ar.I32(stopX);
  ar.I32(w.hour_eachday);
  ar.U16(w.time_unit);
  Rect(ar, w.position);
  ar.U16(w.job_type);
  ar.U16(w.job_status);
  ar.U8(w.is_visible);
  ar.Text(w.notes);
  ar.U8(w.legacy_flag);
  ar.U8(w.use_mayfont);
  ar.U8(w.use_mycolor);
  ar.U8(w.use_mywidth);
  Pen(ar, w.pen);
  Brush(ar, w.brush);
  Font(ar, w.font);
  Serialize(w.bar_type, ar);
  // Runs after the bar type so that every field it checks has been read.
  if (ar.IsLoading()) AfterWorkRead(w);
}

void Serialize(CPertJob& job, CFrameworkArchive& ar) {
  Serialize(static_cast<CPertWork&>(job), ar);
  // Layout 256 keeps no job section: each job gets a fresh counter holding the default accounts.
  if (Old(ar)) {
    job.source_count = std::make_unique<CSourceCount>(&job, job.doc);
    job.source_count->AddDefaultAccounts();
    return;
  }
  if (!ar.IsStoring() && !ar.IsLayoutWithWords()) return;
  if (!Word(ar, 14680)) return;
  // Cleared first, so the list holds only the file's entries.
  if (ar.IsLoading()) job.plan_change.clear();
  ar.Array(job.plan_change);
  if (ar.IsLoading()) {
    // The new counter replaces the job's own only after its record has been read in full.
    auto counter = std::make_unique<CSourceCount>(&job, job.doc);
    Serialize(*counter, ar);
    job.source_count = std::move(counter);
  } else if (job.source_count) {
    Serialize(*job.source_count.SharedForTidying(), ar);
  } else {
    // A job with no counter still writes an empty one, since the reader always expects a counter
    // record after the plan changes.
    CSourceCount empty(&job, job.doc);
    Serialize(empty, ar);
  }
}

void Serialize(CPertGroup& group, CFrameworkArchive& ar) {
  // A group stores nothing beyond its work fields.
  Serialize(static_cast<CPertWork&>(group), ar);
}

void Serialize(CPertJobType& type, CFrameworkArchive& ar) {
  Serialize(static_cast<CPertWork&>(type), ar);
  // The job type's own part follows the work: one dropped slot and the flag, under word 13348 or,
  // in 256, with no word.
  if (!Begin(ar, 13348)) return;
  DropI32(ar);
  ar.U8(type.is_addsplid);
}

void Serialize(CPertDot& node, CFrameworkArchive& ar) {
  // Set before the record so that the x below uses this plan's scale.
  if (ar.IsLoading()) node.doc = PlanOf(ar);
  if (!Begin(ar, 9364)) return;
  ar.I32(node.early_time);
  ar.I32(node.late_time);
  ar.I32(node.event_time);
  ar.I32(node.first_out_start);
  ar.U8(node.critical);
  for (int* v : {&node.row_max, &node.row_min, &node.critical_row_max, &node.critical_row_min,
                 &node.first_out_index, &node.last_out_index, &node.out_degree,
                 &node.saved_out_degree, &node.in_degree, &node.saved_in_degree, &node.spare})
    ar.I32(*v);
  // A node's x is derived from its event time and is never stored.
  if (ar.IsLoading()) node.x = ScaledX(node.doc, node.event_time);
}

void Serialize(CPertScript& s, CFrameworkArchive& ar) {
  if (!Begin(ar, 13364)) return;
  ar.Text(s.script0);
  ar.I32(s.width);
  ar.I32(s.height);
  // Layout 256 has no margins.
  if (!Old(ar)) {
    ar.I32(s.left_margin);
    ar.I32(s.right_margin);
  }
  // The twenty texts are stored in this order; the order is the file's layout.
  QString* texts[] = {&s.script11, &s.script21, &s.script22, &s.script31,  &s.script32,
                      &s.script41, &s.script42, &s.script51, &s.script52,  &s.script61,
                      &s.script62, &s.script71, &s.script72, &s.script81,  &s.script82,
                      &s.script91, &s.script92, &s.script10, &s.developer, &s.sDate};
  for (QString* text : texts) {
    // The box keeps its own three lines that the older program stored but never used.
    const bool dropped = text == &s.script62 || text == &s.script72 || text == &s.script92;
    // Those three are read and discarded when loading, keeping their current values; storing still
    // writes them, so the layout is unchanged.
    if (ar.IsLoading() && dropped) {
      ar.ReadString();
    } else {
      ar.Text(*text);
    }
  }
}

void Serialize(CBarType& bar, CFrameworkArchive& ar) {
  // Layout 256 keeps no bar-type record, so loading it reads nothing.
  if (!ar.IsStoring() && !ar.IsLayoutWithWords()) return;
  if (!Word(ar, 4864)) return;
  Colour(ar, bar.color);
  Brush(ar, bar.brush);
}

void Serialize(CPlanChange& change, CFrameworkArchive& ar) {
  // The version word is read under every layout, 256 included.
  if (!Word(ar, 21137)) return;
  ar.I32(change.m_nChangeTime);
  ar.I32(change.m_nPlanStartTime);
  ar.I32(change.m_nPlanStopTime);
}

void Serialize(CPertRefresh& refresh, CFrameworkArchive& ar) {
  if (!Word(ar, 13460)) return;
  ar.I32(refresh.refresh_kind);
  ar.Text(refresh.refresh_time);
}

void Serialize(CPertUndo& undo, CFrameworkArchive& ar) {
  CPlanContext* plan = PlanOf(ar);
  // Every element read into the four arrays gets the archive's plan as its document.
  auto adopt = [plan](auto& element) { SetDoc(element, plan); };
  ar.Array(undo.dots, adopt);
  ar.Array(undo.tasks, adopt);
  ar.Array(undo.task_types, adopt);
  ar.Array(undo.groups, adopt);
  // The word follows the arrays, so a mismatch leaves the arrays read but the two times untouched.
  if (!Word(ar, 9364)) return;
  ar.Time(undo.current_time);
  ar.Time(undo.last_current_time);
}

// ---- resources ----

void Serialize(CPertSource& s, CFrameworkArchive& ar) {
  if (!Begin(ar, 9268)) return;
  ar.I32(s.kind);
  ar.Text(s.code);
  ar.Text(s.name);
  // The 256 form: single-precision amounts, no foreign name, and neither a count nor sub-sources.
  if (Old(ar)) {
    F32(ar, s.plan);
    F32(ar, s.real);
    ar.I32(s.use_count);
    ar.I32(s.come_from);
    ar.Text(s.unit);
    ar.I32(s.give);
    F32(ar, s.price);
    F32(ar, s.define_plan);
    F32(ar, s.define_real);
    return;
  }
  ar.Text(s.fname);
  for (double* v : {&s.plan, &s.real, &s.plan_in, &s.real_in, &s.plan_acc, &s.real_acc}) ar.F64(*v);
  ar.I32(s.use_count);
  ar.I32(s.come_from);
  ar.Text(s.unit);
  ar.I32(s.give);
  for (double* v : {&s.price, &s.define_plan, &s.define_real, &s.above_max, &s.above_nom})
    ar.F64(*v);
  ar.I32(s.count);
  // Cleared first, so the file's entries are not added to old ones; each sub-source takes this
  // source's plan.
  if (ar.IsLoading()) s.sub_srcs.clear();
  CPlanContext* plan = s.doc;
  ar.Array(s.sub_srcs, [plan](CPertSource& sub) { sub.doc = plan; });
}

void Serialize(CPertCount& c, CFrameworkArchive& ar) {
  // The source fields come first; a loading layout without version words then stops.
  Serialize(static_cast<CPertSource&>(c), ar);
  if (!ar.IsStoring() && !ar.IsLayoutWithWords()) return;
  if (!Word(ar, 9316)) return;
  for (double* v : {&c.worker_price, &c.equip_price, &c.material_price, &c.work_days}) ar.F64(*v);
  if (ar.IsLoading()) c.submat_array.clear();
  CPlanContext* plan = c.doc;
  ar.Array(c.submat_array, [plan](CPertSource& sub) { sub.doc = plan; });
}

void Serialize(CSourceCount& c, CFrameworkArchive& ar) {
  // Layout 256 stores only code, name, unit and eight single-precision amounts, and none of the
  // count or source fields that follow in later layouts.
  if (Old(ar)) {
    ar.Text(c.code);
    ar.Text(c.name);
    ar.Text(c.unit);
    for (double* v : {&c.plan, &c.real, &c.last_real, &c.plan_done, &c.this_done, &c.last_thisdone,
                      &c.price, &c.define})
      F32(ar, *v);
    return;
  }
  if (!ar.IsStoring() && !ar.IsLayoutWithWords()) return;
  if (!Word(ar, 13396)) return;
  // Files of sub-version 2443 lack these four amounts.
  if (IsStoring(ar) || ar.sub_version != 2443) {
    for (double* v : {&c.last_real, &c.plan_done, &c.this_done, &c.last_thisdone}) ar.F64(*v);
  }
  for (double* v : {&c.price, &c.define, &c.workdays}) ar.F64(*v);
  if (ar.IsLoading()) {
    c.contact_array.clear();
    c.chart_array.clear();
  }
  ar.Array(c.contact_array);
  ar.Array(c.chart_array);
  // Unlike the other derived records, the base part comes after this class's own fields, with
  // contacts and drawings ahead of it.
  Serialize(static_cast<CPertCount&>(c), ar);
}

void Serialize(CDefineSource& s, CFrameworkArchive& ar) {
  Serialize(static_cast<CPertSource&>(s), ar);
  if (!Word(ar, 21393)) return;
  int n = static_cast<int>(s.define_src_plan.size());
  ar.I32(n);
  if (ar.IsLoading()) {
    if (n < 0) throw ArchiveError(ArchiveError::kBadCount);
    // Layout 512 stores both value arrays and earlier layouts only the plan array, so the count is
    // checked against that many 8-byte values. Example: n = 10 in 512 means 20 values, 160 bytes.
    const int arrays = ar.pert_version == 512 ? 2 : 1;
    ar.CheckCount(static_cast<std::uint64_t>(n) * arrays, 8);
    s.define_src_plan.assign(static_cast<std::size_t>(n), 0.0);
    s.define_src_real.assign(static_cast<std::size_t>(n), 0.0);
  } else {
    // The real array is brought to the plan array's length, so that both arrays written match the
    // single count.
    s.define_src_real.resize(s.define_src_plan.size(), 0.0);
  }
  for (double& v : s.define_src_plan) ar.F64(v);
  // Outside 512 the real values stay at the zeros assigned above.
  if (ar.IsStoring() || ar.pert_version == 512)
    for (double& v : s.define_src_real) ar.F64(v);
}

void Serialize(CSrcKind& k, CFrameworkArchive& ar) {
  // Loading reads this record only under layout 256, where its limits are single-precision;
  // storing writes them as doubles.
  if (ar.IsLoading() && ar.pert_version != 256) return;
  ar.I32(k.kind);
  ar.Text(k.code);
  ar.Text(k.name);
  if (ar.IsLoading()) {
    F32(ar, k.above_max);
    F32(ar, k.above_nom);
  } else {
    ar.F64(k.above_max);
    ar.F64(k.above_nom);
  }
  ar.I32(k.count);
}

void Serialize(CSrcGraph& g, CFrameworkArchive& ar) {
  if (!ar.IsStoring() && !ar.IsLayoutWithWords()) return;
  if (!Word(ar, 9332)) return;
  ar.I32(g.kind);
  ar.Text(g.name);
  ar.Text(g.code);
  ar.I32(g.src_dist_curve);
  ar.I32(g.src_sum_curve);
  ar.I32(g.src_ss_curve);
  ar.Text(g.unit);
  // The four flags are single bytes.
  for (int* f : {&g.is_src_plan, &g.is_src_real, &g.is_has_limit, &g.is_fill}) ar.U8(*f);
  // The bar type carries its own version word.
  Serialize(g.bart_ype, ar);
  for (COLORREF* c : {&g.dist_color, &g.sum_color, &g.ss_color}) Colour(ar, *c);
  for (int* w : {&g.dist_line_width, &g.sum_line_width, &g.ss_line_width}) ar.I32(*w);
}

void Serialize(CPertChart& c, CFrameworkArchive& ar) {
  if (!ar.IsStoring() && !ar.IsLayoutWithWords()) return;
  if (!Word(ar, 9300)) return;
  ar.I32(c.kind);
  // Kind, then the five texts in this order, then the days.
  for (QString* t : {&c.code, &c.name, &c.version, &c.plan_time, &c.real_time}) ar.Text(*t);
  ar.I32(c.days);
}

void Serialize(CPertContact& c, CFrameworkArchive& ar) {
  if (!ar.IsStoring() && !ar.IsLayoutWithWords()) return;
  if (!Word(ar, 9284)) return;
  ar.I32(c.kind);
  // Kind, then six texts, with the sub-contract name ahead of the dates.
  for (QString* t : {&c.code, &c.name, &c.sub_code, &c.sub_name, &c.start, &c.stop}) ar.Text(*t);
}

// ---- calendar ----

void Serialize(CPertDate& d, CFrameworkArchive& ar) {
  if (!Word(ar, 4900)) return;
  ar.I32(d.year);
  ar.I32(d.month);
  ar.I32(d.day);
}

void Serialize(CPertCalendar& cal, CFrameworkArchive& ar) {
  if (!Word(ar, 20625)) return;
  // The holiday words, then a block of kWordCount words: discarded when reading and written as
  // zeros.
  for (std::uint32_t& word : cal.vaca_array) ar.U32(word);
  if (ar.IsLoading()) {
    ar.ReadView(CalendarValues::kWordCount * 4);
  } else {
    const QByteArray zeros(CalendarValues::kWordCount * 4, '\0');
    ar.Write(zeros.constData(), zeros.size());
  }
  SerializeMarked(cal.pic_path, ar);
  // A name and a unit for each of the kDefCount user fields, in pairs.
  for (int k = 0; k < CDateInfo::kDefCount; ++k) {
    SerializeMarked(cal.def_names[static_cast<std::size_t>(k)], ar);
    SerializeMarked(cal.def_units[static_cast<std::size_t>(k)], ar);
  }
  int n = static_cast<int>(cal.date_infos.size());
  ar.I32(n);
  if (ar.IsStoring()) {
    for (CDateInfo* info : cal.date_infos) Serialize(*info, ar);
    return;
  }
  // A negative count ends the read with an error; each entry needs at least its two-byte version
  // word, which bounds the count.
  if (n < 0) throw ArchiveError(ArchiveError::kBadCount);
  ar.CheckCount(static_cast<std::uint64_t>(n), 2);
  for (int i = 0; i < n; ++i) {
    // A day record under another version word is two bytes of a damaged file: it is not kept.
    auto info = std::make_unique<CDateInfo>();
    if (ar.ReadEntry([&] { Serialize(*info, ar); })) cal.date_infos.push_back(std::move(info));
  }
}

void Serialize(CDateInfo& info, CFrameworkArchive& ar) {
  if (!Word(ar, 21608)) return;
  Serialize(info.date, ar);
  ar.I32(info.vaca_reason);
  ar.I32(info.temp_flag);
  ar.F64(info.temperature);
  ar.I32(info.hum_flag);
  ar.F64(info.humidity);
  // Each extra value is stored with a 32-bit flag ahead of it.
  ar.I32(info.money_flag);
  ar.F64(info.moneyInput);
  SerializeMarked(info.note, ar);
  int n = static_cast<int>(info.pick_list.size());
  ar.I32(n);
  if (ar.IsLoading()) {
    if (n < 0) throw ArchiveError(ArchiveError::kBadCount);
    ar.CheckCount(static_cast<std::uint64_t>(n), 2);
    // Cleared first, so the list holds only the file's entries.
    info.pick_list.clear();
    for (int i = 0; i < n; ++i) {
      // An entry without its marker reads two bytes and holds no text: it is not kept.
      QString pick;
      const std::int64_t start = ar.Position();
      SerializeMarked(pick, ar);
      // An empty text with its marker advances 2 + 4 = 6 bytes and is kept; only a missing marker
      // gives exactly 2.
      if (ar.Position() - start > 2) info.pick_list.append(pick);
    }
  } else {
    for (QString& pick : info.pick_list) SerializeMarked(pick, ar);
  }
  // A flag and a number for each user field, in pairs.
  for (int k = 0; k < CDateInfo::kDefCount; ++k) {
    ar.I32(info.def_flags[static_cast<std::size_t>(k)]);
    ar.F64(info.def_num[static_cast<std::size_t>(k)]);
  }
}

// ---- settings ----

void Serialize(CPertColorSet& set, CFrameworkArchive& ar) {
  // Each table maps the file's order to colour slots: the k-th stored colour goes to
  // colors[table[k]]. The late form stores 23 colours and the 256 form 21; slots absent from the
  // table keep their values.
  static constexpr int kLate[] = {0,  1,  2,  7,  8,  13, 14, 15, 9,  11, 12, 16,
                                  27, 28, 29, 25, 18, 19, 20, 21, 22, 23, 24};
  static constexpr int kOld[] = {0,  1, 5,  3,  2,  6,  4,  7,  8,  13, 14,
                                 15, 9, 11, 12, 16, 19, 20, 21, 18, 24};
  if (!Begin(ar, 5156)) return;
  if (Old(ar)) {
    for (int i : kOld) Colour(ar, set.colors[static_cast<std::size_t>(i)]);
    return;
  }
  for (int i : kLate) Colour(ar, set.colors[static_cast<std::size_t>(i)]);
  // Slot 26 is not stored; reading gives it slot 25's colour.
  if (ar.IsLoading()) set.colors[26] = set.colors[25];
}

void Serialize(CPertProp& p, CFrameworkArchive& ar) {
  const int layout = ar.pert_version;
  // all: storing or a known layout. current: 512 only. not256: a layout with version words. wide:
  // 512, 258 or 259. Example: 257 reads the not256 fields but neither the wide nor the current
  // ones.
  const bool all = ar.IsStoring() || ar.IsKnownLayout();
  const bool current = ar.IsStoring() || layout == 512;
  const bool not256 = ar.IsStoring() || ar.IsLayoutWithWords();
  const bool wide = current || layout == 258 || layout == 259;
  bool read = all && Begin(ar, 6180);
  if (read) {
    for (int* v : {&p.show_fromtime, &p.show_totime, &p.row_perpage, &p.show_sel, &p.show_pagesel})
      ar.I32(*v);
    if (current) {
      ar.I32(p.times_style);
      for (int* v : {&p.is_firm_height, &p.is_font_works, &p.is_behind_works}) ar.U8(*v);
      for (int* v : {&p.font_width, &p.behind_width, &p.base_height}) ar.I32(*v);
    }
    ar.U8(p.is_pen);
    Pen(ar, p.cur_pen);
    ar.U8(p.is_brush);
    Brush(ar, p.cur_brush);
    Font(ar, p.work_logfont);
    // Only the low 16 bits of the text colour are stored. Example: 0x00FF8040 is written as 0x8040
    // and reads back as 0x00008040.
    int low = static_cast<int>(p.cr_text & 0xFFFF);
    ar.U16(low);
    if (ar.IsLoading()) p.cr_text = static_cast<COLORREF>(low);
    for (LOGFONTW* f : {&p.num_logfont, &p.title_logfont, &p.table_logfont, &p.script_logfont})
      Font(ar, *f);
    // Layout 256 has no script1 or resource font.
    if (not256) Font(ar, p.script1_logfont);
    Font(ar, p.jobtype_logfont);
    if (not256) Font(ar, p.src_logfont);
    ar.Text(p.reserved_text);
    ar.I32(p.language);
    ar.I32(p.color_setup);
    ar.U8(p.is_adddlg);
    for (int* v : {&p.layer_height1, &p.layer_height2, &p.pert_mode, &p.scale_numer,
                   &p.gantt_denomi, &p.denominator})
      ar.I32(*v);
    if (not256) {
      for (int* v : {&p.timevertline_width, &p.unoverkeyjob_width, &p.unoverjob_width,
                     &p.virtualjob_width, &p.hungjob_width, &p.milestone_width,
                     &p.assistantjob_width, &p.table_width, &p.freetime_line_width, &p.frame_width,
                     &p.jobsline_width, &p.srcSum_width, &p.srcDist_width, &p.srcSS_width})
        ar.I32(*v);
    }
    for (int* v : {&p.net_mode, &p.graph_draw, &p.work_style, &p.dot_style}) ar.I32(*v);
    // The arrow style exists only in the wide layouts.
    if (wide) ar.I32(p.arrow_style);
    ar.I32(p.time_unit);
    ar.I32(p.hour_eachday);
    if (not256) {
      ar.I32(p.vline_step);
      ar.I32(p.is_gctime);
    }
    for (int* v : {&p.is_plantime_display, &p.is_realtime_display, &p.is_base_group,
                   &p.is_start_group, &p.is_stop_group, &p.is_count_group, &p.is_freetime_group})
      ar.U8(*v);
    ar.I32(p.vertLine);
    ar.U8(p.is_show_script);
    ar.U8(p.is_show_time);
    ar.I32(p.is_show_src);
    ar.I32(p.info_row);
    for (int* v :
         {&p.is_name_show, &p.is_starttime_show, &p.is_stoptime_show, &p.is_count_show,
          &p.is_countunit_show, &p.is_finish_show, &p.is_estarttime_show, &p.is_estoptime_show,
          &p.is_lstarttime_show, &p.is_lstoptime_show, &p.is_rstarttime_show, &p.is_rstoptime_show,
          &p.is_leader_show, &p.is_freetime_show, &p.is_sumfreetime_show, &p.is_sumWorker_show,
          &p.is_sumMoney_show, &p.is_effiency_show})
      ar.U8(*v);
    if (not256) {
      for (int* v : {&p.is_show_id, &p.is_show_mark, &p.is_show_line}) ar.U8(*v);
      ar.I32(p.base_width);
    }
    if (wide) {
      // The late-finish column has no width of its own in this program: it shares the
      // late-start width, and the stored one is read and dropped.
      int lateFinish = p.lstarttime_width;
      for (int* v : {&p.name_width, &p.time_width, &p.starttime_width, &p.stoptime_width,
                     &p.count_width, &p.finish_width, &p.estarttime_width, &p.estoptime_width,
                     &p.lstarttime_width, &lateFinish, &p.rstarttime_width, &p.rstoptime_width,
                     &p.leader_width, &p.freetime_width, &p.sumfreetime_width, &p.sumworker_width,
                     &p.summony_width, &p.effiency_width})
        ar.I32(*v);
    }
    for (int* v : {&p.head_height, &p.work_height, &p.time_height}) ar.I32(*v);
    if (not256)
      for (int* v : {&p.cr_x, &p.cr_y, &p.crl_x, &p.crl_y}) ar.I32(*v);
    ar.I32(p.bartime_height);
    ar.I32(p.bar_height);
    ar.Text(p.show_srccode);
    if (not256) {
      for (int* v : {&p.is_rect_name, &p.title_blank, &p.is_flag_show, &p.is_layer_auto,
                     &p.src_height, &p.is_time_save, &p.time_save, &p.done_work, &p.src_nofree})
        ar.I32(*v);
    }
    // The split-line flag is read only in the wide layouts from sub-version 52379 on.
    if (ar.IsStoring() || (wide && static_cast<unsigned>(ar.sub_version) >= 52379u))
      ar.I32(p.is_show_splitline);
    Serialize(p.s_colorset, ar);
    Serialize(p.p_colorset, ar);
    // The resource-label font is not stored; reading takes the table font for it.
    if (ar.IsLoading()) p.src_label_logfont = p.table_logfont;
  } else if (ar.IsLoading() && ar.IsKnownLayout()) {
    return;  // another version word ends the record with nothing corrected
  }
  if (ar.IsLoading()) {
    // A colour setup other than 0 or 1 becomes 0, and the save interval is raised to at least
    // 60000.
    if (p.color_setup != 0 && p.color_setup != 1) p.color_setup = 0;
    if (p.time_save < 60000) p.time_save = 60000;
    // The scale divides every time on the diagram: a damaged one takes its default.
    if (p.scale_numer <= 0) p.scale_numer = kDefaultScaleNumer;
    if (p.denominator <= 0) p.denominator = kDefaultDenominator;
    // A damaged bar-form divisor takes the day length.
    if (p.gantt_denomi <= 0) p.gantt_denomi = kDay;
  }
}

void Serialize(CPertFilter& f, CFrameworkArchive& ar) {
  if (!Begin(ar, 5412)) return;
  for (int* v : {&f.is_realwork, &f.is_virwork, &f.is_milestonework, &f.is_assitwork,
                 &f.is_hungwork, &f.is_subpertork, &f.is_fromwork, &f.is_codework})
    ar.U8(*v);
  ar.I32(f.key_work);
  ar.I32(f.work_status);
  ar.Text(f.work_code);
}

void Serialize(CTimeRuler& r, CFrameworkArchive& ar) {
  if (!Begin(ar, 13412)) return;
  ar.I32(r.major_unit);
  ar.I32(r.minor_unit);
  ar.I32(r.minor_step);
  ar.F64(r.pixels_perday);
  for (int* v : {&r.dlg_minor_step, &r.dlg_major_unit, &r.dlg_minor_unit, &r.gc_unit}) ar.I32(*v);
  ar.U8(r.is_same);
  // Layout 256 has no flag for this vertical line.
  if (!Old(ar)) ar.U8(r.is_svline);
  ar.I32(r.vert_line);
}

void Serialize(CPertProjectInfo& info, CFrameworkArchive& ar) {
  // Set first: these are what storing writes, and a read that stops early keeps the current layout
  // number.
  info.sub_version = kCurrentSubVersion;
  info.pert_version = kCurrentPertVersion;
  // Locals carry the hashes through the string lists, so loading replaces the hash fields only
  // through `keep` below.
  QString readPassword = info.read_password_hash;
  QString writePassword = info.write_password_hash;
  QString* const leading[] = {&info.logic_cname, &info.logic_fname, &info.gantt_cname,
                              &info.gantt_fname};
  QString* const trailing[] = {&info.total_time, &info.leader,      &info.builder,
                               &info.designer,   &info.owner,       &info.watcher,
                               &info.total_free, &info.pert_author, &info.pert_specify,
                               &readPassword,    &writePassword};
  // Storing writes the sub-version, the marker 5177, the layout, the four leading texts, two empty
  // strings and the eleven trailing texts.
  if (ar.IsStoring()) {
    ar.WriteU16(info.sub_version);
    ar.WriteU16(5177);
    ar.WriteU16(info.pert_version);
    for (QString* t : leading) ar.WriteString(*t);
    ar.WriteString(QString());
    ar.WriteString(QString());
    for (QString* t : trailing) ar.WriteString(*t);
    return;
  }
  const std::uint16_t sub = ar.ReadU16();
  info.sub_version = sub;
  // The archive learns the sub-version before the layout, so later records can test it.
  ar.sub_version = sub;
  // These sub-versions share the writer's form, in which the two strings after the leading four
  // are discarded.
  if (sub == 2443 || (sub >= 52376 && sub <= 52379)) {
    // A wrong marker stops here: the sub-version is kept, the layout is still the current one, and
    // the archive's layout is not set.
    if (ar.ReadU16() != 5177) return;
    info.pert_version = ar.ReadU16();
    for (QString* t : leading) *t = ar.ReadString();
    ar.ReadString();
    ar.ReadString();
    for (QString* t : trailing) *t = ar.ReadString();
  } else if (sub == 52374) {
    for (QString* t : leading) *t = ar.ReadString();
    info.pert_specify = ar.ReadString();
    info.pert_author = ar.ReadString();
    readPassword = ar.ReadString();
    writePassword = ar.ReadString();
    info.pert_version = ar.ReadU16();
  } else {
    // An unrecognised sub-version reads only its first word.
    return;
  }
  // The layout read here governs every later record in the archive.
  ar.pert_version = info.pert_version;
  // The older program kept the passwords in clear; this one keeps them hashed. A hash written
  // by this program's own writer is kept as it is.
  const auto keep = [](const QString& text, QString& hash, auto set) {
    // An empty password stays empty; anything not already a well-formed hash is treated as clear
    // text and hashed through the setter.
    if (text.isEmpty() || password_hash::IsWellFormed(text)) {
      hash = text;
    } else {
      set(text);
    }
  };
  keep(readPassword, info.read_password_hash, [&](const QString& t) { info.SetReadPassword(t); });
  keep(writePassword, info.write_password_hash,
       [&](const QString& t) { info.SetWritePassword(t); });
}

// ---- the settings file and the quota databases ----

void SerializeFolders(CPertProp& p, CFrameworkArchive& ar) {
  // Storing writes the word 6181 and then each folder of dict_dirs as a string.
  if (ar.IsStoring()) {
    ar.WriteU16(6181);
    for (const QString& folder : p.dict_dirs) ar.WriteString(folder);
    return;
  }
  // Layout 256 has no folder record, and a wrong word leaves every folder as it was.
  if (!ar.IsLayoutWithWords() || ar.ReadU16() != 6181) return;
  // Read whole before any is applied: a file cut short leaves every folder as it was.
  std::array<QString, 6> folders;
  for (QString& folder : folders) folder = ar.ReadString();
  p.dict_dirs = folders;
}

namespace {

// The tags of the database files in Chinese Windows text, compared as raw bytes.
constexpr char kDatabaseTag[] =
    "\xB1\xEA\xD7\xBC\xCA\xFD\xBE\xDD\xBF\xE2"
    "98";  // 标准数据库98
// The tags are compared without their terminators: 12 bytes for the database and 16 for the index.
constexpr char kTreeItemTag[] =
    "\xB1\xEA\xD7\xBC\xCA\xFD\xBE\xDD\xBF\xE2\xCB\xF7\xD2\xFD"
    "98";  // 标准数据库索引98

// Writes the tag, or reads as many bytes and answers whether they are the tag.
bool Tag(CFrameworkArchive& ar, QByteArrayView tag) {
  if (ar.IsStoring()) {
    ar.Write(tag.data(), tag.size());
    return true;
  }
  // Reading consumes exactly the tag's length, whatever those bytes hold.
  return ar.ReadView(tag.size()) == tag;
}

}  // namespace

void Serialize(CStdDatabase& db, CFrameworkArchive& ar) {
  if (!Word(ar, 6437)) return;
  // A wrong tag ends the database quietly, while a wrong index tag below ends the whole read with
  // an error.
  if (!Tag(ar, QByteArrayView(kDatabaseTag, 12))) return;
  CPlanContext* plan = db.document;
  // Each entry gets the database's document as its plan.
  ar.Array(db.entries, [plan](CPertSource& entry) { entry.doc = plan; });
  ar.Text(db.path);
  ar.I32(db.level_count);
  for (int& width : db.level_widths) ar.I32(width);
  ar.Text(db.remark);
  ar.Array(db.tree_items);
}

void Serialize(CTreeItem& item, CFrameworkArchive& ar) {
  if (!Word(ar, 6436)) return;
  if (!Tag(ar, QByteArrayView(kTreeItemTag, 16))) throw ArchiveError(ArchiveError::kGeneric);
  for (int* v : {&item.flag, &item.value, &item.number, &item.parent}) ar.I32(*v);
  ar.Text(item.code);
  ar.Text(item.name);
  ar.Text(item.description);
}

// ---- the serial classes ----

namespace {

template <class T>
std::unique_ptr<CObject> Make() {
  return std::make_unique<T>();
}

template <class T>
void Run(CObject& object, CFrameworkArchive& ar) {
  Serialize(static_cast<T&>(object), ar);
}

template <class T>
SerialClass Entry(const char* name) {
  // An entry ties a class name to its type, a factory, its record serializer and its size.
  return SerialClass{name, &typeid(T), &Make<T>, &Run<T>, sizeof(T)};
}

template <class T, class Record>
SerialClass EntryAs(const char* name) {
  // The object is of type T but is read and written as a Record: CPertTitle as a cell, and the
  // money, account, equipment, material and worker sources as plain sources.
  return SerialClass{name, &typeid(T), &Make<T>, &Run<Record>, sizeof(T)};
}

SerialClassTable BuildClasses() {
  SerialClassTable t;
  t.Add(Entry<CPertCell>("CPertCell"));
  t.Add(Entry<CPertRefresh>("CPertRefresh"));
  t.Add(Entry<CPertDot>("CPertDot"));
  t.Add(Entry<CPertGroup>("CPertGroup"));
  t.Add(Entry<CPertJob>("CPertJob"));
  t.Add(Entry<CPertJobType>("CPertJobType"));
  t.Add(EntryAs<CPertTitle, CPertCell>("CPertTitle"));
  t.Add(Entry<CPertScript>("CPertScript"));
  t.Add(Entry<CPertUndo>("CPertUndo"));
  t.Add(Entry<CPertSource>("CPertSource"));
  t.Add(EntryAs<CSrcMoney, CPertSource>("CSrcMoney"));
  t.Add(Entry<CSrcKind>("CSrcKind"));
  t.Add(Entry<CDefineSource>("CDefineSource"));
  t.Add(Entry<CPertCount>("CPertCount"));
  t.Add(Entry<CSrcGraph>("CSrcGraph"));
  t.Add(Entry<CPlanChange>("CPlanChange"));
  t.Add(Entry<CPertChart>("CPertChart"));
  t.Add(Entry<CPertContact>("CPertContact"));
  t.Add(Entry<CPertWork>("CPertWork"));
  t.Add(EntryAs<CSrcAccount, CPertSource>("CSrcAccount"));
  t.Add(Entry<CSourceCount>("CSourceCount"));
  t.Add(EntryAs<CSrcEquipment, CPertSource>("CSrcEquipment"));
  t.Add(EntryAs<CSrcMaterial, CPertSource>("CSrcMaterial"));
  t.Add(EntryAs<CSrcWorker, CPertSource>("CSrcWorker"));
  t.Add(Entry<CTreeItem>("CTreeItem"));
  // The image class serializes through its own member.
  t.Add(SerialClass{"CDib", &typeid(CDib), &Make<CDib>,
                    [](CObject& o, CFrameworkArchive& ar) { static_cast<CDib&>(o).Serialize(ar); },
                    sizeof(CDib)});
  return t;
}

}  // namespace

const SerialClassTable& ModelClasses() {
  // Built once, on the first call; later calls share the same table.
  static const SerialClassTable table = BuildClasses();
  return table;
}

}  // namespace legacy
