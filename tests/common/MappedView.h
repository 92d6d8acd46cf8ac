// A network view stand-in for the model's tests: client pixels are diagram coordinates moved by
// a scroll position and multiplied by a zoom factor in per cent, over a client area of a given
// size. Annotations and overlays convert through it as through the real view.
#pragma once

#include <vector>

#include "model/document/DocView.h"

namespace testsupport {

class MappedView : public IDocView {
 public:
  explicit MappedView(int zoomPercent = 100, POINT scroll = POINT{},
                      RECT client = {0, 0, 1000, 800})
      : zoom(zoomPercent), scroll_position(scroll), client_rect(client) {}

  void OnUpdate(long) override {}
  void ClearSelection() override {}
  void RemoveFromSelection(CPertWork*) override {}
  void SelectWork(CPertWork*, bool, bool) override {}
  void ClientToDoc(POINT& p) const override {
    p.x = p.x * 100 / zoom + scroll_position.x;
    p.y = p.y * 100 / zoom + scroll_position.y;
  }
  void DocToClient(POINT& p) const override {
    p.x = (p.x - scroll_position.x) * zoom / 100;
    p.y = (p.y - scroll_position.y) * zoom / 100;
  }
  bool GetClientRect(RECT& rect) const override {
    rect = client_rect;
    return true;
  }
  void GetZoom(int& x, int& y) const override { x = y = zoom; }

  int zoom;
  POINT scroll_position;
  RECT client_rect;
};

}  // namespace testsupport
