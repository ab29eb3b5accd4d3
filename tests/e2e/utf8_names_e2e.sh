#!/usr/bin/env bash
# lorapad in a real terminal (tmux) under LANG=C.UTF-8: a file named café.txt is opened by typing
# its name in the Open dialog as it is shown; its window shows the text and its title the name.
set -u
lorapad=${1:?usage: utf8_names_e2e.sh path/to/lorapad}
. "$(dirname "$0")/app_lib.sh"

printf 'text of the accented name\r\n' > "$work/café.txt"
tmx -f /dev/null new-session -d -s e2e -x 80 -y 25 \
  "cd '$work' && env -u LC_ALL -u LC_CTYPE LANG=C.UTF-8 TERM=tmux-256color '$lorapad'; echo \$? > '$work/rc'; sleep 60"
tmx set -g escape-time 0
wait_for "F10 Menu"
keys F3
wait_for "café.txt"  # listed as it is named
keys -l "café.txt"
keys Enter
wait_for "text of the accented name"
title=$(screen | grep -F -- "$work/café.txt") || fail "no title with $work/café.txt"
case $title in *"═"*) ;; *) fail "the name is not on a window's top line: $title" ;; esac
keys M-x
for _ in $(seq 1 100); do [ -s "$work/rc" ] && break; sleep 0.05; done
[ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "lorapad did not exit with 0"
echo "utf8 names e2e: passed"
