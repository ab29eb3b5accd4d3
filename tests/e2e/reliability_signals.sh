#!/bin/bash
# The real binary in tmux: SIGHUP while a dialog is open and while a window is being dragged
# writes the typed text to its recovery file exactly, restores the terminal's modes and exits
# with 129; resize storms during a menu, a dialog and a drag leave it running and drawing the
# screen as a fresh redraw does.
# Usage: reliability_signals.sh path/to/lorapad
set -u
. "$(dirname "$0")/terminal_lib.sh"
need_tmux
LORAPAD=${1:?usage: $0 lorapad-binary}
case $LORAPAD in /*) ;; *) LORAPAD=$PWD/$LORAPAD ;; esac
[ -x "$LORAPAD" ] || { echo "FAIL: $LORAPAD is not executable" >&2; exit 1; }

send() { tmux -L "$SOCKET" send-keys -t lp "$@" || fail "send-keys $*"; }
screen() { tmux -L "$SOCKET" capture-pane -p -t lp; }
# SGR mouse reports, as a terminal sends them: press, motion with the button held, release.
mouse() { send -l "$(printf '\033[<%s;%d;%d%s' "$1" "$2" "$3" "$4")"; }

# Opens a file, types a line into it and leaves it modified.
edit_file() {
    printf 'kept\r\n' >"$WORK/doc.txt"
    send F3
    wait_until 5 screen_has "Open file" || fail "no Open dialog"
    send -l "$WORK/doc.txt"
    send Enter
    wait_until 5 screen_has "doc.txt" || fail "the file did not open"
    send -l "typed text"
    wait_until 5 screen_has "typed textkept" || fail "the typing did not show"
}

check_recovery() {
    wait_until 5 file_exists "$WORK/doc.txt.SAV" || fail "no recovery file"
    [ "$(od -An -c "$WORK/doc.txt.SAV")" = "$(printf 'typed textkept\r\n' | od -An -c)" ] ||
        fail "the recovery file holds $(od -c "$WORK/doc.txt.SAV")"
    [ "$(cat "$WORK/doc.txt")" = "$(printf 'kept\r')" ] || fail "the file itself changed"
}

echo "== SIGHUP while a dialog is open"
start_lorapad "$LORAPAD" tmux-256color
edit_file
send M-s f
wait_until 5 screen_has "Text to find" || fail "no Find dialog"
kill -s HUP "$(cat "$WORK/pid")" || fail "kill"
expect_exit 129
check_recovery
stop_tmux

echo "== SIGHUP while a window is being dragged"
start_lorapad "$LORAPAD" tmux-256color
edit_file
send M-w t
sleep 0.3
# Press on the title line and move with the button held; no release.
mouse 0 30 2 M
mouse 32 34 5 M
mouse 32 38 8 M
sleep 0.3
kill -s HUP "$(cat "$WORK/pid")" || fail "kill"
expect_exit 129
check_recovery
stop_tmux

# storm: many resizes within a second, down to 20x5 and back to 100x30.
storm() {
    local i
    for i in 1 2 3 4 5 6 7 8 9 10; do
        tmux -L "$SOCKET" resize-window -t lp -x $((20 + i * 7)) -y $((5 + i * 2)) 2>/dev/null
        tmux -L "$SOCKET" resize-window -t lp -x 20 -y 5 2>/dev/null
        sleep 0.02
    done
    tmux -L "$SOCKET" resize-window -t lp -x 100 -y 30 || fail "resize-window"
}

# The screen after the storm must equal the one a full redraw gives (a resize to the same size
# and back forces one).
settled_screen_matches_redraw() {
    sleep 0.5
    local after redrawn
    after=$(screen)
    tmux -L "$SOCKET" resize-window -t lp -x 99 -y 30
    sleep 0.3
    tmux -L "$SOCKET" resize-window -t lp -x 100 -y 30
    sleep 0.5
    redrawn=$(screen)
    [ "$after" = "$redrawn" ] || fail "the screen after the storm differs from a fresh redraw:
$(diff <(echo "$after") <(echo "$redrawn"))"
}

echo "== resize storms during a menu, a dialog and a drag"
start_lorapad "$LORAPAD" tmux-256color
tmux -L "$SOCKET" set-option -g window-size manual >/dev/null 2>&1 || true
edit_file
send M-w
wait_until 5 screen_has "Cascade" || fail "no Windows menu"
storm
settled_screen_matches_redraw
screen_has "Cascade" || fail "the menu is gone after the storm"
send Escape
send M-s f
wait_until 5 screen_has "Text to find" || fail "no Find dialog"
storm
settled_screen_matches_redraw
screen_has "Text to find" || fail "the dialog is gone after the storm"
send Escape
send M-w t
sleep 0.3
mouse 0 30 2 M
mouse 32 34 5 M
storm
mouse 32 36 6 M
mouse 0 36 6 m
settled_screen_matches_redraw
[ -f "$WORK/exit" ] && fail "lorapad ended during the storms"
screen_has "typed textkept" || fail "the text is gone after the storms"
kill -s TERM "$(cat "$WORK/pid")" || fail "kill"
expect_exit 143
check_recovery
stop_tmux
echo "PASS"
