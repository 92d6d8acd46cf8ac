// What a work's links to outside records share, the contract links and the drawing links alike:
// the kind of link and the linked record's code and name. A link belongs to the resource line
// that lists it and is never copied as a whole; CopyFrom of each kind says what it takes over.
#pragma once

#include <QString>

#include "base/Json.h"
#include "base/JsonMembers.h"
#include "base/JsonWriter.h"
#include "base/PertObject.h"

class CPlanContext;

class CWorkLink : public CObject {
 public:
  ~CWorkLink() override = default;

  // Writes the link's members into `object` (made an object first when it is not one); the
  // reader reads the same keys, missing ones as 0 or empty.
  void ToJson(JsonValue& object, JsonAllocator& allocator) const;
  // The same members as an object written to `out`: "kind", "code", "name", then the members
  // of the link's own kind.
  void WriteJson(JsonWriter& out) const;
  void FromJson(const JsonValue& object);

  CPlanContext* doc = nullptr;  // always none
  int kind;
  QString code;
  QString name;

 protected:
  explicit CWorkLink(int link_kind) : kind(link_kind) {}
  // The members of the link's own kind, after the three shared ones.
  virtual void WriteOwnFields(JsonWriter& out) const = 0;
  virtual void ReadOwnFields(const JsonMembers& object) = 0;
  // Each kind copies itself whole, and only through its CopyFrom.
  CWorkLink(const CWorkLink&) = default;
  CWorkLink& operator=(const CWorkLink&) = default;
};
