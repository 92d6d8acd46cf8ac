#!/usr/bin/env bash
# The libraries form one ladder, base <- storage <- model <- views <- app: a file includes only
# headers of its own library and of those below it. Beside the ladder stand automation (model,
# storage and base; app may include it, it never includes app), the grid control (Qt and itself),
# the platform stand-ins (base at most) and the grid page helper (platform and base). Painting
# bodies are reached only through the elements' drawing members, so nothing outside model/draw (but
# its own tests) includes one of its headers, and neither the model nor automation includes Qt
# Widgets. The edit tools know the view they work in only through their host interface, so nothing
# in views/tools includes a header of views/network. Inside the folder roots of `cycle_roots` the
# folders of one concern never include each other round in a circle (model/elements to
# model/document and back, say): a folder stands below or above another. Prints every include that
# breaks a rule and every circle of folders; fails when there is one.
#
# One grep reads every include line of the tree and one awk pass judges them all, so the check
# costs a fraction of a second however many files there are.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

folders=()
for f in base storage model views app automation grid platform gridhost tests; do
  [ -d "$f" ] && folders+=("$f")
done
[ ${#folders[@]} -gt 0 ] || exit 0

widgets='QtWidgets|QWidget|QApplication|QMainWindow|QDialog|QMessageBox|QFileDialog|QAbstractScrollArea|QScrollArea|QMdiArea|QPrinter|QPrintDialog|QPrintPreview'

# Every include line as "file:number:text"; -H keeps the file name for a tree of one file.
status=0
find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
  xargs -0 -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' |
  awk -v widgets="^($widgets)" '
    # The libraries a file may include, by the first parts of its path.
    function allowed(file) {
      if (file ~ /^base\//) return " base "
      if (file ~ /^storage\//) return " base storage "
      if (file ~ /^model\//) return " base storage model "
      if (file ~ /^views\//) return " base storage model views "
      if (file ~ /^app\//) return " base storage model views app automation grid "
      if (file ~ /^automation\//) return " base storage model automation "
      if (file ~ /^grid\//) return " grid "
      if (file ~ /^platform\//) return " base platform "
      if (file ~ /^gridhost\//) return " base platform gridhost "
      if (file ~ /^tests\/base\//) return " base common "
      if (file ~ /^tests\/storage\//) return " base storage common "
      if (file ~ /^tests\/model\//) return " base storage model common "
      if (file ~ /^tests\/views\//) return " base storage model views common "
      if (file ~ /^tests\/app\//) return " base storage model views app automation grid common "
      if (file ~ /^tests\/automation\//) return " base storage model automation common "
      if (file ~ /^tests\/grid\//) return " grid common "
      if (file ~ /^tests\/platform\//) return " base platform common "
      if (file ~ /^tests\/gridhost\//) return " base platform gridhost common "
      if (file ~ /^tests\/common\//) return " base storage model common "
      return "*"
    }
    {
      # file:number:text; a file name holds no colon in this tree.
      first = index($0, ":"); file = substr($0, 1, first - 1); rest = substr($0, first + 1)
      second = index(rest, ":"); number = substr(rest, 1, second - 1); text = substr(rest, second + 1)
      line = text
      sub(/^[ \t]*#[ \t]*include[ \t]*/, "", text)
      if (substr(text, 1, 1) == "\"") {
        header = substr(text, 2); end = index(header, "\""); if (end == 0) next
        header = substr(header, 1, end - 1)
        slash = index(header, "/"); if (slash == 0) next   # a header beside the file
        top = substr(header, 1, slash - 1)
        if (top !~ /^(base|storage|model|views|app|automation|grid|platform|gridhost|common)$/) next
        ok = allowed(file)
        if (ok != "*" && index(ok, " " top " ") == 0) {
          print file ":" number ": includes " header " from a library above its own"; bad = 1
        }
        if (header ~ /^model\/draw\// && file !~ /^(tests\/)?model\/draw\//) {
          print file ":" number ": includes the painting header " header " from outside model/draw"; bad = 1
        }
        if (header ~ /^views\/network\// && file ~ /^views\/tools\//) {
          print file ":" number ": includes the network view header " header " in a tool"
          bad = 1
        }
      } else if (file ~ /^(model|base|storage|automation)\//) {
        header = substr(text, 2)
        if (header ~ widgets) {
          where = file ~ /^automation\// ? "in automation" : "below the views"
          print file ":" number ":" line " (Qt Widgets " where ")"; bad = 1
        }
      }
    }
    END { exit bad }' || status=1

# Folder roots whose sub-folders may not form a circle of includes.
cycle_roots=(model views app grid)

# "folder folder" for every include from one folder of a root into another folder of it; tsort
# orders them and names a circle when there is one. Each root is ordered on its own, so a circle
# is reported with the root it lies in.
for root in "${cycle_roots[@]}"; do
  [ -d "$root" ] || continue
  pairs=$(find "$root" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 -r grep -HoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' |
    awk '{
      file = substr($0, 1, index($0, ":") - 1)
      header = $0; sub(/^[^"]*"/, "", header); sub(/".*$/, "", header)
      n = split(file, f, "/"); m = split(header, h, "/")
      if (n < 2 || m < 2 || f[1] != h[1]) next
      # A file straight in the root stands for the root itself (app/PertApp.cpp is "app").
      from = n < 3 ? f[1] : f[1] "/" f[2]; to = m < 3 ? h[1] : h[1] "/" h[2]
      if (from != to) print from, to
    }' | sort -u) || true
  if [ -n "$pairs" ] && ! loop=$(tsort <<<"$pairs" 2>&1 >/dev/null); then
    members=$(sed -n 's/^tsort: \([^ :]*\)$/\1/p' <<<"$loop" | sort -u | tr '\n' ' ')
    echo "folders include each other round in a circle: ${members% }"
    status=1
  fi
done
exit $status
