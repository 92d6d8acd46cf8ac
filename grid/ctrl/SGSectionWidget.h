// A component window that fills itself with its section's background colour while its sheet
// paints. The cell area, the headings and the corner button derive from it; their own drawing
// of cells arrives with them.
#pragma once

#include <QWidget>

#include "grid/ctrl/SGSection.h"

class CSGSectionWidget : public QWidget, public CSGSection {
 public:
  explicit CSGSectionWidget(int section);
  void Update() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
