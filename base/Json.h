// The one way into RapidJSON for the whole program. A document comes from a file, so a value of
// an unexpected type must never abort the program: RapidJSON's internal assertion throws
// JsonError instead, and the readers catch it where they refuse the file.
#pragma once

#include <stdexcept>

namespace nodrix {
struct JsonError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
}  // namespace nodrix

#ifdef RAPIDJSON_ASSERT
#error "Include base/Json.h before any RapidJSON header"
#endif
#define RAPIDJSON_ASSERT(x) \
  ((x) ? static_cast<void>(0) : throw ::nodrix::JsonError("JSON access of the wrong type: " #x))
#define RAPIDJSON_NOEXCEPT_ASSERT(x) static_cast<void>(0)
#define RAPIDJSON_HAS_STDSTRING 1

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

using JsonValue = rapidjson::Value;
using JsonDocument = rapidjson::Document;
using JsonAllocator = rapidjson::Document::AllocatorType;
