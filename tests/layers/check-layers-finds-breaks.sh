#!/usr/bin/env bash
# The layering check on a small tree with one break of each rule: it must name every break, pass
# what is allowed, and fail. Usage: check-layers-finds-breaks.sh CHECK_SCRIPT
set -euo pipefail
check=$1
tree=$(mktemp -d); trap 'rm -rf "$tree"' EXIT
cd "$tree"
mkdir -p base model/draw model/doc model/one model/two storage views/tools views/network app \
  automation grid platform gridhost tests/model tests/grid tests/automation app/frame app/config \
  grid/one grid/two
printf '#include "views/X.h"\n#include "base/ok.h"\n' > base/a.cpp
printf '#include "model/draw/D.h"\n#include <QWidget>\n  #  include "app/A.h"\n#include "storage/S.h"\n' > model/doc/b.cpp
printf '#include "model/draw/D.h"\n#include <QImage>\n' > model/draw/c.cpp
# Two folders of the model that include each other, one of them through a third.
printf '#include "model/two/Y.h"\n' > model/one/x.h
printf '#include "model/doc/B.h"\n' > model/two/y.cpp
printf '#include "model/one/X.h"\n#include "storage/S.h"\n' > model/doc/d.cpp
printf '#include "views/V.h"\n#include "common/C.h"\n#include "Local.h"\n' > tests/model/t.cpp
printf '#include <QtWidgets/QLabel>\n' > storage/s.h
printf '#include "model/doc/B.h"\n#include <QWidget>\n' > views/v.cpp
# The tools reach their view through the host interface; the view may include the tools.
printf '#include %s\n' '"views/tools/ToolHost.h"' '"views/network/PertView.h"' > views/tools/e.cpp
printf '#include "views/tools/ToolHost.h"\n' > views/network/n.cpp
# Beside the ladder: app may include automation and the grid; automation never app, views or
# widgets; the grid includes only Qt and itself; the platform stand-ins and the grid page helper stay on what they may use.
printf '#include "automation/AutomationHost.h"\n#include "grid/G.h"\n' > app/p.cpp
printf '#include %s\n' '"app/A.h"' '"views/V.h"' '<QMessageBox>' '<QDBusConnection>' \
  '"model/doc/B.h"' > automation/u.cpp
printf '#include %s\n' '"model/doc/B.h"' '<QWidget>' '<QPrinter>' '"base/ok.h"' > grid/g.cpp
printf '#include "grid/G.h"\n#include "base/ok.h"\n' > platform/f.cpp
printf '#include "grid/G.h"\n#include "platform/F.h"\n#include "base/ok.h"\n' > gridhost/h.cpp
printf '#include %s\n' '"model/doc/B.h"' '"grid/G.h"' '"common/C.h"' '"base/ok.h"' > tests/grid/t.cpp
printf '#include %s\n' '"app/A.h"' '"automation/U.h"' '"model/doc/B.h"' > tests/automation/t.cpp
# The shell's frames include the shell's own root, which includes them; two grid folders include
# each other.
printf '#include "app/frame/F.h"\n' > app/q.cpp
printf '#include "app/Texts.h"\n' > app/frame/f.cpp
printf '#include "grid/two/Y.h"\n' > grid/one/x.cpp
printf '#include "grid/one/X.h"\n' > grid/two/y.cpp

status=0
out=$("$check" "$tree") || status=$?
expected='base/a.cpp:1: includes views/X.h from a library above its own
model/doc/b.cpp:1: includes the painting header model/draw/D.h from outside model/draw
model/doc/b.cpp:2:#include <QWidget> (Qt Widgets below the views)
model/doc/b.cpp:3: includes app/A.h from a library above its own
storage/s.h:1:#include <QtWidgets/QLabel> (Qt Widgets below the views)
tests/model/t.cpp:1: includes views/V.h from a library above its own
automation/u.cpp:1: includes app/A.h from a library above its own
automation/u.cpp:2: includes views/V.h from a library above its own
automation/u.cpp:3:#include <QMessageBox> (Qt Widgets in automation)
grid/g.cpp:1: includes model/doc/B.h from a library above its own
grid/g.cpp:4: includes base/ok.h from a library above its own
platform/f.cpp:1: includes grid/G.h from a library above its own
gridhost/h.cpp:1: includes grid/G.h from a library above its own
tests/grid/t.cpp:1: includes model/doc/B.h from a library above its own
tests/grid/t.cpp:4: includes base/ok.h from a library above its own
tests/automation/t.cpp:1: includes app/A.h from a library above its own
views/tools/e.cpp:2: includes the network view header views/network/PertView.h in a tool
folders include each other round in a circle: model/doc model/one model/two
folders include each other round in a circle: views/network views/tools
folders include each other round in a circle: app app/frame
folders include each other round in a circle: grid/one grid/two'
if [ "$status" -eq 0 ]; then echo "the check passed a tree with breaks"; exit 1; fi
if [ "$(sort <<<"$out")" != "$(sort <<<"$expected")" ]; then
  echo "the check reported:"; echo "$out"; echo "expected:"; echo "$expected"; exit 1
fi

# The same tree mended passes.
printf '#include "base/ok.h"\n' > base/a.cpp
printf '#include "views/tools/ToolHost.h"\n' > views/tools/e.cpp
printf '#include "storage/S.h"\n' > model/doc/b.cpp
printf '#include "storage/S.h"\n' > model/doc/d.cpp
printf '#include "common/C.h"\n' > tests/model/t.cpp
printf '#include <QtCore/QString>\n' > storage/s.h
printf '#include <QDBusConnection>\n#include "model/doc/B.h"\n' > automation/u.cpp
printf '#include <QWidget>\n#include <QPrinter>\n#include "grid/G.h"\n' > grid/g.cpp
printf '#include "base/ok.h"\n' > platform/f.cpp
printf '#include "platform/F.h"\n#include "base/ok.h"\n' > gridhost/h.cpp
printf '#include "grid/G.h"\n#include "common/C.h"\n' > tests/grid/t.cpp
printf '#include "automation/U.h"\n#include "model/doc/B.h"\n' > tests/automation/t.cpp
printf '#include "app/config/Texts.h"\n' > app/frame/f.cpp
printf '#include "grid/cells/C.h"\n' > grid/two/y.cpp
"$check" "$tree" || { echo "the check failed a tree without breaks"; exit 1; }
