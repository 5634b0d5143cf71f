#!/usr/bin/env bash
# Builds every sanitized test program (tests/sanitized) in one build of its
# own and runs each with the options its sanitizer needs. Says how each run
# ended, and fails when any failed.
#   $1: the main build directory (the sanitizer build goes inside it)
#   MARVOK_BUILD_JOBS: compile jobs (default 4)
#   TSAN_OPTIONS, ASAN_OPTIONS, UBSAN_OPTIONS: added after each run's own,
#   so they can override them
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build-test}/sanitized"
jobs="${MARVOK_BUILD_JOBS:-4}"
supp="$root/tests/sanitized"

cmake -S "$root/tests/sanitized" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
# -k 0: a program that does not build leaves the others building, so one
# run shows every compile error.
cmake --build "$build" --parallel "$jobs" -- -k 0

export QT_QPA_PLATFORM=offscreen
# Without address randomisation: kernels with many random mmap bits place
# mappings where ThreadSanitizer's runtime cannot work.
no_aslr=(setarch "$(uname -m)" -R)

# ThreadSanitizer's options with the suppressions for Qt's own libraries,
# which most of the threaded programs share.
tsan_qt="halt_on_error=1 exitcode=66 suppressions=$supp/qt.supp ${TSAN_OPTIONS:-}"

passed=()
failed=()
# check PROGRAM SECONDS [NAME=VALUE...] -- COMMAND...
# Runs COMMAND with the given environment for at most SECONDS.
check() {
    local program="$1" seconds="$2"
    shift 2
    local environment=()
    while [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    shift
    echo "== $program"
    local status=0
    env "${environment[@]}" timeout "$seconds" "$@" || status=$?
    if [ "$status" -eq 0 ]; then
        passed+=("$program")
    else
        echo "$program: failed (exit status $status)"
        failed+=("$program")
    fi
}

# The reference figures are computed on the thread pool while the GUI
# thread reloads the reference batch.
check rangetimerthreads_tsan 300 \
    TSAN_OPTIONS="$tsan_qt" \
    -- "${no_aslr[@]}" "$build/rangetimerthreads_tsan"

# The simulated library's threads attach and detach channels while the GUI
# thread copies the list; the test loads the library built here.
check phidget22channellist_tsan 300 \
    MARVOK_TOOLS_DIR="$build/tools-thread" \
    TSAN_OPTIONS="$tsan_qt" \
    -- "${no_aslr[@]}" "$build/phidget22channellist_tsan"

# Any undefined operation (a division by zero, an out-of-range
# float-to-int conversion) ends the run with an error.
check graph_ubsan 300 \
    UBSAN_OPTIONS="print_stacktrace=1 ${UBSAN_OPTIONS:-}" \
    -- "$build/graph_ubsan"

# The request is filled on a storage thread and its presentation changed in
# the GUI thread after the answer. QT_NO_GLIB: Qt's own event dispatcher,
# as glib's wakes a thread through a descriptor in a library this sanitizer
# cannot see into.
check recentproductionthreads_tsan 300 \
    QT_NO_GLIB=1 \
    TSAN_OPTIONS="$tsan_qt" \
    -- "${no_aslr[@]}" "$build/recentproductionthreads_tsan"

# The report threads lay out and print reports while the GUI thread shows,
# replaces and closes them, and a second run of the program ends with a
# print under way. die_after_fork=0: the test runs pdftotext and itself as
# child processes.
check marvokreport_tsan 900 \
    TSAN_OPTIONS="halt_on_error=1 exitcode=66 die_after_fork=0 suppressions=$supp/report-threads.supp ${TSAN_OPTIONS:-}" \
    -- "${no_aslr[@]}" "$build/marvokreport_tsan"

# The same with leak checking: a document or a report left behind shows.
check marvokreport_asan 900 \
    ASAN_OPTIONS="halt_on_error=1 exitcode=66 ${ASAN_OPTIONS:-}" \
    -- "$build/marvokreport_asan"

echo "sanitizers: ${#passed[@]} passed, ${#failed[@]} failed${failed[*]:+ (${failed[*]})}"
[ "${#failed[@]}" -eq 0 ]
