// The runtime's own: the duktape heap of one frame's page. Handles on the page's values keep
// them in a table of the heap's stash, under a number, so that the collector leaves them alone
// while a handle lives; the heap itself stays until the last handle and the frame let go of it.
#pragma once

#include <duktape.h>

#include <cstdint>
#include <string>
#include <string_view>

class CefFrame;
class CefMessageRouterRendererSide;

namespace cef_runtime {

struct Heap {
  Heap(int id, CefFrame* frame);
  ~Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  // Keeps the value at `index` of the stack; answers its number.
  uint32_t Keep(duk_idx_t index);
  // Pushes the value kept under `ref` (undefined when there is none).
  void Push(uint32_t ref);
  void Drop(uint32_t ref);

  duk_context* ctx = nullptr;
  int id = 0;
  // The frame whose page runs here; cleared when the frame releases the context.
  CefFrame* frame = nullptr;
  // The router whose functions the page was given, while it is installed.
  CefMessageRouterRendererSide* router = nullptr;
  uint32_t next_ref = 1;
};

// Compiles and runs `code` named `url`, as a page's script or, with `as_eval`, as code whose
// value is wanted. On success the value is left on the stack; on failure nothing is left and
// `error` says what the code threw.
bool RunScript(duk_context* ctx, std::string_view code, std::string_view url, bool as_eval,
               std::string& error);

// The Heap a page's native function runs for.
Heap* HeapOf(duk_context* ctx);

}  // namespace cef_runtime
