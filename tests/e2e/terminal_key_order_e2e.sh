#!/bin/bash
# lorapad in tmux: keys sent in one go reach lorapad in one read, and a command issued by a key
# of the status line or the menus acts before the keys behind it. Ctrl+Ins then End copies the
# selection before the cursor moves (Shift+Ins then pastes it at the end); F3 then "qz" opens the
# dialog first, so "qz" goes into its name.
# Usage: terminal_key_order_e2e.sh path/to/lorapad
set -u
. "$(dirname "$0")/terminal_lib.sh"
need_tmux
LORAPAD=$(realpath "${1:?usage: $0 lorapad-binary}")
[ -x "$LORAPAD" ] || { echo "FAIL: $LORAPAD is not executable" >&2; exit 1; }

# in_one_read EVENT...: every event was decoded from the last read logged before it.
in_one_read() {
    awk -v n="$#" -v want="$*" '
        BEGIN { split(want, w, " ") }
        /^bytes / { read++; next }
        /^event key / { seen[$3] = read }
        END {
            for (i = 1; i <= n; i++) if (!(w[i] in seen) || seen[w[i]] != seen[w[1]]) exit 1
        }' "$WORK/input.log"
}

start_lorapad "$LORAPAD" tmux-256color
send_and_expect "key Alt+F" M-f
send_and_expect "key n" n
wait_until 5 screen_has "Untitled" || fail "File > New opened no window"
send_and_expect "key f" -l abcdef
send_and_expect "key Home" Home
send_and_expect "key Shift+Right" S-Right
tmux -L "$SOCKET" send-keys -t lp S-Right || fail "send-keys"
sleep 0.3
: > "$WORK/input.log"
send_and_expect "key End" C-IC End
in_one_read Ctrl+Ins End || fail "Ctrl+Ins and End did not arrive in one read"
send_and_expect "key Shift+Ins" S-IC
wait_until 5 screen_has "abcdefab" || fail "the copy did not act before End"

: > "$WORK/input.log"
send_and_expect "key z" F3 q z
in_one_read F3 q z || fail "F3, q and z did not arrive in one read"
wait_until 5 screen_has "Open file" || fail "no Open dialog"
wait_until 5 screen_has "qz" || fail "qz did not go into the Open dialog"
screen_has "abcdefab " || fail "the text changed behind the dialog"
stop_tmux
echo "PASS"
