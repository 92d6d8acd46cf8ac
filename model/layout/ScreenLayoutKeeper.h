// A print or export pass lays the page out for its own device and places the elements on it.
// The keeper holds what the window's pass left (the page layout, the detail flag, the bar
// chart's page of rows and its row marker, and the places of the works, work types, groups and
// regions) and puts it back when it goes, so that the pass leaves the plan as the window had it.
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
  int m_chartPage;  // the bar chart's page of rows on screen
  RECT m_marker;    // and the row marker's place there
  std::vector<RECT> m_places;
};
