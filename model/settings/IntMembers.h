// The integer members that a settings object stores under their own keys, as a table: one row
// names the key and the field, and the writer and the key test walk the same rows.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/Json.h"

template <class Owner>
struct IntMember {
  const char* key;
  int Owner::*field;
};

// Adds one member per row, in the table's order.
template <class Owner, std::size_t N>
void AddIntMembers(JsonValue& object, const Owner& owner, const IntMember<Owner> (&table)[N],
                   JsonAllocator& allocator) {
  for (const IntMember<Owner>& m : table)
    object.AddMember(JsonValue::StringRefType(m.key), owner.*m.field, allocator);
}

// True when a row of the table is stored under `key`.
template <class Owner, std::size_t N>
bool IsIntMemberKey(std::string_view key, const IntMember<Owner> (&table)[N]) {
  for (const IntMember<Owner>& m : table)
    if (key == m.key) return true;
  return false;
}
