#!/usr/bin/env bash
# Tagging every file of a directory and deleting them, through the real file manager:
# CTRL+T, CTRL+D and its question, in a directory of 1,000 and 10,000 files of 1 KB,
# beside `rm` of the same files in the same run. The file manager's time is that of the
# session less that of a session that only tags and quits (start, pane read, tagging),
# so it holds the delete and the pane read after it.
# Usage: tag_delete.sh BENCH_BUILD_DIR
set -eu
b=$(cd "$1" && pwd)
. "$(dirname "$0")/support/scripted_installation.sh"
mkdir "$work/files"
cd "$work/files"
printf 'ALT+Q\n' > "$work/keys"
timed_session > /dev/null  # the install run makes NX.BAT

for files in 1000 10000; do
  fill_files "$files"
  printf 'CTRL+T\nALT+Q\n' > "$work/keys"
  base=$(timed_session)
  printf 'CTRL+T\nCTRL+D\n"y"\nALT+Q\n' > "$work/keys"
  full=$(timed_session)
  left=$(find . -mindepth 1 | wc -l)
  fill_files "$files"
  start=$(date +%s%N)
  find . -mindepth 1 -maxdepth 1 -name 'f*.txt' -print0 | xargs -0 rm -f
  end=$(date +%s%N)
  [ "$left" = 0 ] || echo "the delete left $left of $files files"
  awk -v f="$full" -v s="$base" -v r=$((end - start)) -v n="$files" 'BEGIN {
    d = f - s
    printf "tag and delete %6d files: rm %7.3f s, ours %7.3f s, ratio %5.2f, %6.1f us a file (the session %.3f s)\n",
      n, r / 1e9, d / 1e9, d / r, d / n / 1e3, f / 1e9
  }'
done
