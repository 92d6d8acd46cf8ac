// The renderer side of the message router: it gives each page two functions, a query function
// that sends a request to the browser process and a cancel function, and hands the browser's
// answers back to the page's callbacks.
//
// In the page: id = cefQuery({request: text, persistent: false, onSuccess: function(response){},
// onFailure: function(code, message){}}); cefQueryCancel(id).
// Process messages (their names are the function names followed by "Msg"):
//   to the browser "<query>Msg" [context id, request id, request text, persistent];
//   to the browser "<cancel>Msg" [context id, request id];
//   from the browser "<query>Msg" [context id, request id, true, response text] or
//                                 [context id, request id, false, error code, error message].
#pragma once

#include "platform/cef/CefBrowser.h"
#include "platform/cef/CefProcessMessage.h"
#include "platform/cef/CefRefCounting.h"
#include "platform/cef/CefV8.h"

#include <map>
#include <memory>
#include <string_view>

struct CefMessageRouterConfig {
  CefString js_query_function = "cefQuery";
  CefString js_cancel_function = "cefQueryCancel";
};

class CefMessageRouterRendererSide : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefMessageRouterRendererSide> Create(const CefMessageRouterConfig& config);

  // The number of queries of `context` (of every context when null) still waiting.
  int GetPendingCount(CefRefPtr<CefBrowser> browser, CefRefPtr<CefV8Context> context);
  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context);
  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context);
  // Answers true for the router's own answers and false for every other message.
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process, CefRefPtr<CefProcessMessage> message);

  // The runtime's own: the page's functions call these.
  int SendQuery(cef_runtime::Heap& heap, std::string_view request, bool persistent);
  bool CancelQuery(cef_runtime::Heap& heap, int request_id);
  ~CefMessageRouterRendererSide() override;

 private:
  explicit CefMessageRouterRendererSide(const CefMessageRouterConfig& config);

  struct Pending {
    std::weak_ptr<cef_runtime::Heap> heap;
    int context_id = 0;
    bool persistent = false;
  };
  CefMessageRouterConfig config_;
  std::string query_message_;
  std::string cancel_message_;
  int next_request_ = 1;
  std::map<int, Pending> pending_;
  std::map<int, std::weak_ptr<cef_runtime::Heap>> contexts_;
  IMPLEMENT_REFCOUNTING(CefMessageRouterRendererSide);
};
