#!/usr/bin/env bash
# Installs what is missing, builds Nodrix with its tests (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs every test. The benchmarks are built, so that they keep
# compiling, but not run: run them from a Release build (see README).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

build=build/test
# Line tables only (-g1): the sanitizers' reports still name file and line, and the build spends
# far less on debugging information nobody reads here.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DNODRIX_SANITIZE=ON -DNODRIX_BUILD_TESTS=ON -DNODRIX_BUILD_BENCH=ON
cmake --build "$build" --parallel

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600
