// A contract link of a work (kind 4).
#pragma once

#include <QString>

#include "base/Json.h"
#include "base/JsonWriter.h"
#include "base/PertObject.h"

class CPertDoc;

class CPertContact : public CObject {
 public:
  CPertContact() = default;
  CPertContact(const CPertContact&) = delete;
  CPertContact& operator=(const CPertContact&) = delete;
  ~CPertContact() override = default;

  // Copies the kind and the six texts.
  void CopyFrom(const CPertContact& other);

  // Writes "kind", "code", "name", "sub_code", "sub_name", "start", "stop" into `object` (made an
  // object first when it is not one); the reader reads the same keys, missing ones as 0 or empty.
  void ToJson(JsonValue& object, JsonAllocator& allocator) const;
  // The same members as an object written to `out`.
  void WriteJson(JsonWriter& out) const;
  void FromJson(const JsonValue& object);

  CPertDoc* doc = nullptr;  // always none
  int kind = 4;
  QString code;
  QString name;
  QString sub_code;
  QString sub_name;
  QString start;
  QString stop;
};
