# Helpers for the terminal end-to-end scripts: lorapad runs in a private tmux server, keys go in
# with send-keys, the screen comes back with capture-pane, and the input log shows what the
# decoder made of the bytes. Sourced, not run.

need_tmux() {
    if ! command -v tmux >/dev/null 2>&1 || ! command -v bash >/dev/null 2>&1; then
        echo "SKIP: tmux is not installed"
        exit 77
    fi
}

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${SOCKET:-}" ]; then
        echo "--- screen ---" >&2
        tmux -L "$SOCKET" capture-pane -p -t lp 2>/dev/null >&2 || true
    fi
    if [ -n "${WORK:-}" ] && [ -f "$WORK/input.log" ]; then
        echo "--- input log ---" >&2
        cat "$WORK/input.log" >&2
    fi
    exit 1
}

# wait_until SECONDS COMMAND...: polls COMMAND every 50 ms until it succeeds or time runs out.
wait_until() {
    local limit=$1
    shift
    local deadline=$(($(date +%s%N) / 1000000 + limit * 1000))
    while ! "$@"; do
        if [ $(($(date +%s%N) / 1000000)) -ge "$deadline" ]; then
            return 1
        fi
        sleep 0.05
    done
}

screen_has() { tmux -L "$SOCKET" capture-pane -p -t lp 2>/dev/null | grep -qF -- "$1"; }
row0_is() { [ "$(tmux -L "$SOCKET" capture-pane -p -t lp 2>/dev/null | head -n 1 | sed 's/ *$//')" = "$1" ]; }
log_has() { grep -qF -- "$1" "$WORK/input.log" 2>/dev/null; }
file_exists() { [ -s "$1" ]; }
# Button-event tracking and SGR reports, as tmux sees them: "11" on, "00" off.
mouse_modes_are() {
    [ "$(tmux -L "$SOCKET" display-message -p -t lp '#{mouse_button_flag}#{mouse_sgr_flag}')" = "$1" ]
}
alternate_is() { [ "$(tmux -L "$SOCKET" display-message -p -t lp '#{alternate_on}')" = "$1" ]; }

# new_work: a fresh work directory and tmux server name, both gone when the script exits.
new_work() {
    WORK=$(mktemp -d)
    # Recovery copies of the texts typed here stay in the scratch directory.
    export XDG_STATE_HOME="$WORK/state"
    SOCKET="lorapad-e2e-$$-$RANDOM"
    trap 'tmux -L "$SOCKET" kill-server 2>/dev/null; rm -rf "$WORK"' EXIT
}

# open_pane WHAT: runs $WORK/run.sh in the pane of a fresh tmux server and waits until lorapad
# has drawn its desktop (WHAT names the run in the failure).
open_pane() {
    tmux -u -L "$SOCKET" -f /dev/null new-session -d -s lp -x 100 -y 30 "bash $WORK/run.sh" ||
        fail "tmux did not start"
    tmux -L "$SOCKET" set-option -g escape-time 0 >/dev/null 2>&1 || true
    # The desktop's pattern character shows once lorapad draws.
    wait_until 10 screen_has "▒" || fail "no desktop on the screen ($1)"
}

# start_lorapad BINARY TERM: starts lorapad in a fresh tmux server in its own pane, under a
# shell with job control as a user's would be. The shell records the terminal modes before and
# after, lorapad's pid and its exit status, and then keeps the pane open so the final screen can
# be read. When lorapad stops, the shell writes "stopped" and waits for a line on resume.fifo
# before it continues the job with fg.
start_lorapad() {
    local binary=$1 term=$2
    new_work
    mkfifo "$WORK/resume.fifo"
    cat >"$WORK/run.sh" <<RUN
set -m
cd "$WORK"
stty -g > stty.before
sh -c 'echo \$\$ > pid; exec env TERM=$term LC_ALL=C.UTF-8 LORAPAD_INPUT_LOG="$WORK/input.log" "$binary"'
status=\$?
while [ \$status -eq 148 ]; do
    echo stopped > stopped
    read -r _ < resume.fifo
    rm -f stopped
    fg > /dev/null
    status=\$?
done
echo \$status > exit.tmp && mv exit.tmp exit
stty -g > stty.after
sleep 600
RUN
    open_pane "$term"
}

# send_and_expect TEXT KEYS...: sends the keys and waits for TEXT in the input log.
send_and_expect() {
    local text=$1
    shift
    tmux -L "$SOCKET" send-keys -t lp "$@" || fail "send-keys $*"
    wait_until 5 log_has "$text" || fail "no \"$text\" in the input log after $*"
}

# expect_exit STATUS: lorapad ended with STATUS and left the terminal as it found it.
expect_exit() {
    local want=$1
    wait_until 10 file_exists "$WORK/exit" || fail "lorapad did not exit"
    local got
    got=$(cat "$WORK/exit")
    [ "$got" = "$want" ] || fail "exit status $got, expected $want"
    wait_until 5 file_exists "$WORK/stty.after" || fail "no terminal modes after exit"
    cmp -s "$WORK/stty.before" "$WORK/stty.after" ||
        fail "terminal modes differ: $(cat "$WORK/stty.before") vs $(cat "$WORK/stty.after")"
    alternate_is 0 || fail "still on the alternate screen"
    mouse_modes_are 00 || fail "mouse reporting left on"
}

stop_tmux() {
    tmux -L "$SOCKET" kill-server 2>/dev/null || true
    rm -rf "$WORK"
    trap - EXIT
}
