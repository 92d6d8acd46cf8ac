#include "app/CastrelServer.h"

#include "app/AppConfig.h"

CCastrelServer::CCastrelServer(Product product) : CCloudServerAbstract(std::move(product)) {
  kind_ = kOtherProduct;
  SetDefaultBaseUrl();
}

CCastrelServer::CCastrelServer(Product product, QByteArray token)
    : CCloudServerAbstract(std::move(product), std::move(token)) {
  kind_ = kOtherProduct;
  SetDefaultBaseUrl();
}

QByteArray CCastrelServer::MakeClientUrl(const QByteArray& operation,
                                         const QByteArray& extra) const {
  return base_url_ + "/api/v1/nodrix/clients/" + operation + IdentityQuery() + extra;
}

QByteArray CCastrelServer::GetLoginUrl() const { return base_url_ + "/api/login-kvtr.jsp"; }

void CCastrelServer::SetDefaultBaseUrl() { base_url_ = appconfig::kCastrelCloudRoot; }

QByteArray CCastrelServer::GetTaskFeedbackUrl(const QByteArray&, const QByteArray&,
                                              const QByteArray&, std::int64_t) const {
  return QByteArray();
}

// The other product's platform answers none of the product's own requests.
bool CCastrelServer::RequestProjects(QByteArray& json, QByteArray, QByteArray) {
  json.clear();
  return false;
}

bool CCastrelServer::RequestFeedbacks(QByteArray& json, QByteArray, QByteArray, QByteArray) {
  json.clear();
  return false;
}

bool CCastrelServer::RequestTasks(QByteArray& json, QByteArray, QByteArray) {
  json.clear();
  return false;
}
