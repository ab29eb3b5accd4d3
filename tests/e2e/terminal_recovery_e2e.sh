#!/bin/bash
# Nothing typed is lost, however lorapad ends, in a real terminal (tmux):
# - the terminal closed (tmux kill-session), ten times in a row: each time the .SAV file holds
#   the typed text exactly and lorapad exits with 129;
# - kill -9 three seconds after typing, then lorapad started again on the file: the question,
#   Yes, the typed text exactly, the file on disk untouched until F2, and after a clean exit
#   nothing left in the recovery directory;
# - the same for an untitled text, offered at start-up.
# Usage: terminal_recovery_e2e.sh path/to/lorapad
set -u
. "$(dirname "$0")/terminal_lib.sh"
need_tmux
LORAPAD=$(realpath "${1:?usage: $0 lorapad-binary}")
[ -x "$LORAPAD" ] || { echo "FAIL: $LORAPAD is not executable" >&2; exit 1; }

WORK=$(mktemp -d)
export XDG_STATE_HOME="$WORK/state"
RECOVERY=$XDG_STATE_HOME/lorapad/recovery
SOCKET="lorapad-recovery-e2e-$$-$RANDOM"
trap 'tmux -L "$SOCKET" kill-server 2>/dev/null; rm -rf "$WORK"' EXIT

send() { tmux -L "$SOCKET" send-keys -t lp "$@" || fail "send-keys $*"; }
same_bytes() { [ "$(od -An -c "$1")" = "$(printf "$2" | od -An -c)" ]; }
copies() { ls "$RECOVERY"/*.recovery 2>/dev/null | wc -l; }

# run_lorapad ARGS...: lorapad in a session of its own under a shell that ignores SIGHUP, so
# that the shell outlives a closed terminal and records lorapad's exit status.
run_lorapad() {
    rm -f "$WORK/exit" "$WORK/pid"
    {
        echo "trap '' HUP"
        echo "cd '$WORK'"
        printf '%s' "sh -c 'echo \$\$ > pid; exec env TERM=tmux-256color LC_ALL=C.UTF-8 \"\$0\" \"\$@\"'"
        printf ' %q' "$LORAPAD" "$@"
        echo
        echo 'echo $? > exit.tmp && mv exit.tmp exit'
    } >"$WORK/run.sh"
    tmux -u -L "$SOCKET" -f /dev/null new-session -d -s lp -x 100 -y 30 "bash $WORK/run.sh" ||
        fail "tmux did not start"
    tmux -L "$SOCKET" set-option -g escape-time 0 >/dev/null 2>&1 || true
    wait_until 10 file_exists "$WORK/pid" || fail "lorapad did not start"
    wait_until 10 screen_has "F10 Menu" || fail "no screen"
}

# ended STATUS: lorapad has exited with STATUS.
ended() {
    wait_until 10 file_exists "$WORK/exit" || fail "lorapad did not exit"
    [ "$(cat "$WORK/exit")" = "$1" ] || fail "exit status $(cat "$WORK/exit"), expected $1"
    tmux -L "$SOCKET" kill-server 2>/dev/null
}

echo "== the terminal closed, ten times"
printf 'hup5\n' >"$WORK/hup5.txt"
for run in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$WORK"/hup5.txt.SAV* "$XDG_STATE_HOME"
    run_lorapad hup5.txt
    wait_until 5 screen_has "hup5" || fail "run $run: the file did not open"
    send -l "changed "
    wait_until 5 screen_has "changed hup5" || fail "run $run: the typing did not show"
    tmux -L "$SOCKET" kill-session -t lp
    ended 129
    [ -f "$WORK/hup5.txt.SAV" ] || fail "run $run: no hup5.txt.SAV"
    same_bytes "$WORK/hup5.txt.SAV" 'changed hup5\n' ||
        fail "run $run: hup5.txt.SAV holds $(od -c "$WORK/hup5.txt.SAV")"
    same_bytes "$WORK/hup5.txt" 'hup5\n' || fail "run $run: the file itself changed"
done

echo "== kill -9, then the file again"
rm -rf "$XDG_STATE_HOME"
printf 'kept\n' >"$WORK/doc.txt"
run_lorapad doc.txt
send -l "typed "
wait_until 5 screen_has "typed kept" || fail "the typing did not show"
sleep 3  # a copy is made two seconds after the last change
kill -9 "$(cat "$WORK/pid")" || fail "kill"
ended 137
[ "$(copies)" = 1 ] || fail "$(copies) copies after kill -9"
run_lorapad doc.txt
wait_until 5 screen_has "Restore them?" || fail "no question on opening the file"
send Y
wait_until 5 screen_has "typed kept" || fail "the typed text did not come back"
sleep 0.3
same_bytes "$WORK/doc.txt" 'kept\n' || fail "the file changed before F2"
send F2
wait_until 5 same_bytes "$WORK/doc.txt" 'typed kept\n' || fail "F2 wrote $(od -c "$WORK/doc.txt")"
send M-x
ended 0
[ -z "$(ls -A "$RECOVERY")" ] || fail "left after a clean exit: $(ls -A "$RECOVERY")"

echo "== kill -9 with an untitled text, then lorapad again"
run_lorapad
send M-f
wait_until 5 screen_has "New" || fail "no File menu"
send n
wait_until 5 screen_has "Untitled" || fail "no untitled window"
send -l "draft text"
wait_until 5 screen_has "draft text" || fail "the typing did not show"
sleep 3
kill -9 "$(cat "$WORK/pid")" || fail "kill"
ended 137
run_lorapad
wait_until 5 screen_has "Open them?" || fail "no start-up question"
send Y
wait_until 5 screen_has "draft text" || fail "the untitled text did not come back"
screen_has "Untitled" || fail "not as Untitled"
send M-x
wait_until 5 screen_has "Save untitled file?" || fail "no question at the exit"
send N
ended 0
[ -z "$(ls -A "$RECOVERY")" ] || fail "left after a clean exit: $(ls -A "$RECOVERY")"
echo "PASS"
