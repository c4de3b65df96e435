#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the committed generated tables at their source: runs every generator
in tools/ into a temporary folder and fails when what it writes differs from
the committed file, or when a tools/gen_*.py is missing from the list below.

    tools/check_generated.py        (from anywhere; exit status 1 on a difference)
"""
import difflib
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# Every generated file, with the generator that writes it. The generator is
# given where to write: "file" ones take the path of the file, "root" ones
# take a top folder and write the file at its path below it. When a committed
# file moves, change its path here (and in its generator).
GENERATED = [
    ("tools/gen_cp437_glyphs.py", "root", "src/console/cp437_glyphs.cpp"),
    ("tools/gen_cp437_glyphs.py", "root", "src/console/cp437_code_points.cpp"),
    ("tools/gen_decimal_powers.py", "file", "src/numeric/decimal_powers.cpp"),
    ("tools/gen_power_tables.py", "file", "src/numeric/power_tables.cpp"),
]

DIFF_LINES_SHOWN = 20


def regenerate(generator, mode, committed_files, scratch):
    """Runs the generator once into scratch; returns where its fresh copy of each committed file is."""
    if mode == "root":
        fresh = {committed: os.path.join(scratch, committed) for committed in committed_files}
        for path in fresh.values():
            os.makedirs(os.path.dirname(path), exist_ok=True)
        targets = [[scratch]]
    elif mode == "file":
        fresh = {committed: os.path.join(scratch, committed.replace("/", "_")) for committed in committed_files}
        targets = [[path] for path in fresh.values()]
    else:
        raise ValueError(f"unknown way to call {generator}: {mode}")
    for target in targets:
        subprocess.run([sys.executable, os.path.join(ROOT, generator), *target], cwd=scratch, check=True)
    return fresh


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.readlines()


def compare(generator, committed, fresh):
    """A list of problems: empty when the fresh output equals the committed file byte for byte."""
    committed_path = os.path.join(ROOT, committed)
    if not os.path.exists(committed_path):
        return [f"{committed}: missing (listed as written by {generator})"]
    if not os.path.exists(fresh):
        return [f"{committed}: {generator} did not write it"]
    with open(committed_path, "rb") as a, open(fresh, "rb") as b:
        if a.read() == b.read():
            return []
    diff = list(difflib.unified_diff(read_lines(committed_path), read_lines(fresh),
                                     f"{committed} (committed)", f"{committed} (from {generator})"))
    return [f"{committed}: differs from what {generator} writes; run it to update the file\n"
            + "".join(diff[:DIFF_LINES_SHOWN])]


def unlisted_generators():
    listed = {generator for generator, _, _ in GENERATED}
    on_disk = {"tools/" + name for name in os.listdir(os.path.join(ROOT, "tools"))
               if name.startswith("gen_") and name.endswith(".py")}
    return [f"{generator}: not in the list in tools/check_generated.py" for generator in sorted(on_disk - listed)]


def by_generator():
    """{(generator, mode): [committed files]}, in the order of the list."""
    groups = {}
    for generator, mode, committed in GENERATED:
        groups.setdefault((generator, mode), []).append(committed)
    return groups


def main():
    problems = unlisted_generators()
    with tempfile.TemporaryDirectory(prefix="meridolt-generated-") as scratch:
        for index, ((generator, mode), committed_files) in enumerate(by_generator().items()):
            run_dir = os.path.join(scratch, str(index))
            os.mkdir(run_dir)
            try:
                fresh = regenerate(generator, mode, committed_files, run_dir)
            except subprocess.CalledProcessError as failure:
                problems.append(f"{generator}: failed with status {failure.returncode}")
                continue
            for committed in committed_files:
                problems += compare(generator, committed, fresh[committed])
    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print(f"{len(GENERATED)} generated files match their generators")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
