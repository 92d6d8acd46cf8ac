// JSON helpers shared by the tests of the element objects and the document.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Json.h"

namespace testsupport {

// The member names of an object in their order.
inline std::vector<std::string> Keys(const JsonValue& object) {
  std::vector<std::string> keys;
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
    keys.emplace_back(it->name.GetString(), it->name.GetStringLength());
  return keys;
}

// Writes a value as text and parses it again, as a saved and reopened file would.
inline JsonDocument ThroughText(const JsonValue& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  EXPECT_TRUE(value.Accept(writer));
  JsonDocument parsed;
  parsed.Parse(buffer.GetString(), buffer.GetSize());
  EXPECT_FALSE(parsed.HasParseError());
  return parsed;
}

}  // namespace testsupport
