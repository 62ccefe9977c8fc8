#!/bin/bash
# The Windows build's decode and start-up under Wine, each beside a floor taken in
# the same run. These are Wine figures: Wine's own costs (its loader, wineserver,
# its GDI and X11 driver) are in them, so they say how the Windows build fares
# here, not how it fares on Windows.
#
# Usage: bench/wine.sh WINDOWS-BUILD LINUX-BUILD [runs]
#   WINDOWS-BUILD  a cross build (scripts/windows) configured with MOXIA_BENCHMARKS=ON
#                  and its windows-folder target made: moxia-<version>-win64/ and
#                  moxia-bench-fair.exe
#   LINUX-BUILD    a Linux build of the same sources: moxia-lib and
#                  bench/moxia-bench-mapwait
#   runs           timed launches of each program, alternating (default: 9)
#
# Decode: `moxia-lib decode` of a 16 MB effect file, made like the in-process
# decode benchmark's (HTML, CSS and script with Chinese comments and strings, about
# 15 % of the bytes Chinese, CR LF) and encoded by the Linux moxia-lib, by the
# Windows moxia-lib.exe under Wine against the Linux one. Each figure is the
# program's CPU time (user + system, from wait4) for the 16 MB file less that for
# a one-line file, so process start-up is left out; medians of the runs.
# Start-up: moxia-bench-mapwait (a Linux program, it talks to the X server) starts
# `wine moxia.exe` and `wine moxia-bench-fair.exe`, both from the same program
# folder, and stops the clock at the first MapNotify of a window with the
# program's pid (Wine runs the .exe in the process mapwait started). No window
# manager runs, so Wine maps the windows override-redirect (mapwait --unmanaged). Wall time and the process's CPU time up to the map; wineserver
# and Wine's explorer.exe run on their own and are not counted, on either side.
# The Wine prefix is made afresh for the run and its wineserver kept alive
# throughout, so no launch pays for starting it.
set -euo pipefail

WIN=$(realpath "${1:?usage: bench/wine.sh WINDOWS-BUILD LINUX-BUILD [runs]}")
LINUX=$(realpath "${2:?usage: bench/wine.sh WINDOWS-BUILD LINUX-BUILD [runs]}")
RUNS=${3:-9}
FOLDER=$(find "$WIN" -maxdepth 1 -type d -name 'moxia-*-win64' | head -n1)
FAIR=$WIN/moxia-bench-fair.exe
LIB=$LINUX/moxia-lib
WAIT=$LINUX/bench/moxia-bench-mapwait
[[ -n $FOLDER && -f $FOLDER/moxia.exe ]] || { echo "no program folder in $WIN: build its windows-folder target" >&2; exit 1; }
for f in "$FAIR" "$LIB" "$WAIT"; do
    [[ -x $f ]] || { echo "missing $f: build the folder first" >&2; exit 1; }
done
command -v wine >/dev/null || { echo "wine is not installed (scripts/windows installs it)" >&2; exit 1; }

TMP=$(mktemp -d)
. "$(dirname "$0")/benchlib.sh"
PIDS=()
export WINEPREFIX=$TMP/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset QT_QPA_PLATFORM
cleanup() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$TMP"
}
trap cleanup EXIT

# CPU time in ms (user + system) of a command and everything it waited for.
cpu_ms() {
    python3 -c '
import os, subprocess, sys
pid = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL).pid
_, status, usage = os.wait4(pid, 0)
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit("failed: " + " ".join(sys.argv[1:]))
print("%.1f" % (1000 * (usage.ru_utime + usage.ru_stime)))
' "$@"
}
winpath() { printf 'Z:%s' "${1//\//\\}"; }

start_display
echo "display $DISPLAY, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(wine --version)"
# A wineserver that stays for the whole run, started before the prefix is filled (a
# server already running cannot be told to stay).
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot --init >/dev/null 2>&1
# The floor runs from a copy of the program folder: the same DLLs, plugins and qt.conf.
cp -R "$FOLDER" "$TMP/program"
cp "$FAIR" "$TMP/program/"

# ---- decode ---------------------------------------------------------------------
python3 - "$TMP/big.html" "$TMP/small.html" <<'EOF'
import random, sys
rng = random.Random(20261213)
pool = ("的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产"
        "种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业"
        "鼠标移动颜色文字滚动时钟菜单导航窗口页面按钮图片链接背景渐变闪烁跟随")
