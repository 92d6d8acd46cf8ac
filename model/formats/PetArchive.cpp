// The legacy archive of a whole plan (.pet): the sections in file order (the header with its two
// version words, the settings, the filter, the element lists, the script box, the time scale,
// the resource catalogue and curves, the status date, the calendar, the refresh records), the
// signature, the marker and the document values, then the identity block and the count of
// embedded items. The versions of the file being read live in the archive, so a failed read
// leaves the process-wide ones as they were; the plan read is checked before it is used, since
// a damaged file may name nodes or rows that do not exist.
#include "model/formats/PetArchive.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QUuid>

#include "base/IntMath.h"
#include "base/ShellServices.h"
#include "model/ModelTexts.h"
#include "model/document/PertDoc.h"
#include "model/elements/Annotation.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/PertRefresh.h"
#include "model/elements/PertScript.h"
#include "model/io/LegacyRecords.h"
#include "model/resources/PertSource.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/PertFilter.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"
#include "model/settings/TimeRuler.h"

using legacy::ArchiveError;
using legacy::CFrameworkArchive;

namespace {

constexpr char kSignature[] = "Orvalis1.0 File\x1A";
constexpr std::uint16_t kBodyMarker = 9252;

// The time of a day's local midnight, the system deciding daylight saving.
std::int64_t LocalMidnightOf(std::int64_t seconds) {
  const QDate day = QDateTime::fromSecsSinceEpoch(seconds).date();
  return QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
}

double PixelsToMillimetres(int pixels) { return pixels * 25.4 / 96.0; }

// A work of a plan runs between two nodes of its node list, on a row inside the plan's bound,
// and the works form no cycle; anything else comes from a damaged file.
void CheckPlan(const CPertDoc& doc) {
  if (doc.tasks.empty() || doc.dots.empty()) throw ArchiveError(ArchiveError::kGeneric);
  const auto rowOk = [](std::int64_t row) { return row <= kMaxPlanRow && row >= -kMaxPlanRow; };
  if (!rowOk(doc.max_layer)) throw ArchiveError(ArchiveError::kGeneric);
  const std::size_t nodes = doc.dots.size();
  std::vector<int> inDegree(nodes, 0);
  std::vector<std::vector<int>> next(nodes);
  for (std::size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (w->pert_predot < 1 || w->pert_postdot < 1 ||
        static_cast<std::size_t>(w->pert_predot) >= nodes ||
        static_cast<std::size_t>(w->pert_postdot) >= nodes || !rowOk(w->pert_row))
      throw ArchiveError(ArchiveError::kGeneric);
    next[static_cast<std::size_t>(w->pert_predot)].push_back(w->pert_postdot);
    ++inDegree[static_cast<std::size_t>(w->pert_postdot)];
  }
  for (const CPertJobType* type : doc.task_types)
    if (!rowOk(type->pert_row)) throw ArchiveError(ArchiveError::kGeneric);
  for (const CPertGroup* group : doc.groups)
    if (!rowOk(group->pert_row)) throw ArchiveError(ArchiveError::kGeneric);
  std::vector<int> ready;
  for (std::size_t n = 1; n < nodes; ++n)
    if (inDegree[n] == 0) ready.push_back(static_cast<int>(n));
  std::size_t seen = 0;
  while (!ready.empty()) {
    const int n = ready.back();
    ready.pop_back();
    ++seen;
    for (int m : next[static_cast<std::size_t>(n)])
      if (--inDegree[static_cast<std::size_t>(m)] == 0) ready.push_back(m);
  }
  if (seen != nodes - 1) throw ArchiveError(ArchiveError::kGeneric);
}

}  // namespace

namespace formats {

void MakeReadPlanReady(CPertDoc& doc) {
  g_subVersion = legacy::kCurrentSubVersion;
  doc.InitAfterLoad();
}

bool CPetArchive::OpenPetFile(const QString& path) {
  doc_.LoadStoredSettings();
  if (!ReadPetArchive(path)) return false;
  MakeReadPlanReady(doc_);
  return true;
}

bool CPetArchive::ReadPetArchive(const QString& path) {
  // The name goes to the file system as it is given.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    AfxMessageBox(QString::fromUtf8(kUnexpectedFormatText), win::MB_ICONERROR);
    return false;
  }
  const QByteArray bytes = file.readAll();
  file.close();

