// Records that read only the members they know keep the others, so that writing the record
// back loses nothing a file held (members a later version added, say).
#pragma once

#include <span>
#include <string_view>

#include "base/Json.h"

// Copies every member of `object` whose name is not among `known` into `kept`, which becomes an
// object holding only those (in their order, with their own copies of every string). Nothing is
// kept when `object` is not an object.
void JsonKeepUnknownMembers(const JsonValue& object, std::span<const std::string_view> known,
                            JsonDocument& kept);

// Appends copies of the members of `kept` (an object) to `object`.
void JsonAppendMembers(JsonValue& object, const JsonValue& kept, JsonAllocator& allocator);
