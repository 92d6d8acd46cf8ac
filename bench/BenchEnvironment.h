// What every benchmark program sets up before Qt starts: the time zone the tests pin, the
// program's folders in a fresh temporary home, and Qt without a display so that texts are
// measured with the machine's real fonts.
#pragma once

#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>

namespace benchplans {

inline void PrepareEnvironment(const QTemporaryDir& home) {
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  setenv("HOME", home.path().toLocal8Bit().constData(), 1);
  setenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit().constData(), 1);
  setenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit().constData(), 1);
  setenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit().constData(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace benchplans
