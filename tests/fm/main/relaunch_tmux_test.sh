#!/usr/bin/env bash
# The relaunch loop in a real terminal, as a user drives it: start nx, see the start-up
# labels, run a command through RunOutside, see its output, come back, quit with ALT+Q.
# Usage: relaunch_tmux_test.sh BUILD_DIR SOURCE_DIR
set -eu
b=$(cd "$1" && pwd)
. "$2/tests/support/tmux_installation.sh"
mkdir "$work/project"
printf 'window settings\r\n' > "$work/session/NX4.INI"
for f in DIR0.IDX DIR1.IDX DIR0.DIR DIR1.DIR NX40.TAG NX41.TAG NX4.TMP NX4TMP.BAT; do : > "$work/session/$f"; done
start_nx "NX_SESSION_DIR=$work/session" "$work/project" DEMO

# The fresh start prints one label per step with its result; DEMO waits for a key.
wait_for "Reset..........OK"
for label in "InitMouse......" "InitDisplay....OK" "InitKeyboard..." "InitUtils......OK" "LoadColours....OK"; do
  screen | grep -qF -- "$label" || { echo "FAILED: no label $label"; screen; exit 1; }
done
wait_for "*any key*"
tmux -L "$sock" send-keys -t nx Space
wait_for 'PROJECT\*.*'

# X takes a command for RunOutside: it runs in the pane's directory, its output stays
# in view, and the program comes back with SET.
tmux -L "$sock" send-keys -t nx x
wait_for "Enter command to execute"
type_text 'ECHO Ran in %D%P;pwd'
tmux -L "$sock" send-keys -t nx Enter
wait_for "$work/project"
wait_for "Ran in C:"
wait_for "*any key*"
tmux -L "$sock" send-keys -t nx Space
wait_for "Reset..........OK"
tmux -L "$sock" send-keys -t nx Space
wait_for 'PROJECT\*.*'

# ALT+Q: the idle batch file, the temporary files gone, the window settings kept, nx ends.
tmux -L "$sock" send-keys -t nx M-q
wait_for "NX-ENDED"
home_dos=$(cd "$work/home" && env -u NX_SESSION "$work/bin/nx" /C CD | tr -d '\r')
expected=$(printf '@ECHO OFF\r\n:LOOP\r\n%s\\NX4MAIN RUN %%1 %%2\r\n' "$home_dos")
[ "$(cat "$work/session/NX.BAT")" = "$expected" ] || { echo "FAILED: NX.BAT is not idle:"; cat -A "$work/session/NX.BAT"; exit 1; }
for f in DIR0.IDX DIR1.IDX DIR0.DIR DIR1.DIR NX40.TAG NX41.TAG NX4.TMP NX4TMP.BAT; do
  [ ! -e "$work/session/$f" ] || { echo "FAILED: $f was not removed"; exit 1; }
done
[ -e "$work/session/NX4.INI" ] || { echo "FAILED: NX4.INI was removed"; exit 1; }
# The files of the session are the session's: none of them went to the home directory.
for f in NX.BAT NX4.INI; do
  [ ! -e "$work/home/$f" ] || { echo "FAILED: $f was written to the home directory"; exit 1; }
done
echo "relaunch loop in tmux: OK"
