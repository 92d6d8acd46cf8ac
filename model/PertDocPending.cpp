// Steps of the document whose real bodies come with the schedule, the layout, the storage and
// the settings subsystems. Until those land each does the least that keeps a document usable:
// nothing is computed, nothing is read or written, and the file roads answer failure.
#include <QJsonDocument>
#include <QJsonObject>

#include "model/PertDoc.h"
#include "model/PertJob.h"

void CPertDoc::NormalizeGanttOrder() {}
void CPertDoc::LoadStoredSettings() {}
void CPertDoc::LoadStdDatabases() {}
void CPertDoc::LoadInterchangeFiles() {}
void CPertDoc::CheckCloudBinding() {}
void CPertDoc::MoveUserResourceKindsToCurves() {}

bool CPertDoc::OpenLegacyDocument(const QString&) { return false; }

QByteArray CPertDoc::BuildUsageSummary() const {
  QJsonObject summary;
  summary.insert(QString::fromUtf8("工作数"), static_cast<int>(tasks.size()) - 1);
  return QJsonDocument(summary).toJson(QJsonDocument::Compact);
}
