#!/bin/sh
# SPDX-License-Identifier: MIT
# Whole-process time and peak memory of one redirected run of the program,
# side by side with the previous release's program, /bin/true, and a
# one-line C program that reads a number and prints its arccosine (linked
# statically, built here in the same run). Goal: within 1.05 times the C
# program, under 1 MB peak.
#
#   bench/whole_process.sh [program] [runs] [previous]
#
# program: default build/meridolt; runs: default 2000; previous: the previous
# release's program, or a git revision to build it from (default: the newest
# v* tag, if there is one). Everything is pinned to one processor when
# taskset is there. The programs' files are read once first, so that the
# memory figures do not depend on what the page cache held.
set -eu
bin=${1:-build/meridolt}
runs=${2:-2000}
previous=${3:-}
[ -x "$bin" ] || { echo "no program at $bin (build it first)" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc -O2 -static -o "$work/peer_acos" "$here/peer_acos.c" -lm
cc -O2 -o "$work/spawn_timer" "$here/spawn_timer.c"
printf '0.5\r\n\r\n' >"$work/input"

if [ -z "$previous" ]; then
    previous=$(git -C "$here" describe --tags --abbrev=0 --match 'v[0-9]*' 2>/dev/null || true)
fi
if [ -n "$previous" ] && [ ! -x "$previous" ]; then
    # A revision: its program, built as a release is built.
    echo "building the program of $previous ..."
    mkdir "$work/previous"
    git -C "$here/.." archive "$previous" | tar -x -C "$work/previous"
    cmake -S "$work/previous" -B "$work/previous/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$work/previous/build" -j "$(nproc)" --target meridolt >/dev/null
    previous="$work/previous/build/meridolt"
fi

pin=""
command -v taskset >/dev/null && pin="taskset -c $(( $(nproc) - 1 ))"
set -- meridolt="$bin"
[ -n "$previous" ] && set -- "$@" previous="$previous"
set -- "$@" true=/bin/true peer_acos_static="$work/peer_acos"
for named in "$@"; do cat "${named#*=}" >/dev/null; done

echo "wall time, median of $runs runs each, the commands taking turns:"
# The timer gives each median and its ratio to the C program (the last one);
# the ratio to the previous release's program is added beside it.
$pin "$work/spawn_timer" "$work/input" "$runs" "$@" | awk '
    NR == 1 { print $0 "  ratio to previous"; next }
    { line[NR] = $0; ms[NR] = $2; name[NR] = $1; if ($1 == "previous") prev = $2 }
    END { for (i = 2; i <= NR; i++) printf "%s  %s\n", line[i], prev ? sprintf("%17.2f", ms[i] / prev) : "" }'
[ -n "$previous" ] || echo "(no previous release to compare with: give its program or a git revision)"

peak_kb() {
    # The largest maximum resident set of a few runs, in kilobytes.
    best=0
    for _ in 1 2 3 4 5; do
        kb=$( { /usr/bin/time -f '%M' "$@" <"$work/input" >/dev/null; } 2>&1 | tail -n 1)
        [ "$kb" -gt "$best" ] && best=$kb
    done
    echo "$best"
}
printf 'peak resident set (KB):'
for named in "$@"; do printf ' %s %s' "${named%%=*}" "$(peak_kb "${named#*=}")"; done
echo
