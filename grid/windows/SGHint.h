// The pop-up hint window of the cell area and the scroll bars; hidden until a hint shows.
#pragma once

#include <QWidget>

#include "grid/windows/SGSection.h"

class CSGHint : public QWidget, public CSGSection {
 public:
  CSGHint() : QWidget(nullptr, Qt::ToolTip), CSGSection(1) {}
};
