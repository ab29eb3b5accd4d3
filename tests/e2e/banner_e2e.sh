#!/usr/bin/env bash
# End-to-end: the banner program in a real terminal (tmux), driven as a user would.
#   banner_e2e.sh PATH_TO_BANNER
set -u

BANNER=${1:?usage: banner_e2e.sh PATH_TO_BANNER}
if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed; the banner end-to-end test did not run"
    exit 77
fi

SOCKET="banner-e2e-$$"
SESSION=""
failures=0
passes=0

tm() { tmux -u -L "$SOCKET" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1' EXIT

now_ms() { date +%s%3N; }
screen() { tm capture-pane -p -t "$SESSION"; }
row() { screen | sed -n "$(($1 + 1))p"; }
cursor_visible() { [ "$(tm display-message -p -t "$SESSION" '#{cursor_flag}')" = 1 ]; }
cursor_hidden() { [ "$(tm display-message -p -t "$SESSION" '#{cursor_flag}')" = 0 ]; }

pass() { passes=$((passes + 1)); echo "ok: $*"; }
fail() {
    failures=$((failures + 1))
    echo "FAIL: $*"
    echo "--- screen of $SESSION:"
    screen | sed 's/$/|/'
    echo "---"
}
check() {  # check WHAT COMMAND...
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
# Polls until COMMAND succeeds, within SECONDS.
wait_until() {  # wait_until SECONDS WHAT COMMAND...
    local deadline=$(($(now_ms) + $1 * 1000)) what=$2
    shift 2
    while (($(now_ms) < deadline)); do
        if "$@"; then
            pass "$what"
            return 0
        fi
        sleep 0.02
    done
    fail "$what (not within the deadline)"
    return 1
}

# A fresh interactive shell in a terminal of the given size and locale.
start_shell() {  # start_shell NAME COLUMNS ROWS LANG
    SESSION=$1
    tm new-session -d -s "$1" -x "$2" -y "$3" \
        "env -i PATH=/usr/bin:/bin TERM=screen LANG=$4 LC_ALL=$4 PS1='$ ' bash --norc --noprofile -i"
    wait_until 5 "$1: shell prompt" prompt_shown
}
prompt_shown() { [ "$(row 0)" = '$' ] || [ "$(row 0)" = '$ ' ]; }
run_banner() { tm send-keys -t "$SESSION" -l "'$BANNER'; echo rc=\$?"; tm send-keys -t "$SESSION" Enter; }

animation_shown() { screen | grep -qF 'THiS FiLE WAS COURiERED BY:'; }
# Frame 7: the drop's lowest piece in row 20, column 54.
last_frame_shown() { [ "$(row 20 | cut -c55)" != "" ] && [ "$(row 20 | cut -c55)" != " " ]; }
# The credit on its way through the top row, on an otherwise clear screen.
marquee_shown() {
    local shown
    shown=$(screen)
    [[ "$(sed -n 1p <<<"$shown")" =~ ^\ +Coded\ By ]] && [ -z "$(sed -n '2,$p' <<<"$shown" | tr -d ' \n')" ]
}
finished() { screen | grep -q '^rc='; }
rows_are() {  # rows_are FIRST_ROW TEXT...: the rows from FIRST_ROW on are exactly these
    local at=$1
    shift
    for expected in "$@"; do
        [ "$(row "$at")" = "$expected" ] || return 1
        at=$((at + 1))
    done
}
# The figure's light red on red shade cells, as tmux reports their colours.
red_figure_shown() { tm capture-pane -e -p -t "$SESSION" | head -2 | grep -q $'\e\[91m.*\e\[41m.*▓'; }
# "^C" where the marquee was writing, the rest of the row left from the step before.
break_over_marquee() {
    local pattern='^\^C[][ A-Za-z:]*$'
    [[ "$(row 0)" =~ $pattern ]]
}
only_ascii_shown() { ! screen | LC_ALL=C grep -q '[^ -~]'; }
credit='Coded By: Quiver [FeNNeLBaY VURI]'

# 1. The whole run: animation, a key, the marquee, the final screen, exit code 0, and
#    the key left queued for the shell.
start_shell keyed 100 30 C.UTF-8
run_banner
wait_until 5 "animation starts" animation_shown
check "cursor hidden while it plays" cursor_hidden
check "the figure in red and light red on red" red_figure_shown
wait_until 5 "the drop falls to row 20 (frame 7)" last_frame_shown
tm send-keys -t "$SESSION" x
wait_until 5 "a key ends the animation; the marquee scrolls the credit" marquee_shown
wait_until 8 "the program ends" finished
check "final screen: the credit, exit code 0, the key still queued for the shell" \
    rows_are 0 "$credit" "rc=0" '$ x'
check "cursor shown again" cursor_visible

# 2. Ctrl+C during the marquee: "^C" at the cursor, pending keys discarded, exit code 255.
start_shell break_marquee 100 30 C.UTF-8
run_banner
wait_until 5 "animation starts" animation_shown
tm send-keys -t "$SESSION" x
wait_until 5 "marquee" marquee_shown
tm send-keys -t "$SESSION" y C-c
wait_until 5 "the program ends" finished
check "\"^C\" over the marquee" break_over_marquee
check "exit code 255, typed keys discarded" rows_are 1 "rc=255" '$'
check "cursor shown again" cursor_visible

# 3. Ctrl+C during the animation ends it at the cycle's end, then "^C" on a clear screen.
start_shell break_animation 100 30 C.UTF-8
run_banner
wait_until 5 "animation starts" animation_shown
tm send-keys -t "$SESSION" C-c
wait_until 5 "the program ends" finished
check "\"^C\" alone, exit code 255" rows_are 0 '^C' 'rc=255' '$'

# 4. A smaller terminal in a locale that is not UTF-8: the picture is clipped, glyphs
#    become ASCII look-alikes.
start_shell small 50 12 C
run_banner
wait_until 5 "animation starts" animation_shown
check "clipped to 50x12, ASCII look-alikes" rows_are 0 '' '' '' \
    '             THiS FiLE WAS COURiERED BY:' \
    '                 _____________________' \
    '                /                     |'
check "arrows kept whole within 50 columns" rows_are 7 '          <===| | | / /| | | | |_   _||===>'
check "no UTF-8 glyphs sent" only_ascii_shown
tm send-keys -t "$SESSION" x
wait_until 8 "the program ends" finished
check "final screen in the small terminal" rows_are 0 "$credit" "rc=0" '$ x'

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
