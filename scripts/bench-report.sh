#!/usr/bin/env bash
# Writes the table of docs/PERFORMANCE.md: builds the benchmark programs in a Release build, runs
# the benchmarks the table lists and puts each figure beside its goal, with the date, the cores
# the run had and the machine's load in the table's header. The table lies between the lines
# "<!-- bench-report:begin -->" and "<!-- bench-report:end -->"; the rest of the page stays as
# written. The figures' history is the page's history in git.
#
# Environment:
#   NODRIX_BENCH_BUILD=DIR  take the benchmark programs of the build in DIR as they are (nothing
#                           is configured or built); without it build/rel is configured as a
#                           Release build and the programs are built there
#   NODRIX_BENCH_QUICK=1    run only two small benchmarks, once each, after checking that every
#                           benchmark of the full table still exists: a check of this script and
#                           of the table's names that takes seconds, not the figures to keep
#
# Run it on cores nothing else uses (`taskset -c 2-7 scripts/bench-report.sh`): the figures are
# wall times of programs that spread over several threads.
set -euo pipefail
cd "$(dirname "$0")/.."

page=docs/PERFORMANCE.md
begin='<!-- bench-report:begin -->'
end='<!-- bench-report:end -->'

# One row a line: program | benchmark | value | goal | what. The value is the benchmark's time
# per iteration in milliseconds ("ms") or one of its counters ("x_bare"); the goal is
# "<= N" in the value's unit, or "-" for a figure kept without one.
full_rows='
bench_edit|BM_DeepEditInsertWork/10000/1/0|ms|<= 3|one complete edit (insert, schedule, relayout, undo snapshot), 10,000 works
bench_edit|BM_DeepEditInsertWork/100000/1/0|ms|<= 30|one complete edit, 100,000 works
bench_schedule|BM_DeepScheduleAfterCriticalEdit/10000/1|x_bare|<= 10|schedule after a critical work is lengthened, times the bare longest-path pass, 10,000 works
bench_schedule|BM_DeepScheduleAfterCriticalEdit/100000/1|x_bare|<= 10|the same, 100,000 works
bench_edit|BM_HitTestUnderTheMouse/100000|ms|-|what lies under the mouse, 100,000 works
bench_view|BM_ViewPaintWindowAtANewScrollPosition/10000/iterations:48/real_time|ms|<= 5|a 1600 x 1000 window painted at a new scroll position, 10,000 works
bench_view|BM_ViewPaintWindowAtANewScrollPosition/100000/iterations:48/real_time|ms|<= 5|the same, 100,000 works
bench_view|BM_ViewPaintWholeDiagramAtANewZoom/10000/iterations:30/real_time|ms|<= 30|the whole 10,000-work diagram painted at a new zoom
bench_view|BM_ViewFirstPaintOfAnOpenedPlan/10000/1/iterations:4/real_time|ms|<= 100|first paint of the whole 10,000-work diagram just opened
bench_view|BM_ViewFirstPaintOfAnOpenedPlan/10000/0/iterations:4/real_time|ms|<= 100|first paint of a window of a 10,000-work plan just opened
bench_view|BM_BarDragStep/10000/iterations:40|ms|<= 3|one step of a bar dragged in the bar form, 10,000 works
bench_delete|BM_DeleteWorks/10000/10000/1/iterations:3/manual_time|ms|<= 100|deleting all works of a 10,000-work plan
bench_delete|BM_DeleteWorks/100000/1000/1/iterations:3/manual_time|ms|<= 200|deleting 1,000 works of a 100,000-work plan
bench_delete|BM_DeleteWorks/100000/100000/1/iterations:3/manual_time|ms|<= 1000|deleting all works of a 100,000-work plan
bench_delete|BM_UndoDeleteAll/100000/iterations:3/manual_time|ms|<= 1000|undoing that deletion
bench_foreign|BM_OpenForeign/links:100000/lead%:5/new:1/iterations:1/manual_time|ms|<= 2000|opening a foreign-dialect plan of 100,000 links
bench_foreign|BM_OpenForeign/links:10000/lead%:100/new:1/iterations:3/manual_time|ms|<= 1000|opening a foreign-dialect plan of 10,000 leads
bench_automation|BM_GetAllJobs/10000|ms|<= 500|GetAllJobs over the bus, 10,000 works
bench_legacy|BM_RefuseAmplifyingPet/1000000|ms|<= 1000|a 6 MB .pet whose records would fill the memory, refused
bench_document|BM_OpenNdx/10000|ms|-|opening a 10,000-work .ndx
bench_document|BM_SaveNdx/10000|ms|-|saving a 10,000-work .ndx
bench_export|BM_ExportPictureMenu/iterations:3/real_time|ms|<= 1000|File > 导出 > 图片, 10,000 works
bench_export|BM_ExportPdfMenu/iterations:3/real_time|ms|<= 1000|File > 导出 > PDF, 10,000 works
bench_grid_print|BM_PrintSheetToPdf/100000/iterations:1|ms|<= 5000|the grid control printing 100,000 rows to PDF
bench_commands|BM_SelectAll/iterations:3/manual_time|ms|<= 1000|100,000 works: select all
bench_commands|BM_CopyAll/0/iterations:2/manual_time|ms|<= 1000|100,000 works: copy all
bench_commands|BM_Copy10000/iterations:3/manual_time|ms|<= 1000|100,000 works: copy 10,000
bench_commands|BM_Paste10000/iterations:2/manual_time|ms|<= 1000|100,000 works: paste 10,000
bench_commands|BM_Delete/1000/iterations:2/manual_time|ms|<= 1000|100,000 works: delete 1,000
bench_commands|BM_Delete/100000/iterations:2/manual_time|ms|<= 1000|100,000 works: delete all
bench_commands|BM_UndoDelete/1000/iterations:2/manual_time|ms|<= 1000|100,000 works: undo the deletion of 1,000
bench_commands|BM_UndoDelete/100000/iterations:2/manual_time|ms|<= 1000|100,000 works: undo the deletion of all
bench_commands|BM_StretchCompress/0/iterations:3/manual_time|ms|<= 1000|100,000 works: stretch across
bench_commands|BM_StretchCompress/1/iterations:3/manual_time|ms|<= 1000|100,000 works: compress across
bench_commands|BM_StretchCompress/2/iterations:3/manual_time|ms|<= 1000|100,000 works: stretch down
bench_commands|BM_StretchCompress/3/iterations:3/manual_time|ms|<= 1000|100,000 works: compress down
bench_commands|BM_SwitchForm/0/iterations:2/manual_time|ms|<= 1000|100,000 works: to 时标逻辑图
bench_commands|BM_SwitchForm/1/iterations:2/manual_time|ms|<= 1000|100,000 works: to 时标网络图
bench_commands|BM_SwitchForm/2/iterations:2/manual_time|ms|<= 1000|100,000 works: to 逻辑网络图
bench_commands|BM_SwitchForm/3/iterations:2/manual_time|ms|<= 1000|100,000 works: to 混合网络图
bench_commands|BM_SwitchForm/4/iterations:2/manual_time|ms|<= 1000|100,000 works: to 单代号网络图
bench_commands|BM_SwitchForm/5/iterations:2/manual_time|ms|<= 1000|100,000 works: to Lumeth单代号网络
bench_commands|BM_SwitchForm/6/iterations:2/manual_time|ms|<= 1000|100,000 works: to 横道网络图
bench_commands|BM_SwitchForm/7/iterations:2/manual_time|ms|<= 1000|100,000 works: to 楼层形象进度图
bench_commands|BM_ShowGanttTable/iterations:2/manual_time|ms|<= 1000|100,000 works: the bar-chart format
bench_commands|BM_PrintPreview/iterations:1/manual_time|ms|<= 1000|100,000 works: print preview
bench_commands|BM_Export/0/iterations:1/manual_time|ms|<= 1000|100,000 works: export 图片
bench_commands|BM_Export/1/iterations:1/manual_time|ms|<= 1000|100,000 works: export PDF
bench_commands|BM_Export/2/iterations:1/manual_time|ms|<= 1000|100,000 works: export Excel(csv)
bench_commands|BM_Export/3/iterations:1/manual_time|ms|<= 1000|100,000 works: export 文本
bench_commands|BM_Save/iterations:2/manual_time|ms|<= 1000|100,000 works: save
bench_commands|BM_Autosave/iterations:2/manual_time|ms|<= 1000|100,000 works: autosave
bench_commands|BM_Open/0/iterations:1/manual_time|ms|<= 1000|100,000 works: open the .ndx
bench_commands|BM_Open/1/iterations:1/manual_time|ms|<= 1000|100,000 works: open the .pet
'