lines = [
    '<div class="box" id="box{a}" style="width:{b}px;height:{c}px;">{h}</div>',
    '<script type="text/javascript">', '</script>', '  // {h}',
    '  var timer{a} = setInterval(function () {{ step({b}, {c}); }}, {b});',
    '  document.getElementById("box{a}").innerHTML = "{h}";',
    '  function step(a, b) {{ return (a * {b} + b) % {c}; }}',
    '.menu li a:hover {{ color: #{a}f{b}e; background: url(img/{c}.gif) no-repeat; }}',
    '<a href="http://www.example.com/{a}.htm" title="{h}">{h}</a>', '<!-- {h} -->',
    '<p align="center"><font color="#{a}{b}" size="2">{h}，{h}。</font></p>', '  alert("{h}");',
]
out, size = [], 0
while size < 16 * 1024 * 1024:
    h = "".join(rng.choice(pool) for _ in range(rng.randint(2, 12)))
    n = lambda: rng.randint(1, 999)
    line = rng.choice(lines).format(a=n(), b=n(), c=n(), h=h)
    out.append(line)
    size += len(line.encode("gbk")) + 2
with open(sys.argv[1], "w", encoding="utf-8", newline="") as f:
    f.write("\r\n".join(out) + "\r\n")
with open(sys.argv[2], "w", encoding="utf-8", newline="") as f:
    f.write("<p>墨匣</p>\r\n")
EOF
"$LIB" encode "$TMP/big.html" "$TMP/big"
"$LIB" encode "$TMP/small.html" "$TMP/small"
big_bytes=$(stat -c %s "$TMP/big")
# Both must give the same text, or the times compare different work.
"$LIB" decode "$TMP/big" >"$TMP/linux.txt"
wine "$TMP/program/moxia-lib.exe" decode "$(winpath "$TMP/big")" >"$TMP/wine.txt"
cmp -s "$TMP/linux.txt" "$TMP/wine.txt" || { echo "moxia-lib.exe under Wine decodes the file differently" >&2; exit 1; }
rm -f "$TMP/linux.txt" "$TMP/wine.txt"

linux_dec=(); wine_dec=()
for _ in $(seq "$RUNS"); do
    b=$(cpu_ms "$LIB" decode "$TMP/big"); s=$(cpu_ms "$LIB" decode "$TMP/small")
    linux_dec+=("$(awk -v b="$b" -v s="$s" 'BEGIN {print b - s}')")
    b=$(cpu_ms wine "$TMP/program/moxia-lib.exe" decode "$(winpath "$TMP/big")")
    s=$(cpu_ms wine "$TMP/program/moxia-lib.exe" decode "$(winpath "$TMP/small")")
    wine_dec+=("$(awk -v b="$b" -v s="$s" 'BEGIN {print b - s}')")
done
dl=$(printf '%s\n' "${linux_dec[@]}" | median); dw=$(printf '%s\n' "${wine_dec[@]}" | median)
echo "decode of a $big_bytes-byte effect, CPU less start-up (median of $RUNS): moxia-lib.exe under Wine ${dw} ms, moxia-lib on Linux ${dl} ms; ratio $(ratio "$dw" "$dl")"

# ---- start-up to the first map ----------------------------------------------------
"$WAIT" --unmanaged --timeout 120 -- wine "$TMP/program/moxia.exe" >/dev/null
"$WAIT" --unmanaged --timeout 120 -- wine "$TMP/program/moxia-bench-fair.exe" 480 360 >/dev/null
moxia_ms=(); fair_ms=(); moxia_cpu=(); fair_cpu=()
for _ in $(seq "$RUNS"); do
    out=$("$WAIT" --unmanaged --timeout 120 -- wine "$TMP/program/moxia.exe")
    moxia_ms+=("$(field mapped_ms <<<"$out")"); moxia_cpu+=("$(field cpu_ms <<<"$out")")
    out=$("$WAIT" --unmanaged --timeout 120 -- wine "$TMP/program/moxia-bench-fair.exe" 480 360)
    fair_ms+=("$(field mapped_ms <<<"$out")"); fair_cpu+=("$(field cpu_ms <<<"$out")")
done
tm=$(printf '%s\n' "${moxia_ms[@]}" | median); cm=$(printf '%s\n' "${moxia_cpu[@]}" | median)
tf=$(printf '%s\n' "${fair_ms[@]}" | median); cf=$(printf '%s\n' "${fair_cpu[@]}" | median)
echo "start-up to map under Wine (median of $RUNS), wall: moxia.exe ${tm} ms, fair floor ${tf} ms; ratio $(ratio "$tm" "$tf")"
echo "start-up to map under Wine (median of $RUNS), CPU: moxia.exe ${cm} ms, fair floor ${cf} ms; ratio $(ratio "$cm" "$cf")"
