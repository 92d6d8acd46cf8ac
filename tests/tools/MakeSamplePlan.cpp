// Writes the sample plan of the repository: `make_sample_plan <path>.ndx` builds the bridge of
// common/SamplePlan.h through the model and saves it as a document. `make_sample_plan <path>.ndx
// <works>` saves instead a large generated plan of that many works (bench/GeneratedPlan.h, each
// work on one of 60 rows with its default name), to try the program on a plan of that size. The
// plan's dates are those of the time zone the tests pin, so the file matches the builder in the
// tests wherever it is made; opened in another zone the plan keeps its calendar dates (the reader
// moves the project start to the nearest local midnight).
#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>

#include "bench/GeneratedPlan.h"
#include "common/SamplePlan.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"

int main(int argc, char** argv) {
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  // Texts are measured as the tests measure them, and no display is needed.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make_sample_plan <file.ndx> [works]\n");
    return 2;
  }
  std::unique_ptr<CPertDoc> doc = std::make_unique<CPertDoc>();
  if (argc == 3) {
    doc = benchplans::MakePlan(std::atoi(argv[2]), 5);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> row(1, 60);
    for (size_t i = 1; i < doc->tasks.size(); ++i) {
      doc->tasks[i]->pert_row = row(rng);
      doc->SetDefaultWorkName(doc->tasks[i]);
    }
    doc->SortWorksByStartNode();
    doc->RenumberNodesTopologically();
    doc->ComputeSchedule();
    doc->Relayout();
  } else {
    testsupport::BuildSampleBridge(*doc);
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  if (!doc->OnSaveDocument(path)) {
    std::fprintf(stderr, "could not save %s\n", argv[1]);
    return 1;
  }
  return 0;
}
