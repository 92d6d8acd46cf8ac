/*
 * Parses a process's argv into switches and arguments and starts the renderer when the "type"
 * switch names it; a process with no type is the browser's own and returns -1 at once.
 */
#include "platform/cef/CefApp.h"

#include "platform/cef/RenderProcess.h"

#include <csignal>
#include <cstring>

void CefCommandLine::InitFromArgv(int argc, const char* const* argv) {
  switches_.clear();
  arguments_.clear();
  // Starts at 1 to skip the program name and stops at a null entry. Example: "--type=renderer"
  // stores type as "renderer", "--a=b=c" stores a as "b=c", a bare "--" is an argument, and a
  // repeated switch keeps its last value.
  for (int i = 1; i < argc && argv && argv[i]; ++i) {
    const std::string arg = argv[i];
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      const size_t equals = arg.find('=');
      if (equals == std::string::npos) {
        switches_[arg.substr(2)] = "";
      } else {
        switches_[arg.substr(2, equals - 2)] = arg.substr(equals + 1);
      }
    } else {
      arguments_.push_back(arg);
    }
  }
}

CefString CefCommandLine::GetSwitchValue(const CefString& name) const {
  auto found = switches_.find(name.ToString());
  return found == switches_.end() ? CefString() : CefString(found->second);
}

int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application,
                      void* /*windows_sandbox_info*/) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromArgv(args.argc, args.argv);
  const CefString process_type = command_line->GetSwitchValue("type");
  if (process_type.empty()) return -1;
  if (application) application->OnBeforeCommandLineProcessing(process_type, command_line);
  if (process_type == "renderer") {
    // A browser process that goes away shows as a failed write, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);
    return cef_runtime::RunRenderer(application, 0, 1, 2);
  }
  return 0;
}

void CefEnableHighDPISupport() {}
