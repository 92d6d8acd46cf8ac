// A message between the browser process and a renderer process: a name and an argument list.
#pragma once

#include "platform/cef/CefRefCounting.h"
#include "platform/cef/CefString.h"
#include "platform/cef/CefValues.h"

enum CefProcessId {
  PID_BROWSER,
  PID_RENDERER,
};

class CefProcessMessage : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefProcessMessage> Create(const CefString& name) {
    return new CefProcessMessage(name);
  }

  bool IsValid() const { return true; }
  CefString GetName() const { return name_; }
  CefRefPtr<CefListValue> GetArgumentList() const { return args_; }

 private:
  explicit CefProcessMessage(const CefString& name) : name_(name), args_(CefListValue::Create()) {}

  CefString name_;
  CefRefPtr<CefListValue> args_;
  IMPLEMENT_REFCOUNTING(CefProcessMessage);
};
