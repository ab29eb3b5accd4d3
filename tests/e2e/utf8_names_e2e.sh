#!/usr/bin/env bash
# lorapad in a real terminal (tmux) under LANG=C.UTF-8: a file named café.txt is opened by typing
# its name in the Open dialog as it is shown; its window shows the text and its title the name.
set -u
lorapad=${1:?usage: utf8_names_e2e.sh path/to/lorapad}
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }

work=$(mktemp -d /tmp/lorapad-e2e-XXXXXX)
sock="lorapad-utf8-$$"
cleanup() { tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
screen() { tmux -L "$sock" capture-pane -p -t e2e 2>/dev/null; }
fail() { echo "FAIL: $*"; echo "--- screen:"; screen; exit 1; }

# Waits until the screen shows a text (fixed, not a pattern), or fails after a few seconds.
wait_for() {
  for _ in $(seq 1 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "the screen never showed: $1"
}
keys() { tmux -L "$sock" send-keys -t e2e "$@"; }

printf 'text of the accented name\r\n' > "$work/café.txt"
LANG=C.UTF-8 tmux -u -L "$sock" -f /dev/null new-session -d -s e2e -x 80 -y 25 \
  "cd '$work' && env -u LC_ALL -u LC_CTYPE LANG=C.UTF-8 TERM=tmux-256color '$lorapad'; echo \$? > '$work/rc'; sleep 60"
tmux -L "$sock" set -g escape-time 0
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
