#!/usr/bin/env bash
# scripts/in-session-bus, with which scripts/run starts Marvok: a program
# started without a session bus gets one of its own that ends with it, and
# one started on a bus keeps that bus.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -m 0700 "$scratch/runtime"
fail() {
    echo "session-bus: $*" >&2
    exit 1
}

# No bus: neither an address nor the desktop's socket, and no display to
# autolaunch one for.
status=0
env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY XDG_RUNTIME_DIR="$scratch/runtime" \
    "$root/scripts/in-session-bus" bash -c '
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.DBus |
            awk "/uint32/ { print \$2 }" > "$1/daemon"
        exit 3
    ' bash "$scratch" || status=$?
[ "$status" -eq 3 ] || fail "the program's exit status $status was not passed on"
daemon="$(cat "$scratch/daemon")"
[ -n "$daemon" ] || fail "the program found no session bus"
for _ in $(seq 50); do
    kill -0 "$daemon" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$daemon" 2>/dev/null; then
    kill "$daemon"
    fail "the bus daemon $daemon outlived the program"
fi

# A running bus is used as it is.
address="$(DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/desktop-bus" \
    "$root/scripts/in-session-bus" printenv DBUS_SESSION_BUS_ADDRESS)"
[ "$address" = "unix:path=$scratch/desktop-bus" ] || fail "a running bus was replaced by $address"
echo "a program without a session bus gets one that ends with it"
