// The one conversion between client (device pixel) and diagram coordinates of a network view:
// client = diagram × zoom / window extent − scroll position, per axis, in integers rounded to the
// nearest unit. Painting, hit testing, the tools and the overview pane all go through it.
#pragma once

#include <QTransform>

#include "base/WinTypes.h"

struct ViewTransform {
  int zoom_x = 100;  // viewport extents, per cent
  int zoom_y = 100;
  int extent_x = 100;  // window extents
  int extent_y = 100;
  int scroll_x = 0;  // scroll position, device pixels
  int scroll_y = 0;

  POINT DocToClient(POINT diagram) const;
  POINT ClientToDoc(POINT client) const;
  // Both corners converted, then normalised.
  RECT DocRectToClient(const RECT& diagram) const;
  // Both corners converted, not normalised.
  RECT ClientRectToDoc(const RECT& client) const;
  // A diagram extent in device pixels, by the extents alone (no origin).
  SIZE DocSizeToClient(SIZE size) const;
  // A device extent in diagram units.
  SIZE ClientSizeToDoc(SIZE size) const;
  // The same mapping for a painter: diagram coordinates to device pixels.
  QTransform ToQTransform() const;
};

// The horizontal scroll position that shows `rect` (client coordinates) inside `client` with a
// margin of 35 pixels: it grows by what the rectangle passes the right margin, then shrinks by
// what it passes the left one.
int ScrollToShowRect(int position, const RECT& rect, const RECT& client);
