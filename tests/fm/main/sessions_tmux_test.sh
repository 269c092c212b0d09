#!/usr/bin/env bash
# Two sessions on one home directory in two real terminals, as a user with two windows
# drives them: the first runs a command that takes a while; meanwhile the second runs a
# longer command line. Each runs exactly its own commands, in its own directory, and
# comes back to its own panes and tags.
# Usage: sessions_tmux_test.sh BUILD_DIR SOURCE_DIR
set -eu
b=$(cd "$1" && pwd)
. "$2/tests/support/tmux_installation.sh"
mkdir -p "$work/one" "$work/two" "$work/run"
printf 'a\n' > "$work/one/first.txt"
printf 'a\n' > "$work/one/second.txt"
printf 'b\n' > "$work/two/third.txt"
printf 'b\n' > "$work/two/fourth.txt"

on() { tmux -L "$sock" "$@"; }
screen_of() { on capture-pane -p -t "$1"; }
wait_on() {  # SESSION TEXT: waits up to 30 s for that screen to show it
  for _ in $(seq 300); do
    if screen_of "$1" | grep -qF -- "$2"; then return 0; fi
    sleep 0.1
  done
  echo "FAILED: $1 never showed: $2"; echo "---- screen:"; screen_of "$1"; exit 1
}
type_on() {  # SESSION TEXT, key by key
  local text=$2 i c
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    [ "$c" = ";" ] && c='\;'
    on send-keys -t "$1" -l -- "$c"
    sleep 0.2
  done
}
key() { on send-keys -t "$@"; sleep 0.3; }
start_session() {  # NAME DIR
  on new-session -d -s "$1" -x 80 -y 25 -c "$2" \
    "env -u NX_SESSION -u NX_SESSION_DIR -u NX_HOME -u NX_SHELL XDG_RUNTIME_DIR=$work/run $work/bin/nx NOMOUSE; echo NX-ENDED; sleep 60"
}

start_session nx "$work/one"
wait_on nx 'ONE\*.*'
start_session nx2 "$work/two"
wait_on nx2 'TWO\*.*'
# A tags second.txt, B tags fourth.txt (the lists: .., first, second / .., fourth, third;
# the footers count the files, not the parent entry).
key nx Down
key nx Down
key nx t
key nx2 Down
key nx2 t
wait_on nx '1/   2'
wait_on nx2 '1/   2'
# Back on ".." so that X offers no file name to start the command with.
key nx Home
key nx2 Home

# A: a command that takes a while, then one that says where it ran.
key nx x
wait_on nx "Enter command to execute"
type_on nx 'sleep 15;pwd>A.TXT'
key nx Enter
# B, meanwhile: a longer command line, whose tail behind A's first line ("touch WRONG")
# would be a command of its own if A read B's batch file at its own place, then one
# that says where it ran.
key nx2 x
wait_on nx2 "Enter command to execute"
type_on nx2 'tail   -F touch WRONG;pwd>B.TXT'
key nx2 Enter

# A's commands ran, and nothing else; A comes back to its own panes and tag.
wait_on nx "*any key*"
[ -z "$(find "$work" -name WRONG)" ] || { echo "FAILED: A ran a command nobody typed: $(find "$work" -name WRONG)"; exit 1; }
[ "$(cat "$work/one/A.TXT")" = "$work/one" ] || { echo "FAILED: A's command did not run in A's directory"; exit 1; }
key nx Space
wait_on nx 'ONE\*.*'
wait_on nx '1/   3'
screen_of nx | grep -q 'second  #txt' || { echo "FAILED: A lost its tag"; screen_of nx; exit 1; }
screen_of nx | grep -q 'TWO' && { echo "FAILED: A came back to B's directory"; screen_of nx; exit 1; }

# B ends its command with CTRL+C (the key may also end the pause after it) and comes
# back the same way.
key nx2 C-c
sleep 1
if screen_of nx2 | grep -qF -- "*any key*"; then key nx2 Space; fi
wait_on nx2 'TWO\*.*'
wait_on nx2 '1/   3'
screen_of nx2 | grep -q 'fourth  #txt' || { echo "FAILED: B lost its tag"; screen_of nx2; exit 1; }
screen_of nx2 | grep -q 'ONE' && { echo "FAILED: B came back to A's directory"; screen_of nx2; exit 1; }
[ "$(cat "$work/two/B.TXT")" = "$work/two" ] || { echo "FAILED: B's command did not run in B's directory"; exit 1; }

# No command ran that nobody typed, and none ran twice or in the other's directory.
crossed=$(find "$work" -name WRONG -o -path "$work/one/B.TXT" -o -path "$work/two/A.TXT")
[ -z "$crossed" ] || { echo "FAILED: a command ran in the wrong session: $crossed"; exit 1; }
# Each session's files are its own, in its own directory; none in the home directory.
[ "$(find "$work/run" -maxdepth 2 -name NX.BAT | wc -l)" = 2 ] || { echo "FAILED: not two session batch files"; find "$work/run"; exit 1; }
for f in NX.BAT NX4.INI NX40.TAG NX41.TAG; do
  [ ! -e "$work/home/$f" ] || { echo "FAILED: $f was written to the home directory"; exit 1; }
done

key nx M-q
key nx2 M-q
wait_on nx NX-ENDED
wait_on nx2 NX-ENDED
[ -z "$(ls -A "$work/run")" ] || { echo "FAILED: session directories left:"; ls -A "$work/run"; exit 1; }
echo "two sessions in tmux: OK"