  legacy::RecordContext context{&doc_};
  // One read of the framework's open: every list emptied, the archive read; an error is
  // swallowed on the first attempt (the retry follows) and reported on the second.
  const auto attempt = [&]() {
    doc_.ClearLists();
    doc_.annotations.clear();
    doc_.group_shows.clear();
    doc_.calendar.date_infos.clear();
    CFrameworkArchive ar(QByteArrayView(bytes), &legacy::ModelClasses());
    ar.user = &context;
    try {
      Serialize(ar);
      return true;
    } catch (const ArchiveError&) {
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return OnSerializeError();
  };
  bool read = attempt();
  if (pet_retry) {
    pet_second_attempt = 1;
    read = attempt();
  }
  return read;
}

bool CPetArchive::OnSerializeError() {
  pet_retry = 1;
  if (!pet_second_attempt) return true;
  doc_.ClearLists();
  AfxMessageBox(QString::fromUtf8(kUnexpectedFormatText), win::MB_ICONERROR);
  return false;
}

void CPetArchive::Serialize(CFrameworkArchive& ar) {
  if (ar.IsStoring()) {
    SerializeBody(ar);
    SerializeGuid(ar);
    SerializeBase(ar);
    return;
  }
  if (pet_retry) SerializeGuid(ar);
  SerializeBody(ar);
  if (static_cast<unsigned>(ar.sub_version) >= 52378u) SerializeGuid(ar);
  SerializeBase(ar);
}

void CPetArchive::SerializeBase(CFrameworkArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU32(0);  // embedded items: none
    return;
  }
  // The count of embedded items closes the plan; this program makes none, so a count missing or
  // other than 0 comes from a damaged file. What follows a count of 0 is not the plan's.
  if (ar.ReadU32() != 0) throw ArchiveError(ArchiveError::kGeneric);
  doc_.SetModifiedFlag(true);
}

void CPetArchive::SerializeGuid(CFrameworkArchive& ar) {
  if (ar.IsStoring() && doc_.guid.Data1 == 0 && doc_.guid.Data2 == 0 && doc_.guid.Data3 == 0) {
    const QUuid made = QUuid::createUuid();
    doc_.guid.Data1 = made.data1;
    doc_.guid.Data2 = made.data2;
    doc_.guid.Data3 = made.data3;
    for (int i = 0; i < 8; ++i) doc_.guid.Data4[i] = made.data4[i];
  }
  ar.U32(doc_.guid.Data1);
  int d2 = doc_.guid.Data2;
  int d3 = doc_.guid.Data3;
  ar.U16(d2);
  ar.U16(d3);
  doc_.guid.Data2 = static_cast<std::uint16_t>(d2);
  doc_.guid.Data3 = static_cast<std::uint16_t>(d3);
  for (BYTE& b : doc_.guid.Data4) ar.U8(b);
  if (ar.IsLoading()) {
    ar.ReadView(20);  // the scrambled copy, not checked
    return;
  }
  const BYTE* d4 = doc_.guid.Data4;
  const auto byte = [&](int i) { ar.WriteU8(d4[i]); };
  byte(2), byte(4), byte(1);
  ar.WriteU16(doc_.guid.Data3);
  byte(3), byte(7), byte(5);
  ar.WriteU32(doc_.guid.Data1);
  byte(1), byte(3), byte(2);
  ar.WriteU16(doc_.guid.Data2);
  byte(6), byte(0), byte(7);
}

