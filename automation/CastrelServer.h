// The cloud platform of the maker's other product (kind 2). It takes no task feedback and
// none of the product's own requests.
#pragma once

#include "automation/CloudServerAbstract.h"

class CCastrelServer : public CCloudServerAbstract {
 public:
  explicit CCastrelServer(Product product = Product::OfBuild(), QByteArray token = {});

  QByteArray GetLoginUrl() const override;
  void SetDefaultBaseUrl() override;

 protected:
  bool ServesProductRequests() const override { return false; }
};
