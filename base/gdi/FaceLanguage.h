// Which face of the CJK family draws Chinese characters that a plan's font lacks.
//
// The Chinese faces come in one family with a face each for Simplified and Traditional Chinese,
// Japanese and Korean, and fontconfig picks among them by the language of the locale: under any
// other locale the Japanese face draws a plan's Chinese (骨, 直 and others in Japanese shapes),
// and it is the face a printed plan embeds. Plans are Chinese, so the Simplified Chinese faces
// come first, unless the environment names a language for fontconfig itself.
#pragma once

#include <QByteArray>
#include <QtGlobal>

// Called before the application object is made: fontconfig reads the language once, at its first
// match.
inline void PreferSimplifiedChineseFaces() {
  if (qEnvironmentVariableIsEmpty("FC_LANG")) qputenv("FC_LANG", QByteArray("zh-cn"));
}
