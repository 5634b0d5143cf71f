#!/usr/bin/env bash
# Builds the report view, its report threads and their test twice, with
# ThreadSanitizer and with AddressSanitizer, each in a small build of its
# own, and runs the test with each: the threads lay out and print reports
# while the GUI thread shows, replaces and closes them, and a second run of
# the program ends with a print under way.
#   $1: the main build directory (the sanitizer builds go inside it)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
jobs="${MARVOK_BUILD_JOBS:-4}"
export QT_QPA_PLATFORM=offscreen

for sanitizer in thread address; do
    build="${1:-$root/build-test}/sanitize-reports-$sanitizer"
    cmake -S "$root/tests/sanitize-reports" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DMARVOK_SANITIZER="$sanitizer" >/dev/null
    cmake --build "$build" --parallel "$jobs"
done

# die_after_fork=0: the test runs pdftotext and itself as child processes.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 die_after_fork=0 suppressions=$root/tests/sanitize-reports/tsan.supp ${TSAN_OPTIONS:-}"
# Without address randomisation: kernels with many random mmap bits place
# mappings where this sanitizer's runtime cannot work.
timeout 900 setarch "$(uname -m)" -R \
    "${1:-$root/build-test}/sanitize-reports-thread/marvokreport_sanitized"

# With leak checking: a document or a report left behind shows.
export ASAN_OPTIONS="halt_on_error=1 exitcode=66 ${ASAN_OPTIONS:-}"
timeout 900 "${1:-$root/build-test}/sanitize-reports-address/marvokreport_sanitized"
