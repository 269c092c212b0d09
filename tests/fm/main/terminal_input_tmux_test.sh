#!/usr/bin/env bash
# What a terminal sends in one piece reaches the file manager whole: ten DOWN keys in
# one write move ten rows, a bracketed paste of a long path into a prompt arrives
# whole (its line break dropped, so it does not end the prompt), a paste at the panes
# runs no command, the mouse wheel scrolls the pane under the pointer, and the pointer
# shows only once the mouse is used.
# Usage: terminal_input_tmux_test.sh BUILD_DIR SOURCE_DIR
set -eu
b=$(cd "$1" && pwd)
. "$2/tests/support/tmux_installation.sh"
mkdir -p "$work/files"
for i in $(seq -w 1 30); do printf '%s\n' "$i" > "$work/files/f$i.txt"; done
# A target directory whose DOS path is 60 characters long.
deep=alpha/bravo/charlie/delta/echo/foxtrot/golf/hotel/indias
mkdir -p "$work/target/$deep"
target='D:\ALPHA\BRAVO\CHARLIE\DELTA\ECHO\FOXTROT\GOLF\HOTEL\INDIAS\'
[ ${#target} -eq 60 ] || { echo "the target path is ${#target} characters"; exit 1; }

row() { screen | sed -n "$1p"; }
fail() { echo "FAILED: $1"; echo "---- screen:"; screen; exit 1; }
key() { tmux -L "$sock" send-keys -t nx "$@"; sleep 0.3; }
# Bytes written to the terminal in one piece (tmux pastes a buffer with one write);
# with -p bracketed as a paste, when the program asked for that.
send_once() {  # [-p] BYTES (printf format)
  local bracket=
  [ "$1" = -p ] && { bracket=-p; shift; }
  printf "$1" > "$work/buffer"
  tmux -L "$sock" load-buffer -b once "$work/buffer"
  tmux -L "$sock" paste-buffer -r $bracket -d -b once -t nx
  sleep 0.5
}
start_nx "NX_DRIVES='C=/;D=$work/target'" "$work/files"
wait_for 'FILES\*.*'
wait_for 'f20     .txt'

# The pointer is not drawn before the mouse is used: moving it to the top left changes
# that row, and nothing in the middle of the screen, where the driver starts it.
middle=$(tmux -L "$sock" capture-pane -e -p -t nx | sed -n 13p)
send_once '\033[<35;6;4M'
after=$(tmux -L "$sock" capture-pane -e -p -t nx | sed -n 13p)
[ "$middle" = "$after" ] || fail "the pointer was drawn mid-screen before the mouse was used"

# Ten DOWN keys in one write: the cursor goes from the parent entry to the tenth file;
# R shows the entry under the cursor in its prompt.
send_once '\033[B\033[B\033[B\033[B\033[B\033[B\033[B\033[B\033[B\033[B'
key r
wait_for 'Rename'
screen | grep -qF 'Rename f10.txt to' || fail "ten DOWNs did not reach the tenth file"
key Escape

# A bracketed paste of the 60-character target into the copy prompt, with a line
# break in the middle that must not end the prompt; CTRL+Y first clears the default.
key c
wait_for 'Copy f10.txt to'
key C-y
half=${target:0:30}
rest=${target:30}
send_once -p "${half//\\/\\\\}\n${rest//\\/\\\\}"
screen | grep -qF "$target" || fail "the pasted path did not arrive whole"
key Enter
# The questions "Confirm Mode" asks, if any.
for _ in 1 2 3; do
  sleep 0.3
  screen | grep -qF '(Y/N)' && key y
done
for _ in $(seq 50); do [ -f "$work/target/$deep/f10.txt" ] && break; sleep 0.1; done
[ -f "$work/target/$deep/f10.txt" ] || fail "the copy did not go to the pasted path"
cmp "$work/files/f10.txt" "$work/target/$deep/f10.txt" || fail "the copy differs"

# A paste at the panes runs no command: "d" would delete the file under the cursor.
send_once -p 'd'
screen | grep -qF 'Delete' && fail "a paste at the panes ran a command"
[ -f "$work/files/f10.txt" ] || fail "a paste at the panes deleted a file"
# It goes to the speed search instead (after a key that ends the last search): "f2"
# finds the first file from the cursor on whose name starts so.
key Down
send_once -p 'f2'
key r
wait_for 'Rename'
screen | grep -qF 'Rename f20.txt to' || fail "the paste did not go to the speed search"
key Escape

# The wheel: one notch down over the right pane scrolls that pane three rows (its first
# row shows the third file), the left pane stays as it was.
before_left=$(row 2 | cut -c1-40)
send_once '\033[<65;60;8M'
row 2 | cut -c41-80 | grep -qF 'f03' || fail "the wheel did not scroll the right pane"
[ "$(row 2 | cut -c1-40)" = "$before_left" ] || fail "the wheel moved the left pane"
# And over the left pane three notches down, one up: six rows.
send_once '\033[<65;10;8M\033[<65;10;8M\033[<65;10;8M\033[<64;10;8M'
row 2 | cut -c1-40 | grep -qF 'f06' || fail "the wheel did not scroll the left pane six rows"

# A click on the right pane makes it current, with the cursor on the row clicked (the
# fifth screen row shows its seventh entry now).
send_once '\033[<0;61;5M\033[<0;61;5m'
key r
wait_for 'Rename'
screen | grep -qF 'Rename f06.txt to' || fail "the click did not make the right pane current there"
key Escape

key M-q
wait_for 'NX-ENDED'
echo "terminal input in tmux: ok"
