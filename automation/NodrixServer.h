// The product's own cloud service (kind 1). The application's custom host is one of these too,
// with the root taken from the profile and kind 3.
#pragma once

#include "automation/CloudServerAbstract.h"

class CNodrixServer : public CCloudServerAbstract {
 public:
  explicit CNodrixServer(Product product = Product::OfBuild(), QByteArray token = {});

  QByteArray GetLoginUrl() const override;
  // Development root for version "0.0.0.0" or one containing "998", beta root for one
  // containing "999", else the production root.
  void SetDefaultBaseUrl() override;
  QByteArray GetTaskFeedbackUrl(const QByteArray& companyId, const QByteArray& projectId,
                                const QByteArray& taskId, std::int64_t feedbackTime) const override;

 protected:
  bool ServesProductRequests() const override { return true; }
};

// "Nodrix", with "_beta" for version "0.0.0.0" or a version containing "998" or "999": the
// name of the single-instance hand-over and of the outside components.
QString InstanceNameForVersion(const QString& version);
