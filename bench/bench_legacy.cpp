// Timing of opening a legacy archive (.pet) of a generated plan through the document's legacy
// road: the file read, the archive read into the lists, the checks of the plan and the steps
// after a load (schedule and layout), as a planner opening an older file waits for them; and
// the refusal of a damaged archive whose work list names a million works that hold nothing.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

#include "bench/GeneratedPlan.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/formats/PetFormat.h"
#include "model/io/LegacyRecords.h"
#include "model/io/StdDatabase.h"
#include "model/resources/PertContact.h"
#include "model/resources/SourceCount.h"

namespace {

void BM_OpenPet(benchmark::State& state) {
  auto plan = benchplans::MakePlan(static_cast<int>(state.range(0)), 7);
  plan->InitAfterLoad();
  const QByteArray bytes = formats::CPetFormat::Write(*plan);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("plan.pet"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    state.SkipWithError("the file could not be written");
    return;
  }
  file.close();
  for (auto _ : state) {
    CPertDoc doc;
    if (!formats::CPetArchive(doc).OpenPetFile(path)) state.SkipWithError("open failed");
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

// The archive read alone: the bytes into the lists and records, without the schedule and layout
// that follow a load.
void BM_ReadPetArchive(benchmark::State& state) {
  auto plan = benchplans::MakePlan(static_cast<int>(state.range(0)), 7);
  plan->InitAfterLoad();
  const QByteArray bytes = formats::CPetFormat::Write(*plan);
  for (auto _ : state) {
    CPertDoc doc;
    doc.ClearLists();
    legacy::RecordContext context{&doc};
    legacy::CFrameworkArchive ar(QByteArrayView(bytes), &legacy::ModelClasses());
    ar.user = &context;
    formats::CPetArchive(doc).Serialize(ar);
  }
}

// A damaged archive of about 6 MB whose work list holds a million entries of six bytes each:
// the class tag and two version words that are no class's. The program's own header, the
// settings and filter records skipped by their words, one node, then the list.
QByteArray AmplifyingPet(int entries) {
  QByteArray b;
  const auto u16 = [&b](int v) {
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
  };
  const auto newClass = [&](const char* name) {
    u16(0xFFFF);
    u16(0);
    u16(static_cast<int>(std::strlen(name)));
    b.append(name);
  };
  u16(52379);
  u16(5177);
  u16(512);
  b.append(QByteArray(17, '\0'));  // the header's texts, all empty
  u16(1);                          // settings
  u16(1);                          // filter
  u16(1);
  newClass("CPertDot");
  u16(1);
  // The count escaped to 32 bits, then the entries; the work class takes index 3 (the node
  // class 1, the node 2).
  u16(0xFFFF);
  for (int shift = 0; shift < 32; shift += 8)
    b.append(static_cast<char>((entries >> shift) & 0xFF));
  newClass("CPertJob");
  u16(1);
  u16(1);
  for (int i = 1; i < entries; ++i) {
    u16(0x8003);
    u16(1);
    u16(1);
  }
  return b;
}

// Opening it through the legacy road until the program refuses it (both attempts).
void BM_RefuseAmplifyingPet(benchmark::State& state) {
  const QByteArray bytes = AmplifyingPet(static_cast<int>(state.range(0)));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("amplifying.pet"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    state.SkipWithError("the file could not be written");
    return;
  }
  file.close();
  for (auto _ : state) {
    CPertDoc doc;
    if (formats::CPetArchive(doc).OpenPetFile(path)) state.SkipWithError("the damaged file opened");
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

// A damaged quota database whose entry list holds `entries` entries of four bytes each (the
// class tag and a version word that is no class's), then the rest of a database.
QByteArray AmplifyingDatabase(int entries) {
  QByteArray b;
  const auto u16 = [&b](int v) {
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
  };
  const auto u32 = [&b](std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) b.append(static_cast<char>((v >> shift) & 0xFF));
  };
  u16(6437);
  b.append(
      "\xB1\xEA\xD7\xBC\xCA\xFD\xBE\xDD\xBF\xE2"
      "98",
      12);  // 标准数据库98
  u16(0xFFFF);
  u32(static_cast<std::uint32_t>(entries));
  u16(0xFFFF);
  u16(0);
  u16(10);
  b.append("CSrcWorker");
  u16(1);
  for (int i = 1; i < entries; ++i) {
    u16(0x8001);
    u16(1);
  }
  b.append('\0');  // the name
  u32(4);
  for (int w : {2, 2, 2, 3, 2}) u32(static_cast<std::uint32_t>(w));
  b.append('\0');  // the remark
  u16(0);          // no tree items
  return b;
}

// Loading it: the database reads to its end and keeps no entry.
void BM_LoadAmplifyingDatabase(benchmark::State& state) {
  const QByteArray bytes = AmplifyingDatabase(static_cast<int>(state.range(0)));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("SrcDict.dat"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    state.SkipWithError("the file could not be written");
    return;
  }
  file.close();
  for (auto _ : state) {
    CStdDatabase db;
    db.Load(path);
    benchmark::DoNotOptimize(db.entries.size());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

// A plan whose one work lists `contracts` contract links with empty texts, written as the
// program writes it, then with every empty text in the one-byte form the older program wrote
// (the smallest record a contract has: 14 bytes).
QByteArray ContractPet(int contracts) {
  auto plan = benchplans::MakePlan(4, 7);
  plan->InitAfterLoad();
  CPertJob* work = plan->tasks[1];
  for (int i = 0; i < contracts; ++i)
    work->source_count->AddContact(std::make_unique<CPertContact>());
  QByteArray bytes = formats::CPetFormat::Write(*plan);
  bytes.replace(QByteArray("\xFF\xFE\xFF\x00", 4), QByteArray(1, '\0'));
  return bytes;
}

// The peak resident memory of the process since it was last reset, in MB.
double PeakMB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
  return 0;
}
// Returns the freed memory of the file's making to the system first, so that the peak is the
// open's own.
void ResetPeak() {
  malloc_trim(0);
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// Opening it (or refusing it), with the process's peak resident memory beside the time.
void BM_OpenContractPet(benchmark::State& state) {
  QByteArray bytes = ContractPet(static_cast<int>(state.range(0)));
  const qsizetype size = bytes.size();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("contracts.pet"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    state.SkipWithError("the file could not be written");
    return;
  }
  file.close();
  bytes = QByteArray();  // the open reads the file itself
  std::size_t held = 0;
  double peak = 0;
  bool opened = false;
  for (auto _ : state) {
    ResetPeak();
    CPertDoc doc;
    opened = formats::CPetArchive(doc).OpenPetFile(path);
    if (doc.tasks.size() > 1) held = doc.tasks[1]->source_count->contact_array.size();
    peak = PeakMB();
  }
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["contracts"] = static_cast<double>(held);
  state.counters["peakMB"] = peak;
  state.counters["opened"] = opened ? 1 : 0;
}

}  // namespace

// The 6 MB file of a million work entries, and one of 30 MB.
BENCHMARK(BM_RefuseAmplifyingPet)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond);
// 6 MB and 30 MB of database entries.
BENCHMARK(BM_LoadAmplifyingDatabase)->Arg(1500000)->Arg(7500000)->Unit(benchmark::kMillisecond);

// The 1,000-work archive read sits beside the 10,000-work one so the two sizes can be compared
// in one run, as the whole open's two sizes are.
BENCHMARK(BM_ReadPetArchive)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPet)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// About 3 MB and 30 MB of contract records in one work (run alone for the peak memory of one open:
// --benchmark_filter=BM_OpenContractPet).
BENCHMARK(BM_OpenContractPet)
    ->Arg(200000)
    ->Arg(2000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
