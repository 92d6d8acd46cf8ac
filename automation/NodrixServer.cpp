/*
 * Derives the instance name and the cloud root from the version string, and builds the service's
 * login and task-feedback URLs on the base class's client URL.
 */
#include "automation/NodrixServer.h"

#include "automation/AutomationConfig.h"
#include "base/TextConv.h"

namespace {

bool IsDevelopmentVersion(const QString& version) {
  return version == QStringLiteral("0.0.0.0") || version.contains(QStringLiteral("998"));
}

}  // namespace

QString InstanceNameForVersion(const QString& version) {
  QString name = QString::fromUtf8(automationconfig::kInstanceStem);
  if (IsDevelopmentVersion(version) || version.contains(QStringLiteral("999")))
    name += QString::fromUtf8(automationconfig::kBetaSuffix);
  return name;
}

CNodrixServer::CNodrixServer(Product product, QByteArray token)
    : CCloudServerAbstract(std::move(product), std::move(token)) {
  Init(kOwnService, "/clients/v1/");
}

QByteArray CNodrixServer::GetLoginUrl() const { return MakeClientUrl("login", QByteArray()); }

void CNodrixServer::SetDefaultBaseUrl() {
  const QString& version = product_.version;
  if (IsDevelopmentVersion(version))
    base_url_ = automationconfig::kNodrixCloudDevRoot;
  else if (version.contains(QStringLiteral("999")))
    base_url_ = automationconfig::kNodrixCloudBetaRoot;
  else
    base_url_ = automationconfig::kNodrixCloudRoot;
}

QByteArray CNodrixServer::GetTaskFeedbackUrl(const QByteArray& companyId,
                                             const QByteArray& projectId, const QByteArray& taskId,
                                             std::int64_t feedbackTime) const {
  // Each id is URL-encoded and appended as a query parameter after the client URL, and the time
  // goes as a decimal number.
  return MakeClientUrl("task_feedback", QByteArray()) + "&com_id=" + UrlEncode(companyId) +
         "&project_id=" + UrlEncode(projectId) + "&task_id=" + UrlEncode(taskId) +
         "&feedback_time=" + QByteArray::number(static_cast<qlonglong>(feedbackTime));
}