quick_rows='
bench_schedule|BM_ComputeScheduleOfAnUnchangedPlan/1000|ms|-|schedule of an unchanged 1,000-work plan
bench_document|BM_WriteJson/1000|ms|-|document JSON of a 1,000-work plan written
'

export QT_QPA_PLATFORM=offscreen
quick=${NODRIX_BENCH_QUICK:-0}
rows=$full_rows
[ "$quick" = 1 ] && rows=$quick_rows
programs() { printf '%s\n' "$1" | awk -F'|' 'NF >= 5 { print $1 }' | sort -u; }

if [ -n "${NODRIX_BENCH_BUILD:-}" ]; then
  build=$NODRIX_BENCH_BUILD
else
  build=build/rel
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNODRIX_BUILD_BENCH=ON \
    -DNODRIX_BUILD_TESTS=OFF >/dev/null
  # shellcheck disable=SC2046
  cmake --build "$build" --parallel "$(nproc)" --target $(programs "$rows")
fi

if ! grep -qxF "$begin" "$page" || ! grep -qxF "$end" "$page"; then
  echo "bench-report: $page has no table markers" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A renamed benchmark would leave its row without a figure: every name of the full table must be
# one its program lists.
for program in $(programs "$full_rows"); do
  [ -x "$build/bench/$program" ] || {
    echo "bench-report: no program $build/bench/$program" >&2
    exit 1
  }
  "$build/bench/$program" --benchmark_list_tests >"$work/$program.list" 2>/dev/null
  printf '%s\n' "$full_rows" | awk -F'|' -v p="$program" '$1 == p { print $2 }' |
    while IFS= read -r name; do
      grep -qxF "$name" "$work/$program.list" || {
        echo "bench-report: $program has no benchmark $name" >&2
        exit 1
      }
    done
