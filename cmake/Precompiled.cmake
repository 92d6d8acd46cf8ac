# Precompiled headers: most of a translation unit's compile time here goes to parsing the
# standard library, Qt and GoogleTest, the same few thousand lines for every file. Each library
# and test program precompiles the headers of its own level once (no widget header below the
# views, no RapidJSON, which must come through base/Json.h with its checked accessors).
option(NODRIX_PCH "Precompile the standard, Qt and test framework headers" ON)

set(NODRIX_PCH_STD <algorithm> <array> <atomic> <cmath> <cstdint> <cstring> <functional> <limits>
    <map> <memory> <mutex> <optional> <string> <string_view> <thread> <unordered_map> <utility>
    <vector>)
set(NODRIX_PCH_CORE <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QObject>
    <QString> <QStringList>)
set(NODRIX_PCH_GUI <QColor> <QFont> <QFontMetricsF> <QImage> <QPainter> <QPen> <QBrush>
    <QTransform>)
set(NODRIX_PCH_WIDGETS <QApplication> <QWidget> <QMainWindow> <QAbstractScrollArea> <QScrollBar>
    <QMouseEvent> <QKeyEvent> <QTimer>)
set(NODRIX_PCH_TEST <gtest/gtest.h> <gmock/gmock.h> <QTemporaryDir> <random>)

# nodrix_precompile(TARGET LEVEL): LEVEL is core, gui, widgets or test (tests of every library
# get the widget headers too: the test main makes a widget application).
function(nodrix_precompile target level)
  if(NOT NODRIX_PCH)
    return()
  endif()
  set(headers ${NODRIX_PCH_STD} ${NODRIX_PCH_CORE})
  if(level STREQUAL "gui" OR level STREQUAL "widgets" OR level STREQUAL "test")
    list(APPEND headers ${NODRIX_PCH_GUI})
  endif()
  if(level STREQUAL "widgets" OR level STREQUAL "test")
    list(APPEND headers ${NODRIX_PCH_WIDGETS})
  endif()
  if(level STREQUAL "test")
    list(APPEND headers ${NODRIX_PCH_TEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
