#!/bin/bash
# Start-up and idle memory of two Qt desktop tools from Debian that a user might
# keep open instead of moxia, measured the same way as moxia in the same run:
# FeatherPad with an effect open (the largest effect of the build's library,
# decoded to UTF-8 HTML) and the CopyQ clipboard manager. For context only; no
# goal is tied to them.
#
# Usage: bench/peers.sh [build-folder] [runs]
#   build-folder  a Release or RelWithDebInfo build (default: ./build-bench)
#   runs          timed launches of each program, alternating (default: 7)
#
# The two tools are installed here, and only here, when missing (needs root:
# apt-get install --no-install-recommends featherpad copyq). Each program runs on
# an Xvfb display of its own (-displayfd picks a free number) with a private,
# empty HOME and no session bus, so no settings, instance or server from an
# earlier launch carries over: every launch is a first launch.
# Time: moxia-bench-mapwait, as in startup.sh: wall time from the fork to the
# MapNotify of the first top-level window, and the CPU time the window's process
# had used by then. CopyQ starts its server in a process of its own and shows the
# window from there, so it is timed with --any (the first window on its display).
# Memory: VmRSS and Pss 3 s after mapping. Medians.
set -euo pipefail

BUILD=$(realpath "${1:-build-bench}")
RUNS=${2:-7}
MOXIA=$BUILD/moxia
WAIT=$BUILD/bench/moxia-bench-mapwait
LIB=$BUILD/moxia-lib
for f in "$MOXIA" "$WAIT" "$LIB"; do
    [[ -x $f ]] || { echo "missing $f: build the folder first" >&2; exit 1; }
done

missing=()
command -v featherpad >/dev/null || missing+=(featherpad)
command -v copyq >/dev/null || missing+=(copyq)
if ((${#missing[@]})); then
    if [[ $(id -u) != 0 ]]; then
        echo "needs ${missing[*]}: run as root to install them, or install them first" >&2
        exit 1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
fi

export QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
WORK=$(mktemp -d)
. "$(dirname "$0")/benchlib.sh"
PIDS=()
cleanup() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# The largest effect of the library, as a user would open it in an editor.
effect=$(find "$BUILD/data" -type f -printf '%s %p\n' | sort -n | tail -1 | cut -d' ' -f2-)
"$LIB" decode "$effect" >"$WORK/effect.html"
echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); effect $(stat -c %s "$WORK/effect.html") bytes"

stop_display() {
    local last=$((${#PIDS[@]} - 1))
    kill "${PIDS[$last]}" 2>/dev/null || true
    wait "${PIDS[$last]}" 2>/dev/null || true
    unset "PIDS[$last]"
    PIDS=("${PIDS[@]}")
}

# One launch: "mapped_ms cpu_ms rss_kB pss_kB", on a fresh display and a fresh HOME.
launch() { # mapwait-options... -- program args...
    local home out pid rss pss ms cpu
    # Runs in a subshell of its own: its display must not outlive it, even on failure.
    trap 'for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
    home=$(mktemp -d "$WORK/home.XXXX")
    start_display
    out=$(HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
        XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home "$WAIT" --keep "$@" >"$WORK/out" \
        && cat "$WORK/out")
    pid=$(sed -n 's/.* pid=\([0-9]*\).*/\1/p' <<<"$out")
    ms=$(sed -n 's/.*mapped_ms=\([^ ]*\).*/\1/p' <<<"$out")
    cpu=$(sed -n 's/.*cpu_ms=\([^ ]*\).*/\1/p' <<<"$out")
    sleep 3
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
    pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")
    kill "$pid" 2>/dev/null || true
    sleep 0.5
    # Anything else the launch left on the display loses it and ends with it.
    stop_display
    echo "$ms $cpu $rss $pss"
}


declare -A rows
for _ in $(seq "$RUNS"); do
    rows[moxia]+="$(launch -- "$MOXIA")"$'\n'
    rows[featherpad]+="$(launch -- featherpad "$WORK/effect.html")"$'\n'
    rows[copyq]+="$(launch --any -- copyq --start-server show)"$'\n'
done

printf '%-11s %10s %8s %9s %9s   (medians of %d)\n' program map_ms cpu_ms rss_kB pss_kB "$RUNS"
for p in moxia featherpad copyq; do
    col() { printf '%s' "${rows[$p]}" | awk -v c="$1" 'NF {print $c}' | median; }
    printf '%-11s %10s %8s %9s %9s\n' "$p" "$(col 1)" "$(col 2)" "$(col 3)" "$(col 4)"
done
