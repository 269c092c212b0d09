#!/usr/bin/env bash
# Drives the terminal stand-in in tmux as a person would: windows with shadows, a
# message box, a slot saved and restored, keys typed with send-keys arriving under the
# PC's names. Usage: tmux_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
if ! command -v tmux >/dev/null; then echo "tmux missing: skipped"; exit 0; fi
dir=$(mktemp -d)
sock=$dir/sock
trap 'tmux -S "$sock" kill-server 2>/dev/null; rm -rf "$dir"' EXIT
printf 'set -s extended-keys on\nset -s escape-time 10\n' > "$dir/tmux.conf"
tmux -S "$sock" -f "$dir/tmux.conf" new-session -d -x 90 -y 28 \
  "env NX_TERM_DEMO=1 TERM=tmux-256color $build/test_host_term --gtest_filter=TermDemo.Interactive; sleep 5"
fails=0
screen() { tmux -S "$sock" capture-pane -p; }
wait_for() {  # text, seconds
  for _ in $(seq 1 $(( $2 * 10 ))); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
  echo "FAIL: never saw: $1"; screen; fails=$((fails + 1)); return 1
}
key() {  # tmux key, name the program should show
  tmux -S "$sock" send-keys "$1"
  wait_for "[$2]" 3
}
wait_for "Terminal demo" 5
wait_for "Right window, growing" 3
# The frames and the grey shadow columns of the right window.
screen | grep -q '╔' || { echo "FAIL: no double frame"; fails=$((fails + 1)); }
tmux -S "$sock" send-keys m
wait_for "A message box" 2
screen | grep -q '║  A message box  ║' || { echo "FAIL: message box"; screen; fails=$((fails + 1)); }
key Escape M
screen | grep -qF "A message box" && { echo "FAIL: message box not restored"; fails=$((fails + 1)); }
key s S
key w W
wait_for "[Label]" 2
key r R
screen | grep -qF "[Label]" && { echo "FAIL: slot 4 not restored"; fails=$((fails + 1)); }
# B shows the terminal's own screen (what was there before) until a key is pressed.
tmux -S "$sock" send-keys b
wait_for "Running main()" 3
screen | grep -qF "Right window" && { echo "FAIL: B still shows the program's screen"; fails=$((fails + 1)); }
key Space B
wait_for "Right window, growing" 3
# A child program gets the terminal in its ordinary mode; CTRL+C ends the child, and
# the program comes back with its screen.
tmux -S "$sock" send-keys C-x
sleep 0.5
screen | grep -qF "Right window" && { echo "FAIL: the child does not have the terminal"; fails=$((fails + 1)); }
tmux -S "$sock" send-keys C-c
wait_for "[CTRL+X]" 3
wait_for "Right window, growing" 2
# A window too small for the screen gets a message, and the screen comes back whole.
tmux -S "$sock" resize-window -x 70 -y 20
wait_for "This program needs 80 x 25." 3
tmux -S "$sock" resize-window -x 90 -y 28
wait_for "Right window, growing" 3
for pair in "S-DC SHIFT+DEL" "C-F5 CTRL+F5" "M-F10 ALT+F10" "F11 F11" "F12 F12" "BTab SHIFT+TAB" \
            "C-Home CTRL+HOME" "M-a ALT+A" "C-t CTRL+T" "C-NPage CTRL+DOWN" "C-PPage CTRL+PGUP" \
            "S-Up SHIFT+UP" "C-Left CTRL+LEFT" "Home HOME" "IC INS" "x X" "X SHIFT+X" "% SHIFT+5" \
            "C-Enter CTRL+ENTER" "S-Enter SHIFT+ENTER" "C-S-c SHIFT+CTRL+C" "M-x ALT+X" "Enter ENTER"; do
  set -- $pair
  key "$1" "$2"
done
tmux -S "$sock" send-keys M-q
for _ in $(seq 1 30); do screen | grep -qF "Terminal demo" || break; sleep 0.1; done
screen | grep -qF "Terminal demo" && { echo "FAIL: ALT+Q did not end the program"; fails=$((fails + 1)); }
# The terminal is left as it was found: main screen, cursor shown, no mouse reports,
# ordinary keypad; after a normal end and after the program is killed.
modes() { tmux -S "$sock" display -p '#{alternate_on}#{cursor_flag}#{mouse_any_flag}#{keypad_flag}'; }
[ "$(modes)" = "0100" ] || { echo "FAIL: terminal modes after ALT+Q: $(modes)"; fails=$((fails + 1)); }
tmux -S "$sock" respawn-pane -k "env NX_TERM_DEMO=1 $build/test_host_term --gtest_filter=TermDemo.Interactive; sleep 30"
wait_for "Right window, growing" 5
[ "$(modes)" = "1011" ] || { echo "FAIL: terminal modes while drawing: $(modes)"; fails=$((fails + 1)); }
shell=$(tmux -S "$sock" display -p '#{pane_pid}')
pkill -TERM -P "$shell" -f TermDemo
sleep 0.5
[ "$(modes)" = "0100" ] || { echo "FAIL: terminal modes after SIGTERM: $(modes)"; fails=$((fails + 1)); }
# A crash too.
tmux -S "$sock" respawn-pane -k "env NX_TERM_DEMO=1 $build/test_host_term --gtest_filter=TermDemo.Interactive; sleep 30"
wait_for "Right window, growing" 5
shell=$(tmux -S "$sock" display -p '#{pane_pid}')
pkill -SEGV -P "$shell" -f TermDemo
sleep 0.5
[ "$(modes)" = "0100" ] || { echo "FAIL: terminal modes after a crash: $(modes)"; fails=$((fails + 1)); }
if [ "$fails" -gt 0 ]; then echo "$fails failed"; exit 1; fi
echo "tmux terminal test: 1 passed, 0 failed"
