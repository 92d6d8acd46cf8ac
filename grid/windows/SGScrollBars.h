// The grid's two scroll bars. The control places them in its layout; their tracking of the
// view arrives with the scrolling of the grid.
#pragma once

#include <QScrollBar>

#include "grid/windows/SGSection.h"

class CSGVScroll : public QScrollBar, public CSGSection {
 public:
  CSGVScroll() : QScrollBar(Qt::Vertical), CSGSection(6) {}
};

class CSGHScroll : public QScrollBar, public CSGSection {
 public:
  CSGHScroll() : QScrollBar(Qt::Horizontal), CSGSection(5) {}
};
