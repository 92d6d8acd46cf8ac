#!/usr/bin/env bash
# Runs every command that README.md and the pages of docs/ show, as a reader would type them, so
# that the guide cannot drift from the program. A command is a line of a fenced block marked
# "sh"; each such block runs as one script (bash, ending at its first failing command) from the
# top of a copy of the source tree, in the order the pages give them. Every other fenced block
# must say what it is (text, json, ini, xml): a block with another mark, or none, fails the test,
# so that no command is shown without being run.
#
# The copy: the source tree's files through symbolic links, docs/ copied (the benchmark report
# writes its page), build/release, build/test and build/rel all naming the test's own build. The
# two commands that set everything up (./scripts/run.sh and ./scripts/test.sh alone) build and
# test the whole tree: CI runs the test command (.ci/run), so here each is only checked to be the
# command CI and the other script use. ./scripts/run.sh with arguments runs a stand-in that does
# what the script does after its build: start the program with the arguments (which then closes
# itself after a few seconds). The benchmark report takes the test build's benchmark programs
# and runs its quick check (NODRIX_BENCH_BUILD, NODRIX_BENCH_QUICK).
#
# The commands run as a private user (home, data, configuration and runtime folders of their
# own), without a display (Qt's offscreen platform), on a session bus of their own whose services
# folder is that user's, so that `nodrix -Register` makes the bus start the program. After each
# block the test waits until no program holds the automation name any more, so every block meets
# the bus as a new reader would.
#
# Usage: run-doc-commands.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
bus_name=com.korvanetech.Nodrix

work=$(mktemp -d "${TMPDIR:-/tmp}/nodrix-docs.XXXXXX")
daemon=""
cleanup() {
  if [ -n "$daemon" ]; then
    kill "$daemon" 2>/dev/null || true
    wait "$daemon" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

status=0
fail() {
  echo "FAILED: $*"
  status=1
}

# ---- the blocks ----
pages=("$source_dir/README.md")
for page in "$source_dir"/docs/*.md; do [ -e "$page" ] && pages+=("$page"); done
mkdir -p "$work/blocks"
for page in "${pages[@]}"; do
  name=${page#"$source_dir"/}
  # Each "sh" block into a file of its own, numbered in reading order; "name:line" of every fence
  # whose mark is not known.
  awk -v name="$name" -v out="$work/blocks" -v first="$(ls "$work/blocks" | wc -l)" '
    BEGIN { count = first }
    /^[ \t]*```/ {
      if (!open) {
        mark = $0; sub(/^[ \t]*```[ \t]*/, "", mark); sub(/[ \t].*$/, "", mark)
        open = 1
        if (mark == "sh") {
          file = sprintf("%s/%03d.sh", out, ++count)
          print "# " name ":" NR > file
        } else {
          file = ""
          if (mark !~ /^(text|json|ini|xml)$/) print name ":" NR ": a fenced block marked \"" mark "\""
        }
      } else {
        open = 0
        if (file != "") close(file)
        file = ""
      }
      next
    }
    open && file != "" { sub(/^    /, ""); print > file }
    END { if (open) print name ": a fenced block that does not end" }
  ' "$page" >"$work/unknown"
  while IFS= read -r line; do fail "$line"; done <"$work/unknown"
done
blocks=("$work"/blocks/*.sh)
[ -e "${blocks[0]}" ] || fail "no command block in README.md or docs/"

# ---- the two set-up commands, checked against CI and the scripts ----
has_line() { grep -qxF -- "$2" "$source_dir/$1" || fail "$1 has no line: $2"; }
check_setup() {
  case $1 in
    ./scripts/test.sh)
      has_line .ci/run "exec ./scripts/test.sh"
      has_line scripts/test.sh "./scripts/install-deps.sh"
      grep -q '^ctest ' "$source_dir/scripts/test.sh" || fail "scripts/test.sh runs no ctest"
      ;;
    ./scripts/run.sh)
      has_line scripts/run.sh "./scripts/install-deps.sh"
      has_line scripts/run.sh "build=build/release"
      has_line scripts/run.sh "  exec \"\$build/app/nodrix\" \"\$@\""
      ;;
  esac
}

# ---- the copy of the tree ----
tree=$work/tree
mkdir -p "$tree/scripts" "$tree/build"
for entry in "$source_dir"/* "$source_dir"/.[!.]*; do
  [ -e "$entry" ] || continue
  case ${entry##*/} in build | docs | scripts | .git) continue ;; esac
  ln -s "$entry" "$tree/${entry##*/}"
done
cp -R "$source_dir/docs" "$tree/docs"
for script in "$source_dir"/scripts/*; do ln -s "$script" "$tree/scripts/${script##*/}"; done
rm -f "$tree/scripts/run.sh"
cat >"$tree/scripts/run.sh" <<'EOF'
#!/usr/bin/env bash
# What scripts/run.sh does after its build: the program with the arguments, closing by itself.
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/release/app/nodrix --quit-after 3000 "$@"
EOF
chmod +x "$tree/scripts/run.sh"
for build in release test rel; do ln -s "$build_dir" "$tree/build/$build"; done

# ---- the private user and bus ----
for folder in home config data cache run tmp; do mkdir -p "$work/$folder"; done
chmod 700 "$work/run"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run TMPDIR=$work/tmp
export QT_QPA_PLATFORM=offscreen TZ=Asia/Shanghai ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export NODRIX_AUTOMATION_IDLE_MS=2000 NODRIX_BENCH_BUILD=$build_dir NODRIX_BENCH_QUICK=1
unset DISPLAY WAYLAND_DISPLAY DBUS_STARTER_ADDRESS
cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><keep_umask/><listen>unix:tmpdir=$work</listen>
<servicedir>$XDG_DATA_HOME/dbus-1/services</servicedir>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
EOF
mkdir -p "$XDG_DATA_HOME/dbus-1/services"
dbus-daemon --nofork --print-address=3 --config-file="$work/bus.conf" 3>"$work/bus.address" \
  2>"$work/bus.log" &
daemon=$!
for _ in $(seq 1 200); do
  [ -s "$work/bus.address" ] && break
  sleep 0.1
done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus.address")
export DBUS_SESSION_BUS_ADDRESS
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] || {
  echo "FAILED: the private bus did not start"
  exit 1
}
name_owned() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$bus_name" | grep -q true
}

# ---- run ----
for block in "${blocks[@]}"; do
  origin=$(head -n 1 "$block" | cut -c3-)
  body=$(tail -n +2 "$block" | sed -e 's/[[:space:]]*$//' -e '/^$/d')
  if [ "$body" = ./scripts/run.sh ] || [ "$body" = ./scripts/test.sh ]; then
    check_setup "$body"
    echo "checked $origin: $body (run by CI)"
    continue
  fi
  log=$work/${block##*/}.log
  if (cd "$tree" && timeout 600 bash -euo pipefail "$block") >"$log" 2>&1; then
    echo "ran $origin"
  else
    fail "$origin, exit status $?"
    sed 's/^/    /' "$block"
    echo "  its output:"
    tail -n 40 "$log" | sed 's/^/    /'
  fi
  # A program the block left on the bus ends by itself (its last object released, or no object
  # made within NODRIX_AUTOMATION_IDLE_MS); the next block starts from a bus without it.
  for _ in $(seq 1 600); do
    name_owned || break
    sleep 0.1
  done
  if name_owned; then
    fail "$origin left a program on the bus"
    break
  fi
done
exit $status
