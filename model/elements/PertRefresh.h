// One refresh record of the document: a kind and a time text. They are kept and stored only.
#pragma once

#include <QString>

#include "base/Json.h"
#include "base/PertObject.h"

class CPertRefresh : public CObject {
 public:
  CPertRefresh() = default;
  ~CPertRefresh() override = default;

  void WriteJson(JsonValue& object, JsonAllocator& allocator) const;
  void ReadJson(const JsonValue& object);

  int refresh_kind = 0;
  QString refresh_time;
};
