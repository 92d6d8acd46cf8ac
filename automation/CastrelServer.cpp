/*
 * Sets up a service of kind kOtherProduct whose client operations sit under one fixed path; its
 * login address and default root are fixed texts.
 */
#include "automation/CastrelServer.h"

#include "automation/AutomationConfig.h"

CCastrelServer::CCastrelServer(Product product, QByteArray token)
    : CCloudServerAbstract(std::move(product), std::move(token)) {
  Init(kOtherProduct, "/api/v1/nodrix/clients/");
}

QByteArray CCastrelServer::GetLoginUrl() const { return base_url_ + "/api/login-kvtr.jsp"; }

void CCastrelServer::SetDefaultBaseUrl() { base_url_ = automationconfig::kCastrelCloudRoot; }
