/*
 * Manages a frame's page context: CreateContext builds a fresh heap that points back at the frame,
 * DropContext cuts that link so the old context reads as invalid, and errors go to the error sink
 * or to standard error. The browser holds its main frame and clears the frame's raw pointer back
 * to it when destroyed, since the frame can outlive it.
 */
#include "platform/cef/CefBrowser.h"

#include "platform/cef/Heap.h"

#include <cstdio>

namespace {
// Context ids start at 1 and grow with each new page, so no two heaps in a process share one.
int g_next_context_id = 1;
}

CefFrame::CefFrame(CefBrowser* browser, MessageSink messages, ErrorSink errors)
    : browser_(browser), messages_(std::move(messages)), errors_(std::move(errors)) {}

CefFrame::~CefFrame() { DropContext(); }

CefRefPtr<CefBrowser> CefFrame::GetBrowser() const { return browser_; }

void CefFrame::ExecuteJavaScript(const CefString& code, const CefString& script_url,
                                 int /*start_line*/) {
  if (!context_) return;
  std::string error;
  duk_context* ctx = context_->heap()->ctx;
  if (cef_runtime::RunScript(ctx, code.ToString(), script_url.ToString(), false, error)) {
    // A successful run leaves its result on the stack; popping it keeps the stack balanced.
    duk_pop(ctx);
  } else {
    ReportError("script error in " + script_url.ToString() + ": " + error);
  }
}

void CefFrame::SendProcessMessage(CefProcessId target, CefRefPtr<CefProcessMessage> message) {
  if (messages_ && message) messages_(target, message);
}

CefRefPtr<CefV8Context> CefFrame::CreateContext(const CefString& url) {
  DropContext();
  url_ = url;
  context_ = new CefV8Context(std::make_shared<cef_runtime::Heap>(g_next_context_id++, this));
  return context_;
}

void CefFrame::DropContext() {
  if (!context_) return;
  context_->heap()->frame = nullptr;
  context_ = nullptr;
}

void CefFrame::ReportError(const std::string& text) const {
  if (errors_) {
    errors_(text);
  } else {
    std::fprintf(stderr, "render runtime: %s\n", text.c_str());
  }
}

CefBrowser::CefBrowser(int id, CefFrame::MessageSink messages, CefFrame::ErrorSink errors)
    : id_(id), main_(new CefFrame(this, std::move(messages), std::move(errors))) {}

CefBrowser::~CefBrowser() { main_->DetachBrowser(); }
