#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Records which functions of the program a run executes, for the static
program's layout (cmake/run-order.txt): the linker puts them side by side, so
that a run maps few pages of the image. The kernel maps a file's pages around
every one a process touches, 64 KB at a time; spread over the whole image, the
few functions a run calls would map most of it.

The runs: redirected input from a file and from a pipe (the real and the
complex branch, a redo, an overflow, an error report), and the dialogue at a
terminal (a pseudo-terminal that answers the cursor query), each under
valgrind's callgrind, which names every function that ran. The names are the
linker's (mangled), one a line, sorted so that a new recording diffs well.
A name the program no longer has is passed over by the linker; a function
missing from the list only lands outside the group. Record again when the
program's functions change much (scripts/check-run-order tells when names
have gone):

    tools/record_run_order.py build/meridolt [cmake/run-order.txt]

Needs valgrind (scripts/install-deps bench).
"""
import fcntl
import os
import re
import select
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUTPUT = os.path.join(HERE, "..", "cmake", "run-order.txt")

# Typed into redirected input: one run for each path that a dialogue takes.
REDIRECTED_INPUTS = [b"0.5\r\n", b"2\r\n", b"-2\n", b"abc\r\n1e400\r\n0.5\r\nk", b"1e308\r\n", b"0.5"]
# What a terminal answers to the start-up query: the cursor on row 24, column 1, and a VT220's attributes.
POSITION_QUERY, POSITION_ANSWER = b"\x1b[6n", b"\x1b[24;1R"
ATTRIBUTES_QUERY, ATTRIBUTES_ANSWER = b"\x1b[c", b"\x1b[?62;c"
# At the terminal: the text typed once each prompt has come.
TERMINAL_DIALOGUES = [
    [(b"Input x? ", b"0.5\r"), (b"PRESS ANY KEY", b"k")],
    [(b"Input x? ", b"12\x1b[D\x1b[H9\r"), (b"PRESS ANY KEY", b"k")],
    [(b"Input x? ", b"1e308\r"), (b"Hit any key", b"k")],
]


def callgrind(program, out, **popen):
    return subprocess.Popen(["valgrind", "--tool=callgrind", "--demangle=no", "--callgrind-out-file=" + out,
                             program], **popen)


def run_redirected(program, typed, out, through_pipe):
    env = dict(os.environ)
    env.pop("NO87", None)
    if through_pipe:
        p = callgrind(program, out, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                      env=env)
        p.communicate(typed, timeout=120)
        return
    with tempfile.TemporaryFile() as f:
        f.write(typed)
        f.seek(0)
        callgrind(program, out, stdin=f, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env).wait(120)


def run_at_a_terminal(program, steps, out):
    master, slave = os.openpty()
    env = dict(os.environ, TERM="xterm")
    env.pop("NO87", None)

    def controlling_terminal():
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    p = callgrind(program, out, stdin=slave, stdout=slave, stderr=subprocess.DEVNULL, env=env,
                  start_new_session=True, preexec_fn=controlling_terminal)
    os.close(slave)
    seen, answered, step = b"", set(), 0
    deadline = time.monotonic() + 120
    while p.poll() is None and time.monotonic() < deadline:
        if not select.select([master], [], [], 0.2)[0]:
            # The end's key wait drops keys typed before it waits: the last key goes again until the end.
            if step == len(steps):
                os.write(master, steps[-1][1])
            continue
        try:
            seen += os.read(master, 65536)
        except OSError:
            break
        for query, answer in ((POSITION_QUERY, POSITION_ANSWER), (ATTRIBUTES_QUERY, ATTRIBUTES_ANSWER)):
            if query not in answered and query in seen:
                answered.add(query)
                os.write(master, answer)
        if step < len(steps) and steps[step][0] in seen:
            seen = seen[seen.index(steps[step][0]) + len(steps[step][0]):]
            os.write(master, steps[step][1])
            step += 1
    p.wait(timeout=120)
    os.close(master)


def executed_functions(out):
    """The mangled names of the functions a callgrind file says ran."""
    names = {}
    with open(out, errors="replace") as f:
        for line in f:
            # fn=(id) name defines a function's id; fn=(id) alone names it again.
            m = re.match(r"(?:c?fn)=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
            if m and m.group(2):
                names[m.group(1)] = m.group(2)
    # A recursive call is named with a mark ('2); the start-up's own frame has no symbol of its own.
    functions = {re.sub(r"'\d+$", "", name) for name in names.values()}
    return {name for name in functions if re.fullmatch(r"[A-Za-z_.$][\w.$@]*", name)}


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    program = sys.argv[1]
    output = sys.argv[2] if len(sys.argv) > 2 else DEFAULT_OUTPUT
    functions = set()
    with tempfile.TemporaryDirectory() as work:
        runs = 0
        for typed in REDIRECTED_INPUTS:
            for through_pipe in (False, True):
                out = os.path.join(work, "run%d" % runs)
                run_redirected(program, typed, out, through_pipe)
                functions |= executed_functions(out)
                runs += 1
        for steps in TERMINAL_DIALOGUES:
            out = os.path.join(work, "run%d" % runs)
            run_at_a_terminal(program, steps, out)
            functions |= executed_functions(out)
            runs += 1
    with open(output, "w") as f:
        f.write("".join(name + "\n" for name in sorted(functions)))
    print("%d functions of %d runs in %s" % (len(functions), runs, os.path.relpath(output)))


if __name__ == "__main__":
    main()