void CPetArchive::SerializeBody(CFrameworkArchive& ar) {
  using legacy::Serialize;
  const bool storing = ar.IsStoring();
  if (storing) doc_.max_workid = doc_.UpdateMaxWorkId();
  Serialize(*doc_.project_info, ar);
  Serialize(*doc_.pert_prop, ar);
  Serialize(*doc_.filter, ar);
  CPlanContext* plan = &doc_;
  const auto adopt = [plan](auto& element) { element.doc = plan; };
  ar.Array(doc_.dots, adopt);
  ar.Array(doc_.tasks, adopt);
  doc_.pert_script->doc = &doc_;
  Serialize(*doc_.pert_script, ar);
  ar.Array(doc_.task_types, adopt);
  Serialize(*doc_.time_ruler, ar);
  ar.Array(doc_.groups, adopt);
  const int layout = ar.pert_version;
  if (ar.IsLoading() && layout == 256) {
    ar.ReadArray(doc_.legacy_list);
  } else if (storing || ar.IsLayoutWithWords()) {
    ar.Array(doc_.sources_kind, adopt);
    ar.Array(doc_.src_graphs);
    Serialize(doc_.cur_date, ar);
    Serialize(doc_.calendar, ar);
    ar.Array(doc_.refresh_time);
  }
  if (ar.IsLoading()) CheckPlan(doc_);

  // The signature and the marker.
  const QByteArrayView signature(kSignature, 16);
  if (storing) {
    ar.Write(signature.data(), signature.size());
    ar.WriteU16(kBodyMarker);
  } else {
    // The document values follow the marker (none in the oldest layout); a body without them
    // is damaged, as the plan would open without its dates.
    ar.ExpectBytes(signature);
    if (ar.IsLayoutWithWords()) {
      if (ar.ReadU16() != kBodyMarker) throw ArchiveError(ArchiveError::kGeneric);
    } else if (layout != 256) {
      throw ArchiveError(ArchiveError::kGeneric);
    }
  }
  const bool late = storing || ar.IsLayoutWithWords();
  const unsigned sub = static_cast<unsigned>(ar.sub_version);

  ar.I32(doc_.max_layer);
  ar.I32(doc_.total_time);
  ar.Time(doc_.time_base().gczero_time);
  if (ar.IsLoading()) doc_.time_base().gczero_time = LocalMidnightOf(doc_.time_base().gczero_time);
  ar.Time(doc_.gcstop_time);
  ar.Time(doc_.current_time);
  ar.Time(doc_.last_current_time);
  ar.I32(doc_.sel_drawmode);
  ar.I32(doc_.job_type_setting.width);
  if (late) {
    ar.I32(doc_.start_width);
    ar.I32(doc_.stop_width);
  }
  if (ar.IsLoading()) {
    const std::int64_t end = std::int64_t{doc_.pert_prop->scale_numer} * doc_.total_time;
    doc_.diagram_end_x =
        doc_.pert_prop->denominator > 0 ? Sat(end / doc_.pert_prop->denominator) : 0;
    if (!doc_.groups.empty()) doc_.AttachWorksToGroups();
    doc_.color_set = doc_.pert_prop->s_colorset;
  }
  ar.I32(doc_.origin_ratio_x);
  ar.I32(doc_.origin_ratio_y);
  if (ar.IsLoading() && (!late || sub < 52379u)) {
    const int left = ar.ReadI32();
    const int top = ar.ReadI32();
    doc_.left_margin = PixelsToMillimetres(left);
    doc_.top_margin = PixelsToMillimetres(top);
    if (late) {
      doc_.paper_size = 9;
      doc_.orientation = 2;
      doc_.right_margin = PixelsToMillimetres(100);
      doc_.bottom_margin = PixelsToMillimetres(80);
    }
  }
  ar.U8(doc_.legacy_byte1);
  ar.U8(doc_.legacy_byte2);
  if (!late) return;
  ar.I32(doc_.is_vcation);
  ar.I32(doc_.vcationin_valid);
  if (storing || sub == 2443 || (sub >= 52377u && layout == 512)) ar.I32(doc_.refresh_sel);
  if (storing || sub >= 52378u) ar.I32(doc_.max_workid);
  if (storing || sub >= 52379u) {
    ar.F64(doc_.left_margin);
    ar.F64(doc_.top_margin);
    ar.F64(doc_.right_margin);
    ar.F64(doc_.bottom_margin);
    ar.I32(doc_.paper_size);
    ar.I32(doc_.orientation);
  }
}

QByteArray CPetArchive::WritePetArchive() {
  QByteArray bytes;
  legacy::RecordContext context{&doc_};
  CFrameworkArchive ar(&bytes, &legacy::ModelClasses());
  ar.user = &context;
  Serialize(ar);
  return bytes;
}

}  // namespace formats
