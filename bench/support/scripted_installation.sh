# Sourced by the benches that time the real programs: an installation of its own in a
# new directory, fresh (no batch file or window settings of an earlier session), whose
# commands come back without the pause after them, so only the program's work is timed.
# Before sourcing: b (the bench build directory). Sets: work. Defines: timed_session,
# fill_files.
work=$(mktemp -d /tmp/nx-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r "$b/home" "$work/home"
cp -r "$b/bin" "$work/bin"
rm -f "$work/home/NX.BAT" "$work/home/NX4.INI"
sed -i 's/^Pause After Execution=.*/Pause After Execution=0\r/' "$work/home/NX4.CFG"

# One nx session in the current directory with the keys of "$work/keys" (no terminal,
# nothing waits for a person); prints the nanoseconds it took.
timed_session() {
  rm -f "$work/state"
  local start end
  start=$(date +%s%N)
  NX_KEYS="$work/keys" NX_KEYS_STATE="$work/state" env -u NX_SESSION -u NX_HOME -u NX_SHELL \
    "$work/bin/nx" < /dev/null > /dev/null 2>&1
  end=$(date +%s%N)
  echo $((end - start))
}

# The current directory holds COUNT files of 1 KB (f1.txt ...) and nothing else.
fill_files() {
  find . -mindepth 1 -delete
  local text
  text=$(head -c 1000 /dev/zero | tr '\0' x)
  for i in $(seq "$1"); do printf '%s%d' "$text" "$i" > "f$i.txt"; done
  sync
}
