// What the model needs of the application's cloud services: the descriptors of the three kinds
// of server (1 the product's own service, 2 the maker's other product's service, 3 a custom
// host) and the one the application currently uses. The application shell installs its
// descriptors; until it does, and for a kind it has none of, the answer is null and a document
// bound to that server is treated as bound to none there is.
#pragma once

#include <QByteArray>

#include "base/Json.h"

class ICloudServer {
 public:
  virtual ~ICloudServer() = default;

  // 1, 2 or 3.
  virtual int Kind() const = 0;
  // Whether the member list of a project can be asked for.
  virtual bool CanFetchMembers(JsonDocument& answer) = 0;
  // Fills `answer` with the member list of the project; FALSE when the server refuses.
  virtual bool GetProjectMembers(JsonDocument& answer, const QByteArray& catalogId,
                                 const QByteArray& companyId) = 0;

  // The actual dates a source project keeps for the works of the plan. `reply` takes the
  // service's JSON text; false when the service could not be asked. The service clients of this
  // program contact nothing: they answer at once with an empty reply.
  virtual bool RequestActualDates(QByteArray& reply, const QByteArray& /*projectId*/,
                                  const QByteArray& /*companyId*/) {
    reply.clear();
    return true;
  }
  // The progress reports given on the service for the works of a project, the same way.
  virtual bool RequestFeedbacks(QByteArray& reply, const QByteArray& /*companyId*/,
                                const QByteArray& /*projectId*/, const QByteArray& /*catalogId*/) {
    reply.clear();
    return true;
  }

  QByteArray base_address;  // narrow text
};

namespace CloudServers {

// The current server, or null.
ICloudServer* Current();
void SetCurrent(ICloudServer* server);
// The application's descriptor of a kind (1-3), or null.
ICloudServer* OfKind(int kind);
// Installs the descriptor of its kind; null removes the one of `kind`. The caller keeps
// ownership and removes it before it goes.
void Install(int kind, ICloudServer* server);

}  // namespace CloudServers
