// Plain value types of the drawing and file layer, laid out as the plan files store them:
// colours are 0x00BBGGRR, rectangles and points are 32-bit, fonts keep a 32-unit face name.
// They are converted to Qt types only when drawing.
#pragma once

#include <cstdint>
#include <cstring>

#include <QString>

using COLORREF = std::uint32_t;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

struct POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};

struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  friend bool operator==(const RECT&, const RECT&) = default;
};

// The constants of the drawing and prompt interfaces keep their familiar names inside `win`, so
// that they never clash with other names of the program or of Qt.
namespace win {

// Pen styles and brush styles used by the model.
enum : std::uint32_t {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_NULL = 5,
};
enum : std::uint32_t { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2 };

constexpr int LF_FACESIZE = 32;

}  // namespace win

struct LOGPEN {
  std::uint32_t lopnStyle = win::PS_SOLID;
  POINT lopnWidth{};
  COLORREF lopnColor = 0;
  friend bool operator==(const LOGPEN&, const LOGPEN&) = default;
};

struct LOGBRUSH {
  std::uint32_t lbStyle = win::BS_SOLID;
  COLORREF lbColor = 0;
  std::uint32_t lbHatch = 0;
  friend bool operator==(const LOGBRUSH&, const LOGBRUSH&) = default;
};

// The measures and flags of a font record, the same in the wide and the narrow record.
struct LogFontMetrics {
  std::int32_t lfHeight = 0;
  std::int32_t lfWidth = 0;
  std::int32_t lfEscapement = 0;
  std::int32_t lfOrientation = 0;
  std::int32_t lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
};

// Wide font record: the face name holds at most 31 UTF-16 units and a terminator.
struct LOGFONTW : LogFontMetrics {
  char16_t lfFaceName[win::LF_FACESIZE] = {};

  // The face name as text (up to the first terminator).
  QString FaceName() const {
    int n = 0;
    while (n < win::LF_FACESIZE && lfFaceName[n] != 0) ++n;
    return QString::fromUtf16(lfFaceName, n);
  }
  // Stores a face name, cut to 31 UTF-16 units without splitting a surrogate pair.
  void SetFaceName(const QString& face) {
    std::memset(lfFaceName, 0, sizeof(lfFaceName));
    qsizetype n = qMin<qsizetype>(face.size(), win::LF_FACESIZE - 1);
    if (n > 0 && n < face.size() && face.at(n - 1).isHighSurrogate()) --n;
    for (qsizetype i = 0; i < n; ++i) lfFaceName[i] = face.at(i).unicode();
  }
  friend bool operator==(const LOGFONTW& a, const LOGFONTW& b) {
    return std::memcmp(&a, &b, sizeof(LOGFONTW)) == 0;
  }
};
using LOGFONT = LOGFONTW;

// Narrow font record of the oldest files: the face name is in the ANSI code page.
struct LOGFONTA : LogFontMetrics {
  char lfFaceName[win::LF_FACESIZE] = {};
};

struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  BYTE Data4[8] = {};
  friend bool operator==(const GUID&, const GUID&) = default;
};

namespace win {

// Message box buttons, icons and answers used by the prompts of the program.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

}  // namespace win
