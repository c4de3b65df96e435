# SPDX-License-Identifier: MIT
"""The dialogue in a tmux pane, a terminal multiplexer people run it in: started on the pane's bottom row, it
scrolls only the rows above the bottom one, and afterwards the shell's terminal is as it was."""
import os
import shlex
import shutil
import subprocess
import tempfile
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import PROGRAM  # noqa: E402

ROWS, COLS = 25, 80


def expected_pane(initial, row, lines):
    """Rows after writing lines from column 0 of row (0-based): rows 0..ROWS-2 scroll, the last row stays,
    and a start on the last row scrolls once first."""
    screen = list(initial)

    def line_end(r):
        if r == ROWS - 2:
            del screen[0]
            screen.insert(ROWS - 2, "")
            return r
        return r + 1

    if row == ROWS - 1:
        row = line_end(ROWS - 2)
    for line in lines:
        screen[row] = line
        row = line_end(row)
    return screen, row


@unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
class InTmux(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="meridolt-tmux-")
        self.socket = "meridolt-test-%d" % os.getpid()
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.addCleanup(subprocess.run, self.tmux("kill-server"), stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL)

    def tmux(self, *args):
        return ["tmux", "-L", self.socket, "-f", "/dev/null", *args]

    def pane(self):
        out = subprocess.run(self.tmux("capture-pane", "-p", "-t", "t"), stdout=subprocess.PIPE,
                             check=True).stdout.decode()
        rows = [line.rstrip() for line in out.split("\n")][:ROWS]
        return rows + [""] * (ROWS - len(rows))

    def pane_state(self):
        fmt = "#{cursor_flag} #{scroll_region_upper} #{scroll_region_lower} #{cursor_y} #{cursor_x}"
        out = subprocess.run(self.tmux("display-message", "-p", "-t", "t", fmt), stdout=subprocess.PIPE,
                             check=True).stdout.decode()
        return [int(v) for v in out.split()]

    def wait_for(self, text, timeout=20):
        deadline = time.monotonic() + timeout
        while True:
            rows = self.pane()
            if any(text in row for row in rows):
                return rows
            if time.monotonic() > deadline:
                raise AssertionError("%r not in the pane:\n%s" % (text, "\n".join(rows)))
            time.sleep(0.05)

    def test_dialogue_from_the_bottom_row_of_an_80_by_25_pane(self):
        script = os.path.join(self.dir, "run.sh")
        before = os.path.join(self.dir, "before")
        after = os.path.join(self.dir, "after")
        with open(script, "w") as f:
            f.write("i=1; while [ $i -le 30 ]; do echo \"line $i\"; i=$((i+1)); done\n"
                    "stty -g > %s\n"
                    "%s\n"
                    "echo \"status=$?\"\n"
                    "stty -g > %s\n"
                    "exec sleep 120\n" % (shlex.quote(before), shlex.join(PROGRAM), shlex.quote(after)))
        subprocess.run(self.tmux("new-session", "-d", "-s", "t", "-x", str(COLS), "-y", str(ROWS),
                                 "sh " + shlex.quote(script)), check=True)
        self.wait_for("Input x?")
        # The cursor is shown at the prompt, nowhere else.
        deadline = time.monotonic() + 20
        while self.pane_state()[0] != 1:
            self.assertLess(time.monotonic(), deadline, "no visible cursor at the prompt")
            time.sleep(0.05)
        subprocess.run(self.tmux("send-keys", "-t", "t", "0.5", "Enter"), check=True)
        rows = self.wait_for("PRESS ANY KEY TO CONTINUE")
        visible, upper, lower, _, _ = self.pane_state()
        self.assertEqual((visible, upper, lower), (0, 0, ROWS - 2))

        # 30 lines from the top of a 25-row pane leave "line 7".."line 30" and the cursor on the last row.
        initial = ["line %d" % i for i in range(7, 31)] + [""]
        dialogue = ["Calculate the arccosine(x)", "Input x? 0.5", "The arccosine( .5 )= 1.047197551196598", "",
                    "PRESS ANY KEY TO CONTINUE"]
        want, row = expected_pane(initial, ROWS - 1, dialogue)
        self.assertEqual(rows, want)

        subprocess.run(self.tmux("send-keys", "-t", "t", "k"), check=True)
        rows = self.wait_for("status=0")
        deadline = time.monotonic() + 20
        while not os.path.exists(after) or os.path.getsize(after) == 0:
            self.assertLess(time.monotonic(), deadline, "the shell did not go on after the run")
            time.sleep(0.05)
        # The shell writes on from where the run left the cursor; the whole pane scrolls again.
        want[row] = "status=0"
        self.assertEqual(self.pane(), want)
        visible, upper, lower, cursor_y, cursor_x = self.pane_state()
        self.assertEqual((visible, upper, lower), (1, 0, ROWS - 1))
        self.assertEqual((cursor_y, cursor_x), (row + 1, 0))
        with open(before) as b, open(after) as a:
            self.assertEqual(b.read(), a.read())


if __name__ == "__main__":
    unittest.main()
