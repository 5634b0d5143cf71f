#!/usr/bin/env bash
# Holds the folders to their layering: a file may include only headers of its
# own folder and of the layers below it, so no include runs upwards and no
# two folders include each other; and the layers from acquisition down link
# no Qt Widgets. Names the file and the include that break the rule.
#   $1: the main build directory, whose link graph is read
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build-test}" && pwd)"

# What each folder may include besides itself. roasting, config, office and
# reports stand side by side on widgets; only reports reaches over, into
# roasting (Batch Details loads a plan into a roasting window).
declare -A below=(
    [util]=""
    [storage]="util"
    [batch]="util storage"
    [acquisition]="util storage batch"
    [widgets]="util storage batch acquisition"
    [roasting]="util storage batch acquisition widgets"
    [config]="util storage batch acquisition widgets"
    [office]="util storage batch acquisition widgets"
    [reports]="util storage batch acquisition widgets roasting"
    [app]="util storage batch acquisition widgets roasting config office reports"
)

status=0
for folder in "${!below[@]}"; do
    allowed=" $folder ${below[$folder]} "
    for file in "$root/$folder"/*.cpp "$root/$folder"/*.h; do
        [ -e "$file" ] || continue
        while IFS=: read -r line target; do
            if [[ "$allowed" != *" $target "* ]]; then
                echo "${file#$root/}:$line: includes $target/, above or beside $folder/" >&2
                status=1
            fi
        done < <(grep -n -o '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]*/' "$file" \
                 | sed -E 's/^([0-9]+):.*"([a-z]*)\/$/\1:\2/')
    done
done

# The link lines: CMake's own graph of which target links which, followed
# transitively, since a layer also links whatever the layers it uses link.
graph="$(mktemp -d)"
trap 'rm -rf "$graph"' EXIT
(cd "$graph" && cmake --graphviz="$graph/layers.dot" "$build" >/dev/null)
for layer in util storage batch acquisition; do
    if ! grep -q "// marvok_$layer -> " "$graph/layers.dot"; then
        echo "no link graph for marvok_$layer in $build" >&2
        status=1
        continue
    fi
    reached="$(sed -n 's|.*// \(.*\) -> \(.*\)$|\1\t\2|p' "$graph/layers.dot" | awk -F'\t' -v start="marvok_$layer" '
        { edges[$1] = edges[$1] "\t" $2 }
        END {
            todo[start] = 1; seen[start] = 1
            while (length(todo) > 0) {
                for (node in todo) break
                delete todo[node]
                n = split(edges[node], next_, "\t")
                for (i = 2; i <= n; i++) if (!(next_[i] in seen)) { seen[next_[i]] = 1; todo[next_[i]] = 1 }
            }
            for (node in seen) print node
        }')"
    if grep -qx 'Qt6::Widgets' <<<"$reached"; then
        echo "marvok_$layer links Qt Widgets" >&2
        status=1
    fi
done

[ $status -eq 0 ] && echo "layers: no upward include, no circle; util to acquisition link no Qt Widgets"
exit $status
