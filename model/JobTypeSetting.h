// Column settings of the region descriptions.
#pragma once

class CJobTypeSetting {
 public:
  CJobTypeSetting() = default;
};
