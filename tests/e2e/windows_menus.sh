#!/usr/bin/env bash
# End-to-end: lorapad's menus in a real terminal (tmux): F10 and the arrows open them, Esc
# leaves, Alt+X quits.
#   windows_menus.sh PATH_TO_LORAPAD
set -u

LORAPAD=${1:?usage: windows_menus.sh PATH_TO_LORAPAD}
NAME=menus
WHAT=menu
source "$(dirname "$0")/windows_lib.sh"

cd "$WORK" || exit 1
tm new-session -d -s "$SESSION" -x 80 -y 25 "env TERM=xterm-256color '$LORAPAD'; echo EXITED-\$?; sleep 30"
expect "menu bar shown" "File  Edit  Search  Windows"
expect "status line shown" "F10 Menu"

keys F10
keys Down
expect "F10 Down opens File" "Change dir..."
keys Right
expect "Right opens Edit" "Show clipboard"
expect "File closed again" ! "Change dir..."
keys Right Right
expect "Windows menu" "Calculator"
keys Escape
expect "Esc closes the menus" ! "Calculator"

keys M-s
expect "Alt+S opens Search" "Search again"
keys Escape
expect "closed" ! "Search again"

keys M-x
expect "Alt+X quits with 0" "EXITED-0"

[ $failures = 0 ] || exit 1
echo "all menu checks passed"
