// gridhost: the render sub-process of the embedded browser that shows the task-grid page. The
// host's browser starts it for its renderer and other processes; it has no switches of its own,
// and its exit code is what the runtime's sub-process execution answers.
#include "gridhost/GridRendererApp.h"

int main(int argc, char* argv[]) {
  CefEnableHighDPISupport();
  CefMainArgs main_args(argc, argv);
  CefRefPtr<GridRendererApp> app(new GridRendererApp);
  const int exit_code = CefExecuteProcess(main_args, app.get(), nullptr);
  app = nullptr;
  return exit_code;
}
