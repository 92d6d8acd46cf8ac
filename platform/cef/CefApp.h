// The application object a process hands the runtime, its render-process handler, the command
// line and the entry of a sub-process (CefExecuteProcess).
#pragma once

#include "platform/cef/CefBrowser.h"
#include "platform/cef/CefProcessMessage.h"
#include "platform/cef/CefRefCounting.h"
#include "platform/cef/CefString.h"
#include "platform/cef/CefV8.h"

#include <map>
#include <vector>

// The switches of a process's command line ("--name=value" or "--name"); the rest are arguments.
class CefCommandLine : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefCommandLine> CreateCommandLine() { return new CefCommandLine; }
  void InitFromArgv(int argc, const char* const* argv);
  bool HasSwitch(const CefString& name) const { return switches_.count(name.ToString()) > 0; }
  CefString GetSwitchValue(const CefString& name) const;
  void AppendSwitchWithValue(const CefString& name, const CefString& value) {
    switches_[name.ToString()] = value.ToString();
  }

 private:
  std::map<std::string, std::string> switches_;
  std::vector<std::string> arguments_;
  IMPLEMENT_REFCOUNTING(CefCommandLine);
};

// Callbacks of a renderer process; all arrive on its one renderer thread.
class CefRenderProcessHandler : public virtual CefBaseRefCounted {
 public:
  virtual void OnContextCreated(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                CefRefPtr<CefV8Context> /*context*/) {}
  virtual void OnContextReleased(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                 CefRefPtr<CefV8Context> /*context*/) {}
  // Answers whether the message was handled.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> /*browser*/,
                                        CefRefPtr<CefFrame> /*frame*/,
                                        CefProcessId /*source_process*/,
                                        CefRefPtr<CefProcessMessage> /*message*/) {
    return false;
  }
};

class CefApp : public virtual CefBaseRefCounted {
 public:
  // `process_type` is empty for the browser process.
  virtual void OnBeforeCommandLineProcessing(const CefString& /*process_type*/,
                                             CefRefPtr<CefCommandLine> /*command_line*/) {}
  virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() { return nullptr; }
};

struct CefMainArgs {
  CefMainArgs() = default;
  CefMainArgs(int argc_arg, char** argv_arg) : argc(argc_arg), argv(argv_arg) {}
  int argc = 0;
  char** argv = nullptr;
};

// Runs a sub-process of the browser. Without a "--type" switch the process is the browser's own
// and the call answers -1 at once. "--type=renderer" runs the renderer: it reads the browser
// process's frames from standard input, hands them to the application's render-process handler,
// writes the page's process messages to standard output and answers 0 at the end of the input
// (1 when the input ends inside a frame). Any other process type has nothing to do here and
// answers 0. `windows_sandbox_info` is not used.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application,
                      void* windows_sandbox_info);

// Scaling for high-resolution screens comes from the display server here; nothing to switch on.
void CefEnableHighDPISupport();
