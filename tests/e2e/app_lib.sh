# Helpers for the application end-to-end scripts: a scratch directory ($work), a private tmux
# server that passes and captures every character (tmx), the screen, keys and waits. Sourced,
# after $lorapad is set; skips (exit 77) when tmux is missing.
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }

work=$(mktemp -d /tmp/lorapad-e2e-XXXXXX)
# Recovery copies of the texts typed here stay in the scratch directory.
export XDG_STATE_HOME="$work/state"
sock="lorapad-e2e-$$"
tmx() { LC_ALL=C.UTF-8 tmux -u -L "$sock" "$@"; }
cleanup() { tmx kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
screen() { tmx capture-pane -p -t e2e 2>/dev/null; }
fail() { echo "FAIL${lang:+ ($lang)}: $*"; echo "--- screen:"; screen; exit 1; }
# Waits until the screen shows a text (fixed, not a pattern), or fails after a few seconds.
wait_for() {
    for _ in $(seq 1 100); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    fail "the screen never showed: $1"
}
keys() { tmx send-keys -t e2e "$@"; }
