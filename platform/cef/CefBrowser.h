// A renderer's browser and its frames. The stand-in's browser shows one page in its main frame;
// the frame owns the page's JavaScript heap and sends the page's process messages to the browser
// process through the renderer's output.
#pragma once

#include "platform/cef/CefProcessMessage.h"
#include "platform/cef/CefRefCounting.h"
#include "platform/cef/CefString.h"
#include "platform/cef/CefV8.h"

#include <functional>
#include <memory>

class CefBrowser;

class CefFrame : public virtual CefBaseRefCounted {
 public:
  using MessageSink = std::function<void(CefProcessId, CefRefPtr<CefProcessMessage>)>;
  using ErrorSink = std::function<void(const std::string&)>;

  bool IsValid() const { return true; }
  bool IsMain() const { return true; }
  CefString GetURL() const { return url_; }
  CefRefPtr<CefBrowser> GetBrowser() const;
  // The page's context, or null before a page is loaded and after it was released.
  CefRefPtr<CefV8Context> GetV8Context() const { return context_; }
  // Runs `code` in the page; a script error is reported on the error line and goes no further.
  void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line);
  void SendProcessMessage(CefProcessId target, CefRefPtr<CefProcessMessage> message);

  // The runtime's own.
  CefFrame(CefBrowser* browser, MessageSink messages, ErrorSink errors);
  ~CefFrame() override;
  // Starts a new page: a fresh heap and context (the caller releases the previous one first).
  CefRefPtr<CefV8Context> CreateContext(const CefString& url);
  // Forgets the page's context: it turns invalid, its heap goes with its last handle.
  void DropContext();
  void DetachBrowser() { browser_ = nullptr; }
  void ReportError(const std::string& text) const;

 private:
  CefBrowser* browser_;
  MessageSink messages_;
  ErrorSink errors_;
  CefString url_;
  CefRefPtr<CefV8Context> context_;
  IMPLEMENT_REFCOUNTING(CefFrame);
};

class CefBrowser : public virtual CefBaseRefCounted {
 public:
  bool IsValid() const { return true; }
  int GetIdentifier() const { return id_; }
  CefRefPtr<CefFrame> GetMainFrame() const { return main_; }

  // The runtime's own.
  CefBrowser(int id, CefFrame::MessageSink messages, CefFrame::ErrorSink errors);
  ~CefBrowser() override;

 private:
  int id_;
  CefRefPtr<CefFrame> main_;
  IMPLEMENT_REFCOUNTING(CefBrowser);
};
