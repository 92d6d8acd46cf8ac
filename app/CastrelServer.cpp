/*
 * Gives the base cloud client this platform's addresses: the client operation paths, the login
 * page and the default root.
 */
#include "app/CastrelServer.h"

#include "app/AppConfig.h"

CCastrelServer::CCastrelServer(Product product, QByteArray token)
    : CCloudServerAbstract(std::move(product), std::move(token)) {
  // Init runs only once the base has stored the product and the token.
  Init(kOtherProduct);
}

QByteArray CCastrelServer::MakeClientUrl(const QByteArray& operation,
                                         const QByteArray& extra) const {
  // The parts are joined with no separator added, so `extra` must bring its own leading character;
  // e.g. operation "list" gives the root, the clients path, "list", the identity query, then
  // `extra` unchanged.
  return base_url_ + "/api/v1/nodrix/clients/" + operation + IdentityQuery() + extra;
}

QByteArray CCastrelServer::GetLoginUrl() const { return base_url_ + "/api/login-kvtr.jsp"; }

void CCastrelServer::SetDefaultBaseUrl() { base_url_ = appconfig::kCastrelCloudRoot; }
