// A print or export pass lays the page out for its own device and places the elements on it.
// The keeper holds what the window's pass left (the page layout, the detail flag and the places
// of the works, work types, groups and regions) and puts it back when it goes, so that the pass
// leaves the plan as the window had it. The bar chart's page of rows is the pass's own
// (DrawContext::chart_page) and never enters the plan.
#pragma once

#include <vector>

#include "base/WinTypes.h"
#include "model/elements/PageGeometry.h"

class CPertDoc;

class ScreenLayoutKeeper {
 public:
  explicit ScreenLayoutKeeper(CPertDoc& doc);
  ~ScreenLayoutKeeper();
  ScreenLayoutKeeper(const ScreenLayoutKeeper&) = delete;
  ScreenLayoutKeeper& operator=(const ScreenLayoutKeeper&) = delete;

 private:
  CPertDoc& m_doc;
  PageGeometry m_page;
  int m_detail;
  std::vector<RECT> m_places;
};
