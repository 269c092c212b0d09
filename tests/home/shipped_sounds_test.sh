#!/usr/bin/env bash
# The sounds the shipped configuration names: each file is in the SOUNDS folder of the
# built home directory, and the shipped sound command (SNDOUT) plays it, as sox hears.
# Usage: shipped_sounds_test.sh BUILD_DIR SOURCE_DIR
set -u
b=$1
home=$b/home
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NX_DRIVES="C=$home"
unset NX_SESSION
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

section=$(awk '/^\[/{s=($0 ~ /^\[Sounds\]/)} s' "$home/NX4.CFG" | tr -d '\r')
command=$(sed -n 's/^Sound Command=//p' <<<"$section")
[ "$command" = SNDOUT ] || fail "the shipped sound command is '$command'"
files=$(sed -n 's/^Sound [^=]*=\(.*\.WAV\)$/\1/p' <<<"$section" | sort -u)
[ -n "$files" ] || fail "no sound files named in [Sounds]"
for f in $files; do
  if [ ! -f "$home/SOUNDS/$f" ]; then fail "$f is named but not shipped"; continue; fi
  NX_SOUND_OUT="$work/out.wav" "$home/SNDOUT.EXE" "C:\\SOUNDS\\$f" > "$work/said" 2>&1 ||
    { fail "SNDOUT did not play $f: $(cat "$work/said")"; continue; }
  seconds=$(soxi -D "$work/out.wav" 2>/dev/null || echo 0)
  rms=$(sox "$work/out.wav" -n stat 2>&1 | sed -n 's/^RMS *amplitude: *//p')
  awk -v s="$seconds" -v r="${rms:-0}" 'BEGIN { exit !(s > 0.015 && s < 1 && r > 0.01) }' ||
    fail "$f came out as ${seconds}s at RMS ${rms:-none}"
done
# Every shipped sound is one the configuration can name.
for f in "$home"/SOUNDS/*; do
  grep -qx "$(basename "$f")" <<<"$files" || fail "$(basename "$f") is shipped but named by no event"
done
[ "$failed" -eq 0 ] || exit 1
echo "shipped sounds: $(wc -w <<<"$files") files play"
