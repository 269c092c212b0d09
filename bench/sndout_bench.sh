#!/usr/bin/env bash
# CPU time that SNDOUT spends on a 10-second sound with the WAV sink, per device: the
# emulated machine produces the sound as fast as the host computes it.
# Usage: sndout_bench.sh BENCH_BUILD_DIR
set -eu
b=$1
exe=$b/home/SNDOUT.EXE
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -D -n -r 22050 -b 16 -c 1 "$work/bench.wav" synth 10 sine 440 gain -3
seconds=$(sox --i -D "$work/bench.wav")
export NX_DRIVES="C=$work" NX_SOUND_OUT="$work/out.wav"
for dev in "speaker:" "Tandy DAC:D:1" "printer DAC:D:2" "Sound Blaster:D:5"; do
  name=${dev%%:*}
  option=${dev#*:}
  TIMEFORMAT='%3U %3S'
  cpu=$( { time "$exe" 'C:\BENCH.WAV' /S $option > /dev/null; } 2>&1 )
  awk -v n="$name" -v s="$seconds" -v c="$cpu" 'BEGIN { split(c, t, " ");
    printf "SNDOUT %-14s %6.2f s of sound  %6.3f s CPU\n", n, s, t[1] + t[2] }'
done
