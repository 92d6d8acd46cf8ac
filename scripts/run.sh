#!/usr/bin/env bash
# Installs what is missing, builds Nodrix and starts it. Without a display it runs under
# xvfb-run. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNODRIX_BUILD_TESTS=OFF
cmake --build "$build" --parallel --target nodrix

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/app/nodrix" "$@"
else
  exec xvfb-run -a "$build/app/nodrix" "$@"
fi
