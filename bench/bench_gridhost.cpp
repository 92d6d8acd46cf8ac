// The grid page helper with a large plan's grid data: a JSON text of about 10 MB handed to the
// page as `json_data`, and the page's loader sending it back to the browser through the router.
#include <benchmark/benchmark.h>

#include "gridhost/GridRendererApp.h"
#include "platform/cef/FramePipe.h"
#include "platform/cef/RenderProcess.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace {

// About `bytes` of grid rows, with the quotes, escapes and Chinese texts real rows carry.
std::string GridJson(size_t bytes) {
  std::string json = "{\"rows\":[";
  for (int row = 1; json.size() < bytes; ++row) {
    if (row > 1) json += ',';
    json += "{\"id\":" + std::to_string(row) + ",\"code\":\"A-" + std::to_string(row) +
            "\",\"name\":\"基础开挖 \\\"第" + std::to_string(row % 97) +
            "段\\\"\",\"start\":\"2026-03-01\",\"days\":" + std::to_string(row % 30 + 1) +
            ",\"note\":\"C:\\\\plans\\\\site.ndx\"}";
  }
  return json + "]}";
}

void BM_GridDataToThePageAndBack(benchmark::State& state, const char* loader) {
  const std::string json = GridJson(10u << 20);
  CefRefPtr<GridRendererApp> app(new GridRendererApp);
  size_t answered = 0;
  cef_runtime::RenderProcess process(
      app.get(),
      [&](CefProcessId, CefRefPtr<CefProcessMessage> m) {
        answered = m->GetArgumentList()->GetString(2).length();
      },
      [&](const std::string& line) { state.SkipWithError(line.c_str()); });
  process.LoadPage(loader, "file:///grid/index.html");
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("update_grid_data");
  message->GetArgumentList()->SetString(0, json);
  for (auto _ : state) {
    answered = 0;
    process.Deliver(message);
    if (answered < json.size()) state.SkipWithError("the page's answer is short");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
}

BENCHMARK_CAPTURE(BM_GridDataToThePageAndBack, text_back,
                  "var cgh = {$load_data: function (s) { cefQuery({request: s}); }};")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridDataToThePageAndBack, stringified_back,
                  "var cgh = {$load_data: function (s) {"
                  " cefQuery({request: JSON.stringify(json_data)}); }};")
    ->Unit(benchmark::kMillisecond);

// The whole renderer as the process runs it: the frames read from its input (a page, then the
// grid data), the page loaded, the data handed over and the page's query written as a frame.
void BM_GridDataThroughTheRendererPipe(benchmark::State& state) {
  const std::string json = GridJson(10u << 20);
  const int in = memfd_create("bench-in", 0);
  const int out = memfd_create("bench-out", 0);
  const int err = memfd_create("bench-err", 0);
  cef_runtime::WriteAll(in,
                        cef_runtime::EncodeFrame({"load",
                                                  "var cgh = {$load_data: function (s) {"
                                                  " cefQuery({request: s}); }};",
                                                  "file:///grid/index.html"}) +
                            cef_runtime::EncodeFrame({"message", "update_grid_data", "s" + json}));
  for (auto _ : state) {
    lseek(in, 0, SEEK_SET);
    lseek(out, 0, SEEK_SET);
    if (ftruncate(out, 0) != 0) state.SkipWithError("cannot empty the output");
    if (cef_runtime::RunRenderer(new GridRendererApp, in, out, err) != 0)
      state.SkipWithError("the renderer failed");
    if (lseek(out, 0, SEEK_END) < off_t(json.size())) state.SkipWithError("the answer is short");
  }
  close(in);
  close(out);
  close(err);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
}
BENCHMARK(BM_GridDataThroughTheRendererPipe)->Unit(benchmark::kMillisecond);

}  // namespace
