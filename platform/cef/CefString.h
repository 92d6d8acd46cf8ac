// Text as the render runtime passes it: UTF-8 bytes, held as they are (a text that is not
// valid UTF-8 travels unchanged too).
#pragma once

#include <string>
#include <string_view>

class CefString {
 public:
  CefString() = default;
  CefString(const char* s) : s_(s ? s : "") {}
  CefString(std::string s) : s_(std::move(s)) {}
  CefString(std::string_view s) : s_(s) {}

  const std::string& ToString() const { return s_; }
  bool empty() const { return s_.empty(); }
  size_t length() const { return s_.size(); }
  const char* c_str() const { return s_.c_str(); }

  friend bool operator==(const CefString& a, const CefString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CefString& a, const char* b) { return a.s_ == (b ? b : ""); }

 private:
  std::string s_;
};
