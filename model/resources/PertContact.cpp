#include "model/resources/PertContact.h"

void CPertContact::CopyFrom(const CPertContact& other) {
  kind = other.kind;
  CopyRecord(other);
  sub_code = other.sub_code;
  sub_name = other.sub_name;
  start = other.start;
  stop = other.stop;
}
