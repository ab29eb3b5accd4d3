#!/bin/bash
# lorapad as git's editor, in tmux: `GIT_EDITOR=lorapad git commit` opens the message file, the
# typed message is saved with F2 and handed back with Alt+X, and git commits it with the LF line
# ends the file came with.
# Usage: terminal_git_editor_e2e.sh path/to/lorapad
set -u
. "$(dirname "$0")/terminal_lib.sh"
need_tmux
command -v git >/dev/null 2>&1 || { echo "SKIP: git is not installed"; exit 77; }
LORAPAD=$(realpath "${1:?usage: $0 lorapad-binary}")
[ -x "$LORAPAD" ] || { echo "FAIL: $LORAPAD is not executable" >&2; exit 1; }

WORK=$(mktemp -d)
export XDG_STATE_HOME="$WORK/state"  # recovery copies stay in the scratch directory
SOCKET="lorapad-git-e2e-$$-$RANDOM"
trap 'tmux -L "$SOCKET" kill-server 2>/dev/null; rm -rf "$WORK"' EXIT
repo=$WORK/repo
git init -q "$repo" || fail "git init"
git -C "$repo" config user.name "lorapad test"
git -C "$repo" config user.email "test@lorapad.invalid"
git -C "$repo" config commit.cleanup strip
echo "some notes" > "$repo/notes.txt"
git -C "$repo" add notes.txt

cat >"$WORK/run.sh" <<RUN
cd "$repo"
env -u EDITOR -u VISUAL GIT_EDITOR="$LORAPAD" TERM=tmux-256color LC_ALL=C.UTF-8 \
    LORAPAD_INPUT_LOG="$WORK/input.log" git commit -q
echo \$? > "$WORK/exit.tmp" && mv "$WORK/exit.tmp" "$WORK/exit"
sleep 600
RUN
tmux -u -L "$SOCKET" -f /dev/null new-session -d -s lp -x 100 -y 30 "bash $WORK/run.sh" ||
    fail "tmux did not start"
tmux -L "$SOCKET" set-option -g escape-time 0 >/dev/null 2>&1 || true

# The message file is open in front, titled with its full path.
wait_until 10 screen_has "$repo/.git/COMMIT_EDITMSG" || fail "the commit message is not open"
wait_until 5 screen_has "# Please enter the commit message" || fail "the message text is not shown"
tmux -L "$SOCKET" send-keys -t lp -l "Add the notes"
send_and_expect "key Enter" Enter
send_and_expect "key Enter" Enter
tmux -L "$SOCKET" send-keys -t lp -l "They are short."
send_and_expect "key Enter" Enter
wait_until 5 screen_has "They are short." || fail "the typed text is not shown"
send_and_expect "key F2" F2
send_and_expect "key Alt+X" M-x

wait_until 10 file_exists "$WORK/exit" || fail "git commit did not finish"
[ "$(cat "$WORK/exit")" = 0 ] || fail "git commit exited with $(cat "$WORK/exit")"
message=$(git -C "$repo" log -1 --format=%B | od -c)
expected=$(printf 'Add the notes\n\nThey are short.\n\n' | od -c)
[ "$message" = "$expected" ] || fail "commit message: $message"
# The saved file kept its LF line ends: no carriage return anywhere in it.
if od -c "$repo/.git/COMMIT_EDITMSG" | grep -qF '\r'; then
    fail "carriage returns in the saved message: $(od -c "$repo/.git/COMMIT_EDITMSG")"
fi
[ "$(git -C "$repo" ls-files)" = notes.txt ] || fail "the commit holds $(git -C "$repo" ls-files)"
echo "PASS"
