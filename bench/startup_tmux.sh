#!/usr/bin/env bash
# Start-up as a person sees it: from asking tmux for a new 80 x 25 window running the
# file manager in a directory of 1,000 files until both panes are drawn there, beside the
# floor (the same window running a program that only prints one line) and Midnight
# Commander (when it is installed) in the same run. The median of several starts each.
# Usage: startup_tmux.sh BENCH_BUILD_DIR
set -eu
b=$(cd "$1" && pwd)
rounds=${NX_BENCH_ROUNDS:-15}
command -v tmux >/dev/null || { echo "tmux is missing: no start-up bench"; exit 0; }
work=$(mktemp -d /tmp/nx-startup-XXXXXX)
sock="nx-startup-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$b/home" "$work/home"
cp -r "$b/bin" "$work/bin"
rm -f "$work/home/NX.BAT" "$work/home/NX4.INI"
mkdir "$work/project" "$work/mchome"
for i in $(seq 1000); do : > "$work/project/file$i.txt"; done
# One server for every start, so that each start pays for its window only.
tmux -L "$sock" -f /dev/null new-session -d -s idle -x 80 -y 25 "sleep 600"
tmux -L "$sock" set -s escape-time 10

# COMMAND PATTERN [QUIT-KEYS]: one start; prints the nanoseconds until a line of the
# window matches PATTERN (grep -E), then ends the program.
one_start() {
  local start end
  start=$(date +%s%N)
  tmux -L "$sock" new-session -d -s run -x 80 -y 25 -c "$work/project" "$1; echo START-ENDED; sleep 60"
  for _ in $(seq 5000); do
    tmux -L "$sock" capture-pane -p -t run | grep -qE -- "$2" && break
  done
  end=$(date +%s%N)
  if [ -n "${3:-}" ]; then
    tmux -L "$sock" send-keys -t run $3
    for _ in $(seq 100); do
      tmux -L "$sock" capture-pane -p -t run | grep -q START-ENDED && break
      sleep 0.05
    done
  fi
  tmux -L "$sock" kill-session -t run
  echo $((end - start))
}

# NAME COMMAND PATTERN [QUIT-KEYS]: prints the median of the starts in milliseconds.
median_start() {
  one_start "$2" "$3" "${4:-}" > /dev/null  # the first start fills the caches (and installs)
  for _ in $(seq "$rounds"); do one_start "$2" "$3" "${4:-}"; done | sort -n |
    awk -v name="$1" '{ t[NR] = $1 } END { printf "%s %.1f\n", name, t[int((NR + 1) / 2)] / 1e6 }'
}

nx="env -u NX_SESSION -u NX_SESSION_DIR -u NX_HOME -u NX_SHELL $work/bin/nx"
{
  # The floor: a window whose program prints one line at once.
  median_start floor "printf 'READY READY\n'" 'READY READY'
  # Both panes drawn: the counts under both file lists ("0/1000" twice).
  median_start nx "$nx" '0/1000 .* 0/1000' M-q
  # Both panels drawn: the free space under both file lists.
  if command -v mc >/dev/null; then
    median_start mc "env HOME=$work/mchome mc --nosubshell" '%\).*%\)' F10
  fi
} > "$work/results"
awk '{ ms[$1] = $2 } END {
  printf "start-up until both panes are drawn, tmux 80x25, 1,000 files (median of '"$rounds"'):\n"
  printf "  tmux floor (a program printing one line): %7.1f ms\n", ms["floor"]
  printf "  ours:                                     %7.1f ms, %.1fx the floor\n", ms["nx"], ms["nx"] / ms["floor"]
  if ("mc" in ms) {
    printf "  Midnight Commander:                       %7.1f ms, %.1fx the floor\n", ms["mc"], ms["mc"] / ms["floor"]
    printf "  ours against Midnight Commander: %.2fx; above the floor: %.2fx of its\n", ms["nx"] / ms["mc"],
           (ms["nx"] - ms["floor"]) / (ms["mc"] - ms["floor"])
  } else printf "  Midnight Commander is not installed: compared with the floor only\n"
}' "$work/results"
