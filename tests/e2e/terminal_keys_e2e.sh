#!/bin/bash
# lorapad in tmux under TERM=tmux-256color and screen-256color: the desktop appears, keys and a
# mouse drag decode to their PC codes (seen in the input log), Alt+X leaves the credit line on
# row 0 with exit status 0, and the terminal modes are the same before and after.
# Usage: terminal_keys_e2e.sh path/to/lorapad
set -u
. "$(dirname "$0")/terminal_lib.sh"
need_tmux
LORAPAD=$(realpath "${1:?usage: $0 lorapad-binary}")
[ -x "$LORAPAD" ] || { echo "FAIL: $LORAPAD is not executable" >&2; exit 1; }

for term in tmux-256color screen-256color; do
    echo "== TERM=$term"
    start_lorapad "$LORAPAD" "$term"
    wait_until 5 log_has "start TERM=$term" || fail "input log not started"
    wait_until 5 mouse_modes_are 11 || fail "mouse modes 1002 and 1006 not switched on"
    send_and_expect "key Shift+Right 0x4D00 shift=02" S-Right
    send_and_expect "key Ctrl+Left 0x7300 shift=04" C-Left
    send_and_expect "key Ctrl+Shift+Left 0x7300 shift=06" C-S-Left
    send_and_expect "key F10 0x4400 shift=00" F10
    send_and_expect "key Esc 0x011B shift=00" Escape
    # A left-button drag on the desktop, as the terminal reports it in SGR form.
    send_and_expect "mouseDown buttons=1 at 49,14" -l $'\e[<0;50;15M'
    send_and_expect "mouseMove buttons=1 at 51,15" -l $'\e[<32;52;16M'
    send_and_expect "mouseUp buttons=1 at 51,15" -l $'\e[<0;52;16m'
    send_and_expect "key Alt+X 0x2D00 shift=08" M-x
    expect_exit 0
    wait_until 5 row0_is "Coded By: Quiver [KVT VURI]" || fail "no credit line on row 0"
    stop_tmux
done
echo "PASS"
