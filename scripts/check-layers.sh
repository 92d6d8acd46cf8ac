#!/usr/bin/env bash
# The libraries form one ladder, base <- storage <- model <- views <- app: a file includes only
# headers of its own library and of those below it. Painting bodies are reached only through the
# elements' drawing members, so nothing outside model/draw includes one of its headers, and the
# model never includes Qt Widgets. Prints every include that breaks a rule; fails when there is one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The libraries a folder's files may include, by the folder's first path parts.
allowed_for() {
  case "$1" in
    base/*) echo "base" ;;
    storage/*) echo "base storage" ;;
    model/*) echo "base storage model" ;;
    views/*) echo "base storage model views" ;;
    app/* | automation/*) echo "base storage model views app automation" ;;
    tests/base/*) echo "base common" ;;
    tests/storage/*) echo "base storage common" ;;
    tests/model/*) echo "base storage model common" ;;
    tests/views/*) echo "base storage model views common" ;;
    tests/app/*) echo "base storage model views app common" ;;
    tests/common/*) echo "base storage model common" ;;
    *) echo "*" ;;
  esac
}

widgets='QtWidgets|QWidget|QApplication|QMainWindow|QDialog|QMessageBox|QFileDialog|QAbstractScrollArea|QScrollArea|QMdiArea|QPrinter|QPrintDialog|QPrintPreview'
status=0
while IFS= read -r file; do
  allowed=$(allowed_for "$file")
  while IFS= read -r line; do
    number=${line%%:*}
    header=$(sed -E 's/^[0-9]+:#include "([^"]+)".*/\1/' <<<"$line")
    top=${header%%/*}
    [[ "$header" == */* ]] || continue  # a header beside the file
    case "$top" in base | storage | model | views | app | automation | common) ;; *) continue ;; esac
    if [[ "$allowed" != "*" && " $allowed " != *" $top "* ]]; then
      echo "$file:$number: includes $header from a library above its own"
      status=1
    fi
    if [[ "$header" == model/draw/* && "$file" != model/draw/* ]]; then
      echo "$file:$number: includes the painting header $header from outside model/draw"
      status=1
    fi
  done < <(grep -nE '^\s*#\s*include\s+"' "$file" | sed -E 's/^([0-9]+):\s*#\s*include\s+/\1:#include /' || true)
  if [[ "$file" == model/* || "$file" == base/* || "$file" == storage/* ]]; then
    if grep -nE "^\s*#\s*include\s+<($widgets)" "$file" >/dev/null; then
      grep -nE "^\s*#\s*include\s+<($widgets)" "$file" | sed "s|^|$file:|; s|\$| (Qt Widgets below the views)|"
      status=1
    fi
  fi
done < <(find base storage model views app automation tests -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
exit $status
