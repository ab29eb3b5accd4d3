#!/bin/bash
# A resized terminal reaches lorapad as a resize; a stop (SIGTSTP) hands the terminal back with
# mouse reporting off and the normal screen, and fg (SIGCONT) brings the editor back redrawn.
# Usage: terminal_stop_resize_e2e.sh path/to/lorapad
set -u
. "$(dirname "$0")/terminal_lib.sh"
need_tmux
LORAPAD=$(realpath "${1:?usage: $0 lorapad-binary}")
[ -x "$LORAPAD" ] || { echo "FAIL: $LORAPAD is not executable" >&2; exit 1; }

for term in tmux-256color screen-256color; do
    echo "== TERM=$term"
    start_lorapad "$LORAPAD" "$term"
    tmux -L "$SOCKET" resize-window -t lp -x 90 -y 20 || fail "resize-window"
    wait_until 5 log_has "signal SIGWINCH 90x20" || fail "no SIGWINCH with the new size"
    wait_until 5 log_has "event resize" || fail "no resize event"

    kill -s TSTP "$(cat "$WORK/pid")"
    wait_until 5 log_has "signal SIGTSTP" || fail "SIGTSTP not seen"
    wait_until 5 alternate_is 0 || fail "stopped, but still on the alternate screen"
    wait_until 5 mouse_modes_are 00 || fail "stopped, but mouse reporting still on"
    wait_until 5 file_exists "$WORK/stopped" || fail "the shell did not see lorapad stop"
    echo >"$WORK/resume.fifo"  # fg
    wait_until 5 log_has "event redraw" || fail "no redraw after SIGCONT"
    wait_until 5 alternate_is 1 || fail "not back on the alternate screen"
    wait_until 5 mouse_modes_are 11 || fail "mouse reporting not back on"
    wait_until 5 screen_has "▒" || fail "desktop not redrawn"

    send_and_expect "key Alt+X 0x2D00 shift=08" M-x
    expect_exit 0
    stop_tmux
done
echo "PASS"
