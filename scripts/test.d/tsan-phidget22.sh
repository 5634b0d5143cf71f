#!/usr/bin/env bash
# Builds the Phidget22 channel-list test, the binding and the simulated
# library with ThreadSanitizer in a small build of its own and runs it: the
# library's threads attach and detach channels while the GUI thread copies
# the list.
#   $1: the main build directory (the sanitizer build goes inside it)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build-test}/tsan-phidget22"
jobs="${MARVOK_BUILD_JOBS:-4}"

cmake -S "$root/tests/tsan-phidget22" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
export MARVOK_TOOLS_DIR="$build/tools"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$root/tests/tsan/qt.supp ${TSAN_OPTIONS:-}"
# Without address randomisation: kernels with many random mmap bits place
# mappings where this sanitizer's runtime cannot work.
timeout 300 setarch "$(uname -m)" -R "$build/phidget22channellist_tsan"
