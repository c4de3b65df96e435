# SPDX-License-Identifier: MIT
"""What the end-to-end tests use, from one place: the program under test, the environment and the limits it runs
under, one redirected run, and the two drivers of a terminal (the pseudo-terminal read back by pyte, a tmux
pane), so that a test says only what it types and what it expects to see.

    from e2e_support import PROMPT, Session, run

    p = run(b"0.5\\r\\n")                          # redirected: bytes in, bytes out
    with Session(rows=25) as s:                  # a terminal: keys in, screen out
        s.wait_for("Input x?")
        s.send(b"0.5\\r")

Session, wait_until and assert_terminal_put_back come from pty_harness, TmuxPane and INTERACTIVE_SHELL from
tmux_pane, which take their defaults from here; each is loaded when a test first asks for one of its names, so a
file of redirected runs alone needs neither pyte nor tmux.
"""
import importlib
import os
import select
import shlex
import signal
import subprocess

BIN = os.environ.get("MERIDOLT_BIN", "build/meridolt")
# What runs the program: the binary itself, or behind an emulator (MERIDOLT_EMULATOR, a command line) when it
# is built for another processor.
PROGRAM = shlex.split(os.environ.get("MERIDOLT_EMULATOR", "")) + [BIN]
EMULATED = len(PROGRAM) > 1
# Whether the program has the x87 back end (the build says so; without it NO87 changes nothing).
HAS_X87 = os.environ.get("MERIDOLT_X87", "1") == "1"

# How long a redirected run may take, and how long a wait for what a terminal shows lasts by default, before
# the test fails instead of hanging: bounds for a loaded machine, not measures.
RUN_TIMEOUT = 30
WAIT_TIMEOUT = 15
# A tmux pane is read through its server, one command at a time: its waits and commands get longer.
PANE_TIMEOUT = 30

# The fixed bytes of the dialogue on redirected output: the title line, the prompt, and what follows the result.
TITLE = b"Calculate the arccosine(x)\r\n"
PROMPT = b"Input x? "
TAIL = b"\r\n\r\nPRESS ANY KEY TO CONTINUE\r\n"

# The exit statuses a script sees: the run-time error's number after its report, and after a break that of a
# program interrupted by SIGINT.
STATUS_OVERFLOW = 6
STATUS_DEVICE_IO_ERROR = 57
STATUS_INPUT_PAST_END = 62
STATUS_BREAK = 130

# The environment entry that chooses the software arithmetic whatever the processor has.
SOFTWARE = {"NO87": ""}


def program_env(extra=None):
    """The environment a run starts in: the test's own without NO87, so that the back end is chosen as on a
    plain start, and then extra's entries (a value of None removes that variable)."""
    env = {k: v for k, v in os.environ.items() if k != "NO87"}
    for key, value in (extra or {}).items():
        if value is None:
            env.pop(key, None)
        else:
            env[key] = value
    return env


def default_signals():
    """For a child about to start the program: every signal at its default action and none blocked, as a shell at a
    terminal starts a command, whatever the test runner was started with (nohup ignores SIGHUP; a background job of
    a shell without job control ignores SIGINT and SIGQUIT; a parent may pass on a blocked signal)."""
    for number in range(1, signal.NSIG):
        if number in (signal.SIGKILL, signal.SIGSTOP):
            continue
        try:
            signal.signal(number, signal.SIG_DFL)
        except (OSError, ValueError):
            pass  # the C library's own signals
    signal.pthread_sigmask(signal.SIG_SETMASK, [])


def run(stdin=b"", args=(), env=None, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=RUN_TIMEOUT,
        **popen):
    """One run with standard input and output redirected, to its end; the subprocess.CompletedProcess, with
    standard output and standard error as bytes unless stdout or stderr name where they go (None: the test's
    own).

    stdin: the bytes the run reads, or what its standard input is (a file, a descriptor).
    env: entries over program_env's (a value of None removes that variable).
    popen: passed on to subprocess.run (preexec_fn, say).
    """
    where = {"input": stdin} if isinstance(stdin, bytes) else {"stdin": stdin}
    return subprocess.run(PROGRAM + list(args), stdout=stdout, stderr=stderr, env=program_env(env),
                          timeout=timeout, **where, **popen)


def spawn(args=(), env=None, **popen):
    """The program started for a test that talks to it while it runs: the subprocess.Popen. env as run's; popen
    (its standard handles, preexec_fn) passed on."""
    return subprocess.Popen(PROGRAM + list(args), env=program_env(env), **popen)


def read_until(stream, wanted, timeout=15):
    """Bytes from a running program's pipe up to and including wanted; fails when they do not come in time."""
    got = b""
    while wanted not in got:
        ready, _, _ = select.select([stream], [], [], timeout)
        if not ready:
            raise AssertionError("%r did not come; got %r" % (wanted, got))
        chunk = os.read(stream.fileno(), 4096)
        if not chunk:
            raise AssertionError("output ended before %r; got %r" % (wanted, got))
        got += chunk
    return got


def output_of(stdin, **kwargs):
    """What a run writes to standard output, where it must end with status 0 and write nothing to standard error
    (AssertionError otherwise); arguments as run's."""
    p = run(stdin, **kwargs)
    if p.returncode != 0 or p.stderr:
        raise AssertionError(f"status {p.returncode}, stderr {p.stderr!r}")
    return p.stdout


def result_line(typed):
    """The result line for typed bytes, as the program shows it on redirected output (without its trailing
    blank)."""
    out = run(typed + b"\r\n").stdout
    line = next(line for line in out.split(b"\r\n") if line.startswith(b"The arccosine("))
    return line.decode().rstrip()


# The drivers' names that a test takes from here, and the module each lives in.
_DRIVERS = {
    "Session": "pty_harness",
    "wait_until": "pty_harness",
    "assert_terminal_put_back": "pty_harness",
    "DEVICE_ATTRIBUTES_ANSWER": "pty_harness",
    "TmuxPane": "tmux_pane",
    "INTERACTIVE_SHELL": "tmux_pane",
    "SHELL_PROMPT": "tmux_pane",
}


def __getattr__(name):
    module = _DRIVERS.get(name)
    if module is None:
        raise AttributeError("module %r has no attribute %r" % (__name__, name))
    return getattr(importlib.import_module(module), name)
