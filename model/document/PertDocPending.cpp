// Steps of the document whose real bodies come with the settings file, the standard databases,
// the interchange files, the Gantt table, the cloud endpoints and the legacy reader. Until those
// land each does the least that keeps a document usable: nothing is read or changed, and the legacy
// road answers failure.
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"

void CPertDoc::NormalizeGanttOrder() {}
void CPertDoc::LoadStoredSettings() {}
void CPertDoc::LoadStdDatabases() {}
void CPertDoc::LoadInterchangeFiles() {}
void CPertDoc::CheckCloudBinding() {}

bool CPertDoc::OpenLegacyDocument(const QString&) { return false; }
