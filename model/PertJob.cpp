/*
 * Gives each new work a default name, foreign name and the program's default font.
 */
#include "model/PertJob.h"

#include "model/DefaultFont.h"

// Delegating means a work without a document gets the same defaults.
CPertJob::CPertJob() : CPertJob(nullptr) {}

CPertJob::CPertJob(CPertDoc* document) : CPertWork(document) {
  name = QString::fromUtf8("工作");
  forign_name = QStringLiteral("Work");
  font = ProgramDefaultFont();
}
