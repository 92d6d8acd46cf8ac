// A contract link of a work (kind 4).
#pragma once

#include <QString>

#include "model/resources/WorkLink.h"

class CPertContact : public CWorkLink {
 public:
  CPertContact() : CWorkLink(4) {}

  // Copies the kind and the six texts.
  void CopyFrom(const CPertContact& other);

  QString sub_code;
  QString sub_name;
  QString start;
  QString stop;

 private:
  // Members "sub_code", "sub_name", "start", "stop".
  void WriteOwnFields(JsonWriter& out) const override;
  void ReadOwnFields(const JsonMembers& object) override;

  CPertContact(const CPertContact&) = default;
  CPertContact& operator=(const CPertContact&) = default;
};
