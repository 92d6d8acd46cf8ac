/*
 * Reads and writes list slots held as a variant of nothing, bool, int or text; each reader checks
 * the index and the held alternative first, so a bad index or type gives a default rather than a
 * throw.
 */
#include "platform/cef/CefValues.h"

cef_value_type_t CefListValue::GetType(size_t index) const {
  if (index >= values_.size()) return VTYPE_INVALID;
  // The cases follow the order of the Value variant; index 0, the empty alternative, reads as
  // null.
  switch (values_[index].index()) {
    case 1:
      return VTYPE_BOOL;
    case 2:
      return VTYPE_INT;
    case 3:
      return VTYPE_STRING;
    default:
      return VTYPE_NULL;
  }
}

bool CefListValue::GetBool(size_t index) const {
  const bool* v = index < values_.size() ? std::get_if<bool>(&values_[index]) : nullptr;
  return v ? *v : false;
}

int CefListValue::GetInt(size_t index) const {
  const int* v = index < values_.size() ? std::get_if<int>(&values_[index]) : nullptr;
  return v ? *v : 0;
}

CefString CefListValue::GetString(size_t index) const {
  const std::string* v =
      index < values_.size() ? std::get_if<std::string>(&values_[index]) : nullptr;
  return v ? CefString(*v) : CefString();
}

bool CefListValue::Put(size_t index, Value v) {
  if (index >= values_.size()) values_.resize(index + 1);
  values_[index] = std::move(v);
  return true;
}
