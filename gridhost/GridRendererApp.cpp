#include "gridhost/GridRendererApp.h"

namespace {

CefMessageRouterConfig RouterConfig() {
  // The host's browser side of the router uses the same two names.
  CefMessageRouterConfig config;
  config.js_query_function = "cefQuery";
  config.js_cancel_function = "cefQueryCancel";
  return config;
}

}  // namespace

GridRendererApp::GridRendererApp()
    : message_router_(CefMessageRouterRendererSide::Create(RouterConfig())) {}

void GridRendererApp::OnBeforeCommandLineProcessing(const CefString& /*process_type*/,
                                                    CefRefPtr<CefCommandLine> /*command_line*/) {
  // The helper takes the runtime's switches as they come and has none of its own.
}

CefRefPtr<CefRenderProcessHandler> GridRendererApp::GetRenderProcessHandler() { return this; }

void GridRendererApp::OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                       CefRefPtr<CefV8Context> context) {
  message_router_->OnContextCreated(browser, frame, context);
}

void GridRendererApp::OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                        CefRefPtr<CefV8Context> context) {
  message_router_->OnContextReleased(browser, frame, context);
}

bool GridRendererApp::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                               CefRefPtr<CefFrame> frame,
                                               CefProcessId source_process,
                                               CefRefPtr<CefProcessMessage> message) {
  if (message->GetName() != "update_grid_data") {
    return message_router_->OnProcessMessageReceived(browser, frame, source_process, message);
  }
  // The grid data goes to the page of the main frame; with no page there is nothing to fill,
  // and the message is still this helper's own.
  CefRefPtr<CefFrame> main_frame = browser ? browser->GetMainFrame() : nullptr;
  CefRefPtr<CefV8Context> context = main_frame ? main_frame->GetV8Context() : nullptr;
  if (!context) return true;

  context->Enter();
  // The text reaches the page only as a variable's value, never as script text, so nothing in
  // the grid data can run as script. A missing argument reads as an empty text.
  const CefString json = message->GetArgumentList()->GetString(0);
  CefRefPtr<CefV8Value> value = CefV8Value::CreateString(json);
  context->GetGlobal()->SetValue("json_data", value, V8_PROPERTY_ATTRIBUTE_NONE);
  main_frame->ExecuteJavaScript("cgh.$load_data(json_data);", main_frame->GetURL(), 0);
  context->Exit();
  return true;
}
