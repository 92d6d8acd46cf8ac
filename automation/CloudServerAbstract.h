// A cloud service the program could work with: its root address, the client's identity and the
// addresses of its requests. No request is ever sent; the request operations answer at once and
// leave their JSON output empty. Every value that goes into a query is percent-encoded, so an id
// or a token holding "&", "#", "=" or a blank cannot change the address's shape.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>

class CCloudServerAbstract {
 public:
  enum Kind : int { kOwnService = 1, kOtherProduct = 2, kCustomHost = 3 };

  // The product's name and version the queries carry (the build's, unless a test gives others).
  struct Product {
    QString name;
    QString version;
    static Product OfBuild();
  };

  // All texts empty, or the token given; the name and version of the product.
  explicit CCloudServerAbstract(Product product = Product::OfBuild(), QByteArray token = {});
  virtual ~CCloudServerAbstract() = default;

  // The root followed by the path.
  virtual QByteArray MakeUrl(const QByteArray& path) const;
  // The address of a client operation: the root, the service's path of client operations, the
  // operation, the identity query, the extra text.
  QByteArray MakeClientUrl(const QByteArray& operation, const QByteArray& extra) const;
  virtual QByteArray GetLoginUrl() const = 0;
  virtual void SetDefaultBaseUrl() = 0;
  // The address of a work's progress feedback; the empty text for a service that takes none.
  virtual QByteArray GetTaskFeedbackUrl(const QByteArray& companyId, const QByteArray& projectId,
                                        const QByteArray& taskId, std::int64_t feedbackTime) const;

  // The service's requests. None contacts anything; each leaves `json` empty. The first three
  // are the product's own: they answer whether the service takes them (ServesProductRequests).
  bool RequestProjects(QByteArray& json, QByteArray first, QByteArray second);
  bool RequestFeedbacks(QByteArray& json, QByteArray first, QByteArray second, QByteArray third);
  bool RequestTasks(QByteArray& json, QByteArray first, QByteArray second);
  bool RequestAccount(QByteArray& json);
  bool RequestActualDates(QByteArray& json, QByteArray first, QByteArray second);

  // "?lock=…&token=…&product=…&version=…", every value percent-encoded.
  QByteArray IdentityQuery() const;

  const QByteArray& BaseUrl() const { return base_url_; }
  void SetBaseUrl(const QByteArray& url) { base_url_ = url; }
  int GetServerKind() const { return kind_; }
  void SetServerKind(int kind) { kind_ = kind; }
  const Product& GetProduct() const { return product_; }
  void SetClientId(const QByteArray& id) { client_id_ = id; }

 protected:
  virtual bool ServesProductRequests() const = 0;
  // Each kind of service sets its kind, the path of its client operations and its default root
  // when it is made.
  void Init(int kind, const char* clientPath) {
    kind_ = kind;
    client_path_ = clientPath;
    SetDefaultBaseUrl();
  }

  QByteArray base_url_;
  QByteArray aux_text_;  // held, never set or read
  Product product_;
  QByteArray client_id_;  // the query's "lock"
  QByteArray token_;
  int kind_ = 0;
  const char* client_path_ = "";
};
