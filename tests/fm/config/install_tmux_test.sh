#!/usr/bin/env bash
# The configuration program in a real terminal, as a user drives it: ALT+C from the
# panes, the colours page stepped with the arrow keys (the sample and the value follow
# at once), a refused value, ESC and Y to save, and the file manager back at once (no
# pause, although the installation pauses after commands) with the colour saved.
# Usage: install_tmux_test.sh BUILD_DIR SOURCE_DIR
set -eu
b=$(cd "$1" && pwd)
. "$2/tests/support/tmux_installation.sh"
mkdir -p "$work/project"
printf 'a\n' > "$work/project/notes.txt"
cp "$work/home/NX4.CFG" "$work/before.cfg"
key() { tmux -L "$sock" send-keys -t nx "$@"; sleep 0.3; }
start_nx "NX_SESSION_DIR=$work/session" "$work/project"

wait_for 'PROJECT\*.*'
key M-c
wait_for "Choose what to set up"
key Enter
wait_for "PICKLIST CURSOR"
# CURSOR is 0,7: CTRL+RIGHT steps the background past 0 (black on black would hide
# the text) to 1; RIGHT steps the foreground past 1 (blue on blue) to 2.
key Down
key Down
key C-Right
wait_for "CURSOR              0,1"
key Right
wait_for "CURSOR              2,1"
# A typed pair that hides the text is refused and says why.
key Down
key Down
key Down
key Enter
wait_for "TAGGED colours"
key C-y
type_text "4,4"
key Enter
wait_for "the text would not show"
key Space
wait_for "TAGGED              15,4"
key Escape
wait_for "Choose what to set up"
wait_for "1 change not saved"
key Escape
wait_for "Save the changes to NX4.CFG?"
key y
# Straight back to the panes: no "*any key*" pause after the configuration program.
wait_for 'PROJECT\*.*'
screen | grep -qF "any key" && { echo "FAILED: a pause after INSTALL"; screen; exit 1; }
# The one change, at the end of the file in a new colour section; nothing else moved.
printf '[COLOURS]\r\nCURSOR=2,1\r\n' | cat "$work/before.cfg" - | cmp -s - "$work/home/NX4.CFG" ||
  { echo "FAILED: NX4.CFG is not the old file and the new colour:"; diff "$work/before.cfg" "$work/home/NX4.CFG"; exit 1; }
key M-q
wait_for "NX-ENDED"
echo "configuration program in tmux: OK"
