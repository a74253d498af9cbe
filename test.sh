#!/usr/bin/env bash
# Builds and runs every test: the full suite (core, GUI offscreen, CLI) and the core suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$jobs"
(cd build && ctest --output-on-failure --parallel "$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMIRRORCULL_SANITIZE=ON \
  -DMIRRORCULL_CORE_ONLY=ON -DMIRRORCULL_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan --parallel "$jobs" --target core_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure --parallel "$jobs")
