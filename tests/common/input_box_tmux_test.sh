#!/usr/bin/env bash
# The input box in a real terminal, driven through tmux as a person types: a default
# answer edited with the cursor keys, a selection cut to the clipboard and pasted back,
# ended with ENTER; then edited and left with ESC; and a code page 437 letter typed.
set -eu
build=$1
program=$(cd "$build" && pwd)/test_common
command -v tmux >/dev/null || { echo "tmux is missing"; exit 1; }
work=$(mktemp -d)
# A server of its own for each run: a server still going down must not meet the next.
runs=0
socket=
trap 'for i in $(seq $runs); do tmux -L nxdialogs$$-$i kill-server 2>/dev/null || true; done; rm -rf "$work"' EXIT

# Runs the probe in an 80 x 25 tmux window, waits for the box, types the keys given
# (tmux key names) and waits for the answer file.
run() {
  rm -f "$work/out"
  printf '[General]\r\n' > "$work/NX4.CFG"
  [ -n "$socket" ] && tmux -L $socket kill-server 2>/dev/null || true
  runs=$((runs + 1))
  socket=nxdialogs$$-$runs
  tmux -L $socket -f /dev/null new-session -d -x 80 -y 25 -s probe \
    "cd '$work' && NX_DRIVES='C=$work' NX_PROBE_OUT='$work/out' '$program' \
       --gtest_also_run_disabled_tests --gtest_filter=InputBoxInTerminal.DISABLED_Probe >'$work/log' 2>&1; sleep 30"
  tmux -L $socket set-option -g extended-keys on >/dev/null
  for _ in $(seq 100); do
    tmux -L $socket capture-pane -p -t probe | grep -q 'Enter new name' && break
    sleep 0.1
  done
  tmux -L $socket capture-pane -p -t probe | grep -q 'README.TXT' || { echo "no input box:"; tmux -L $socket capture-pane -p -t probe; cat "$work/log"; exit 1; }
  # Each key changes the screen (text, colours or the cursor column on the key line);
  # the next key goes only when it has, so that each key is seen on its own.
  for key in "$@"; do
    before=$(tmux -L $socket capture-pane -e -p -t probe)
    tmux -L $socket send-keys -t probe "$key"
    for _ in $(seq 200); do
      [ "$(tmux -L $socket capture-pane -e -p -t probe)" != "$before" ] && break
      [ -s "$work/out" ] && break
      sleep 0.02
    done
  done
  for _ in $(seq 100); do
    [ -s "$work/out" ] && break
    sleep 0.1
  done
  [ -s "$work/out" ] || { echo "no answer:"; tmux -L $socket capture-pane -p -t probe; cat "$work/log"; exit 1; }
}

expect() {
  local what=$1 want=$2 got=$3
  if [ "$want" != "$got" ]; then
    echo "FAIL $what: wanted [$want], got [$got]"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}
passed=0 failed=0

# README.TXT -> README.BAK, then the name part cut and pasted behind the extension.
run End BSpace BSpace BSpace B A K Home S-Right S-Right S-Right S-Right S-Right S-Delete End S-IC Enter
expect "answer after ENTER" ".BAKREADME" "$(sed -n 1p "$work/out")"
expect "key after ENTER" "ENTER" "$(sed -n 2p "$work/out")"
expect "clipboard" "Clipboard=README" "$(tr -d '\r' < "$work/NX4.CFG" | grep -i '^clipboard=')"

# Edits left with ESC give the cancel text.
run Left Left X Y Escape
expect "answer after ESC" "<none>" "$(sed -n 1p "$work/out")"
expect "key after ESC" "ESC" "$(sed -n 2p "$work/out")"

# A letter of code page 437 typed on the terminal arrives as that byte (0x82 for é).
run Home é Enter
expect "typed é" "82 52 45 41 44 4d 45 2e 54 58 54" "$(sed -n 1p "$work/out" | tr -d "\n" | od -An -tx1 | xargs)"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
