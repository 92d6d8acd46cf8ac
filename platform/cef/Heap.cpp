#include "platform/cef/Heap.h"

#include <cstdio>
#include <cstdlib>

namespace cef_runtime {
namespace {

const char kRefs[] = "refs";
const char kHeap[] = "heap";

// Only errors outside a protected call end here, and every call into the page is protected:
// reaching this is a fault of the runtime itself.
void Fatal(void*, const char* message) {
  std::fprintf(stderr, "render runtime: fatal JavaScript engine error: %s\n",
               message ? message : "");
  std::abort();
}

duk_ret_t Compile(duk_context* ctx, void* flags) {
  // Stack: source, file name.
  duk_compile(ctx, *static_cast<duk_uint_t*>(flags));
  duk_call(ctx, 0);
  return 1;
}

}  // namespace

Heap::Heap(int id_arg, CefFrame* frame_arg) : id(id_arg), frame(frame_arg) {
  ctx = duk_create_heap(nullptr, nullptr, nullptr, nullptr, Fatal);
  if (!ctx) Fatal(nullptr, "out of memory");
  duk_push_global_stash(ctx);
  duk_push_object(ctx);
  duk_put_prop_string(ctx, -2, kRefs);
  duk_push_pointer(ctx, this);
  duk_put_prop_string(ctx, -2, kHeap);
  duk_pop(ctx);
}

Heap::~Heap() { duk_destroy_heap(ctx); }

uint32_t Heap::Keep(duk_idx_t index) {
  index = duk_normalize_index(ctx, index);
  const uint32_t ref = next_ref++;
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kRefs);
  duk_dup(ctx, index);
  duk_put_prop_index(ctx, -2, ref);
  duk_pop_2(ctx);
  return ref;
}

void Heap::Push(uint32_t ref) {
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kRefs);
  duk_get_prop_index(ctx, -1, ref);
  duk_remove(ctx, -2);
  duk_remove(ctx, -2);
}

void Heap::Drop(uint32_t ref) {
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kRefs);
  duk_del_prop_index(ctx, -1, ref);
  duk_pop_2(ctx);
}

bool RunScript(duk_context* ctx, std::string_view code, std::string_view url, bool as_eval,
               std::string& error) {
  duk_push_lstring(ctx, code.data(), code.size());
  duk_push_lstring(ctx, url.data(), url.size());
  duk_uint_t flags = as_eval ? DUK_COMPILE_EVAL : 0;
  if (duk_safe_call(ctx, Compile, &flags, 2, 1) == DUK_EXEC_SUCCESS) return true;
  // The error's text; reading it may itself throw (a thrown object with a hostile toString).
  duk_safe_to_string(ctx, -1);
  duk_size_t size = 0;
  const char* text = duk_get_lstring(ctx, -1, &size);
  error.assign(text ? text : "", text ? size : 0);
  duk_pop(ctx);
  return false;
}

Heap* HeapOf(duk_context* ctx) {
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kHeap);
  auto* heap = static_cast<Heap*>(duk_get_pointer(ctx, -1));
  duk_pop_2(ctx);
  return heap;
}

}  // namespace cef_runtime
