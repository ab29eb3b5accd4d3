#!/usr/bin/env bash
# lorapad in a real terminal (tmux): open a file through the Open dialog, edit it, save with F2,
# leave with Alt+X; then the file, its .BAK, the credit line and the exit code are checked.
set -u
lorapad=${1:?usage: app_e2e.sh path/to/lorapad}
. "$(dirname "$0")/app_lib.sh"

printf 'first line\r\nsecond line\r\n' > "$work/NOTES.TXT"
tmx -f /dev/null new-session -d -s e2e -x 80 -y 25 \
  "cd '$work' && LC_ALL=C TERM=tmux-256color '$lorapad'; echo \$? > '$work/rc'; sleep 60"
tmx set -g escape-time 0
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
row0=$(tmx capture-pane -p -t e2e | head -n 1)
[ "$row0" = "Coded By: Quiver [KVT VURI]" ] || fail "row 0 is: $row0"
echo "app e2e: passed"
