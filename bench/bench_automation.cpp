// The automation object on a generated plan of 10,000 works, saved as a plan file and opened
// the way a client's LoadPertFile opens it: GetAllJobs, the text a script reads of every work.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "automation/AutomationHost.h"
#include "automation/ComExport.h"
#include "bench/GeneratedPlan.h"
#include "model/formats/FormatTable.h"

namespace {

// Opens plans as the program's host does, without windows.
class BenchHost : public IAutomationHost {
 public:
  CPertDoc* OpenDocument(const QString& path) override {
    for (const auto& doc : docs_)
      if (doc->GetPathName() == path) return doc.get();
    auto doc = std::make_unique<CPertDoc>();
    if (!formats::OpenPlanFile(*doc, path)) return nullptr;
    docs_.push_back(std::move(doc));
    return docs_.back().get();
  }
  bool ShowDocument(CPertDoc&) override { return true; }
  bool SaveDocument(CPertDoc&, const QString&) override { return false; }
  void CloseDocument(CPertDoc&) override {}
  std::vector<CPertDoc*> Documents() const override {
    std::vector<CPertDoc*> open;
    for (const auto& doc : docs_) open.push_back(doc.get());
    return open;
  }
  bool IsMainWindowVisible() const override { return false; }
  void WhenMainWindowCloses(std::function<void()> closed) override { closed(); }

 private:
  std::vector<std::unique_ptr<CPertDoc>> docs_;
};

struct OpenPlan {
  QTemporaryDir dir;
  BenchHost host;
  std::unique_ptr<CCOMExport> object;
};

// The plan written once to a file and loaded through the automation object. With
// NODRIX_BENCH_PLAN_DIR set the file is written there and kept, for driving the program with it.
OpenPlan* Plan(int works) {
  static std::unique_ptr<OpenPlan> plan;
  if (plan) return plan.get();
  plan = std::make_unique<OpenPlan>();
  const QByteArray kept = qgetenv("NODRIX_BENCH_PLAN_DIR");
  const QString path = (kept.isEmpty() ? plan->dir.path() : QString::fromLocal8Bit(kept)) +
                       QStringLiteral("/plan-%1.ndx").arg(works);
  {
    std::unique_ptr<CPertDoc> doc = benchplans::MakePlan(works, 7);
    doc->InitAfterLoad();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(doc->WriteJson()) < 0) return nullptr;
  }
  plan->object = std::make_unique<CCOMExport>(plan->host);
  if (!plan->object->LoadPertFile(path).Ok()) return nullptr;
  return plan.get();
}

void BM_GetAllJobs(benchmark::State& state) {
  OpenPlan* plan = Plan(static_cast<int>(state.range(0)));
  if (!plan) return state.SkipWithError("the plan did not open");
  QString json;
  for (auto _ : state) {
    if (!plan->object->GetAllJobs(json).Ok()) state.SkipWithError("GetAllJobs failed");
    benchmark::DoNotOptimize(json.constData());
  }
  state.counters["chars"] = static_cast<double>(json.size());
}
BENCHMARK(BM_GetAllJobs)->Arg(10000)->Unit(benchmark::kMillisecond);

// The first call after the plan was opened, as a script's LoadPertFile and GetAllJobs come.
void BM_GetAllJobsFirstCall(benchmark::State& state) {
  OpenPlan* plan = Plan(static_cast<int>(state.range(0)));
  if (!plan) return state.SkipWithError("the plan did not open");
  const QString path = plan->object->KeptPath();
  QString json;
  qsizetype chars = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchHost host;
    CCOMExport object(host);
    if (!object.LoadPertFile(path).Ok()) state.SkipWithError("the plan did not open");
    state.ResumeTiming();
    if (!object.GetAllJobs(json).Ok()) state.SkipWithError("GetAllJobs failed");
    benchmark::DoNotOptimize(json.constData());
    state.PauseTiming();
    chars = json.size();
    json = QString();  // its memory goes back, as a reply's does once it is sent
    state.ResumeTiming();
  }
  state.counters["chars"] = static_cast<double>(chars);
}
BENCHMARK(BM_GetAllJobsFirstCall)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
