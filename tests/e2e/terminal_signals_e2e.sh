#!/bin/bash
# SIGTERM and SIGHUP end lorapad with 128 plus the signal's number and leave the terminal as it
# was: the same modes, the normal screen, mouse reporting off.
# Usage: terminal_signals_e2e.sh path/to/lorapad
set -u
. "$(dirname "$0")/terminal_lib.sh"
need_tmux
LORAPAD=$(realpath "${1:?usage: $0 lorapad-binary}")
[ -x "$LORAPAD" ] || { echo "FAIL: $LORAPAD is not executable" >&2; exit 1; }

for sig in TERM HUP; do
    for term in tmux-256color screen-256color; do
        echo "== SIG$sig, TERM=$term"
        start_lorapad "$LORAPAD" "$term"
        wait_until 5 file_exists "$WORK/pid" || fail "no pid"
        kill -s "$sig" "$(cat "$WORK/pid")" || fail "kill"
        expect_exit $((128 + $(kill -l "$sig")))
        stop_tmux
    done
done
echo "PASS"
