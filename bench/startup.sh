#!/bin/bash
# Start-up time, idle memory and idle CPU of moxia against two floors, each on
# an Xvfb display of the script's own: the fair floor (moxia-bench-fair, the same
# kinds of widgets, Chinese texts and fonts as moxia's window at start, written
# straight on Qt) and a bare frameless Qt window of the same size
# (moxia-bench-window).
#
# Usage: bench/startup.sh [build-folder] [runs]
#   build-folder  a Release or RelWithDebInfo build (default: ./build-bench)
#   runs          timed launches of each program, alternating (default: 15)
#
# Time: moxia-bench-mapwait listens on the root window, forks the program and
# stops the clock at the MapNotify of the program's first top-level window (no
# window manager runs, so that window stays a child of the root); it also reads
# the CPU time the program had used by then, the steadier figure on a busy
# machine. Medians of the runs; a warm-up launch of each program comes first so
# all start from a warm page cache.
# Instructions (only with CALLGRIND=1): one launch of each under callgrind,
# ended at the map; the instruction count to the first window does not depend
# on the load at all.
# Memory: VmRSS and Pss (from /proc/PID/smaps_rollup) 3 s after mapping, medians
# of 3 launches.
# Idle CPU: moxia runs with a notification area (trayer) as on a desktop; user +
# system time over 30 s with the window shown, then over 30 s after a click on
# its minimise spot has hidden it into the notification area.
# SKIP_IDLE_CPU=1 ends the script after the memory figures.
# Xvfb runs with -noreset: otherwise it resets whenever its last client leaves,
# and the next launch may find no display.
set -euo pipefail

BUILD=$(realpath "${1:-build-bench}")
RUNS=${2:-15}
MOXIA=$BUILD/moxia
BASE=$BUILD/bench/moxia-bench-window
FAIR=$BUILD/bench/moxia-bench-fair
WAIT=$BUILD/bench/moxia-bench-mapwait
IDLE_SECONDS=${IDLE_SECONDS:-30}
for f in "$MOXIA" "$BASE" "$FAIR" "$WAIT"; do
    [[ -x $f ]] || { echo "missing $f: build the folder first" >&2; exit 1; }
done

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
HZ=$(getconf CLK_TCK)
. "$(dirname "$0")/benchlib.sh"
PIDS=()
OUT=$(mktemp)
cleanup() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -f "$OUT"
}
trap cleanup EXIT

# With --keep the program outlives mapwait and holds on to its standard output,
# so a kept launch reports through a file, not a pipe.
launch_kept() { "$WAIT" --keep -- "$@" >"$OUT" && cat "$OUT"; }

start_display
echo "display $DISPLAY, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

