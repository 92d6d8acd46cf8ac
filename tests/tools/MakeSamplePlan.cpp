// Writes the sample plan of the repository: `make_sample_plan <path>.ndx` builds the bridge of
// common/SamplePlan.h through the model and saves it as a document. The plan's dates are those
// of the time zone the tests pin, so the file matches the builder in the tests wherever it is made;
// opened in another zone the plan keeps its calendar dates (the reader moves the project start to
// the nearest local midnight).
#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "common/SamplePlan.h"
#include "model/document/PertDoc.h"

int main(int argc, char** argv) {
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  // Texts are measured as the tests measure them, and no display is needed.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_plan <file.ndx>\n");
    return 2;
  }
  CPertDoc doc;
  testsupport::BuildSampleBridge(doc);
  const QString path = QString::fromLocal8Bit(argv[1]);
  if (!doc.OnSaveDocument(path)) {
    std::fprintf(stderr, "could not save %s\n", argv[1]);
    return 1;
  }
  return 0;
}
