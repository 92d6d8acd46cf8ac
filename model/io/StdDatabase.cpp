#include "model/io/StdDatabase.h"

bool CStdDatabase::Load(const QString&) { return false; }
