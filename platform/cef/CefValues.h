// The argument list of a process message: a list of null, bool, integer and text values.
#pragma once

#include "platform/cef/CefRefCounting.h"
#include "platform/cef/CefString.h"

#include <variant>
#include <vector>

enum cef_value_type_t {
  VTYPE_INVALID = 0,
  VTYPE_NULL,
  VTYPE_BOOL,
  VTYPE_INT,
  VTYPE_STRING,
};

class CefListValue : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefListValue> Create() { return new CefListValue; }

  size_t GetSize() const { return values_.size(); }
  // Grows with nulls or cuts the list to `size` values.
  bool SetSize(size_t size) {
    values_.resize(size);
    return true;
  }
  // VTYPE_INVALID for an index past the end.
  cef_value_type_t GetType(size_t index) const;
  // A missing value or one of another type reads as false, 0 or an empty text.
  bool GetBool(size_t index) const;
  int GetInt(size_t index) const;
  CefString GetString(size_t index) const;

  // Setting past the end grows the list with nulls.
  bool SetNull(size_t index) { return Put(index, std::monostate{}); }
  bool SetBool(size_t index, bool v) { return Put(index, v); }
  bool SetInt(size_t index, int v) { return Put(index, v); }
  bool SetString(size_t index, const CefString& v) { return Put(index, v.ToString()); }

  // The runtime's own: the text at `index` without a copy (empty for another type).
  std::string_view StringView(size_t index) const {
    const std::string* v =
        index < values_.size() ? std::get_if<std::string>(&values_[index]) : nullptr;
    return v ? std::string_view(*v) : std::string_view();
  }

 private:
  using Value = std::variant<std::monostate, bool, int, std::string>;
  bool Put(size_t index, Value v);

  std::vector<Value> values_;
  IMPLEMENT_REFCOUNTING(CefListValue);
};
