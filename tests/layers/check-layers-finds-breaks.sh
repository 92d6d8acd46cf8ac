#!/usr/bin/env bash
# The layering check on a small tree with one break of each rule: it must name every break, pass
# what is allowed, and fail. Usage: check-layers-finds-breaks.sh CHECK_SCRIPT
set -euo pipefail
check=$1
tree=$(mktemp -d); trap 'rm -rf "$tree"' EXIT
cd "$tree"
mkdir -p base model/draw model/doc storage views tests/model
printf '#include "views/X.h"\n#include "base/ok.h"\n' > base/a.cpp
printf '#include "model/draw/D.h"\n#include <QWidget>\n  #  include "app/A.h"\n#include "storage/S.h"\n' > model/doc/b.cpp
printf '#include "model/draw/D.h"\n#include <QImage>\n' > model/draw/c.cpp
printf '#include "views/V.h"\n#include "common/C.h"\n#include "Local.h"\n' > tests/model/t.cpp
printf '#include <QtWidgets/QLabel>\n' > storage/s.h
printf '#include "model/doc/B.h"\n#include <QWidget>\n' > views/v.cpp

status=0
out=$("$check" "$tree") || status=$?
expected='base/a.cpp:1: includes views/X.h from a library above its own
model/doc/b.cpp:1: includes the painting header model/draw/D.h from outside model/draw
model/doc/b.cpp:2:#include <QWidget> (Qt Widgets below the views)
model/doc/b.cpp:3: includes app/A.h from a library above its own
storage/s.h:1:#include <QtWidgets/QLabel> (Qt Widgets below the views)
tests/model/t.cpp:1: includes views/V.h from a library above its own'
if [ "$status" -eq 0 ]; then echo "the check passed a tree with breaks"; exit 1; fi
if [ "$(sort <<<"$out")" != "$(sort <<<"$expected")" ]; then
  echo "the check reported:"; echo "$out"; echo "expected:"; echo "$expected"; exit 1
fi

# The same tree mended passes.
printf '#include "base/ok.h"\n' > base/a.cpp
printf '#include "storage/S.h"\n' > model/doc/b.cpp
printf '#include "common/C.h"\n' > tests/model/t.cpp
printf '#include <QtCore/QString>\n' > storage/s.h
"$check" "$tree" || { echo "the check failed a tree without breaks"; exit 1; }
