// The grid page helper's application object. In a renderer process it hands the grid data the
// browser process sends ("update_grid_data" with the grid's JSON text) to the page: the text
// becomes the page's global `json_data` and the page's loader `cgh.$load_data` is called with it.
// It also gives each page the renderer side of the message router, through which the page sends
// its queries to the browser process with cefQuery and cefQueryCancel.
#pragma once

#include "platform/cef/CefApp.h"
#include "platform/cef/CefMessageRouter.h"

class GridRendererApp : public CefApp, public CefRenderProcessHandler {
 public:
  GridRendererApp();

  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override;
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override;

  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;
  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

 private:
  CefRefPtr<CefMessageRouterRendererSide> message_router_;
  IMPLEMENT_REFCOUNTING(GridRendererApp);
};
