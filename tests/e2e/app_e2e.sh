#!/usr/bin/env bash
# lorapad in a real terminal (tmux): open a file through the Open dialog, edit it, save with F2,
# leave with Alt+X; then the file, its .BAK, the credit line and the exit code are checked.
set -u
lorapad=${1:?usage: app_e2e.sh path/to/lorapad}
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }

work=$(mktemp -d /tmp/lorapad-e2e-XXXXXX)
sock="lorapad-e2e-$$"
cleanup() { tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- screen:"; tmux -L "$sock" capture-pane -p -t e2e 2>/dev/null; exit 1; }

# Waits until the screen shows a text (a grep pattern), or fails after a few seconds.
wait_for() {
  for _ in $(seq 1 100); do
    tmux -L "$sock" capture-pane -p -t e2e 2>/dev/null | grep -q -- "$1" && return 0
    sleep 0.05
  done
  fail "the screen never showed: $1"
}
keys() { tmux -L "$sock" send-keys -t e2e "$@"; }

printf 'first line\r\nsecond line\r\n' > "$work/NOTES.TXT"
tmux -L "$sock" -f /dev/null new-session -d -s e2e -x 80 -y 25 \
  "cd '$work' && TERM=tmux-256color '$lorapad'; echo \$? > '$work/rc'; sleep 60"
tmux -L "$sock" set -g escape-time 0
wait_for "F10 Menu"
keys F3
wait_for "Open file"
keys -l "$work/NOTES.TXT"
keys Enter
wait_for "NOTES.TXT"
keys -l "new "
keys F2
sleep 0.3
keys M-x
for _ in $(seq 1 100); do [ -s "$work/rc" ] && break; sleep 0.05; done
[ -s "$work/rc" ] || fail "lorapad did not exit"
[ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc")"
expected=$(printf 'new first line\r\nsecond line\r\n' | od -c)
[ "$(od -c < "$work/NOTES.TXT")" = "$expected" ] || fail "saved bytes: $(od -c < "$work/NOTES.TXT")"
[ "$(od -c < "$work/NOTES.BAK")" = "$(printf 'first line\r\nsecond line\r\n' | od -c)" ] || fail "backup bytes"
row0=$(tmux -L "$sock" capture-pane -p -t e2e | head -n 1)
[ "$row0" = "Coded By: Quiver [KVT VURI]" ] || fail "row 0 is: $row0"
echo "app e2e: passed"
