#!/usr/bin/env bash
# The cost of running a command the way the file manager runs every command: from
# RunOutside with a command that does nothing, through the end of the program, the
# command interpreter and the start of the program again with SET, until it waits for
# the next key. Compared in the same run with the host starting and ending a trivial
# program. Usage: relaunch_round_trip.sh BENCH_BUILD_DIR
set -eu
b=$(cd "$1" && pwd)
rounds=${NX_BENCH_ROUNDS:-100}
. "$(dirname "$0")/support/scripted_installation.sh"
mkdir "$work/project"
cd "$work/project"

# A directory of 200 files for both panes to restore, one sorted by size.
for i in $(seq 200); do printf '%*s' "$i" '' > "file$i.txt"; done

# Keys come from a script (X, the command "REM", ENTER: RunOutside; ALT+Q: quit), so
# no terminal is needed and nothing waits for a person.
session() {  # ROUNDS: one nx session with that many round trips; prints nanoseconds
  { echo TAB; echo S; echo S; echo END; echo TAB; echo PGDN
    for _ in $(seq "$1"); do echo X; echo '"REM"'; echo ENTER; done; echo ALT+Q; } > "$work/keys"
  timed_session
}
session 0 > /dev/null  # the install run makes NX.BAT
base=$(session 0)
full=$(session "$rounds")
trip=$(( (full - base) / rounds ))

start=$(date +%s%N)
for _ in $(seq "$rounds"); do /bin/true; done
end=$(date +%s%N)
trivial=$(( (end - start) / rounds ))

awk -v t="$trip" -v p="$trivial" -v n="$rounds" -v s="$base" 'BEGIN {
  printf "starting the file manager and quitting it: %.2f ms\n", s / 1e6
  printf "relaunch round trip (no-op command, both panes restored, %d rounds): %.2f ms\n", n, t / 1e6
  printf "start and end of a trivial host program (/bin/true): %.2f ms\n", p / 1e6
  printf "ratio: %.1f\n", t / p
}'
