/*
 * Turns a scroll bar's slider actions into RowScroll codes for one handler. Line and page steps
 * and thumb moves arrive through actionTriggered with the slider's position, and a thumb release
 * arrives as kThumbPosition with the release position. The other actions call nothing. The handler
 * is copied into each connection.
 */
#include "views/gantt/RowScroll.h"

#include <QAbstractSlider>
#include <QScrollBar>

void ConnectRowScroll(QScrollBar* bar, std::function<void(RowScroll, int)> handler) {
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar, handler](int action) {
    // The bar has moved its slider by the action already; the handler's answer replaces it.
    const int at = bar->sliderPosition();
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub:
        handler(RowScroll::kLineBack, at);
        break;
      case QAbstractSlider::SliderSingleStepAdd:
        handler(RowScroll::kLineForward, at);
        break;
      case QAbstractSlider::SliderPageStepSub:
        handler(RowScroll::kPageBack, at);
        break;
      case QAbstractSlider::SliderPageStepAdd:
        handler(RowScroll::kPageForward, at);
        break;
      case QAbstractSlider::SliderMove:
        handler(RowScroll::kThumbTrack, at);
        break;
      default:
        break;
    }
  });
  // The release is reported separately because actionTriggered only reports moves while the thumb
  // is dragged.
  QObject::connect(bar, &QAbstractSlider::sliderReleased, bar,
                   [bar, handler] { handler(RowScroll::kThumbPosition, bar->sliderPosition()); });
}
