#include "base/gdi/TextMeasurer.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <cmath>

#include "base/gdi/FontUtil.h"

namespace {

const QtTextMeasurer& QtMeasurer() {
  static const QtTextMeasurer measurer;
  return measurer;
}

const ITextMeasurer* g_installed = nullptr;

}  // namespace

bool QtTextMeasurer::Measure(const LOGFONTW& font, const QString& text, SIZE& size) const {
  size = SIZE{};
  // Fonts cannot be measured before the GUI application exists.
  if (!QGuiApplication::instance()) return false;
  const QFontMetricsF metrics(QFontFromLogFont(font));
  size.cx = static_cast<std::int32_t>(std::ceil(metrics.horizontalAdvance(text)));
  size.cy = static_cast<std::int32_t>(std::ceil(metrics.height()));
  return true;
}

bool FixedTextMeasurer::Measure(const LOGFONTW&, const QString& text, SIZE& size) const {
  int units = 0;
  for (const QChar c : text) units += c.unicode() > 0xFF ? 2 : 1;
  size.cx = units * char_width;
  size.cy = height;
  return true;
}

namespace TextMeasure {

const ITextMeasurer& Current() { return g_installed ? *g_installed : QtMeasurer(); }

void Install(const ITextMeasurer* measurer) { g_installed = measurer; }

Scoped::Scoped(const ITextMeasurer* measurer) : previous_(g_installed) { g_installed = measurer; }

Scoped::~Scoped() { g_installed = previous_; }

}  // namespace TextMeasure
