// Steps of the document whose real bodies come with the settings file, the standard databases,
// the interchange files, the Gantt table and the legacy reader. Until those
// land each does the least that keeps a document usable: nothing is read or changed, and the legacy
// road answers failure.
#include <QJsonDocument>
#include <QJsonObject>

#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProjectInfo.h"

void CPertDoc::NormalizeGanttOrder() {}
void CPertDoc::LoadStoredSettings() {}
void CPertDoc::LoadStdDatabases() {}
void CPertDoc::LoadInterchangeFiles() {}
// The cloud binding is the project information's; the servers are the application's.
void CPertDoc::CheckCloudBinding() { project_info->CheckCloudBinding(); }

bool CPertDoc::OpenLegacyDocument(const QString&) { return false; }

QByteArray CPertDoc::BuildUsageSummary() const {
  QJsonObject summary;
  summary.insert(QString::fromUtf8("工作数"), static_cast<int>(tasks.size()) - 1);
  return QJsonDocument(summary).toJson(QJsonDocument::Compact);
}
