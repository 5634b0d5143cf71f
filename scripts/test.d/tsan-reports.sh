#!/usr/bin/env bash
# Builds the recent production request's threading test with
# ThreadSanitizer in a small build of its own and runs it: the request is
# filled on a storage thread and its presentation changed in the GUI thread
# after the answer.
#   $1: the main build directory (the sanitizer build goes inside it)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build-test}/tsan-reports"
jobs="${MARVOK_BUILD_JOBS:-4}"

cmake -S "$root/tests/tsan-reports" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
# Qt's own event dispatcher: glib's wakes a thread through a descriptor in
# a library this sanitizer cannot see into.
export QT_NO_GLIB=1
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$root/tests/tsan/qt.supp ${TSAN_OPTIONS:-}"
# Without address randomisation: kernels with many random mmap bits place
# mappings where this sanitizer's runtime cannot work.
timeout 300 setarch "$(uname -m)" -R "$build/recentproductionthreads_tsan"
