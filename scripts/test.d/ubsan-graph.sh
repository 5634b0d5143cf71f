#!/usr/bin/env bash
# Builds the graph test with UndefinedBehaviorSanitizer in a small build of
# its own and runs it; any undefined operation (a division by zero, an
# out-of-range float-to-int conversion) ends the run with an error.
#   $1: the main build directory (the sanitizer build goes inside it)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build-test}/ubsan-graph"
jobs="${MARVOK_BUILD_JOBS:-4}"

cmake -S "$root/tests/ubsan-graph" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS="print_stacktrace=1 ${UBSAN_OPTIONS:-}"
timeout 300 "$build/graph_ubsan"
