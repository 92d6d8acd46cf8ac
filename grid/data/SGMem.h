// The memory data source: every sheet owns one and keeps its cells in it unless the
// application binds another source. Until its store is built it answers as a source that
// supports nothing.
#pragma once

#include "grid/data/SGDataSource.h"

class CSGMem : public CSGDataSource {
 public:
  CSGMem() = default;
  ~CSGMem() override = default;
};
