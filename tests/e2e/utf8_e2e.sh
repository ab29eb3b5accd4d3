#!/usr/bin/env bash
# lorapad in a real terminal (tmux) under a UTF-8 locale and under LANG=C: open a file whose text
# is UTF-8, type "é 中 😀" at the end of its line, save with F2, leave with Alt+X. In the UTF-8
# locale the screen shows what was typed, the indicator counts cells and the file holds its
# UTF-8; under LANG=C the bytes pass as they are, one character each, shown as look-alikes.
set -u
lorapad=${1:?usage: utf8_e2e.sh path/to/lorapad}
. "$(dirname "$0")/app_lib.sh"
locale -a 2>/dev/null | grep -qiE '^c\.utf-?8$' || { echo "SKIP: no C.UTF-8 locale"; exit 77; }

# run_case LANG SHOWN INDICATOR: the steps under one locale; SHOWN is the line as the screen
# shows it after typing, INDICATOR the position indicator's text.
run_case() {
  lang=$1
  rm -f "$work/rc" "$work/u.txt" "$work/u.bak"
  printf 'x\n' > "$work/u.txt"
  tmx -f /dev/null new-session -d -s e2e -x 80 -y 25 \
    "cd '$work' && LANG=$lang LC_ALL=$lang TERM=tmux-256color '$lorapad'; echo \$? > '$work/rc'; sleep 60"
  tmx set -g escape-time 0
  wait_for "F10 Menu"
  keys F3
  wait_for "Open file"
  keys -l "$work/u.txt"
  keys Enter
  wait_for "u.txt"
  keys End
  keys -l 'é 中 😀'
  wait_for "$2"
  wait_for " $3 "
  keys F2
  sleep 0.3
  keys M-x
  for _ in $(seq 1 100); do [ -s "$work/rc" ] && break; sleep 0.05; done
  [ -s "$work/rc" ] || fail "lorapad did not exit"
  [ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc")"
  [ "$(od -An -tx1 < "$work/u.txt")" = "$(printf 'x\303\251 \344\270\255 \360\237\230\200\n' | od -An -tx1)" ] ||
    fail "saved bytes: $(od -An -tx1 < "$work/u.txt")"
  tmx kill-server 2>/dev/null
}

# UTF-8: one character each, the indicator at column 9 (x, é, space, 中 in two cells, space,
# 😀 in two).
run_case C.UTF-8 "xé 中 😀" "1:9"
# Not UTF-8: every byte is a character of its own, drawn as an ASCII look-alike of its glyph.
run_case C "x+? ??? ????" "1:13"
echo "utf8 e2e: passed"
