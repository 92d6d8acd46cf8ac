// Timing of opening a legacy archive (.pet) of a generated plan through the document's legacy
// road: the file read, the archive read into the lists, the checks of the plan and the steps
// after a load (schedule and layout), as a planner opening an older file waits for them.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "bench/GeneratedPlan.h"
#include "model/io/LegacyRecords.h"

namespace {

void BM_OpenPet(benchmark::State& state) {
  auto plan = benchplans::MakePlan(static_cast<int>(state.range(0)), 7);
  plan->InitAfterLoad();
  const QByteArray bytes = plan->WritePetArchive();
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
    if (!doc.OpenPetFile(path)) state.SkipWithError("open failed");
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

// The archive read alone: the bytes into the lists and records, without the schedule and layout
// that follow a load.
void BM_ReadPetArchive(benchmark::State& state) {
  auto plan = benchplans::MakePlan(static_cast<int>(state.range(0)), 7);
  plan->InitAfterLoad();
  const QByteArray bytes = plan->WritePetArchive();
  for (auto _ : state) {
    CPertDoc doc;
    doc.ClearLists();
    legacy::RecordContext context{&doc};
    legacy::CFrameworkArchive ar(QByteArrayView(bytes), &legacy::ModelClasses());
    ar.user = &context;
    doc.Serialize(ar);
  }
}

}  // namespace

// The 1,000-work archive read sits beside the 10,000-work one so the two sizes can be compared
// in one run, as the whole open's two sizes are.
BENCHMARK(BM_ReadPetArchive)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPet)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
