#!/usr/bin/env bash
# Builds (Release) and starts the desktop program; "./run.sh cli ARGS..." runs the command-line
# front end instead.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)" --target mirrorcull mirrorcull-cli
if [ "${1:-}" = "cli" ]; then
  shift
  exec ./build/bin/mirrorcull-cli "$@"
fi
exec ./build/bin/mirrorcull "$@"
