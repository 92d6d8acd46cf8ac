/*
 * Wraps values in a page's duktape heap: each value holds the heap and a reference from Keep,
 * released by Drop in its destructor, and every read pushes the value by reference, inspects it
 * and pops it, leaving the stack as it was. Contexts entered on a thread form a stack, and the
 * Create functions build their values in the one entered last, answering null when none is.
 * Property reads and writes run under a protected call, so a throwing getter or an unchangeable
 * property gives null or false rather than an error escaping.
 */
#include "platform/cef/CefV8.h"

#include "platform/cef/CefBrowser.h"
#include "platform/cef/Heap.h"

#include <vector>

using cef_runtime::Heap;

namespace {

// The contexts entered on this thread, the last entered at the back.
thread_local std::vector<CefRefPtr<CefV8Context>> t_entered;

CefRefPtr<CefV8Value> KeepTop(const std::shared_ptr<Heap>& heap) {
  // Keeps the top value by reference and pops it, so a push followed by this leaves the stack as
  // it was.
  const uint32_t ref = heap->Keep(-1);
  duk_pop(heap->ctx);
  return new CefV8Value(heap, ref);
}

struct PropertyCall {
  const std::string* key;
  duk_uint_t flags;
};

// Stack: object, value. Defines the property, which throws when the page made it unchangeable.
duk_ret_t DefineProperty(duk_context* ctx, void* data) {
  const auto* call = static_cast<const PropertyCall*>(data);
  duk_push_lstring(ctx, call->key->data(), call->key->size());
  // Moves the key between object and value, the order duk_def_prop expects.
  duk_insert(ctx, 1);
  duk_def_prop(ctx, 0, call->flags);
  return 0;
}

// Stack: object. Reads the property, which runs a getter the page may have put there.
duk_ret_t ReadProperty(duk_context* ctx, void* data) {
  const auto* key = static_cast<const std::string*>(data);
  duk_get_prop_lstring(ctx, 0, key->data(), key->size());
  return 1;
}

}  // namespace

CefRefPtr<CefV8Context> CefV8Context::GetEnteredContext() {
  return t_entered.empty() ? nullptr : t_entered.back();
}

// False once the frame dropped this context, even while values still keep its heap alive.
bool CefV8Context::IsValid() const { return heap_->frame != nullptr; }

bool CefV8Context::IsSame(CefRefPtr<CefV8Context> that) const {
  return that && that->heap_ == heap_;
}

CefRefPtr<CefBrowser> CefV8Context::GetBrowser() const {
  return heap_->frame ? heap_->frame->GetBrowser() : nullptr;
}

CefRefPtr<CefFrame> CefV8Context::GetFrame() const { return heap_->frame; }

CefRefPtr<CefV8Value> CefV8Context::GetGlobal() {
  duk_push_global_object(heap_->ctx);
  return KeepTop(heap_);
}

bool CefV8Context::Enter() {
  // The entry holds a reference, so an entered context stays alive until it exits.
  t_entered.push_back(this);
  return true;
}

bool CefV8Context::Exit() {
  // Exits come in reverse order of entries; exiting any other context answers false and changes
  // nothing.
  if (t_entered.empty() || t_entered.back().get() != this) return false;
  t_entered.pop_back();
  return true;
}

bool CefV8Context::Eval(const CefString& code, const CefString& script_url, int /*start_line*/,
                        CefRefPtr<CefV8Value>& retval, CefRefPtr<CefV8Exception>& exception) {
  // Both outputs are cleared first, so a failed run leaves retval null and a successful one leaves
  // exception null.
  retval = nullptr;
  exception = nullptr;
  std::string error;
  if (!cef_runtime::RunScript(heap_->ctx, code.ToString(), script_url.ToString(), true, error)) {
    exception = new CefV8Exception(error);
    return false;
  }
  retval = KeepTop(heap_);
  return true;
}

CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
  CefRefPtr<CefV8Context> context = CefV8Context::GetEnteredContext();
  if (!context) return nullptr;
  const std::string& text = value.ToString();
  duk_push_lstring(context->heap()->ctx, text.data(), text.size());
  return KeepTop(context->heap());
}

CefRefPtr<CefV8Value> CefV8Value::CreateInt(int32_t value) {
  CefRefPtr<CefV8Context> context = CefV8Context::GetEnteredContext();
  if (!context) return nullptr;
  duk_push_int(context->heap()->ctx, value);
  return KeepTop(context->heap());
}

CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) {
  CefRefPtr<CefV8Context> context = CefV8Context::GetEnteredContext();
  if (!context) return nullptr;
  duk_push_boolean(context->heap()->ctx, value);
  return KeepTop(context->heap());
}

