#!/usr/bin/env bash
# Fails when a C++ file is not laid out as .clang-format says, naming it.
# Every tracked file is checked, which covers whatever files a change touched;
# `clang-format -i <file>` fixes one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/marvok-format.$$; then
    grep -oE '^[^ :]+:[0-9]+:[0-9]+: (error|warning):' /tmp/marvok-format.$$ | cut -d: -f1 | sort -u | sed 's/$/: not formatted/' >&2
    rm -f /tmp/marvok-format.$$
    exit 1
fi
rm -f /tmp/marvok-format.$$
echo "${#files[@]} files formatted as .clang-format says"
