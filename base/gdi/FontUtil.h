// Font records and their conversion to Qt fonts.
#pragma once

#include <QFont>
#include <memory>

#include "base/WinTypes.h"

class CDC;

// Copies the numeric fields of a narrow font record and converts its face name from the legacy
// 8-bit code page (GB18030).
void LogFontAToW(const LOGFONTA& from, LOGFONTW& to);

// |height * 10| * 72 / (the context's vertical dots per inch): a device height in tenths of a
// point, for point-size fonts.
int HeightToTenthPoints(const CDC& dc, int height);

// The font record of the bar strip and index views: "宋体", height -12, weight 400, default
// character set.
LOGFONTW DefaultLogFont();
// The standard text font of a plan: 宋体 of 12 pixels, normal weight, in the GB2312 character
// set, with the precision, quality and pitch the plans store with it.
LOGFONTW StandardPlanFont();

// A new font of DefaultLogFont, owned by the caller.
std::unique_ptr<QFont> CreateDefaultFont();

// The largest character height, in pixels, of the fonts made from font records. Qt makes fonts up
// to 65,535 pixels (past that it answers a font without a face), but the metrics of its faces
// wrap around long before (from about 17,500 pixels): heights beyond are taken as this one.
inline constexpr int kMaxFontPixels = 16384;

// The Qt font of a font record, sized in logical units: a negative height is the character
// height (the pixel size), a positive one the cell height (ascent + descent), 0 the default size.
// Weight 0 is normal; a non-zero width stretches the font to that average character width. Heights
// and widths are at most kMaxFontPixels; a record Qt cannot make a font of gives the font of
// DefaultLogFont.
// The fonts made last are kept and answered again while the application's font and the font
// substitutions (TextMeasure::Generation) stay.
QFont QFontFromLogFont(const LOGFONTW& font);
// The same font made afresh, without looking at the kept ones.
QFont FreshFontFromLogFont(const LOGFONTW& font);
// Whether Qt makes the font: false where it answers a font without a face, as it does for sizes
// it cannot render. True without an application, where nothing is made yet.
bool QtMakesFont(const QFont& font);

// Maps the Windows faces plans name (宋体, 黑体, Impact, Tahoma) onto faces this system has, so
// that a plan looks as its maker drew it; without it Impact falls to a symbol font here. Called
// once at start, before anything is drawn.
void InstallFontSubstitutes();
