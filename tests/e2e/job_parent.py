#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a command as the foreground job of the terminal on standard error, as a shell with job control does: in
a process group of its own, with this process, in the same session, as its parent, so that the stops of job
control reach it (a process group without such a parent is orphaned, and the kernel drops its stops). Writes
the job's process id to the descriptor given first, waits for the job to end (it may be stopped and continued
meanwhile) and ends as it ended.

    job_parent.py FD COMMAND [ARG...]
"""
import os
import signal
import sys


def main():
    report, command = int(sys.argv[1]), sys.argv[2:]
    pid = os.fork()
    if pid == 0:
        os.setpgid(0, 0)
        # Taking the terminal's foreground from the background needs SIGTTOU out of the way; the command
        # starts with it as it is by default.
        signal.signal(signal.SIGTTOU, signal.SIG_IGN)
        os.tcsetpgrp(2, os.getpid())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        os.close(report)
        os.execvp(command[0], command)
    try:
        os.setpgid(pid, pid)  # as the child does: whichever comes first
    except OSError:
        pass
    os.write(report, b"%d\n" % pid)
    os.close(report)
    while True:
        _, status = os.waitpid(pid, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            break
    code = os.waitstatus_to_exitcode(status)
    if code < 0:
        signal.signal(-code, signal.SIG_DFL)
        os.kill(os.getpid(), -code)
    sys.exit(code)


if __name__ == "__main__":
    main()
