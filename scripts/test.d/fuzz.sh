#!/usr/bin/env bash
# Builds the roast-log loader's fuzz target with clang in a build directory
# of its own and runs it for a short, bounded time on the seed corpus.
# Fails when the target does not build or the fuzzer finds a crash.
#   MARVOK_BUILD_JOBS: compile jobs (default 4)
#   MARVOK_FUZZ_SECONDS: length of the run (default 30)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MARVOK_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${MARVOK_BUILD_JOBS:-4}"
seconds="${MARVOK_FUZZ_SECONDS:-30}"

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --parallel "$jobs"

# New inputs go to a scratch corpus, so the seeds in the tree stay as they are.
work="$(mktemp -d /tmp/marvok-fuzz.XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cd "$work"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz_roastlog" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -dict="$root/fuzz/roastlog.dict" \
    "$work/corpus" "$root/fuzz/corpus" 2>"$work/fuzz.log" || {
    tail -60 "$work/fuzz.log"
    echo "fuzz_roastlog: failed"
    exit 1
}
grep -E '^stat::number_of_executed_units|^Done' "$work/fuzz.log" || true
echo "fuzz_roastlog: no crash in ${seconds} s"
