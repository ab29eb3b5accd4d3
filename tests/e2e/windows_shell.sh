#!/usr/bin/env bash
# End-to-end: the shell escape in a real terminal (tmux): File > DOS shell runs the shell with
# "Type EXIT to return...", exit comes back to a redrawn lorapad, and Ctrl+C in the shell
# reaches the shell's command, not lorapad.
#   windows_shell.sh PATH_TO_LORAPAD
set -u

LORAPAD=${1:?usage: windows_shell.sh PATH_TO_LORAPAD}
NAME=shell
WHAT=shell
source "$(dirname "$0")/windows_lib.sh"

cd "$WORK" || exit 1
tm new-session -d -s "$SESSION" -x 80 -y 25 \
    "env -u COMSPEC SHELL=/bin/sh PS1='sh\$ ' TERM=xterm-256color '$LORAPAD'; echo EXITED-\$?; sleep 30"
expect "lorapad started" "F10 Menu"

shell_round() {  # shell_round LABEL
    keys F10
    keys Enter
    expect "$1: File menu open" "DOS shell"
    keys d
    expect "$1: shell started" "Type EXIT to return..."
    expect "$1: menu bar gone" ! "F10 Menu"
}

shell_round "first"
keys "echo marker-\$((6*7))" Enter
expect "commands run in the shell" "marker-42"
keys exit Enter
expect "back in lorapad" "F10 Menu"
expect "the screen is redrawn" ! "marker-42"
expect "desktop pattern back" "▒▒▒▒▒▒▒▒▒▒"

shell_round "second"
keys "sleep 30" Enter
sleep 0.3
keys C-c
keys "echo after-interrupt" Enter
expect "Ctrl+C ended the shell's command only" "after-interrupt"
keys exit Enter
expect "lorapad survived Ctrl+C" "F10 Menu"
expect "lorapad is still running" ! "EXITED-"

keys M-x
expect "Alt+X quits with 0" "EXITED-0"

[ $failures = 0 ] || exit 1
echo "all shell checks passed"
