#!/usr/bin/env bash
# SNDOUT end to end: sound files made by sox (and Tandy SND files assembled here) play
# through every device into WAV files, and sox measures the pitch and length of what
# came out. Also the usage text, the exit codes and the messages.
# Usage: sndout_test.sh BUILD_DIR SOURCE_DIR
set -u
b=$1
src=$2
exe=$(cd "$b" && pwd)/home/SNDOUT.EXE
fixtures=$src/tests/fixtures/sound
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixtures"/* "$work"/
export NX_DRIVES="C=$work"
unset NX_SESSION NX_SOUND_BLASTER
export NX_SOUND_OUT="$work/out.wav"
failed=0
passed=0

fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
pass() { passed=$((passed + 1)); }

# A Tandy SND file: the signature 0x801A at 44, the rate at 88, the count at 132.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16)); }
make_snd() {  # rate raw-file out-file
  local count
  count=$(stat -c %s "$2")
  { head -c 44 /dev/zero; le16 $((0x801A)); head -c 42 /dev/zero; le16 "$1"; head -c 42 /dev/zero
    le32 "$count"; head -c 24 /dev/zero; cat "$2"; } > "$3"
}
make_snd 8000 "$work/tone8k.raw" "$work/tone8k.snd"

# near VALUE EXPECTED PERCENT
near() { awk -v v="$1" -v e="$2" -v p="$3" 'BEGIN { d = v - e; if (d < 0) d = -d; exit !(d <= e * p / 100) }'; }
# Rising zero crossings, with hysteresis, from 0.1 s on for 0.25 s.
freq() {
  sox "$1" -t dat - trim 0.1 0.25 | awk '
    /^;/ { next }
    { if ($2 < -0.05) low = 1
      if (low && $2 > 0.05) { low = 0; if (!n++) first = $1; last = $1 } }
    END { if (n > 1) print (n - 1) / (last - first); else print 0 }'
}
length() { sox --i -D "$1"; }

# play DOS-NAME EXPECTED-HZ EXPECTED-SECONDS OPTIONS...
play() {
  local name=$1 hz=$2 secs=$3
  shift 3
  local what="$name $*"
  rm -f "$work/out.wav"
  "$exe" "$name" "$@" > "$work/stdout" 2> "$work/stderr"
  local rc=$?
  [ "$rc" -eq 0 ] || { fail "$what: exit $rc"; return; }
  [ -s "$work/stderr" ] && { fail "$what: wrote to the error stream"; return; }
  [ -f "$work/out.wav" ] || { fail "$what: no WAV written"; return; }
  local f l
  f=$(freq "$work/out.wav")
  l=$(length "$work/out.wav")
  # The capture ends with 10 ms of rest.
  near "$f" "$hz" 3 || { fail "$what: $f Hz, expected $hz"; return; }
  near "$l" "$(awk -v s="$secs" 'BEGIN { print s + 0.01 }')" 3 || { fail "$what: $l s, expected $secs"; return; }
  pass
}

devices=("" "D:1" "D:2" "D:3" "D:4" "D:5")
for dev in "${devices[@]}"; do
  # VOC keeps its rate as a time constant: 11025 Hz comes back as 10989.
  play 'C:\TONE8.VOC' 438.6 0.5 /S $dev
  play 'C:\TONE16.VOC' 440 0.5 /S $dev
  play 'C:\TONE8.WAV' 440 0.5 /S $dev
  play 'C:\TONE16.WAV' 440 0.5 /S $dev
  play 'C:\TONE8S.WAV' 440 0.5 /S $dev
  play 'C:\TONE16S.WAV' 440 0.5 /S $dev
  play 'C:\TONE.IFF' 440 0.5 /S $dev
  play 'C:\TONE8K.SND' 440 0.5 /S $dev
  # A file without a header plays at the default rate, 11000 Hz or the R: option.
  play 'C:\TONE8K.RAW' 440 0.5 /S R:8000 $dev
  play 'C:\TONE8K.RAW' 605 0.3636 /S $dev
done

# The pitch option lengthens every sample's wait by (P - 1) loops of 250 ns of the
# emulated machine: one wait per sample on a DAC, two on the speaker (which doubles
# this rate) and, in halves, one on the Sound Blaster.
for p in 50 200; do
  for case in "D:1 1" "D:5 1" "/S 2"; do
    set -- $case
    awk_hz=$(awk -v p="$p" -v w="$2" 'BEGIN { t = 1 / 11025; print 440 * t / (t + w * (p - 1) * 250e-9) }')
    awk_s=$(awk -v p="$p" -v w="$2" 'BEGIN { t = 1 / 11025; print 0.5 * (t + w * (p - 1) * 250e-9) / t }')
    play 'C:\TONE8.WAV' "$awk_hz" "$awk_s" /S "P:$p" "$1"
  done
done

# Two runs give the same capture, sample for sample.
for dev in "" "D:1" "D:5"; do
  "$exe" 'C:\TONE16S.WAV' /S $dev > /dev/null && cp "$work/out.wav" "$work/first.wav"
  "$exe" 'C:\TONE16S.WAV' /S $dev > /dev/null
  if cmp -s "$work/first.wav" "$work/out.wav"; then pass; else fail "two runs differ on '$dev'"; fi
done

