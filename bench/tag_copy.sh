#!/usr/bin/env bash
# Tagging every file of a directory and copying them into the other drive, through the
# real file manager: CTRL+T, C, the target typed, in a directory of 1,000 and 10,000
# files of 1 KB, beside `cp` of the same files in the same run. The file manager's time
# is that of the session less that of a session that only tags and quits (start, pane
# read, tagging), so it holds the copy and the pane read after it.
# Usage: tag_copy.sh BENCH_BUILD_DIR
set -eu
b=$(cd "$1" && pwd)
. "$(dirname "$0")/support/scripted_installation.sh"
mkdir "$work/files" "$work/out" "$work/cp"
cd "$work/files"
export NX_DRIVES="C=/;D=$work/out"
printf 'ALT+Q\n' > "$work/keys"
timed_session > /dev/null  # the install run makes NX.BAT

for files in 1000 10000; do
  fill_files "$files"
  printf 'CTRL+T\nALT+Q\n' > "$work/keys"
  base=$(timed_session)
  find "$work/out" -mindepth 1 -delete
  sync
  # (The copy looks at the keyboard between files: the wait keeps ALT+Q for after it.)
  printf 'CTRL+T\n"c"\nCTRL+Y\n"D:\\"\nENTER\nwait 300\nALT+Q\n' > "$work/keys"
  full=$(timed_session)
  copied=$(find "$work/out" -mindepth 1 -name 'f*.txt' | wc -l)
  diff -r . "$work/out" > /dev/null || echo "the copy differs from its source"
  find "$work/cp" -mindepth 1 -delete
  sync
  start=$(date +%s%N)
  find . -mindepth 1 -maxdepth 1 -name 'f*.txt' -print0 | xargs -0 cp -t "$work/cp"
  end=$(date +%s%N)
  [ "$copied" = "$files" ] || echo "the copy made $copied of $files files"
  awk -v f="$full" -v s="$base" -v r=$((end - start)) -v n="$files" 'BEGIN {
    d = f - s
    printf "tag and copy   %6d files: cp %7.3f s, ours %7.3f s, ratio %5.2f, %6.1f us a file (the session %.3f s)\n",
      n, r / 1e9, d / 1e9, d / r, d / n / 1e3, f / 1e9
  }'
done
