#!/usr/bin/env bash
# Programs that nx started and that were killed (SIGKILL gives them no chance to clean
# up): the terminal gets back every mode they set. A host program that set them all,
# then the file manager itself, killed twice so that nx stops.
# Usage: signals_tmux_test.sh BUILD_DIR SOURCE_DIR
set -eu
b=$(cd "$1" && pwd)
. "$2/tests/support/tmux_installation.sh"
mkdir "$work/project"
# The host layer's state (remembered short names, labels) stays in the test's own tree.
# alternate_on cursor_flag mouse_any_flag keypad_flag wrap_flag
modes() { tmux -L "$sock" display -p -t nx '#{alternate_on}#{cursor_flag}#{mouse_any_flag}#{keypad_flag}#{wrap_flag}'; }
# The process that nx started, by its parent's id (the pane's shell runs nx).
child_of() { ps -o pid= --ppid "$1" | tr -d ' ' | head -n 1; }
# Kills the file manager of this test's own installation only.
kill_ours() {
  [ "$(readlink "/proc/$1/exe")" = "$work/home/NX4MAIN.EXE" ] || { echo "FAILED: $1 is not our file manager"; exit 1; }
  kill -KILL "$1"
}

# 1. A host program sets every mode (alternate screen, mouse, keypad, no wrap, hidden
# cursor, keyboard protocol pushed, modifyOtherKeys, bracketed paste) and is killed.
cat > "$work/modes.sh" <<EOF
#!/bin/sh
while [ ! -e "$work/go" ]; do sleep 0.1; done
printf '\033[?1049h\033[>1u\033[?1000h\033[?1003h\033[?1006h\033=\033[?7l\033[?25l\033[>4;2m\033[?2004hMODES SET'
kill -KILL \$\$
EOF
chmod 755 "$work/modes.sh"
start_nx XDG_STATE_HOME="$work/state" "$work/project" "/C $work/modes.sh"
tmux -L "$sock" pipe-pane -t nx -o "cat > $work/output"
touch "$work/go"
wait_for "NX-ENDED"
[ "$(modes)" = "01001" ] || { echo "FAILED: terminal modes after the host program was killed: $(modes)"; exit 1; }
after=$(sed 's/.*MODES SET//' "$work/output" | cat -v)
for sequence in '^[[<u' '^[[>4m' '^[[?2004l'; do
  case "$after" in *"$sequence"*) ;; *) echo "FAILED: no $sequence after the kill: $after"; exit 1 ;; esac
done
tmux -L "$sock" kill-session -t nx
# The same program as the first piece of a pipeline of nx.
rm -f "$work/go"
start_nx XDG_STATE_HOME="$work/state" "$work/project" "/C \"$work/modes.sh | cat\""
touch "$work/go"
wait_for "NX-ENDED"
[ "$(modes)" = "01001" ] || { echo "FAILED: terminal modes after a piece of a pipeline was killed: $(modes)"; exit 1; }
tmux -L "$sock" kill-session -t nx

# 2. The file manager killed while it shows its panes: nx starts it again; killed once
# more, nx stops with a message, and the terminal is as it was.
start_nx XDG_STATE_HOME="$work/state" "$work/project"
wait_for 'PROJECT\*.*'
pane=$(tmux -L "$sock" display -p -t nx '#{pane_pid}')
nx=$(child_of "$pane")
first=$(child_of "$nx")
[ -n "$first" ] || { echo "FAILED: no file manager under nx"; exit 1; }
[ "$(modes)" = "10110" ] || { echo "FAILED: terminal modes while the panes show: $(modes)"; exit 1; }
kill_ours "$first"
second=""
for _ in $(seq 150); do
  second=$(child_of "$nx")
  [ -n "$second" ] && [ "$second" != "$first" ] && [ "$(modes)" = "10110" ] && break
  sleep 0.1
done
[ -n "$second" ] && [ "$second" != "$first" ] || { echo "FAILED: nx did not start the file manager again"; screen; exit 1; }
wait_for 'PROJECT\*.*'
kill_ours "$second"
wait_for "NX-ENDED"
wait_for "did not come back twice in a row"
[ "$(modes)" = "01001" ] || { echo "FAILED: terminal modes after the file manager was killed: $(modes)"; exit 1; }
echo "signals in tmux: OK"