# expect EXIT-CODE EXPECTED-STDOUT-FILE ARGS...
expect() {
  local code=$1 want=$2
  shift 2
  "$exe" "$@" > "$work/stdout" 2> "$work/stderr"
  local rc=$?
  if [ "$rc" -ne "$code" ]; then fail "SNDOUT $*: exit $rc, expected $code"; return; fi
  if ! cmp -s "$want" "$work/stdout"; then
    fail "SNDOUT $*: printed"; diff "$want" "$work/stdout" | head -20; return
  fi
  [ -s "$work/stderr" ] && { fail "SNDOUT $*: wrote to the error stream"; return; }
  pass
}

cat > "$work/usage" <<'EOF'

Plays Tandy SND, VOC, WAV, & IFF sound files on PC Speaker 

SNDOUT [drive:][path] filename [/S][/!][/&] [R:xxxxx] [P:xxx] [D:n]

/S Suppress File Information 
/! Amplify 
/& Silence 
R:xxxxx Set Default Playback Rate
P:xxx   Set Default Playback Pitch
D:n Select Sound Output 0 = Speaker, 1 = Tandy DAC, 2 = LP1 DAC
    3 = LP2, 4 = LP3, 5 = Sound Blaster

SNDOUT ver 1.2
EOF
expect 255 "$work/usage"
expect 255 "$work/usage" /?
expect 255 "$work/usage" 'x/?y'

printf "Couldn't open sound file /?\n" > "$work/want"
expect 255 "$work/want" /? /S

printf '\nSound File C:\\NOPE.WAV Information\nCouldn'"'"'t open sound file C:\\NOPE.WAV\n' > "$work/want"
expect 255 "$work/want" 'c:\nope.wav'

printf 'Microsoft WAVE file\n8 Bit Mono Unsigned\nFrequency: 11025\nNumber of samples: 5512 \n' > "$work/info"
{ printf '\nSound File C:\\TONE8.WAV Information\n'; cat "$work/info"; } > "$work/want"
expect 0 "$work/want" 'C:\tone8.wav'
# Options are read one argument at a time: X shows the messages of what follows it.
{ printf 'Default Playback Rate changed to 8000 hz\n\nSound File C:\\TONE8.WAV Information\n'; cat "$work/info"; } > "$work/want"
expect 0 "$work/want" 'C:\TONE8.WAV' x r:8000
{ printf '\nSound File C:\\TONE8.WAV Information\n'; cat "$work/info"; } > "$work/want"
expect 0 "$work/want" 'C:\TONE8.WAV' r:8000 x
printf 'Using Sound Blaster @ 220\nUsing Tandy Dac @ 0x1e5 for Playback\nUsing printer port LP2 Dac @ 278\n' > "$work/want"
expect 0 "$work/want" 'C:\TONE8.WAV' /S/X D:5 D:1 D:3
# No card at 0x220: D:5 leaves the speaker.
NX_SOUND_BLASTER=none expect 0 /dev/null 'C:\TONE8.WAV' /SX D:5
printf 'Default Playback Pitch adjusted by 16\n' > "$work/want"
expect 0 "$work/want" 'C:\TONE8.WAV' /S X P:0x10

# A path longer than DOS can name is not cut (it could name another file).
deep=$work$(printf '/abcdefgh%.0s' 1 2 3 4 5 6 7 8)
mkdir -p "$deep" && cp "$work/tone8.wav" "$deep/"
long='C:\'$(printf 'ABCDEFGH\\%.0s' 1 2 3 4 5 6 7 8)'TONE8.WAV'
printf "Couldn't open sound file %s\n" "$long" > "$work/want"
expect 255 "$work/want" "$long" /S

# Every form a user types: a long name in the current DOS directory (its case as
# typed or not), a host path with a blank, and that path split at the blank by a host
# shell when typed without quotes; the alias form is a DOS path like the ones above.
cp "$work/tone8.wav" "$work/WAV_U8_MONO_11025.wav"
mkdir -p "$work/x" && cp "$work/tone8.wav" "$work/x/Some Sound.wav"
cd "$work" || exit 1
play 'WAV_U8_MONO_11025.wav' 440 0.5 /S
play 'wav_u8_mono_11025.WAV' 440 0.5 /S
cd - > /dev/null || exit 1
play "$work/x/Some Sound.wav" 440 0.5 /S
play "$work/x/Some" 440 0.5 Sound.wav /S
{ printf '\nSound File %s Information\n' "$work/x/Some Sound.wav"; cat "$work/info"; } > "$work/want"
expect 0 "$work/want" "$work/x/Some" Sound.wav
# A missing file is named as typed: a long name or a host path keeps its case.
printf "Couldn't open sound file %s\n" "$work/x/No Such.wav" > "$work/want"
expect 255 "$work/want" "$work/x/No Such.wav" /S
printf "Couldn't open sound file No_Such_Sound.wav\n" > "$work/want"
expect 255 "$work/want" No_Such_Sound.wav /S
# A file that cannot be read is not played (root reads every file).
if [ "$(id -u)" -ne 0 ]; then
  chmod 0 "$work/x/Some Sound.wav"
  printf "Couldn't open sound file %s\n" "$work/x/Some Sound.wav" > "$work/want"
  expect 255 "$work/want" "$work/x/Some Sound.wav" /S
  chmod 644 "$work/x/Some Sound.wav"
fi

# A file without sound data ends with a message and exit code 3, also under /S.
printf 'RIFF\x1c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0' > "$work/nodata.wav"
printf 'No sound data found in file.\n' > "$work/want"
expect 3 "$work/want" 'C:\NODATA.WAV' /S

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
