// The DOS-era network file: a fixed part (header words, the chart title, a table whose first
// value is the offset of the project record), then at that offset the project record, the scale
// values, eighteen tables of one 16-bit value per work and the work names. Everything is little
// endian; texts are Chinese 8-bit text ending at their first zero byte inside their field.
//
// The whole file is checked before anything of the document changes, so a damaged file is
// refused with a message and never opens as an empty or half-read plan.
#include "model/formats/DosNetworkFormat.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/ShellServices.h"
#include "base/TextConv.h"
#include "base/WinTypes.h"
#include "model/ModelTexts.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/formats/PetFormat.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"

namespace {

constexpr int kHeaderBytes = 60;
constexpr int kTitleBytes = 40;
constexpr int kFixedBytes = 3640;  // header, two titles and the three tables of the fixed part
constexpr int kRecordBytes = 100;  // the project record's 50 words
constexpr int kScaleBytes = 5 * 4 + 41;
constexpr int kNameBytes = 41;
// The scale S0 divides into the diagram's scale divisor.
constexpr std::int32_t kFullScale = 26'000'000;
constexpr int kWorkTables = 18;
// Bytes per work after the scale values: 18 words, two bytes, eight bytes, two names.
constexpr int kBytesPerWork = kWorkTables * 2 + 2 + 8 + 2 * kNameBytes;

// The work tables used, by their place in the file.
enum Table {
  kStartNode = 0,
  kEndNode = 1,
  kDuration = 3,
  kPercent = 4,
  kPlanStart = 8,
  kPlanFinish = 9,
  kActualStart = 10,
  kActualFinish = 11,
  kAskStart = 12,
  kAskFinish = 13,
  kRowValue = 15,
};

std::int16_t I16(const QByteArray& b, qsizetype at) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(b[at]) |
                                   (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

std::int32_t I32(const QByteArray& b, qsizetype at) {
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<std::uint8_t>(b[at + k]);
  return static_cast<std::int32_t>(v);
}

// A text field: up to its first zero byte, never past its end.
QString Text(const QByteArray& b, qsizetype at, int size) {
  const QByteArray field = b.mid(at, size);
  const qsizetype end = field.indexOf('\0');
  return AnsiToWide(end < 0 ? field : field.left(end));
}

// A local time of the file: the year at least 1971, the month 1 to 12 and the day 1 to 31; a
// day past the month's end runs on into the next month, as do hours and minutes past theirs.
std::int64_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  const QDate first(std::max(year, 1971), std::clamp(month, 1, 12), 1);
  const QDateTime midnight(first.addDays(std::clamp(day, 1, 31) - 1), QTime(0, 0));
  return midnight.toSecsSinceEpoch() + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 +
         second;
}

std::int64_t Midnight1980() { return QDateTime(QDate(1980, 1, 1), QTime(0, 0)).toSecsSinceEpoch(); }

// True when the works, as pairs of node numbers from 1 to `nodes`, form no cycle.
bool Acyclic(const std::vector<std::array<int, 2>>& works, int nodes) {
  std::vector<int> entering(static_cast<size_t>(nodes) + 1, 0);
  std::vector<std::vector<int>> next(static_cast<size_t>(nodes) + 1);
  for (const auto& [from, to] : works) {
    next[static_cast<size_t>(from)].push_back(to);
    ++entering[static_cast<size_t>(to)];
  }
  std::vector<int> ready;
  for (int n = 1; n <= nodes; ++n)
    if (entering[static_cast<size_t>(n)] == 0) ready.push_back(n);
  int seen = 0;
  while (!ready.empty()) {
    const int n = ready.back();
    ready.pop_back();
    ++seen;
    for (int m : next[static_cast<size_t>(n)])
      if (--entering[static_cast<size_t>(m)] == 0) ready.push_back(m);
  }
  return seen == nodes;
}

// The two words a DOS-era network file starts with.
bool HasDosMark(const QByteArray& start) {
  return start.size() >= 4 && I16(start, 0) == static_cast<std::int16_t>(53182) &&
         I16(start, 2) == 400;
}

DosImport Refuse(const QString& path) {
  AfxMessageBox(QString::fromUtf8(kDosCannotConvertText).arg(QFileInfo(path).fileName()),
                win::MB_ICONERROR);
  return DosImport::kRefused;
}

}  // namespace