done

# Each program runs once, over the union of its rows; its results as "name<TAB>member<TAB>value"
# lines, the time per iteration converted to milliseconds.
for program in $(programs "$rows"); do
  filter=$(printf '%s\n' "$rows" |
    awk -F'|' -v p="$program" '$1 == p { n = $2; gsub(/[][.+*?()^$|]/, "\\\\&", n); print "^" n "$" }' |
    sort -u | paste -sd'|')
  args=(--benchmark_filter="$filter" --benchmark_format=json)
  [ "$quick" = 1 ] && args+=(--benchmark_min_time=0.01)
  echo "bench-report: $program" >&2
  "$build/bench/$program" "${args[@]}" >"$work/$program.json"
  awk '
    function value(line) { sub(/^[^:]*:[ \t]*/, "", line); sub(/,[ \t]*$/, "", line); gsub(/"/, "", line); return line }
    /^[ \t]*"name":/ { name = value($0); next }
    /^[ \t]*"time_unit":/ { unit[name] = value($0); next }
    /^[ \t]*"real_time":/ { real[name] = value($0); next }
    /^[ \t]*"[A-Za-z_0-9]+":[ \t]*[-0-9.eE+]+,?[ \t]*$/ && name != "" {
      key = $0; sub(/^[ \t]*"/, "", key); sub(/".*/, "", key); print name "\t" key "\t" value($0)
    }
    END {
      for (n in real) {
        scale = unit[n] == "ns" ? 1e-6 : unit[n] == "us" ? 1e-3 : unit[n] == "s" ? 1e3 : 1
        print n "\tms\t" real[n] * scale
      }
    }' "$work/$program.json" >>"$work/results"
done

# The table.
cores=$(nproc)
load=$(cut -d' ' -f1-3 /proc/loadavg)
commit=$(git rev-parse --short HEAD 2>/dev/null || echo "unknown")
{
  echo "$begin"
  echo
  echo "Measured $(date -u '+%Y-%m-%d %H:%M') UTC by \`scripts/bench-report.sh\` at commit $commit:" \
    "$cores of $(nproc --all) cores, load average $load (1, 5, 15 minutes)."
  [ "$quick" = 1 ] && echo "A quick run (NODRIX_BENCH_QUICK=1): small plans, figures not kept."
  echo
  echo "| figure | goal | met | what | benchmark |"
  echo "|---:|---:|:-:|---|---|"
  printf '%s\n' "$rows" | awk -F'|' 'NF >= 5' | while IFS='|' read -r program name member goal what; do
    case $member in
      ms) unit=" ms" ;;
      x_bare) unit=" ×" ;;
      *) unit="" ;;
    esac
    limit=${goal#<= }
    shown_goal="—"
    [ "$goal" != "-" ] && shown_goal="≤ $limit$unit"
    figure=$(awk -F'\t' -v n="$name" -v m="$member" '$1 == n && $2 == m { print $3; exit }' "$work/results")
    if [ -z "$figure" ]; then
      # The row stays in the table, and the script fails once the table is written.
      echo "bench-report: no $member of $program $name" >&2
      touch "$work/missing"
      echo "| missing | $shown_goal | — | $what | \`$program\` \`$name\` |"
      continue
    fi
    shown=$(awk -v v="$figure" 'BEGIN { printf(v >= 100 ? "%.0f" : v >= 10 ? "%.1f" : "%.2f", v) }')
    met="—"
    [ "$goal" != "-" ] && met=$(awk -v v="$figure" -v g="$limit" 'BEGIN { print (v <= g ? "yes" : "no") }')
    echo "| $shown$unit | $shown_goal | $met | $what | \`$program\` \`$name\` |"
  done
  echo
  echo "$end"
} >"$work/table"

# The page with the table in place of the old one, written beside it and renamed over it.
awk -v begin="$begin" -v end="$end" -v table="$work/table" '
  $0 == begin { while ((getline line < table) > 0) print line; skip = 1; next }
  $0 == end { skip = 0; next }
  !skip { print }' "$page" >"$page.new"
mv "$page.new" "$page"
echo "bench-report: the table of $page written" >&2
if [ -e "$work/missing" ]; then
  echo "bench-report: some figures are missing" >&2
  exit 1
fi
