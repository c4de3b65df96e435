#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-process time of one redirected run, on the x87 unit and in software
# (NO87), beside /bin/true as the cost of starting a process at all.
# Usage: bench/backends_whole_process.sh [path to meridolt]  (or MERIDOLT_BIN)
set -euo pipefail

bin="${1:-${MERIDOLT_BIN:-build/meridolt}}"
[ -x "$bin" ] || { echo "no program at $bin; build it first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing (scripts/install-deps)" >&2; exit 1; }

unset NO87
# Typed input from files rather than a pipe, so that the only process
# besides the measured one is the shell, whose start hyperfine subtracts.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '0.5\r\n' >"$dir/real"
printf '8e307\r\n' >"$dir/complex"

hyperfine --warmup 50 --runs "${RUNS:-2000}" ${EXPORT:+--export-markdown "$EXPORT"} \
  --command-name 'true' "/bin/true <'$dir/real'" \
  --command-name 'x87' "'$bin' <'$dir/real' >/dev/null" \
  --command-name 'software' "NO87= '$bin' <'$dir/real' >/dev/null" \
  --command-name 'x87, x > 1' "'$bin' <'$dir/complex' >/dev/null" \
  --command-name 'software, x > 1' "NO87= '$bin' <'$dir/complex' >/dev/null"
