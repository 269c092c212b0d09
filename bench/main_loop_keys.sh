#!/usr/bin/env bash
# Keystroke to settled screen for cursor movement in a pane of 1,000 entries: the main
# loop reads the key, moves the cursor and draws the pane, until it waits again. Keys
# come from a script (no terminal), so the figure is the program's own work per key;
# the cost of starting the program and quitting it is printed beside it.
# Usage: main_loop_keys.sh BENCH_BUILD_DIR
set -eu
b=$(cd "$1" && pwd)
keys=${NX_BENCH_KEYS:-2000}
. "$(dirname "$0")/support/scripted_installation.sh"
mkdir "$work/big"
cd "$work/big"
for i in $(seq 1000); do : > "f$i.txt"; done

session() {  # KEYS: one session moving the cursor that often; prints nanoseconds
  { for i in $(seq "$1"); do
      case $((i % 50)) in 0) echo PGDN ;; 25) echo HOME ;; *) echo DOWN ;; esac
    done
    echo ALT+Q; } > "$work/keys"
  timed_session
}
session 0 > /dev/null  # the install run makes NX.BAT
base=$(session 0)
full=$(session "$keys")
awk -v f="$full" -v s="$base" -v n="$keys" 'BEGIN {
  printf "cursor key to settled screen, 1,000-entry pane (%d keys): %.3f ms\n", n, (f - s) / n / 1e6
  printf "starting the file manager on that pane and quitting it: %.2f ms\n", s / 1e6
}'
