// Writes the sample plan of the repository: `make_sample_plan <path>.ndx` builds the bridge of
// common/SamplePlan.h through the model and saves it as a document.
#include <QGuiApplication>
#include <QString>
#include <cstdio>

#include "common/SamplePlan.h"
#include "model/document/PertDoc.h"

int main(int argc, char** argv) {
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
