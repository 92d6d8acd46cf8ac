/*
 * Gives the default behaviour that every service kind shares: each address is built by plain
 * concatenation onto base_url_, and each request only clears its output. Subclasses decide,
 * through ServesProductRequests, whether the product's own requests report success.
 */
#include "automation/CloudServerAbstract.h"

#include <utility>

#include "base/MachineInfo.h"
#include "base/TextConv.h"

CCloudServerAbstract::Product CCloudServerAbstract::Product::OfBuild() {
  Product product;
  GetProductNameAndVersion(product.name, product.version);
  return product;
}

CCloudServerAbstract::CCloudServerAbstract(Product product, QByteArray token)
    : product_(std::move(product)), token_(std::move(token)) {}

QByteArray CCloudServerAbstract::MakeUrl(const QByteArray& path) const { return base_url_ + path; }

QByteArray CCloudServerAbstract::MakeClientUrl(const QByteArray& operation,
                                               const QByteArray& extra) const {
  // For example, root R, client path /c/, operation list and extra &x=1 give R/c/list, then the
  // identity query, then &x=1.
  return base_url_ + client_path_ + operation + IdentityQuery() + extra;
}

QByteArray CCloudServerAbstract::GetTaskFeedbackUrl(const QByteArray&, const QByteArray&,
                                                    const QByteArray&, std::int64_t) const {
  return QByteArray();
}

bool CCloudServerAbstract::RequestProjects(QByteArray& json, QByteArray, QByteArray) {
  json.clear();
  // The return value says only whether this kind takes the request; it never carries a result.
  return ServesProductRequests();
}

bool CCloudServerAbstract::RequestFeedbacks(QByteArray& json, QByteArray, QByteArray, QByteArray) {
  json.clear();
  return ServesProductRequests();
}

bool CCloudServerAbstract::RequestTasks(QByteArray& json, QByteArray, QByteArray) {
  json.clear();
  return ServesProductRequests();
}

bool CCloudServerAbstract::RequestAccount(QByteArray& json) {
  json.clear();
  // Account and actual-date requests report success for every kind of service.
  return true;
}

bool CCloudServerAbstract::RequestActualDates(QByteArray& json, QByteArray, QByteArray) {
  json.clear();
  return true;
}

QByteArray CCloudServerAbstract::IdentityQuery() const {
  // The name and version are converted to UTF-8 before they are encoded; the lock and the token
  // are encoded as the bytes they already are.
  return "?lock=" + UrlEncode(client_id_) + "&token=" + UrlEncode(token_) +
         "&product=" + UrlEncode(WideToUtf8(product_.name)) +
         "&version=" + UrlEncode(WideToUtf8(product_.version));
}
