#!/bin/bash
# The hidden cursor marks the focus on a real terminal: in tmux, under TERM=tmux-256color and
# screen-256color, the pane's cursor stands hidden on the highlighted menu title and item as the
# arrow keys move the highlight, and is shown again in the editor when the menu closes.
# Usage: terminal_focus_cursor_e2e.sh path/to/lorapad
set -u
. "$(dirname "$0")/terminal_lib.sh"
need_tmux
LORAPAD=$(realpath "${1:?usage: $0 lorapad-binary}")
[ -x "$LORAPAD" ] || { echo "FAIL: $LORAPAD is not executable" >&2; exit 1; }

# cursor_is X,Y SHOWN: the pane's cursor position and whether it shows (1) or not (0).
cursor_is() {
    [ "$(tmux -L "$SOCKET" display-message -p -t lp '#{cursor_x},#{cursor_y} #{cursor_flag}')" = "$1 $2" ]
}
expect_cursor() {
    wait_until 5 cursor_is "$1" "$2" ||
        fail "cursor at $(tmux -L "$SOCKET" display-message -p -t lp '#{cursor_x},#{cursor_y} shown #{cursor_flag}'), expected $1 shown $2"
}

for term in tmux-256color screen-256color; do
    echo "== TERM=$term"
    start_lorapad "$LORAPAD" "$term"
    send_and_expect "key Alt+F" M-f
    send_and_expect "key n" n
    expect_cursor 1,2 1
    send_and_expect "key F10" F10
    expect_cursor 2,0 0  # File, on the bar
    send_and_expect "key Right" Right
    expect_cursor 8,0 0  # Edit
    send_and_expect "key Left" Left
    send_and_expect "key Down" Down
    expect_cursor 3,2 0  # New, in the open File menu
    send_and_expect "key Down" Down
    expect_cursor 3,3 0  # Open...
    send_and_expect "key Esc" Escape
    expect_cursor 1,2 1
    stop_tmux
done
echo "PASS"
