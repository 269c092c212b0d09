#!/usr/bin/env bash
# Auto Reread in a real terminal: while the file manager waits for a key, files made,
# removed and written by another program show in the panes, the cursor stays on the
# entry it was on, and the clock keeps going. With Auto Reread off the pane waits for
# the next key.
# Usage: auto_reread_tmux_test.sh BUILD_DIR SOURCE_DIR
set -eu
b=$(cd "$1" && pwd)
. "$2/tests/support/tmux_installation.sh"
grep -q '^Auto Reread=1' "$work/home/NX4.CFG" || { echo "FAILED: the shipped configuration has no Auto Reread=1"; exit 1; }
mkdir -p "$work/data"
for name in alpha beta gamma delta; do printf '%s\n' "$name" > "$work/data/$name.txt"; done

key() { tmux -L "$sock" send-keys -t nx "$@"; sleep 0.3; }
row() { screen | sed -n "$1p"; }
follow() {  # TEXT: waits up to 5 s (the program looks a few times a second)
  for _ in $(seq 50); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "FAILED: the pane never showed: $1"; echo "---- screen:"; screen; exit 1
}
gone() {  # TEXT: waits up to 5 s for it to go
  for _ in $(seq 50); do
    if ! screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "FAILED: the pane still shows: $1"; echo "---- screen:"; screen; exit 1
}

start_nx "NX_SESSION_DIR=$work/session" "$work/data"
wait_for 'DATA\*.*'
# The cursor on gamma (after the parent entry: alpha, beta, delta, gamma).
key End
# Another program adds and removes files while nothing is typed.
printf 'new\n' > "$work/data/aaa.txt"
follow 'aaa     .txt'
rm "$work/data/beta.txt"
gone 'beta    .txt'
# ...and writes a file: its size follows.
head -c 4321 /dev/zero > "$work/data/alpha.txt"
follow '4,321'
# The cursor stayed on gamma: T tags the entry under the cursor, and gamma is tagged.
key t
sleep 0.5
screen | cut -c1-40 | grep -qF 'gamma   #txt' || { echo "FAILED: the cursor left gamma"; screen; exit 1; }
# The clock runs while the program waits.
clock1=$(row 25 | cut -c72-79)
sleep 2
clock2=$(row 25 | cut -c72-79)
[ "$clock1" != "$clock2" ] || { echo "FAILED: the clock stood at $clock1"; screen; exit 1; }

# With Auto Reread off a change shows at the next key only.
key M-q
wait_for 'NX-ENDED'
tmux -L "$sock" kill-server
sed -i 's/^Auto Reread=.*/Auto Reread=0\r/' "$work/home/NX4.CFG"
start_nx "NX_SESSION_DIR=$work/session" "$work/data"
wait_for 'DATA\*.*'
printf 'late\n' > "$work/data/zzz.txt"
sleep 2
screen | grep -qF 'zzz     .txt' && { echo "FAILED: the pane followed with Auto Reread off"; screen; exit 1; }
key Down
follow 'zzz     .txt'
key M-q
wait_for 'NX-ENDED'
echo "auto reread: ok"
