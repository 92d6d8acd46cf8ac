// The cloud platform of the maker's other product (kind 2).
#pragma once

#include "app/CloudServerAbstract.h"

// A cloud client whose addresses point at this platform; the request methods below are its own
// overrides.
class CCastrelServer : public CCloudServerAbstract {
 public:
  // The product defaults to that of this build.
  explicit CCastrelServer(Product product = Product::OfBuild());
  // Takes a token already held along with the product; both are handed to the base before Init.
  CCastrelServer(Product product, QByteArray token);

  QByteArray MakeClientUrl(const QByteArray& operation, const QByteArray& extra) const override;
  QByteArray GetLoginUrl() const override;
  void SetDefaultBaseUrl() override;
  // The platform takes no task feedback: the empty text.
  QByteArray GetTaskFeedbackUrl(const QByteArray& companyId, const QByteArray& projectId,
                                const QByteArray& taskId, std::int64_t feedbackTime) const override;

  // The answer comes back through `json`, taken by reference, while the other arguments are passed
  // by value.
  bool RequestProjects(QByteArray& json, QByteArray first, QByteArray second) override;
  bool RequestFeedbacks(QByteArray& json, QByteArray first, QByteArray second,
                        QByteArray third) override;
  bool RequestTasks(QByteArray& json, QByteArray first, QByteArray second) override;
};
