#!/bin/bash
# lorapad with its standard input or output not the terminal, in tmux: started by xargs (input
# from /dev/null), and reading a pipe with "-" while its output goes to a file. The screen and the
# keys are the controlling terminal's either way, the file keeps nothing of the screen, and the
# terminal is left as it was found.
# Usage: terminal_redirected_e2e.sh path/to/lorapad
set -u
. "$(dirname "$0")/terminal_lib.sh"
need_tmux
command -v xargs >/dev/null 2>&1 || { echo "SKIP: xargs is not installed"; exit 77; }
LORAPAD=$(realpath "${1:?usage: $0 lorapad-binary}")
[ -x "$LORAPAD" ] || { echo "FAIL: $LORAPAD is not executable" >&2; exit 1; }

# run_in_tmux COMMAND: runs the shell command in the pane of a fresh tmux server, in $WORK,
# recording the terminal modes before and after and the command's exit status.
run_in_tmux() {
    new_work
    printf 'first\nsecond line\n' > "$WORK/a.txt"
    cat >"$WORK/run.sh" <<RUN
cd "$WORK"
stty -g > stty.before
export TERM=tmux-256color LC_ALL=C.UTF-8 LORAPAD_INPUT_LOG="$WORK/input.log"
$1
echo \$? > exit.tmp && mv exit.tmp exit
stty -g > stty.after
sleep 600
RUN
    open_pane "$1"
}

echo "== xargs lorapad, with +LINE,COLUMN"
run_in_tmux "printf '+2,7\\na.txt\\n' | xargs '$LORAPAD'"
wait_until 5 screen_has "$WORK/a.txt" || fail "a.txt is not open"
wait_until 5 screen_has " 2:7 " || fail "the cursor is not on line 2, column 7"
tmux -L "$SOCKET" send-keys -t lp -l "X"
wait_until 5 screen_has "secondX line" || fail "the typed key did not arrive"
send_and_expect "key F2" F2
send_and_expect "key Alt+X" M-x
expect_exit 0
[ "$(od -c "$WORK/a.txt")" = "$(printf 'first\nsecondX line\n' | od -c)" ] || fail "a.txt: $(od -c "$WORK/a.txt")"
stop_tmux

echo "== a pipe into lorapad -, the output into a file"
run_in_tmux "printf 'from the pipe\\n' | '$LORAPAD' - > out.log"
wait_until 5 screen_has "from the pipe" || fail "the piped text is not shown"
screen_has "Untitled" || fail "the piped text is not in an untitled window"
send_and_expect "key F2" F2
wait_until 5 screen_has "Save file as" || fail "no Save as dialog for the piped text"
tmux -L "$SOCKET" send-keys -t lp -l "$WORK/saved.txt"
send_and_expect "key Enter" Enter
wait_until 5 file_exists "$WORK/saved.txt" || fail "the piped text was not saved"
send_and_expect "key Alt+X" M-x
expect_exit 0
[ "$(od -c "$WORK/saved.txt")" = "$(printf 'from the pipe\n' | od -c)" ] ||
    fail "saved.txt: $(od -c "$WORK/saved.txt")"
[ ! -s "$WORK/out.log" ] || fail "the screen went into the output file: $(od -c "$WORK/out.log" | head)"
stop_tmux
echo PASS
