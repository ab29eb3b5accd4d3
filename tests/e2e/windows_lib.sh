# Helpers for the windows end-to-end scripts, sourced after they set LORAPAD, NAME (used in the
# socket and session names) and WHAT (said when tmux is missing). Exit code 77: skipped.
if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed; the $WHAT end-to-end test did not run"
    exit 77
fi

SOCKET="lorapad-$NAME-$$"
SESSION=$NAME
failures=0
WORK=$(mktemp -d)
# Recovery copies of the texts typed here stay in the scratch directory.
export XDG_STATE_HOME="$WORK/state"

tm() { tmux -u -L "$SOCKET" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$WORK"' EXIT

screen() { tm capture-pane -p -t "$SESSION"; }
fail() {
    failures=$((failures + 1))
    echo "FAIL: $*"
    echo "--- screen:"
    screen | sed 's/$/|/'
    echo "---"
}
# Waits up to 5 s for TEXT to show (or, with "!", to be gone).
expect() {  # expect WHAT [!] TEXT
    local what=$1 negate=0
    shift
    if [ "$1" = "!" ]; then negate=1; shift; fi
    local i
    for i in $(seq 1 50); do
        if screen | grep -qF -- "$1"; then
            [ $negate = 0 ] && { echo "ok: $what"; return 0; }
        else
            [ $negate = 1 ] && { echo "ok: $what"; return 0; }
        fi
        sleep 0.1
    done
    fail "$what"
    return 1
}
keys() { tm send-keys -t "$SESSION" "$@"; sleep 0.2; }
