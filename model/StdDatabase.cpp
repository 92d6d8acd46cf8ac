/*
 * Loading the standard database reports failure for any path.
 */
#include "model/StdDatabase.h"

bool CStdDatabase::Load(const QString&) { return false; }
