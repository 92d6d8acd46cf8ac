#include "platform/cef/RenderProcess.h"

#include "platform/cef/FramePipe.h"

#include <malloc.h>

namespace cef_runtime {

RenderProcess::RenderProcess(CefRefPtr<CefApp> app, CefFrame::MessageSink output,
                             CefFrame::ErrorSink errors)
    : app_(app),
      handler_(app ? app->GetRenderProcessHandler() : nullptr),
      browser_(new CefBrowser(1, std::move(output), std::move(errors))) {}

RenderProcess::~RenderProcess() { ReleasePage(); }

void RenderProcess::LoadPage(const std::string& script, const std::string& url) {
  ReleasePage();
  CefRefPtr<CefFrame> frame = browser_->GetMainFrame();
  CefRefPtr<CefV8Context> context = frame->CreateContext(url);
  if (handler_) handler_->OnContextCreated(browser_, frame, context);
  frame->ExecuteJavaScript(script, url, 1);
}

bool RenderProcess::Deliver(CefRefPtr<CefProcessMessage> message) {
  if (!handler_ || !message) return false;
  return handler_->OnProcessMessageReceived(browser_, browser_->GetMainFrame(), PID_BROWSER,
                                            message);
}

void RenderProcess::ReleasePage() {
  CefRefPtr<CefFrame> frame = browser_->GetMainFrame();
  CefRefPtr<CefV8Context> context = frame->GetV8Context();
  if (!context) return;
  if (handler_) handler_->OnContextReleased(browser_, frame, context);
  frame->DropContext();
}

int RunRenderer(CefRefPtr<CefApp> app, int in_fd, int out_fd, int err_fd) {
  // Grid data comes in blocks of megabytes, several copies each (the frame, the message, the
  // page's string, its answer). Blocks freed after one message stay with the process for the
  // next instead of going back to the system, which would hand them out again as fresh pages
  // that fault in one by one: on a virtual machine that cost more than the whole hand-over.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  auto error_line = [err_fd](const std::string& text) {
    WriteAll(err_fd, "render runtime: " + text + "\n");
  };
  bool output_open = true;
  auto output = [&](CefProcessId, CefRefPtr<CefProcessMessage> message) {
    if (output_open && !WriteAll(out_fd, EncodeMessage(*message))) {
      output_open = false;
      error_line("the browser process stopped reading; further messages are dropped");
    }
  };
  RenderProcess process(app, output, error_line);
  std::string body;
  std::vector<std::string_view> fields;
  for (;;) {
    uint32_t stated = 0;
    const FrameRead read = ReadFrame(in_fd, body, stated);
    if (read == FrameRead::kEnd) return 0;
    if (read == FrameRead::kTruncated) {
      error_line("the input ends inside a frame");
      return 1;
    }
    if (read == FrameRead::kOversized) {
      error_line("a frame of " + std::to_string(stated) + " bytes is over the limit of " +
                 std::to_string(kMaxFrameBytes) + " bytes; skipped");
      continue;
    }
    if (!SplitFields(body, fields) || fields.empty()) {
      error_line("a malformed frame; skipped");
      continue;
    }
    if (fields[0] == "load" && fields.size() == 3) {
      process.LoadPage(std::string(fields[1]), std::string(fields[2]));
    } else if (fields[0] == "message" && fields.size() >= 2) {
      CefRefPtr<CefProcessMessage> message =
          DecodeMessage(std::vector<std::string_view>(fields.begin() + 1, fields.end()));
      if (message) {
        process.Deliver(message);
      } else {
        error_line("a message frame with a malformed argument; skipped");
      }
    } else {
      error_line("a frame that is neither a page nor a message; skipped");
    }
  }
}

}  // namespace cef_runtime
