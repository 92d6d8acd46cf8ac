/*
 * Connects each page's query and cancel functions to process messages. OnContextCreated registers
 * a heap by id, gives it an empty callback table in its global stash and installs both functions;
 * a query stores its callbacks there while SendQuery records a pending entry and messages the
 * browser. OnProcessMessageReceived finds the pending entry by request and context id and calls
 * the stored callback. A heap reaches the router through a raw pointer that release and the
 * destructor clear, so a page function called after that throws instead.
 */
#include "platform/cef/CefMessageRouter.h"

#include "platform/cef/Heap.h"

#include <string>

using cef_runtime::Heap;

namespace {

const char kQueries[] = "queries";  // the page's callbacks by request id, in the heap's stash

// cefQuery(request): the request is an object with the text `request`, optional `persistent`,
// `onSuccess` and `onFailure`. Answers the request id.
duk_ret_t QueryFunction(duk_context* ctx) {
  Heap* heap = cef_runtime::HeapOf(ctx);
  if (!heap || !heap->router) return duk_error(ctx, DUK_ERR_ERROR, "the page is closed");
  if (duk_get_top(ctx) < 1 || !duk_is_object(ctx, 0) || duk_is_function(ctx, 0))
    return duk_error(ctx, DUK_ERR_TYPE_ERROR, "the query must be an object");
  duk_get_prop_string(ctx, 0, "request");
  if (!duk_is_string(ctx, -1)) return duk_error(ctx, DUK_ERR_TYPE_ERROR, "request must be text");
  duk_size_t size = 0;
  const char* text = duk_get_lstring(ctx, -1, &size);
  // Valid while the request stays on the stack, which it does until the function returns.
  const std::string_view request(text, size);
  duk_get_prop_string(ctx, 0, "persistent");
  const bool persistent = duk_to_boolean(ctx, -1);
  duk_get_prop_string(ctx, 0, "onSuccess");
  duk_get_prop_string(ctx, 0, "onFailure");
  // Indices -2 and -1 hold onSuccess and onFailure; undefined means the page wants no callback for
  // that outcome.
  for (duk_idx_t i = -2; i <= -1; ++i) {
    if (!duk_is_undefined(ctx, i) && !duk_is_function(ctx, i))
      return duk_error(ctx, DUK_ERR_TYPE_ERROR, "onSuccess and onFailure must be functions");
  }
  const int id = heap->router->SendQuery(*heap, request, persistent);
  // Keep the callbacks: queries[id] = [onSuccess, onFailure].
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kQueries);
  duk_push_array(ctx);
  // The stack is object, request, persistent, onSuccess, onFailure, stash, queries, array, so -5
  // is onSuccess and, once that copy is stored, -4 is onFailure.
  duk_dup(ctx, -5);
  duk_put_prop_index(ctx, -2, 0);
  duk_dup(ctx, -4);
  duk_put_prop_index(ctx, -2, 1);
  duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(id));
  duk_push_int(ctx, id);
  return 1;
}

// cefQueryCancel(id): drops the query's callbacks and tells the browser.
duk_ret_t CancelFunction(duk_context* ctx) {
  Heap* heap = cef_runtime::HeapOf(ctx);
  if (!heap || !heap->router) return duk_error(ctx, DUK_ERR_ERROR, "the page is closed");
  // A missing argument converts to 0, which no query has because ids start at 1.
  const int id = duk_to_int(ctx, 0);
  heap->router->CancelQuery(*heap, id);
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kQueries);
  // Negative ids become 0, an index no query uses, because the index is unsigned; the table entry
  // goes even when CancelQuery found nothing to cancel.
  duk_del_prop_index(ctx, -1, static_cast<duk_uarridx_t>(id > 0 ? id : 0));
  return 0;
}

// Stack: callback, arguments. Calls the callback with what the browser answered.
duk_ret_t CallBack(duk_context* ctx, void* data) {
  // data points at the caller's argument count; duk_call replaces the callback and its arguments
  // with the result, the one value returned.
  const int nargs = *static_cast<int*>(data);
  duk_call(ctx, nargs);
  return 1;
}

}  // namespace

CefRefPtr<CefMessageRouterRendererSide> CefMessageRouterRendererSide::Create(
    const CefMessageRouterConfig& config) {
  return new CefMessageRouterRendererSide(config);
}

CefMessageRouterRendererSide::CefMessageRouterRendererSide(const CefMessageRouterConfig& config)
    : config_(config),
      query_message_(config.js_query_function.ToString() + "Msg"),
      cancel_message_(config.js_cancel_function.ToString() + "Msg") {}

CefMessageRouterRendererSide::~CefMessageRouterRendererSide() {
  for (auto& [id, weak] : contexts_) {
    if (auto heap = weak.lock()) heap->router = nullptr;
  }
}

int CefMessageRouterRendererSide::GetPendingCount(CefRefPtr<CefBrowser> /*browser*/,
                                                  CefRefPtr<CefV8Context> context) {
  int count = 0;
  for (const auto& [id, pending] : pending_) {
    if (!context || pending.context_id == context->heap()->id) ++count;
  }
  return count;
}

