/*
 * Makes this bar the visible status bar of a main window, named after its id.
 */
#include "app/CStatusBar.h"

#include <QMainWindow>

bool CCStatusBar::Create(QMainWindow* parent) {
  if (!parent) return false;
  setObjectName(QStringLiteral("statusbar_%1").arg(kStatusBarId));
  parent->setStatusBar(this);
  show();
  return true;
}
