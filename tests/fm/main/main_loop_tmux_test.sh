#!/usr/bin/env bash
# The file manager in a real terminal, as a new user drives it against a real tree:
# move, enter and leave directories, switch and swap panes, change the filespec, the
# drive and the sort, run "ls -l" with X and see its output, come back to the panes as
# they were, and quit.
# Usage: main_loop_tmux_test.sh BUILD_DIR SOURCE_DIR
set -eu
b=$(cd "$1" && pwd)
. "$2/tests/support/tmux_installation.sh"
mkdir -p "$work/project/docs" "$work/project/src" "$work/other"
printf 'a\n' > "$work/project/docs/small.txt"
head -c 5000 /dev/zero > "$work/project/docs/large.txt"
head -c 300 /dev/zero > "$work/project/docs/middle.txt"
printf 'int main(void) { return 0; }\n' > "$work/project/src/main.c"
printf 'notes\n' > "$work/project/notes.txt"
printf 'other\n' > "$work/other/away.txt"

row() { screen | sed -n "$1p"; }  # one screen row
key() { tmux -L "$sock" send-keys -t nx "$@"; sleep 0.3; }
start_nx "NX_DRIVES='C=/;D=$work/other'" "NX_SESSION_DIR=$work/session" "$work/project"

# Both panes show the directory nx was started in.
wait_for 'PROJECT\*.*'
# DOWN to DOCS, ENTER goes in; ESC goes back up.
key Down
key Enter
wait_for 'PROJECT\DOCS\*.*'
key Escape
wait_for 'PROJECT\*.*'
row 1 | grep -qF 'DOCS' && { echo "FAILED: still in DOCS"; screen; exit 1; }
# TAB to the right pane, into SRC there.
key Tab
key Down
key Down
key Enter
wait_for 'PROJECT\SRC\*.*'
row 1 | cut -c1-40 | grep -qF 'SRC' && { echo "FAILED: the left pane moved"; screen; exit 1; }
# SHIFT+TAB swaps the panes: SRC is on the left now.
key BTab
sleep 0.5
row 1 | cut -c1-40 | grep -qF 'PROJECT\SRC\*.*' || { echo "FAILED: no swap"; screen; exit 1; }
# Back to the right pane (PROJECT; the cursor on DOCS came along), into DOCS, filespec
# *.TXT, sort by size.
key Tab
key Enter
wait_for 'DOCS\*.*'
key f
wait_for 'Enter filespec'
key C-y
type_text '*.TXT'
key Enter
wait_for 'DOCS\*.TXT'
key s
wait_for 'SORT BY'
key s
sleep 0.5
# Sorted by size: small, middle, large below the parent entry.
order=$(screen | cut -c41-80 | grep -oE '(small|middle|large) +\.txt' | tr -s ' ' | tr '\n' ,)
[ "$order" = "small .txt,middle .txt,large .txt," ] || { echo "FAILED: size order is $order"; screen; exit 1; }
# The left pane changes drive: L, the drive list, D.
key Tab
key l
wait_for 'SELECT DRIVE'
key Down
key Enter
wait_for 'D:\*.*'
wait_for 'away    .txt'
# Back in the right pane: X runs "ls -l" there; its output stays in view until a key.
key Tab
key x
wait_for 'Enter command to execute'
type_text 'ls -l'
key Enter
wait_for 'large.txt'
wait_for '*any key*'
screen | grep -qE -- '-rw.* 5000 .*large\.txt' || { echo "FAILED: no ls -l output"; screen; exit 1; }
key Space
# The panes come back as they were: the drive, the directory, filespec and sort.
wait_for 'DOCS\*.TXT'
wait_for 'D:\*.*'
order=$(screen | cut -c41-80 | grep -oE '(small|middle|large) +\.txt' | tr -s ' ' | tr '\n' ,)
[ "$order" = "small .txt,middle .txt,large .txt," ] || { echo "FAILED: after the command the order is $order"; screen; exit 1; }
# CTRL+E with nothing tagged says so; ALT+Q pressed while it shows is the next command.
# ALT+Q quits; the window settings keep the state.
key C-e
wait_for 'No tagged files to edit'
key M-q
wait_for 'NX-ENDED'
ini=$(tr -d '\r' < "$work/session/NX4.INI")
for line in 'Window= 1 ' 'Directory left=D:' 'Filespec right=*.TXT' 'Sort method right=SIZE' 'Cursor right= 1 '; do
  grep -qxF -- "$line" <<< "$ini" || { echo "FAILED: NX4.INI lacks: $line"; echo "$ini"; exit 1; }
done
echo "main loop in tmux: OK"
