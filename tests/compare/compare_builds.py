#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs each entry of a fixed list through several builds of the program, both standard handles redirected
(standard input a file of the entry, CR LF and one key byte), and compares what each writes to standard
output and the status it ends with, byte for byte.

    compare_builds.py ENTRIES --software NAME=COMMAND... [--x87 COMMAND]

--software: a build whose only arithmetic is the software back end (a cross-built one behind its emulator,
the x86 build without the x87 unit). Every entry runs with NO87 as its section sets it.
--x87: the default x86 build. It runs every entry with NO87 set (to the section's value, or empty), which must
give the same bytes as the software builds, and the entries of the [x87] section once more without NO87, on
the unit, which must give them too.

The list: one entry a line, taken as typed; an entry between double quotes keeps its blanks ("" is the empty
line). Lines starting with "#" and empty lines are skipped. A line [NAME] starts a section:
  [x87]        entries on which the x87 back end agrees with the software one
  [software]   entries compared among the software runs only
  [NO87=TEXT]  entries run with NO87 set to TEXT (quoted like an entry) on the software runs only
"""
import argparse
import collections
import concurrent.futures
import os
import shlex
import subprocess
import sys
import tempfile

TITLE = b"Calculate the arccosine(x)\r\n"
KEY = b"k"
RUN_TIMEOUT_S = 60
SHOWN_DIFFERENCES = 20

# What a run can show, told from its output; the list is meant to reach each one.
OUTCOMES = {
    "real result": lambda out: b")= " in out,
    "complex result, x > 1": lambda out: b"=( 0 ," in out,
    "complex result, x < -1": lambda out: b"=( 3.141592653589793 ," in out,
    "Redo from start": lambda out: b"\r\nRedo from start\r\n" in out,
    "Overflow, then Redo from start": lambda out: b"\r\nOverflow\r\nRedo from start\r\n" in out,
    "Type mismatch, then Redo from start": lambda out: b"\r\nType mismatch\r\nRedo from start\r\n" in out,
    "Overflow report": lambda out: b"\r\nOverflow in module MERIDOLT at address " in out,
    "NO87 text shown": lambda out: TITLE in out and not out.startswith(TITLE),
}


def unquote(text):
    return text[1:-1] if len(text) >= 2 and text[0] == text[-1] == '"' else text


def read_entries(path):
    """[(section, no87, entry)]; no87 is None where NO87 stays unset."""
    entries, section, no87 = [], None, None
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1]
                no87 = unquote(section[len("NO87="):]) if section.startswith("NO87=") else None
                if section not in ("x87", "software") and no87 is None:
                    sys.exit("%s: unknown section [%s]" % (path, section))
                continue
            if section is None:
                sys.exit("%s: entry %r before any section" % (path, line))
            entries.append((section, no87, unquote(line)))
    return entries


def run(command, entry, no87, workdir, index):
    stdin_path = os.path.join(workdir, "%d.in" % index)
    with open(stdin_path, "wb") as f:
        f.write(entry.encode("latin-1") + b"\r\n" + KEY)
    env = {k: v for k, v in os.environ.items() if k != "NO87"}
    if no87 is not None:
        env["NO87"] = no87
    with open(stdin_path, "rb") as stdin:
        p = subprocess.run(command, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                           timeout=RUN_TIMEOUT_S)
    return p.returncode, p.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("entries")
    parser.add_argument("--software", action="append", required=True, metavar="NAME=COMMAND")
    parser.add_argument("--x87", metavar="COMMAND")
    args = parser.parse_args()

    entries = read_entries(args.entries)
    # (name, command, uses NO87 "" where the section leaves it unset, only the [x87] section)
    runs = [(name, shlex.split(command), False, False)
            for name, _, command in (s.partition("=") for s in args.software)]
    if args.x87:
        runs.append(("x87 build, NO87 set", shlex.split(args.x87), True, False))
        runs.append(("x87 build, on the unit", shlex.split(args.x87), False, True))

    jobs = {}
    with tempfile.TemporaryDirectory() as workdir, \
            concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        index = 0
        for n, (section, no87, entry) in enumerate(entries):
            for name, command, no87_set, unit_only in runs:
                if unit_only and section != "x87":
                    continue
                env_no87 = "" if no87_set and no87 is None else no87
                jobs[(n, name)] = pool.submit(run, command, entry, env_no87, workdir, index)
                index += 1
        results = {key: job.result() for key, job in jobs.items()}

    reference = runs[0][0]
    failed, shown, reached = 0, 0, collections.Counter()
    compared_on_unit = 0
    for n, (section, no87, entry) in enumerate(entries):
        status, out = results[(n, reference)]
        problems = []
        echo = no87.lstrip(" ").encode("latin-1") if no87 else b""
        if not out.startswith((echo + b"\r\n" if echo else b"") + TITLE):
            problems.append("%s did not show the dialogue: status %d, %r" % (reference, status, out[:200]))
        for name, _, _, _ in runs[1:]:
            if (n, name) not in results:
                continue
            compared_on_unit += name.endswith("on the unit")
            if results[(n, name)] != (status, out):
                problems.append("%s differs from %s:\n    %r\n    %r"
                                % (name, reference, results[(n, name)], (status, out)))
        for outcome, shows in OUTCOMES.items():
            reached[outcome] += shows(out)
        if problems:
            failed += 1
            if shown < SHOWN_DIFFERENCES:
                shown += 1
                print("[%s] %r: %s" % (section, entry, "\n  ".join(problems)))

    print("%d entries, runs: %s; %d of them also on the x87 unit"
          % (len(entries), ", ".join(name for name, _, _, _ in runs), compared_on_unit))
    for outcome in OUTCOMES:
        print("  %-38s %d" % (outcome, reached[outcome]))
    unreached = [outcome for outcome in OUTCOMES if not reached[outcome]]
    if unreached:
        print("the list no longer reaches: " + ", ".join(unreached))
    print("compare: %d passed, %d failed" % (len(entries) - failed, failed))
    return 1 if failed or unreached else 0


if __name__ == "__main__":
    sys.exit(main())
