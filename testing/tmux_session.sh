# Shared by the tests that run setup under tmux: a scratch folder with an
# isolated tmux server, removed on exit, and helpers to read the pane. The
# tests wait for what the pane shows, never for a fixed time: a slow
# machine makes them slower, not failing.
# Source it after setting setup_program; it sets scratch, socket, failures.
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed"; exit 1; }

scratch=$(mktemp -d)
socket="$scratch/tmux.socket"
failures=0
trap 'tmux -S "$socket" kill-server 2>/dev/null; rm -rf "$scratch"' EXIT

export LANG=C.UTF-8 LC_ALL=C.UTF-8
tmx() { tmux -S "$socket" "$@"; }

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Starts setup_program in folder $1, in the 80 x 25 pane "run" of the
# test's own tmux server; its exit status goes to $scratch/status, and the
# pane stays after it ends.
start_setup_in() {
    cat >"$scratch/run.sh" <<SCRIPT
cd "$1"
"$setup_program"
echo \$? >"$scratch/status"
exec sleep 600
SCRIPT
    tmx -f /dev/null start-server \; set-option -g exit-empty off
    tmx new-session -d -s run -x 80 -y 25 "bash --norc --noprofile $scratch/run.sh"
}

# Row n (1-based) of the pane as text.
row() { tmx capture-pane -p -t run | sed -n "${1}p"; }

# Runs the command given until it succeeds, every 0.05 s for up to 20 s;
# 1 when it never did.
retry() {
    local tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ $tries -gt 400 ] && return 1
        sleep 0.05
    done
}

# Whether row $1 reads exactly $2 (exact) or matches the glob pattern $2.
row_reads() {
    local text
    text=$(row "$1")
    if [ "$3" = exact ]; then [ "$text" = "$2" ]; else [[ "$text" == $2 ]]; fi
}
# Waits for row $1 to read exactly $2 (wait_row) or to match the glob
# pattern $2 (wait_row_like).
wait_row() { wait_for_row "$1" "$2" exact; }
wait_row_like() { wait_for_row "$1" "$2" pattern; }
wait_for_row() { retry row_reads "$@" || { fail "row $1 is '$(row "$1")', wanted '$2'"; return 1; }; }

# Waits until tmux has taken in all that was written to the pane so far: a
# title written behind it comes through. For a pane whose program has
# ended (the title could fall into the middle of a running one's output);
# nothing to wait for when the pane is gone.
settle() {
    local title="settled $RANDOM$RANDOM" tty
    tty=$(tmx display-message -p -t run '#{pane_tty}' 2>/dev/null) && [ -n "$tty" ] || return 0
    printf '\033]2;%s\033\\' "$title" >"$tty"
    retry pane_titled "$title" || fail "the pane did not take in its output"
}
pane_titled() { [ "$(tmx display-message -p -t run '#{pane_title}')" = "$1" ]; }

# Waits for the run to write its exit status to $scratch/status, and for
# the pane to show all it wrote; the status in $status. $1 names the run
# in the failure ("setup" unless given).
wait_end() {
    if ! retry test -s "$scratch/status"; then
        fail "${1:-setup}: did not end"
        status=none
        return 1
    fi
    settle
    status=$(cat "$scratch/status")
}
