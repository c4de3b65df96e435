# SPDX-License-Identifier: MIT
"""Line entry inside tmux, with the keys sent by tmux's own key names: what tmux sends for each key must
reach line entry as the right PC key, and the pane must show the edited line."""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import PROGRAM  # noqa: E402

PROMPT = "Input x? "


@unittest.skipUnless(shutil.which("tmux"), "no tmux")
class TmuxKeys(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.socket = os.path.join(self.dir, "socket")
        config = os.path.join(self.dir, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -g remain-on-exit on\nset -g status off\n")
        # The shell reports the exit status in the pane: tmux does not always have it for a dead pane.
        self.tmux("-f", config, "new-session", "-d", "-s", "t", "-x", "80", "-y", "25",
                  shlex.join(PROGRAM) + '; echo "exit status $?"')
        self.addCleanup(lambda: subprocess.run(["tmux", "-S", self.socket, "kill-server"],
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.wait_pane(lambda lines: any(l.startswith(PROMPT.rstrip()) for l in lines), "the prompt")
        self.row = next(i for i, l in enumerate(self.pane()) if l.startswith(PROMPT.rstrip()))

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, *args], check=True, capture_output=True,
                              text=True, timeout=20).stdout

    def pane(self):
        return self.tmux("capture-pane", "-p", "-t", "t").split("\n")

    def cursor(self):
        x, y = self.tmux("display-message", "-p", "-t", "t", "#{cursor_x} #{cursor_y}").split()
        return int(y), int(x)

    def wait_pane(self, predicate, what, timeout=15):
        deadline = time.monotonic() + timeout
        while not predicate(self.pane()):
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; pane:\n%s" % (what, "\n".join(self.pane())))
            time.sleep(0.05)

    def keys(self, *names):
        self.tmux("send-keys", "-t", "t", *names)

    def expect(self, text, cursor):
        want_cursor = (self.row, len(PROMPT) + cursor)
        deadline = time.monotonic() + 15
        while True:
            entry = self.pane()[self.row][len(PROMPT):].rstrip()
            if entry == text.rstrip() and self.cursor() == want_cursor:  # the pane drops trailing blanks
                return
            if time.monotonic() > deadline:
                raise AssertionError("want %r at %r, have %r at %r" % (text, want_cursor, entry, self.cursor()))
            time.sleep(0.05)

    def test_editing_keys_by_tmux_names(self):
        steps = [
            (["-l", "abc def"], "abc def", 7),
            (["Home", "X"], "Xbc def", 1),
            (["End", "C-Left"], "Xbc def", 4),
            (["DC"], "Xbc ef", 4),
            (["IC", "Y"], "Xbc Yef", 5),
            (["C-Right"], "Xbc Yef", 7),
            (["C-Left", "C-Left"], "Xbc Yef", 0),
            (["C-Right", "C-End"], "Xbc ", 4),
            (["F1", "M-a", "BTab", "Up", "PPage"], "Xbc ", 4),  # nothing, or only the bell
            (["Left", "BSpace"], "Xb ", 2),
            (["C-h"], "X ", 1),
            (["Escape"], "", 0),
            (["-l", "0.5"], "0.5", 3),
        ]
        for names, text, cursor in steps:
            self.keys(*names)
            self.expect(text, cursor)
        self.keys("Enter")
        self.wait_pane(lambda lines: any("The arccosine(" in l for l in lines), "the result line")
        self.wait_pane(lambda lines: any("PRESS ANY KEY TO CONTINUE" in l for l in lines), "the key wait")
        self.keys("M-a")  # an extended key ends the key wait too
        self.wait_pane(lambda lines: any(l.startswith("exit status ") for l in lines), "the end of the run")
        self.assertIn("exit status 0", self.pane())


if __name__ == "__main__":
    unittest.main()
