#include "model/resources/PertChart.h"

void CPertChart::CopyFrom(const CPertChart& other) {
  const int own_kind = kind;
  *this = other;  // the document is none on both sides
  kind = own_kind;
}
