// The toolbar pictures, drawn by the program itself on a 16-unit grid so that they stay sharp at
// 16 and 24 pixels (and at twice that on dense screens).
#pragma once

#include <QIcon>

namespace icons {

// The picture of a toolbar command; a null icon for an id without one.
QIcon ToolbarIcon(int commandId);

// The program's own picture: a small network of two works on a blue tile.
QIcon AppIcon();

}  // namespace icons
