#include "model/resources/PertContact.h"

void CPertContact::CopyFrom(const CPertContact& other) {
  kind = other.kind;
  code = other.code;
  name = other.name;
  sub_code = other.sub_code;
  sub_name = other.sub_name;
  start = other.start;
  stop = other.stop;
}
