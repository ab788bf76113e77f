#!/usr/bin/env bash
# Wake-ups of setup while it waits for a key, beside less and vim: each runs
# in a tmux pane of 80 x 25 and sits idle for SECONDS; the figures are the
# differences over that time of /proc/PID/schedstat (times the process was
# put on a processor), voluntary context switches (/proc/PID/status) and
# processor ticks (/proc/PID/stat); then, with strace attached for another
# SECONDS, its system calls (attaching and leaving cost a few switches,
# which is why they are counted apart).
# Public tools only: tmux, /proc, strace (apt-get install strace).
# Usage: bash bench/measure_idle.sh <setup> [seconds]
set -eu

setup=$(realpath "$1")
seconds=${2:-30}
work=$(mktemp -d)
socket="$work/tmux.socket"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8
tmx() { tmux -S "$socket" "$@"; }
tmx -f /dev/null start-server \; set-option -g exit-empty off
mkdir "$work/run"
seq 1 2000 >"$work/run/text.txt"

# Figures of process $1: timeslices, voluntary switches, ticks.
figures() {
    local slices switches ticks
    slices=$(awk '{ print $3 }' "/proc/$1/schedstat")
    switches=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status")
    ticks=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
    echo "$slices $switches $ticks"
}

# measure NAME COMMAND...: the command runs in a fresh pane; prints a row.
measure() {
    local name=$1
    shift
    tmx kill-session -t idle 2>/dev/null || true
    rm -f "$work/pid"
    tmx new-session -d -s idle -x 80 -y 25 -c "$work/run" \
        "sh -c 'echo \$\$ >$work/pid; exec $*'"
    sleep 1.5
    local pid
    pid=$(cat "$work/pid")
    local calls="-"
    read -r s0 v0 t0 < <(figures "$pid")
    sleep "$seconds"
    read -r s1 v1 t1 < <(figures "$pid")
    if command -v strace >/dev/null; then
        timeout "$seconds" strace -c -o "$work/strace.txt" -p "$pid" 2>/dev/null || true
        calls=$(awk '/total$/ { print $4 }' "$work/strace.txt")
        [ -n "$calls" ] || calls=0
    fi
    printf '| %s | %d | %d | %d | %s |\n' "$name" $((s1 - s0)) $((v1 - v0)) $((t1 - t0)) "$calls"
    tmx kill-session -t idle 2>/dev/null || true
}

echo "Idle for $seconds s under tmux $(tmux -V | cut -d' ' -f2), TERM=$(tmx show-options -gv default-terminal)"
echo
echo "| program | times on a processor | voluntary switches | ticks (1/$(getconf CLK_TCK) s) | system calls (strace -c) |"
echo "|---|---|---|---|---|"
measure setup "$setup"
command -v less >/dev/null && measure less less text.txt
command -v vim >/dev/null && measure vim vim -u NONE -N -n text.txt