DosImport ImportDosNetworkFile(CPertDoc& doc, const QString& path) {
  // A document that already holds a plan is read by neither road.
  if (doc.tasks.size() > 1) return DosImport::kImported;

  // The name goes to the file system as it is given.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Refuse(path);
  const QByteArray fixed = file.read(kFixedBytes);
  if (!HasDosMark(fixed)) return DosImport::kNotDosFile;

  IUserPrompt& prompt = ShellServices::Prompt();
  if (prompt.IsMainWindowVisible() &&
      prompt.MessageBox(QString::fromUtf8(kDosConvertQuestionText).arg(QFileInfo(path).fileName()),
                        win::MB_YESNO | win::MB_ICONQUESTION) != win::IDYES)
    return DosImport::kNotDosFile;
  if (fixed.size() < kFixedBytes) return Refuse(path);

  // The project record and everything after it.
  const std::int32_t offset = I32(fixed, 140);
  if (offset < 0 || offset > file.size() - kRecordBytes - kScaleBytes) return Refuse(path);
  file.seek(offset);
  const QByteArray head = file.read(kRecordBytes + kScaleBytes);
  if (head.size() < kRecordBytes + kScaleBytes) return Refuse(path);
  const auto r = [&head](int word) { return int{I16(head, 2 * word)}; };
  const int works = r(1);
  const int nodes = r(2);
  // The diagram's scale divisor is the full scale over S0: an S0 that leaves it below 1 would
  // place every work at a wrong or undefined x.
  const std::int32_t scale = I32(head, kRecordBytes);
  if (works < 0 || nodes < 0 || nodes > 2 * works + 2 || scale < 1 || scale > kFullScale)
    return Refuse(path);
  const qsizetype entries = works + 1;
  const QByteArray body = file.read(entries * kBytesPerWork);
  if (body.size() < entries * kBytesPerWork) return Refuse(path);
  file.close();
  const auto value = [&body, entries](int table, int i) {
    return int{I16(body, (table * entries + i) * 2)};
  };
  const qsizetype namesAt = entries * (kWorkTables * 2 + 2 + 8);

  std::vector<std::array<int, 2>> ends;
  for (int i = 1; i <= works; ++i) {
    const int from = value(kStartNode, i);
    const int to = value(kEndNode, i);
    if (from < 1 || to < 1 || from > nodes || to > nodes) return Refuse(path);
    ends.push_back({from, to});
  }
  if (!Acyclic(ends, nodes)) return Refuse(path);

  // The dates: status date, project end (at its first second) and project start.
  const auto h = [&fixed](int word) { return int{I16(fixed, 2 * word)}; };
  std::int64_t status = LocalTime(h(4), h(5), h(6), h(7), h(8), 0);
  std::int64_t end = LocalTime(h(9), h(10), h(11), h(12), h(13), 1);
  const std::int64_t start = LocalTime(r(5), r(6), r(7), r(9), r(10), 0);
  if (end < start) end = start;
  if (status < start) status = Midnight1980();
  doc.current_time = status;
  doc.last_current_time = Midnight1980();
  doc.gcstop_time = end;
  doc.time_base().gczero_time = start;
  const QString title = Text(fixed, kHeaderBytes, kTitleBytes);
  doc.project_info->logic_cname = title;
  doc.project_info->gantt_cname = title;
  doc.pert_prop->denominator = kFullScale / scale;

  const int rowBase = r(3);
  const auto day = [](int value) { return value < 0 ? -1 : value * 1440; };
  doc.tasks.reserve(static_cast<size_t>(entries) + 1);
  for (int i = 1; i <= works; ++i) {
    CPertJob* job = doc.tasks.emplace_back(&doc, ToInt(WorkKind::kOrdinary));
    job->pert_predot = value(kStartNode, i);
    job->pert_postdot = value(kEndNode, i);
    job->id = i;
    job->pert_row = rowBase - value(kRowValue, i) + 1;
    const int percent = value(kPercent, i);
    job->done_rate = percent;
    job->plan_start_time = day(value(kPlanStart, i));
    job->plan_stop_time = day(value(kPlanFinish, i));
    job->real_start_time = day(value(kActualStart, i));
    job->real_stop_time = day(value(kActualFinish, i));
    job->ask_start_time = day(value(kAskStart, i));
    job->ask_stop_time = day(value(kAskFinish, i));
    const int days = value(kDuration, i);
    if (days > 0) {
      job->duration = days * 1440;
      job->leave_time = percent < 100 ? job->duration : 0;
      job->name = Text(body, namesAt + i * kNameBytes, kNameBytes);
      job->forign_name = Text(body, namesAt + (entries + i) * kNameBytes, kNameBytes);
      job->job_type = ToInt(WorkKind::kOrdinary);
    } else {
      job->job_type = ToInt(WorkKind::kVirtual);
      job->duration = 0;
    }
    job->RecalcProgress(0);
  }

  if (doc.tasks.empty()) doc.tasks.emplace_back(&doc)->name = QString::fromUtf8("新");
  if (doc.dots.empty()) doc.dots.emplace_back(&doc);
  for (int n = 0; n < nodes; ++n) doc.dots.emplace_back(&doc);
  return DosImport::kImported;
}

namespace formats {

bool CDosNetworkFormat::SupportsFile(const QString& path) const {
  if (!IsPetName(path)) return false;
  // The name goes to the file system as it is given.
  QFile file(path);
  return !file.open(QIODevice::ReadOnly) || HasDosMark(file.read(4));
}

bool CDosNetworkFormat::ReadInto(CPertDoc& fresh, const QString& path) const {
  fresh.LoadStoredSettings();
  switch (ImportDosNetworkFile(fresh, path)) {
    case DosImport::kRefused:
      return false;
    case DosImport::kNotDosFile:
      if (!CPetArchive(fresh).ReadPetArchive(path)) return false;
      break;
    case DosImport::kImported:
      break;
  }
  MakeReadPlanReady(fresh);
  return true;
}

}  // namespace formats
