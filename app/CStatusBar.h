// A status bar class the program holds: a plain status bar at the bottom of a main window with
// the framework's status-bar id. The main frame uses its own status bar.
#pragma once

#include <QStatusBar>

class QMainWindow;

class CCStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  static constexpr int kStatusBarId = 59393;

  using QStatusBar::QStatusBar;
  // Becomes the visible status bar of `parent`; true when it stands.
  bool Create(QMainWindow* parent);
};
