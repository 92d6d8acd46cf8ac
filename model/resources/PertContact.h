// A contract link of a work (kind 4).
#pragma once

#include <QString>

#include "model/resources/WorkLink.h"

class CPertContact : public CWorkLink {
 public:
  CPertContact() : CWorkLink(4) {}

  // Copies the kind and the six texts.
  void CopyFrom(const CPertContact& other);

  // Members "kind", "code", "name", "sub_code", "sub_name", "start", "stop".
  void ToJson(JsonValue& object, JsonAllocator& allocator) const override;
  void WriteJson(JsonWriter& out) const override;
  void FromJson(const JsonValue& object) override;

  QString sub_code;
  QString sub_name;
  QString start;
  QString stop;

 private:
  CPertContact(const CPertContact&) = default;
  CPertContact& operator=(const CPertContact&) = default;
};