CefV8Value::~CefV8Value() { heap_->Drop(ref_); }

namespace {

// Pushes the value for a test and pops it again.
template <class Test>
auto Peek(Heap& heap, uint32_t ref, Test test) {
  heap.Push(ref);
  auto answer = test(heap.ctx);
  duk_pop(heap.ctx);
  return answer;
}

}  // namespace

bool CefV8Value::IsValid() const { return true; }
bool CefV8Value::IsUndefined() const {
  return Peek(*heap_, ref_, [](duk_context* c) { return bool(duk_is_undefined(c, -1)); });
}
bool CefV8Value::IsNull() const {
  return Peek(*heap_, ref_, [](duk_context* c) { return bool(duk_is_null(c, -1)); });
}
bool CefV8Value::IsBool() const {
  return Peek(*heap_, ref_, [](duk_context* c) { return bool(duk_is_boolean(c, -1)); });
}
bool CefV8Value::IsInt() const {
  return Peek(*heap_, ref_, [](duk_context* c) {
    if (!duk_is_number(c, -1)) return false;
    const double d = duk_get_number(c, -1);
    // The range test comes before the cast because casting an out-of-range double is undefined.
    // Example: 3.0 is an int, 3.5 is not, and 2147483648 fails the range.
    return d >= INT32_MIN && d <= INT32_MAX && d == static_cast<double>(static_cast<int32_t>(d));
  });
}
bool CefV8Value::IsString() const {
  return Peek(*heap_, ref_, [](duk_context* c) { return bool(duk_is_string(c, -1)); });
}
bool CefV8Value::IsObject() const {
  return Peek(*heap_, ref_, [](duk_context* c) { return bool(duk_is_object(c, -1)); });
}
bool CefV8Value::IsFunction() const {
  return Peek(*heap_, ref_, [](duk_context* c) { return bool(duk_is_function(c, -1)); });
}
bool CefV8Value::GetBoolValue() const {
  return Peek(*heap_, ref_, [](duk_context* c) { return bool(duk_get_boolean(c, -1)); });
}
int32_t CefV8Value::GetIntValue() const {
  return Peek(*heap_, ref_, [](duk_context* c) { return int32_t(duk_get_int(c, -1)); });
}
CefString CefV8Value::GetStringValue() const {
  return Peek(*heap_, ref_, [](duk_context* c) {
    duk_size_t size = 0;
    const char* text = duk_get_lstring(c, -1, &size);
    // A value that is not a string gives a null pointer and so an empty text.
    return CefString(std::string(text ? text : "", text ? size : 0));
  });
}

bool CefV8Value::HasValue(const CefString& key) const {
  return Peek(*heap_, ref_, [&](duk_context* c) {
    const std::string& k = key.ToString();
    return duk_is_object(c, -1) && duk_has_prop_lstring(c, -1, k.data(), k.size());
  });
}

CefRefPtr<CefV8Value> CefV8Value::GetValue(const CefString& key) const {
  duk_context* c = heap_->ctx;
  heap_->Push(ref_);
  if (!duk_is_object(c, -1)) {
    duk_pop(c);
    return nullptr;
  }
  std::string k = key.ToString();
  // The protected call takes the object and leaves either the property or the error, which is
  // popped on failure.
  if (duk_safe_call(c, ReadProperty, &k, 1, 1) != DUK_EXEC_SUCCESS) {
    duk_pop(c);
    return nullptr;
  }
  return KeepTop(heap_);
}

bool CefV8Value::SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                          cef_v8_propertyattribute_t attribute) {
  // References belong to one heap, so a value from another heap cannot be stored.
  if (!value || value->heap_ != heap_) return false;
  duk_context* c = heap_->ctx;
  heap_->Push(ref_);
  if (!duk_is_object(c, -1)) {
    duk_pop(c);
    return false;
  }
  heap_->Push(value->ref_);
  // HAVE_WEC with no flag set defines all three as false; each attribute the caller did not ask
  // for turns its flag back on. Example: READONLY alone gives an enumerable, configurable,
  // read-only property.
  duk_uint_t flags = DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_WEC;
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_READONLY)) flags |= DUK_DEFPROP_WRITABLE;
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_DONTENUM)) flags |= DUK_DEFPROP_ENUMERABLE;
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_DONTDELETE)) flags |= DUK_DEFPROP_CONFIGURABLE;
  const std::string k = key.ToString();
  PropertyCall call{&k, flags};
  // The call consumes object and value and leaves one result, popped next.
  const bool done = duk_safe_call(c, DefineProperty, &call, 2, 1) == DUK_EXEC_SUCCESS;
  duk_pop(c);
  return done;
}
