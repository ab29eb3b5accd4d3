#!/usr/bin/env bash
# End-to-end: lorapad's menus in a real terminal (tmux): F10 and the arrows open them, Esc
# leaves, Alt+X quits.
#   windows_menus.sh PATH_TO_LORAPAD
set -u

LORAPAD=${1:?usage: windows_menus.sh PATH_TO_LORAPAD}
if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed; the menu end-to-end test did not run"
    exit 77
fi

SOCKET="lorapad-menus-$$"
SESSION=menus
failures=0
WORK=$(mktemp -d)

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

cd "$WORK" || exit 1
tm new-session -d -s "$SESSION" -x 80 -y 25 "env TERM=xterm-256color '$LORAPAD'; echo EXITED-\$?; sleep 30"
expect "menu bar shown" "File  Edit  Search  Windows"
expect "status line shown" "F10 Menu"

keys F10
keys Down
expect "F10 Down opens File" "Change dir..."
keys Right
expect "Right opens Edit" "Show clipboard"
expect "File closed again" ! "Change dir..."
keys Right Right
expect "Windows menu" "Calculator"
keys Escape
expect "Esc closes the menus" ! "Calculator"

keys M-s
expect "Alt+S opens Search" "Search again"
keys Escape
expect "closed" ! "Search again"

keys M-x
expect "Alt+X quits with 0" "EXITED-0"

[ $failures = 0 ] || exit 1
echo "all menu checks passed"
