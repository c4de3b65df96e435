# SPDX-License-Identifier: MIT
"""One tmux server of a test's own with a single pane: keys sent by tmux's key names, the pane's text and state
read back through tmux's own commands.

    from e2e_support import TmuxPane
    pane = TmuxPane(test, "bash --norc -i")
    pane.wait_for("$")
    pane.keys("-l", "echo hi")
    pane.keys("Enter")
"""
import os
import shutil
import subprocess
import tempfile
import time

import e2e_support

# The shell of an interactive pane: no start-up files, a prompt that is always the same.
SHELL_PROMPT = "$"
INTERACTIVE_SHELL = "env PS1='%s ' HISTFILE=/dev/null bash --norc --noprofile -i" % SHELL_PROMPT


class TmuxPane:
    def __init__(self, test, command, rows=25, cols=80):
        self.rows, self.cols = rows, cols
        self.dir = tempfile.mkdtemp(prefix="meridolt-tmux-")
        test.addCleanup(shutil.rmtree, self.dir, True)
        self.socket = os.path.join(self.dir, "socket")
        config = self.path("tmux.conf")
        with open(config, "w") as f:
            # No status line: the pane is the whole window.
            f.write("set -g status off\nset -g remain-on-exit on\n")
        self.tmux("-f", config, "new-session", "-d", "-s", "t", "-x", str(cols), "-y", str(rows), command)
        test.addCleanup(lambda: subprocess.run(["tmux", "-S", self.socket, "kill-server"],
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

    def path(self, name):
        """A file of this test's own."""
        return os.path.join(self.dir, name)

    def tmux(self, *args):
        # The first command starts the server, and what the pane runs inherits its blocked signals: none, whatever
        # the test runner was started with.
        return subprocess.run(["tmux", "-S", self.socket, *args], check=True, capture_output=True, text=True,
                              timeout=e2e_support.PANE_TIMEOUT, preexec_fn=e2e_support.default_signals).stdout

    def keys(self, *names):
        self.tmux("send-keys", "-t", "t", *names)

    def lines(self):
        """The pane's rows, right-stripped, always rows of them."""
        out = self.tmux("capture-pane", "-p", "-t", "t").split("\n")[:self.rows]
        return [line.rstrip() for line in out] + [""] * (self.rows - len(out))

    def show(self, variable):
        """A tmux format variable of the pane, such as keypad_flag."""
        return self.tmux("display-message", "-p", "-t", "t", "#{%s}" % variable).strip()

    def numbers(self, *variables):
        """Numeric format variables of the pane, such as cursor_y, read at one moment: a tuple of ints."""
        text = self.tmux("display-message", "-p", "-t", "t", " ".join("#{%s}" % v for v in variables))
        return tuple(int(v) for v in text.split())

    def cursor(self):
        """(row, col) of the pane's cursor, 0-based."""
        return self.numbers("cursor_y", "cursor_x")

    def wait(self, predicate, what, timeout=e2e_support.PANE_TIMEOUT):
        deadline = time.monotonic() + timeout
        while not predicate():
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; cursor at %r, pane:\n%s"
                                     % (what, self.cursor(), "\n".join(self.lines())))
            time.sleep(0.05)

    def wait_for(self, text, timeout=e2e_support.PANE_TIMEOUT):
        """Wait until a row of the pane holds text; the rows then."""
        self.wait(lambda: any(text in line for line in self.lines()), repr(text), timeout)
        return self.lines()

    def run_in_shell(self, command, timeout=e2e_support.PANE_TIMEOUT):
        """Type command at the pane's shell and wait until it has run."""
        marker = self.path("done-%d" % time.monotonic_ns())
        self.keys("-l", "%s; : > %s" % (command, marker))
        self.keys("Enter")
        self.wait(lambda: os.path.exists(marker), "the shell to run %r" % command, timeout)
