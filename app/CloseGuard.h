// Watches a window's close: the close goes on only when the question answers true (the plans'
// unsaved changes are asked about first; cancel keeps the window).
#pragma once

#include <QObject>
#include <functional>

class CCloseGuard : public QObject {
 public:
  // Installs itself on `window`, which owns it.
  CCloseGuard(QObject* window, std::function<bool()> mayClose);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool()> may_close_;
};
