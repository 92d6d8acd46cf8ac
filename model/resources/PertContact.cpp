#include "model/resources/PertContact.h"

// The document is none on both sides.
void CPertContact::CopyFrom(const CPertContact& other) { *this = other; }
