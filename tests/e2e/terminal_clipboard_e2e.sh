#!/bin/bash
# Copy reaches the terminal's clipboard: in tmux with set-clipboard on, a Copy in lorapad fills a
# tmux buffer with the text as UTF-8 with LF line ends, from a UTF-8 text and from a byte text,
# under TERM=tmux-256color and xterm-256color, whose descriptions have Ms; under
# screen-256color, which has none, nothing arrives.
# Usage: terminal_clipboard_e2e.sh path/to/lorapad
set -u
. "$(dirname "$0")/terminal_lib.sh"
need_tmux
LORAPAD=$(realpath "${1:?usage: $0 lorapad-binary}")
[ -x "$LORAPAD" ] || { echo "FAIL: $LORAPAD is not executable" >&2; exit 1; }

buffer_is() { [ "$(tmux -L "$SOCKET" show-buffer 2>/dev/null | od -An -tx1)" = "$(printf '%s' "$1" | od -An -tx1)" ]; }

for term in tmux-256color xterm-256color screen-256color; do
    echo "== TERM=$term"
    start_lorapad "$LORAPAD" "$term"
    tmux -L "$SOCKET" set-option -g set-clipboard on
    # A new text: two lines typed, both selected upwards, Ctrl+K K.
    send_and_expect "key Alt+F" M-f
    send_and_expect "key n" n
    tmux -L "$SOCKET" send-keys -t lp -l "line one"
    send_and_expect "key Enter" Enter
    tmux -L "$SOCKET" send-keys -t lp -l "zwei ü 中"
    wait_until 5 screen_has "zwei ü 中" || fail "the typed text is not shown"
    send_and_expect "key Shift+Up" S-Up
    send_and_expect "key Shift+Home" S-Home
    send_and_expect "key Ctrl+K" C-k
    send_and_expect "key k" k
    if [ "$term" = screen-256color ]; then
        sleep 0.5
        tmux -L "$SOCKET" show-buffer >/dev/null 2>&1 && fail "a buffer without Ms: $(tmux -L "$SOCKET" show-buffer)"
    else
        wait_until 5 buffer_is $'line one\nzwei ü 中' ||
            fail "buffer: $(tmux -L "$SOCKET" show-buffer 2>&1 | od -c)"
        # A byte text: its bytes 0x82 and 0xC9 0xCD arrive as é and ╔═.
        printf 'caf\202 \311\315\r\n' > "$WORK/dos.txt"
        send_and_expect "key F3" F3
        wait_until 5 screen_has "Open file" || fail "no Open file dialog"
        tmux -L "$SOCKET" send-keys -t lp -l "dos.txt"
        send_and_expect "key Enter" Enter
        wait_until 5 screen_has "café ╔═" || fail "the byte text is not shown"
        send_and_expect "key Shift+End" S-End
        send_and_expect "key Ctrl+Ins" C-IC
        wait_until 5 buffer_is "café ╔═" ||
            fail "buffer: $(tmux -L "$SOCKET" show-buffer 2>&1 | od -c)"
    fi
    stop_tmux
done
echo "PASS"
