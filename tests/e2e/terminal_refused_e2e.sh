#!/usr/bin/env bash
# A terminal type that cannot address the cursor is refused with a message and status 1, and the
# screen is left as it was.
set -euo pipefail
binary=$1
. "$(dirname "$0")/terminal_lib.sh"
need_tmux
WORK=$(mktemp -d)
export XDG_STATE_HOME="$WORK/state"  # recovery copies stay in the scratch directory
SOCKET="lorapad-e2e-$$-$RANDOM"
trap 'tmux -L "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
for term in dumb; do
    echo "== TERM=$term"
    rm -f "$WORK/rc"
    tmux -u -L "$SOCKET" -f /dev/null new-session -d -s lp -x 80 -y 25 \
        "cd '$WORK' && echo before; env TERM=$term LC_ALL=C.UTF-8 '$binary' 2>err; echo \$? > rc; sleep 60" ||
        fail "tmux did not start"
    wait_until 10 file_exists "$WORK/rc" || fail "lorapad did not end under TERM=$term"
    [ "$(cat "$WORK/rc")" = 1 ] || fail "exit status $(cat "$WORK/rc"), not 1"
    grep -qF "terminal type \"$term\" cannot show a full screen" "$WORK/err" || fail "message: $(cat "$WORK/err")"
    alternate_is 0 || fail "the alternate screen was entered"
    screen_has before || fail "the screen was cleared"
    tmux -L "$SOCKET" kill-server
done
echo PASS
