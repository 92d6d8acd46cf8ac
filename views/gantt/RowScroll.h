// The scroll-bar actions the two row views of the bar-chart format answer, and how a Qt scroll
// bar's actions turn into them: a step or a page either way, the thumb let go at a place, or the
// thumb being dragged (which changes nothing until it is let go).
#pragma once

#include <functional>

class QScrollBar;

enum class RowScroll {
  kLineBack,
  kLineForward,
  kPageBack,
  kPageForward,
  kThumbPosition,
  kThumbTrack
};

// Hands every action of the bar to `handler` with the bar's position; the handler sets the
// position the bar shows afterwards.
void ConnectRowScroll(QScrollBar* bar, std::function<void(RowScroll, int)> handler);
