// The display filter of a document.
#pragma once

class CPertFilter {
 public:
  CPertFilter() = default;
};
