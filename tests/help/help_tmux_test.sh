#!/usr/bin/env bash
# F1 in a real terminal: the help viewer runs as a child of the file manager, takes the
# terminal, follows two links and comes back through them with ESC, and the panes are
# back as they were when it ends.
# Usage: help_tmux_test.sh BUILD_DIR SOURCE_DIR
set -eu
b=$(cd "$1" && pwd)
. "$2/tests/support/tmux_installation.sh"
mkdir -p "$work/project"
printf 'notes\n' > "$work/project/notes.txt"

key() { tmux -L "$sock" send-keys -t nx "$@"; sleep 0.3; }
start_nx "NX_SESSION_DIR=$work/session" "$work/project"
wait_for 'PROJECT\*.*'
panes=$(screen | sed -n 1,3p)

key F1
wait_for '[ CONTENTS ]'
wait_for '<Getting started>'
key i      # the next link that starts with I: the index
key Enter
wait_for '[ INDEX ]'
key Enter  # its first link
wait_for '[ FILE COMMANDS ]'
key Escape
wait_for '[ INDEX ]'
key Escape
wait_for '[ CONTENTS ]'
key Escape
wait_for 'F1:HELP  I:INFO  F10:MENU'
screen | grep -qF 'NX4 Help System' && { echo "FAILED: the help screen stayed"; screen; exit 1; }
[ "$(screen | sed -n 1,3p)" = "$panes" ] || { echo "FAILED: the panes did not come back as they were"; screen; exit 1; }
key M-q
wait_for 'NX-ENDED'
echo "help in tmux: OK"
