#!/usr/bin/env bash
# V and E as a user meets them in a real terminal with the shipped configuration: V on
# a text file shows it in the pager (less, PAGER being empty), q comes back to the
# panes at once, without "*any key*" although the configuration pauses after commands;
# E opens the editor (vi, EDITOR being empty) and :q! comes back the same way.
# Usage: view_edit_tmux_test.sh BUILD_DIR SOURCE_DIR
set -eu
b=$(cd "$1" && pwd)
. "$2/tests/support/tmux_installation.sh"
for program in less vi; do
  command -v "$program" >/dev/null || { echo "$program is missing (tools/packages.txt lists it)"; exit 1; }
done
mkdir -p "$work/docs"
printf 'first line of the notes\nsecond line of the notes\n' > "$work/docs/notes.txt"

key() { tmux -L "$sock" send-keys -t nx "$@"; sleep 0.3; }
no_pause() {  # WHAT: the panes are back and no "*any key*" waits
  wait_for 'DOCS\*.*'
  sleep 0.5
  if screen | grep -qF '*any key*'; then echo "FAILED: a pause after $1"; screen; exit 1; fi
  screen | grep -qF 'notes   .txt' || { echo "FAILED: the panes are not back after $1"; screen; exit 1; }
}
start_nx "PAGER=" "EDITOR=" "NX_SESSION_DIR=$work/session" "$work/docs"
wait_for 'DOCS\*.*'
key Down
key v
wait_for 'first line of the notes'
screen | grep -qF 'DOCS\*.*' && { echo "FAILED: the panes still show under the pager"; screen; exit 1; }
key q
no_pause "the viewer"
key e
wait_for 'second line of the notes'
wait_for '~'
key Escape
type_text ':q!'
key Enter
no_pause "the editor"
key M-q
wait_for 'NX-ENDED'
echo "view and edit in tmux: OK"
