// The forecast box: a title, the required and the forecast date, and whether the finish comes
// on time, late or early by how many days. The project-end overlay and the notes box draw it.
#pragma once

#include <QString>

#include "base/WinTypes.h"

class CDC;

inline constexpr COLORREF kForecastOnTimeColor = RGB(35, 232, 114);
// The box's own colours: its outline, its fill, its texts and their background.
inline constexpr COLORREF kForecastBoxOutline = RGB(107, 118, 125);
inline constexpr COLORREF kForecastBoxFill = RGB(0, 0, 64);
inline constexpr COLORREF kForecastBoxText = RGB(239, 239, 239);
inline constexpr COLORREF kForecastBoxTextBackground = RGB(56, 59, 63);
inline constexpr COLORREF kForecastLateColor = RGB(255, 78, 78);

// Draws the box with the context's pen, brush, font and text colour; the days go in the number
// font. `difference` is the required minus the forecast finish in minutes.
void DrawForecastBox(CDC& dc, const RECT& box, const QString& title, const QString& required,
                     const QString& forecast, long long difference, const LOGFONTW& numberFont);