void CefMessageRouterRendererSide::OnContextCreated(CefRefPtr<CefBrowser> /*browser*/,
                                                    CefRefPtr<CefFrame> /*frame*/,
                                                    CefRefPtr<CefV8Context> context) {
  if (!context) return;
  const std::shared_ptr<Heap>& heap = context->heap();
  duk_context* ctx = heap->ctx;
  heap->router = this;
  contexts_[heap->id] = heap;
  duk_push_global_stash(ctx);
  duk_push_object(ctx);
  duk_put_prop_string(ctx, -2, kQueries);
  duk_pop(ctx);
  duk_push_global_object(ctx);
  const std::string query = config_.js_query_function.ToString();
  const std::string cancel = config_.js_cancel_function.ToString();
  duk_push_c_function(ctx, QueryFunction, 1);
  duk_put_prop_lstring(ctx, -2, query.data(), query.size());
  duk_push_c_function(ctx, CancelFunction, 1);
  duk_put_prop_lstring(ctx, -2, cancel.data(), cancel.size());
  duk_pop(ctx);
}

void CefMessageRouterRendererSide::OnContextReleased(CefRefPtr<CefBrowser> /*browser*/,
                                                     CefRefPtr<CefFrame> /*frame*/,
                                                     CefRefPtr<CefV8Context> context) {
  if (!context) return;
  const std::shared_ptr<Heap>& heap = context->heap();
  if (heap->router == this) heap->router = nullptr;
  contexts_.erase(heap->id);
  // Pending queries of the released page go, so a late answer for one is consumed without a
  // callback.
  std::erase_if(pending_, [&](const auto& p) { return p.second.context_id == heap->id; });
}

int CefMessageRouterRendererSide::SendQuery(Heap& heap, std::string_view request, bool persistent) {
  // Ids grow across all contexts, so the request id alone finds the entry; the context id is kept
  // to check answers and cancels.
  const int id = next_request_++;
  auto found = contexts_.find(heap.id);
  pending_[id] = Pending{found != contexts_.end() ? found->second : std::weak_ptr<Heap>(), heap.id,
                         persistent};
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(query_message_);
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  args->SetInt(0, heap.id);
  args->SetInt(1, id);
  args->SetString(2, CefString(request));
  args->SetBool(3, persistent);
  if (heap.frame) heap.frame->SendProcessMessage(PID_BROWSER, message);
  return id;
}

bool CefMessageRouterRendererSide::CancelQuery(Heap& heap, int request_id) {
  auto found = pending_.find(request_id);
  // A page cancels only its own queries; an unknown or foreign id answers false and sends nothing.
  if (found == pending_.end() || found->second.context_id != heap.id) return false;
  pending_.erase(found);
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(cancel_message_);
  message->GetArgumentList()->SetInt(0, heap.id);
  message->GetArgumentList()->SetInt(1, request_id);
  if (heap.frame) heap.frame->SendProcessMessage(PID_BROWSER, message);
  return true;
}

bool CefMessageRouterRendererSide::OnProcessMessageReceived(CefRefPtr<CefBrowser> /*browser*/,
                                                            CefRefPtr<CefFrame> /*frame*/,
                                                            CefProcessId /*source_process*/,
                                                            CefRefPtr<CefProcessMessage> message) {
  if (!message || message->GetName().ToString() != query_message_) return false;
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  const int request_id = args->GetInt(1);
  auto found = pending_.find(request_id);
  // An answer for an unknown request or with a mismatched context id is still the router's
  // message, so it is swallowed with true.
  if (found == pending_.end() || found->second.context_id != args->GetInt(0)) return true;
  std::shared_ptr<Heap> heap = found->second.heap.lock();
  const bool success = args->GetBool(2);
  // A persistent query stays pending after a success and can be answered again; any failure, or
  // the answer to a plain query, ends it. Example: persistent query 7 succeeding keeps
  // pending_[7].
  if (!found->second.persistent || !success) pending_.erase(found);
  // A page whose frame is gone gets no callback.
  if (!heap || !heap->frame) return true;

  duk_context* ctx = heap->ctx;
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kQueries);
  duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(request_id));
  // The entry was read first, so its callbacks stay on the stack while the table loses them once
  // the query has ended.
  if (!pending_.count(request_id)) duk_del_prop_index(ctx, -2, request_id);
  if (!duk_is_object(ctx, -1)) {
    duk_pop_3(ctx);
    return true;
  }
  duk_get_prop_index(ctx, -1, success ? 0 : 1);
  if (duk_is_function(ctx, -1)) {
    int nargs = 1;
    if (success) {
      const std::string response = args->GetString(3).ToString();
      duk_push_lstring(ctx, response.data(), response.size());
    } else {
      duk_push_int(ctx, args->GetInt(3));
      const std::string error = args->GetString(4).ToString();
      duk_push_lstring(ctx, error.data(), error.size());
      nargs = 2;
    }
    // The callback runs under a protected call, so a throwing callback is reported and the error
    // does not unwind out of the router.
    if (duk_safe_call(ctx, CallBack, &nargs, nargs + 1, 1) != DUK_EXEC_SUCCESS) {
      heap->frame->ReportError(std::string("script error in a query callback: ") +
                               duk_safe_to_string(ctx, -1));
    }
  }
  // Pops the stash, the table, the entry, and the callback or its result.
  duk_pop_n(ctx, 4);
  return true;
}
