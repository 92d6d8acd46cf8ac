// How a view maps diagram points (with the drawing origin) to its client pixels and back: its
// zoom, scroll and print scale. The annotations, which the planner handles in client pixels,
// convert through the mapping of the view the caller works in.
#pragma once

#include <functional>

#include "base/WinTypes.h"

struct ClientMapping {
  // Either may be empty: points then stay as they are, as for a plan shown in no view.
  std::function<POINT(POINT)> to_client;
  std::function<POINT(POINT)> from_client;

  POINT ToClient(POINT point) const { return to_client ? to_client(point) : point; }
  POINT FromClient(POINT point) const { return from_client ? from_client(point) : point; }
};
