// JSON helpers shared by the tests of the element objects and the document.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"

namespace testsupport {

// Reals that JSON cannot hold: the writers put them out as 0.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// The member names of an object in their order.
inline std::vector<std::string> Keys(const JsonValue& object) {
  std::vector<std::string> keys;
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
    keys.emplace_back(it->name.GetString(), it->name.GetStringLength());
  return keys;
}

// A value written as compact JSON text; the test fails when the writer refuses the value (a
// non-finite real, say).
inline std::string ToText(const JsonValue& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  EXPECT_TRUE(value.Accept(writer)) << "the writer refused a value";
  return std::string(buffer.GetString(), buffer.GetSize());
}

// Parses a JSON text; the test fails when the text is not JSON.
inline JsonDocument Parse(std::string_view text) {
  JsonDocument parsed;
  parsed.Parse(text.data(), text.size());
  EXPECT_FALSE(parsed.HasParseError()) << text;
  return parsed;
}
inline JsonDocument Parse(const char* text) { return Parse(std::string_view(text)); }
inline JsonDocument Parse(const QByteArray& text) {
  return Parse(std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

// Equal texts, or a failure that shows where they part.
inline ::testing::AssertionResult SameText(const QByteArray& expected, const QByteArray& written) {
  if (written == expected) return ::testing::AssertionSuccess();
  qsizetype i = 0;
  while (i < written.size() && i < expected.size() && written[i] == expected[i]) ++i;
  const qsizetype from = std::max<qsizetype>(0, i - 80);
  return ::testing::AssertionFailure()
         << "the texts differ at byte " << i << " of " << expected.size()
         << "\n  expected: " << expected.mid(from, 160).toStdString()
         << "\n  written:  " << written.mid(from, 160).toStdString();
}

// Writes a value as text and parses it again, as a saved and reopened file would.
inline JsonDocument ThroughText(const JsonValue& value) { return Parse(ToText(value)); }

// What `write(object, allocator)` puts into a new object, as a saved and reopened file holds it.
template <typename Write>
JsonDocument WrittenBy(Write&& write) {
  JsonDocument object(rapidjson::kObjectType);
  write(object, object.GetAllocator());
  return ThroughText(object);
}

// The object a record writes with its WriteJson(object, allocator), as a reopened file holds it.
template <typename Record>
JsonDocument Written(const Record& record) {
  return WrittenBy([&record](JsonValue& o, JsonAllocator& a) { record.WriteJson(o, a); });
}

// Objects with the same members in the same order, holding equal values, or a failure naming
// every member that differs. The members named in `ignored` are left out on both sides.
inline ::testing::AssertionResult SameMembers(
    const JsonValue& expected, const JsonValue& actual,
    std::initializer_list<std::string_view> ignored = {}) {
  if (!expected.IsObject() || !actual.IsObject())
    return ::testing::AssertionFailure() << "not two objects";
  auto compared = [&](const JsonValue& object) {
    std::vector<std::string> keys = Keys(object);
    std::erase_if(keys, [&](const std::string& key) {
      return std::find(ignored.begin(), ignored.end(), key) != ignored.end();
    });
    return keys;
  };
  const std::vector<std::string> keys = compared(expected);
  std::string differences;
  if (keys != compared(actual)) differences += "\n  the members differ";
  for (const std::string& key : keys) {
    const JsonValue name(rapidjson::StringRef(key.data(), key.size()));
    const auto found = actual.FindMember(name);
    if (found == actual.MemberEnd() || found->value == expected[name]) continue;
    differences +=
        "\n  " + key + ": expected " + ToText(expected[name]) + ", got " + ToText(found->value);
  }
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences;
}

}  // namespace testsupport
