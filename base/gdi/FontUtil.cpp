#include "base/gdi/FontUtil.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "base/TextConv.h"
#include "base/gdi/DC.h"
#include "base/gdi/TextDrawingPixels.h"
#include "base/gdi/TextMeasurer.h"

void LogFontAToW(const LOGFONTA& from, LOGFONTW& to) {
  static_cast<LogFontMetrics&>(to) = from;
  // The face name ends at its first NUL or at the end of its 32 bytes.
  int n = 0;
  while (n < win::LF_FACESIZE && from.lfFaceName[n] != '\0') ++n;
  to.SetFaceName(AnsiToWide(QByteArray(from.lfFaceName, n)));
}

int HeightToTenthPoints(const CDC& dc, int height) {
  const int dpi = dc.GetDeviceCaps(win::LOGPIXELSY);
  if (dpi <= 0) return 0;
  const std::int64_t tenths = std::llabs(static_cast<std::int64_t>(height) * 10) * 72 / dpi;
  return static_cast<int>(std::min<std::int64_t>(tenths, std::numeric_limits<int>::max()));
}

LOGFONTW DefaultLogFont() {
  LOGFONTW font;
  font.lfHeight = -12;
  font.lfWidth = 0;
  font.lfWeight = 400;
  font.lfCharSet = 1;  // DEFAULT_CHARSET
  font.SetFaceName(QString::fromUtf8("宋体"));
  return font;
}

LOGFONTW StandardPlanFont() {
  LOGFONTW font;
  font.lfHeight = -12;
  font.lfWeight = 400;
  font.lfCharSet = 134;  // GB2312
  font.lfOutPrecision = 3;
  font.lfClipPrecision = 2;
  font.lfQuality = 1;
  font.lfPitchAndFamily = 2;
  font.SetFaceName(QString::fromUtf8("宋体"));
  return font;
}

std::unique_ptr<QFont> CreateDefaultFont() {
  return std::make_unique<QFont>(QFontFromLogFont(DefaultLogFont()));
}

bool QtMakesFont(const QFont& font) {
  if (QGuiApplication::instance() == nullptr) return true;
  return !QFontInfo(font).family().isEmpty();
}

namespace {

// The font of a record as it asks for it, the height bounded.
QFont FontOfRecord(const LOGFONTW& lf, bool canMeasure) {
  QFont font;
  const QString face = lf.FaceName();
  if (!face.isEmpty()) font.setFamily(face);
  const std::int64_t height = lf.lfHeight;
  if (height < 0) {
    font.setPixelSize(static_cast<int>(std::min<std::int64_t>(-height, kMaxFontPixels)));
  } else if (height > 0) {
    double pixels = static_cast<double>(std::min<std::int64_t>(height, kMaxFontPixels));
    if (canMeasure) {
      // The cell height includes the internal leading; scale to the character height.
      QFont probe = font;
      probe.setPixelSize(1000);
      const qreal cell = QFontMetricsF(probe).height();
      if (cell > 0) pixels = static_cast<double>(height) * 1000.0 / cell;
    }
    font.setPixelSize(static_cast<int>(std::clamp(std::round(pixels), 1.0, 1.0 * kMaxFontPixels)));
  }
  font.setWeight(lf.lfWeight <= 0 ? QFont::Normal
                                  : static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 1, 1000)));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  if (lf.lfWidth > 0 && canMeasure) {
    const qreal average = QFontMetricsF(font).averageCharWidth();
    // The average width is bounded as the height is: Qt draws nothing of glyphs stretched far
    // wider.
    const double width = std::min(lf.lfWidth, kMaxFontPixels);
    if (average > 0)
      font.setStretch(
          static_cast<int>(std::clamp(std::round(width * 100.0 / average), 1.0, 4000.0)));
  }
  return font;
}

}  // namespace

QFont FreshFontFromLogFont(const LOGFONTW& lf) {
  const bool canMeasure = QGuiApplication::instance() != nullptr;
  QFont font = FontOfRecord(lf, canMeasure);
  if (QtMakesFont(font)) return font;
  font = FontOfRecord(DefaultLogFont(), canMeasure);
  return QtMakesFont(font) ? font : QFont();
}

QFont QFontFromLogFont(const LOGFONTW& lf) {
  // A paint asks for the same few fonts for every work it draws; the fonts made last are kept,
  // with what they were made from: the record, the application's font they start from, whether
  // they could be measured and the font substitutions (the measurer's generation).
  struct Kept {
    LOGFONTW record;
    QFont base;
    bool measured;
    unsigned generation;
    QFont font;
  };
  thread_local std::vector<Kept> kept;
  thread_local size_t next = 0;
  const QFont base;
  const bool measured = QGuiApplication::instance() != nullptr;
  const unsigned generation = TextMeasure::Generation();
  for (const Kept& k : kept)
    if (k.record == lf && k.measured == measured && k.generation == generation && k.base == base)
      return k.font;
  Kept made{lf, base, measured, generation, FreshFontFromLogFont(lf)};
  constexpr size_t kKept = 8;
  if (kept.size() < kKept) {
    kept.push_back(std::move(made));
    return kept.back().font;
  }
  next = (next + 1) % kKept;
  kept[next] = std::move(made);
  return kept[next].font;
}

void InstallFontSubstitutes() {
  QFont::insertSubstitution(QString::fromUtf8("宋体"), QStringLiteral("Noto Serif CJK SC"));
  QFont::insertSubstitution(QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"));
  // 黑体 sets its Latin letters and spaces half an em wide, and texts lean on it (the forecast
  // box leaves the room of twelve spaces for the days between its words): the mono face of the
  // same family keeps those widths, with the same Chinese glyphs.
  QFont::insertSubstitutions(QString::fromUtf8("黑体"), {QStringLiteral("Noto Sans Mono CJK SC"),
                                                         QStringLiteral("Noto Sans CJK SC")});
  QFont::insertSubstitutions(QStringLiteral("SimHei"), {QStringLiteral("Noto Sans Mono CJK SC"),
                                                        QStringLiteral("Noto Sans CJK SC")});
  QFont::insertSubstitutions(QStringLiteral("Impact"), {QStringLiteral("Nimbus Sans Narrow"),
                                                        QStringLiteral("DejaVu Sans Condensed")});
  QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
  // Sizes, layouts and glyphs kept so far were measured and looked at in the faces before.
  gdi::ForgetGlyphs();
}
