// The runtime's own: one renderer process's browser with its main frame, and the loop that feeds
// it from the browser process's frames. The render-process handler of the application sees the
// same calls as in a browser's renderer: a context created when a page loads (before the page's
// script runs), the process messages, and the context released before the next page or at the
// end.
#pragma once

#include "platform/cef/CefApp.h"

#include <functional>
#include <string>

namespace cef_runtime {

class RenderProcess {
 public:
  // `output` gets the process messages the pages send; `errors` the error lines.
  RenderProcess(CefRefPtr<CefApp> app, CefFrame::MessageSink output, CefFrame::ErrorSink errors);
  ~RenderProcess();
  RenderProcess(const RenderProcess&) = delete;
  RenderProcess& operator=(const RenderProcess&) = delete;

  CefRefPtr<CefBrowser> browser() const { return browser_; }
  // Loads a page into the main frame: releases the page before, creates the new context, tells
  // the handler, then runs the page's script.
  void LoadPage(const std::string& script, const std::string& url);
  // Hands a message from the browser process to the handler; answers whether it was handled.
  bool Deliver(CefRefPtr<CefProcessMessage> message);
  // Releases the page's context (the handler is told first).
  void ReleasePage();

 private:
  CefRefPtr<CefApp> app_;
  CefRefPtr<CefRenderProcessHandler> handler_;
  CefRefPtr<CefBrowser> browser_;
};

// Runs a renderer on the frames read from `in_fd`, writing the pages' process messages as frames
// to `out_fd` and error lines to `err_fd`. Answers 0 at the end of the input, 1 when the input
// ends inside a frame. A malformed or oversized frame is reported and skipped.
int RunRenderer(CefRefPtr<CefApp> app, int in_fd, int out_fd, int err_fd);

}  // namespace cef_runtime