# The baseline gets the main window's own size in pixels.
out=$(launch_kept "$MOXIA")
pid=$(field pid <<<"$out"); win=$(field window <<<"$out")
read -r W H < <(xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
kill "$pid"; wait "$pid" 2>/dev/null || true
echo "window ${W}x${H}"
"$WAIT" -- "$BASE" "$W" "$H" >/dev/null
"$WAIT" -- "$FAIR" "$W" "$H" >/dev/null

moxia_ms=(); base_ms=(); fair_ms=(); moxia_cpu=(); base_cpu=(); fair_cpu=()
for _ in $(seq "$RUNS"); do
    out=$("$WAIT" -- "$MOXIA"); moxia_ms+=("$(field mapped_ms <<<"$out")"); moxia_cpu+=("$(field cpu_ms <<<"$out")")
    out=$("$WAIT" -- "$FAIR" "$W" "$H"); fair_ms+=("$(field mapped_ms <<<"$out")"); fair_cpu+=("$(field cpu_ms <<<"$out")")
    out=$("$WAIT" -- "$BASE" "$W" "$H"); base_ms+=("$(field mapped_ms <<<"$out")"); base_cpu+=("$(field cpu_ms <<<"$out")")
done
tm=$(printf '%s\n' "${moxia_ms[@]}" | median); cm=$(printf '%s\n' "${moxia_cpu[@]}" | median)
tf=$(printf '%s\n' "${fair_ms[@]}" | median); cf=$(printf '%s\n' "${fair_cpu[@]}" | median)
tb=$(printf '%s\n' "${base_ms[@]}" | median); cb=$(printf '%s\n' "${base_cpu[@]}" | median)
echo "start-up to map (median of $RUNS), wall: moxia ${tm} ms, fair floor ${tf} ms, bare window ${tb} ms; ratios $(ratio "$tm" "$tf") and $(ratio "$tm" "$tb")"
echo "start-up to map (median of $RUNS), CPU: moxia ${cm} ms, fair floor ${cf} ms, bare window ${cb} ms; ratios $(ratio "$cm" "$cf") and $(ratio "$cm" "$cb")"

if [[ ${CALLGRIND:-0} == 1 ]]; then
    instructions() { # program args... -> instructions executed up to the first map
        local file
        file=$(mktemp)
        "$WAIT" --timeout 600 -- valgrind --tool=callgrind --callgrind-out-file="$file" "$@" >/dev/null 2>&1
        awk '/^(summary|totals):/ {print $2; exit}' "$file"
        rm -f "$file"
    }
    im=$(instructions "$MOXIA"); if_=$(instructions "$FAIR" "$W" "$H"); ib=$(instructions "$BASE" "$W" "$H")
    echo "instructions to map (callgrind): moxia $im, fair floor $if_, bare window $ib; ratios $(ratio "$im" "$if_") and $(ratio "$im" "$ib")"
fi

memory() { # program args... -> "rss_kB pss_kB"
    local out pid rss pss
    out=$(launch_kept "$@")
    pid=$(field pid <<<"$out")
    sleep 3
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
    pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo "$rss $pss"
}
mr=(); mp=(); br=(); bp=(); fr=(); fp=()
for _ in 1 2 3; do
    read -r r p < <(memory "$MOXIA"); mr+=("$r"); mp+=("$p")
    read -r r p < <(memory "$FAIR" "$W" "$H"); fr+=("$r"); fp+=("$p")
    read -r r p < <(memory "$BASE" "$W" "$H"); br+=("$r"); bp+=("$p")
done
rm_=$(printf '%s\n' "${mr[@]}" | median); pm=$(printf '%s\n' "${mp[@]}" | median)
rf=$(printf '%s\n' "${fr[@]}" | median); pf=$(printf '%s\n' "${fp[@]}" | median)
rb=$(printf '%s\n' "${br[@]}" | median); pb=$(printf '%s\n' "${bp[@]}" | median)
echo "idle RSS (median of 3): moxia ${rm_} kB, fair floor ${rf} kB, bare window ${rb} kB; ratios $(ratio "$rm_" "$rf") and $(ratio "$rm_" "$rb")"
echo "idle PSS (median of 3): moxia ${pm} kB, fair floor ${pf} kB, bare window ${pb} kB; ratios $(ratio "$pm" "$pf") and $(ratio "$pm" "$pb")"
[[ ${SKIP_IDLE_CPU:-0} == 1 ]] && exit 0

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
idle_cpu() { # pid -> percent of one core over IDLE_SECONDS
    local t0 t1
    t0=$(cpu_ticks "$1"); sleep "$IDLE_SECONDS"; t1=$(cpu_ticks "$1")
    awk -v d=$((t1 - t0)) -v hz="$HZ" -v s="$IDLE_SECONDS" 'BEGIN {printf "%.2f", 100 * d / hz / s}'
}

# Idle CPU on a fresh display with a notification area, so the minimise spot hides.
start_display
trayer --edge bottom --align right --widthtype request --height 24 >/dev/null 2>&1 &
PIDS+=($!)
sleep 1
out=$(launch_kept "$MOXIA")
pid=$(field pid <<<"$out"); win=$(field window <<<"$out")
PIDS+=("$pid")
sleep 2
shown=$(idle_cpu "$pid")
# The minimise spot sits at the top right, 416..441 x 0..25 pixels at 96 dpi.
xdotool mousemove --window "$win" 428 12 click 1
sleep 1
state=$(xwininfo -id "$win" | awk -F': *' '/Map State/ {print $2}')
hidden=$(idle_cpu "$pid")
echo "idle CPU over ${IDLE_SECONDS} s: shown ${shown} % of one core, hidden (${state}) ${hidden} %"
