# Sourced by the tmux tests of the file manager: an installation of its own in a new
# directory (so a test never touches the build's home directory), a tmux server of its
# own, and the helpers that read the screen and type as a person does.
# Before sourcing: b (the build directory). Sets: work, sock. A test that looks at the
# files of the session afterwards starts nx with NX_SESSION_DIR=$work/session (made here).
command -v tmux >/dev/null || { echo "tmux is missing (tools/packages.txt lists it)"; exit 1; }
work=$(mktemp -d /tmp/nx-tmux-XXXXXX)
sock="nx-test-$$"
cleanup() { tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
cp -r "$b/home" "$work/home"
cp -r "$b/bin" "$work/bin"
rm -f "$work/home/NX.BAT"
mkdir "$work/session"
# Keep a command's output in view until a key, as a user may set it.
sed -i 's/^Pause After Execution=.*/Pause After Execution=1\r/' "$work/home/NX4.CFG"

screen() { tmux -L "$sock" capture-pane -p -t nx; }
wait_for() {  # TEXT: waits up to 15 s for the screen to show it
  for _ in $(seq 150); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "FAILED: the screen never showed: $1"; echo "---- screen:"; screen; exit 1
}
# A text typed key by key, the way a person types (a test that wants a burst in one
# write pastes it through a tmux buffer instead).
type_text() {
  local text=$1 i c
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    [ "$c" = ";" ] && c='\;'  # a lone ";" would end tmux's command
    tmux -L "$sock" send-keys -t nx -l -- "$c"
    sleep 0.2
  done
}
# Starts nx in DIR with the words given, in an 80 x 25 window named nx; "NX-ENDED"
# shows when it ends. Extra environment as NAME=VALUE words before the directory.
start_nx() {  # [NAME=VALUE ...] DIR [WORDS]
  local vars=()
  while [[ $1 == *=* ]]; do vars+=("$1"); shift; done
  tmux -L "$sock" new-session -d -s nx -x 80 -y 25 -c "$1" \
    "env -u NX_SESSION -u NX_SESSION_DIR -u NX_HOME -u NX_SHELL ${vars[*]} $work/bin/nx ${2:-}; echo NX-ENDED; sleep 60"
}
