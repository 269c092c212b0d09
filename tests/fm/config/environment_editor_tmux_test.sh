#!/usr/bin/env bash
# The environment editor in a real terminal, as a user drives it: change a variable,
# save, and see the change in the next command's environment, while an inherited value
# with a pipe and a "%" comes through untouched.
# Usage: environment_editor_tmux_test.sh BUILD_DIR SOURCE_DIR
set -eu
b=$(cd "$1" && pwd)
. "$2/tests/support/tmux_installation.sh"
mkdir "$work/project"
# More than 30 directories on the PATH: the list has no letters, and a letter takes the
# first entry that begins with it (only QQ_EDIT begins with Q in this environment).
path=/usr/bin:/bin
for i in $(seq 32); do mkdir "$work/p$i"; path="$path:$work/p$i"; done
tmux -L "$sock" new-session -d -s nx -x 80 -y 25 -c "$work/project" \
  "env -i TERM=\"\$TERM\" HOME=$work PATH=$path NX_SESSION_DIR=$work/session QQ_EDIT=old \
   LESSOPEN='| /usr/bin/lesspipe %s' $work/bin/nx; echo NX-ENDED; sleep 60"
tmux -L "$sock" set -s escape-time 10
wait_for 'PROJECT\*.*'

tmux -L "$sock" send-keys -t nx M-i
wait_for "SYSTEM INFORMATION"
tmux -L "$sock" send-keys -t nx End Up Enter
wait_for " PATH "
tmux -L "$sock" send-keys -t nx q
wait_for "Edit value for QQ_EDIT"
tmux -L "$sock" send-keys -t nx C-y
type_text 'new & 100%'
tmux -L "$sock" send-keys -t nx Enter
sleep 0.3
tmux -L "$sock" send-keys -t nx Escape
wait_for "Save changes and exit"
tmux -L "$sock" send-keys -t nx a
# Back after the relaunch: the file was saved, and the program started again has put
# the relaunch batch file back into its idle form (no CALL in it).
for _ in $(seq 150); do
  [ -e "$work/session/NX4TMP.BAT" ] && ! grep -q CALL "$work/session/NX.BAT" && break
  sleep 0.1
done
wait_for 'PROJECT\*.*'

# The first key after a relaunch can go missing in tmux (any command's relaunch, not
# this editor's): X again until the prompt shows; C-y clears an X typed twice.
for _ in $(seq 15); do
  tmux -L "$sock" send-keys -t nx x
  for _ in $(seq 10); do screen | grep -qF "Enter command to execute" && break 2; sleep 0.1; done
done
wait_for "Enter command to execute"
tmux -L "$sock" send-keys -t nx C-y
type_text 'SET > AFTER.TXT'
tmux -L "$sock" send-keys -t nx Enter
wait_for "*any key*"
tmux -L "$sock" send-keys -t nx Space
wait_for 'PROJECT\*.*'
tmux -L "$sock" send-keys -t nx M-q
wait_for "NX-ENDED"

grep -qxF $'QQ_EDIT=new & 100%\r' "$work/project/AFTER.TXT" || { echo "FAILED: QQ_EDIT:"; cat -A "$work/project/AFTER.TXT"; exit 1; }
grep -qxF $'LESSOPEN=| /usr/bin/lesspipe %s\r' "$work/project/AFTER.TXT" || { echo "FAILED: LESSOPEN:"; cat -A "$work/project/AFTER.TXT"; exit 1; }
[ "$(ls "$work/project")" = "AFTER.TXT" ] || { echo "FAILED: files made:"; ls -la "$work/project"; exit 1; }
[ ! -e "$work/session/NX4TMP.BAT" ] || { echo "FAILED: NX4TMP.BAT was not removed"; exit 1; }
echo "environment editor in tmux: OK"
