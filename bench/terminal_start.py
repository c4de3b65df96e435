#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The start of a run at a terminal: how long it takes from the start of the
process to the prompt on the screen, and the peak resident memory of the whole
run, for each program named, the programs taking turns. The terminal is a
pseudo-terminal that answers the cursor-position and device-attributes
queries at once, as a local terminal does; the run is then finished by typing
0.5, Enter and a key.

    bench/terminal_start.py [runs] NAME=PROGRAM...   (default: 300 runs)
"""
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

POSITION_QUERY = b"\x1b[6n"
ATTRIBUTES_QUERY = b"\x1b[c"
POSITION_ANSWER = b"\x1b[24;1R"
ATTRIBUTES_ANSWER = b"\x1b[?62;c"
PROMPT = b"Input x? "
KEY_PROMPT = b"PRESS ANY KEY TO CONTINUE"


def one_run(command):
    """Seconds from the start to the prompt; the run is taken to its end."""
    master, slave = os.openpty()
    env = dict(os.environ, TERM="xterm")
    env.pop("NO87", None)
    start = time.perf_counter()
    proc = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave, env=env, start_new_session=True,
                            preexec_fn=lambda: __import__("fcntl").ioctl(0, __import__("termios").TIOCSCTTY, 0))
    os.close(slave)
    seen = b""
    answered = set()
    prompt_at = None
    typed = []
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.5)
        if not ready:
            continue
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
        for query, answer in ((POSITION_QUERY, POSITION_ANSWER), (ATTRIBUTES_QUERY, ATTRIBUTES_ANSWER)):
            if query not in answered and query in seen:
                answered.add(query)
                os.write(master, answer)
        if prompt_at is None and PROMPT in seen:
            prompt_at = time.perf_counter()
            os.write(master, b"0.5\r")
            typed.append("x")
        if len(typed) == 1 and KEY_PROMPT in seen:
            os.write(master, b"k")
            typed.append("key")
    proc.wait(timeout=20)
    os.close(master)
    if prompt_at is None:
        raise SystemExit("no prompt from %s" % " ".join(command))
    return prompt_at - start


def peak_kb(program):
    with tempfile.NamedTemporaryFile() as out:
        one_run(["/usr/bin/time", "-f", "%M", "-o", out.name, program])
        return int(open(out.name).read().split()[-1])


def main():
    args = sys.argv[1:]
    runs = int(args.pop(0)) if args and args[0].isdigit() else 300
    programs = [a.split("=", 1) for a in args]
    if not programs:
        raise SystemExit(__doc__)
    times = {name: [] for name, _ in programs}
    for r in range(-runs // 10, runs):  # the first tenth warms up
        for name, program in programs:
            t = one_run([program])
            if r >= 0:
                times[name].append(t)
    first = statistics.median(times[programs[0][0]])
    print("time to the prompt at a terminal, median of %d runs each, taking turns:" % runs)
    print("%-20s %10s %12s %10s" % ("program", "median ms", "ratio", "peak KB"))
    for name, program in programs:
        median = statistics.median(times[name])
        print("%-20s %10.3f %12.3f %10d" % (name, median * 1000, median / first, peak_kb(program)))


if __name__ == "__main__":
    main()
