#!/bin/sh
# SPDX-License-Identifier: MIT
# Whole-process time and peak memory of one redirected run of the program,
# side by side with /bin/true and a one-line C program that reads a number
# and prints its arccosine (linked statically, built here in the same run).
# Goal: within 1.25 times the C program, under 2 MB peak.
#
#   bench/whole_process.sh [path/to/meridolt] [runs]   (default: build/meridolt 2000)
set -eu
bin=${1:-build/meridolt}
runs=${2:-2000}
[ -x "$bin" ] || { echo "no program at $bin (build it first)" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc -O2 -static -o "$work/peer_acos" "$here/peer_acos.c" -lm
cc -O2 -o "$work/spawn_timer" "$here/spawn_timer.c"
printf '0.5\r\n\r\n' >"$work/input"

echo "wall time, median of $runs runs each, the commands taking turns:"
"$work/spawn_timer" "$work/input" "$runs" meridolt="$bin" true=/bin/true peer_acos_static="$work/peer_acos"

peak_kb() {
    # The largest maximum resident set of a few runs, in kilobytes.
    best=0
    for _ in 1 2 3 4 5; do
        kb=$( { /usr/bin/time -f '%M' "$@" <"$work/input" >/dev/null; } 2>&1 | tail -n 1)
        [ "$kb" -gt "$best" ] && best=$kb
    done
    echo "$best"
}
echo "peak resident set (KB): meridolt $(peak_kb "$bin"), true $(peak_kb /bin/true)," \
     "peer_acos_static $(peak_kb "$work/peer_acos")"

