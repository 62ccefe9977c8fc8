# Shell helpers the benchmark scripts share; sourced, not run. The script keeps the
# pids of what it starts in PIDS and ends them on exit.

# Xvfb picks a free display number itself (-displayfd) and writes it once it
# accepts clients, so a script never collides with another X server. Sets DISPLAY;
# the server's pid goes to PIDS.
start_display() {
    local numberFile n
    numberFile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numberFile" >/dev/null 2>&1 &
    PIDS+=($!)
    for _ in $(seq 200); do [[ -s $numberFile ]] && break; sleep 0.05; done
    n=$(tr -dc '0-9' <"$numberFile"); rm -f "$numberFile"
    [[ -n $n ]] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$n"
}

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
# The value of name=value in a line of standard input.
field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p"; }
# a / b to two places.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a/b}'; }
