// A page's JavaScript context and handles to its values. Each frame runs its page in a
// JavaScript heap of its own (duktape); a handle keeps its value, and the heap under it, alive
// until the handle's last reference goes. Values are made and read in the context that is
// entered on the calling thread.
#pragma once

#include "platform/cef/CefRefCounting.h"
#include "platform/cef/CefString.h"

#include <cstdint>
#include <memory>

class CefBrowser;
class CefFrame;
class CefV8Value;
namespace cef_runtime {
struct Heap;
}

enum cef_v8_propertyattribute_t {
  V8_PROPERTY_ATTRIBUTE_NONE = 0,  // writable, enumerable, deletable
  V8_PROPERTY_ATTRIBUTE_READONLY = 1 << 0,
  V8_PROPERTY_ATTRIBUTE_DONTENUM = 1 << 1,
  V8_PROPERTY_ATTRIBUTE_DONTDELETE = 1 << 2,
};

// What a script threw: its message and where.
class CefV8Exception : public virtual CefBaseRefCounted {
 public:
  explicit CefV8Exception(CefString message) : message_(std::move(message)) {}
  CefString GetMessage() const { return message_; }

 private:
  CefString message_;
  IMPLEMENT_REFCOUNTING(CefV8Exception);
};

class CefV8Context : public virtual CefBaseRefCounted {
 public:
  // The context most recently entered on this thread, or null.
  static CefRefPtr<CefV8Context> GetEnteredContext();
  static CefRefPtr<CefV8Context> GetCurrentContext() { return GetEnteredContext(); }
  static bool InContext() { return GetEnteredContext() != nullptr; }

  // False once the frame released the context (a new page or the end of the process).
  bool IsValid() const;
  bool IsSame(CefRefPtr<CefV8Context> that) const;
  CefRefPtr<CefBrowser> GetBrowser() const;
  CefRefPtr<CefFrame> GetFrame() const;
  CefRefPtr<CefV8Value> GetGlobal();
  // Enter and Exit pair up; Exit answers false for a context that is not the last entered.
  bool Enter();
  bool Exit();
  // Runs `code` as a script of the context's page; `retval` gets its result or `exception` what
  // it threw.
  bool Eval(const CefString& code, const CefString& script_url, int start_line,
            CefRefPtr<CefV8Value>& retval, CefRefPtr<CefV8Exception>& exception);

  // The runtime's own: the heap the context runs on.
  explicit CefV8Context(std::shared_ptr<cef_runtime::Heap> heap) : heap_(std::move(heap)) {}
  const std::shared_ptr<cef_runtime::Heap>& heap() const { return heap_; }

 private:
  std::shared_ptr<cef_runtime::Heap> heap_;
  IMPLEMENT_REFCOUNTING(CefV8Context);
};

class CefV8Value : public virtual CefBaseRefCounted {
 public:
  // Made in the entered context; null when none is entered.
  static CefRefPtr<CefV8Value> CreateString(const CefString& value);
  static CefRefPtr<CefV8Value> CreateInt(int32_t value);
  static CefRefPtr<CefV8Value> CreateBool(bool value);

  bool IsValid() const;
  bool IsUndefined() const;
  bool IsNull() const;
  bool IsBool() const;
  bool IsInt() const;
  bool IsString() const;
  bool IsObject() const;
  bool IsFunction() const;
  bool GetBoolValue() const;
  int32_t GetIntValue() const;
  CefString GetStringValue() const;

  // Object properties. SetValue answers false when this is no object, the value belongs to
  // another context or the page made the property unchangeable.
  bool HasValue(const CefString& key) const;
  CefRefPtr<CefV8Value> GetValue(const CefString& key) const;
  bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                cef_v8_propertyattribute_t attribute);

  // The runtime's own: a handle on the value kept under `ref` in `heap`.
  CefV8Value(std::shared_ptr<cef_runtime::Heap> heap, uint32_t ref)
      : heap_(std::move(heap)), ref_(ref) {}
  ~CefV8Value() override;
  const std::shared_ptr<cef_runtime::Heap>& heap() const { return heap_; }
  uint32_t ref() const { return ref_; }

 private:
  std::shared_ptr<cef_runtime::Heap> heap_;
  uint32_t ref_;
  IMPLEMENT_REFCOUNTING(CefV8Value);
};
