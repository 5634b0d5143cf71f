#!/usr/bin/env bash
# Builds the roast-log loader's fuzz target with clang in a build directory
# of its own and runs it for a short, bounded time on the seed corpus.
# Fails when the target does not build or the fuzzer finds an input that
# crashes it, takes longer than a linear reader could (-timeout), or asks for
# far more memory than its document (-malloc_limit_mb, -rss_limit_mb). Inputs
# reach 256 KB themselves, and through their generated form
# (fuzz/GeneratedInput.h) documents of 8 MB.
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

# New inputs go to a scratch corpus, so the seeds in the tree stay as they
# are. The document seeds and the generated ones run apart, half the time
# each: a generated input takes far longer to run and would leave the others
# little of the time.
work="$(mktemp -d /tmp/marvok-fuzz.XXXXXX)"
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
for kind in xml generated; do
    mkdir "$kind-seeds" "$kind-corpus"
    cp "$root"/fuzz/corpus/*."$kind" "$kind-seeds/"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/fuzz_roastlog" -max_total_time="$((seconds / 2))" -max_len=262144 -timeout=10 \
        -malloc_limit_mb=512 -rss_limit_mb=2048 -print_final_stats=1 \
        -dict="$root/fuzz/roastlog.dict" "$kind-corpus" "$kind-seeds" 2>"$kind.log" || {
        tail -60 "$kind.log"
        echo "fuzz_roastlog: failed from the $kind seeds"
        status=1
        continue
    }
    grep -E '^stat::number_of_executed_units|^Done' "$kind.log" || true
done
[ "$status" -eq 0 ] && echo "fuzz_roastlog: no crash, timeout or excess memory in ${seconds} s"
exit "$status"
