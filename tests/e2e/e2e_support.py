# SPDX-License-Identifier: MIT
"""What the end-to-end tests share besides the pseudo-terminal: the program under test, the environment it
starts in, and the harness where pyte is there to drive it."""
import os
import shlex
import signal
import subprocess

BIN = os.environ.get("MERIDOLT_BIN", "build/meridolt")
# What runs the program: the binary itself, or behind an emulator (MERIDOLT_EMULATOR, a command line) when it
# is built for another processor.
PROGRAM = shlex.split(os.environ.get("MERIDOLT_EMULATOR", "")) + [BIN]
EMULATED = len(PROGRAM) > 1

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


def clean_env():
    """The test's environment without NO87, so that the back end is chosen as on a plain start."""
    return {k: v for k, v in os.environ.items() if k != "NO87"}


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


def harness():
    """The pty_harness module. Imported on use, so that the redirected-output
    tests of a file run before a missing terminal emulator fails the rest."""
    import pty_harness
    return pty_harness


def result_line(typed):
    """The result line for typed bytes, as the program shows it on redirected output (without its trailing
    blank)."""
    p = subprocess.run(PROGRAM, input=typed + b"\r\n", stdout=subprocess.PIPE, env=clean_env(), timeout=30)
    line = next(line for line in p.stdout.split(b"\r\n") if line.startswith(b"The arccosine("))
    return line.decode().rstrip()
