# SPDX-License-Identifier: MIT
"""The dialogue in a tmux pane, a terminal multiplexer people run it in: started on the pane's bottom row, it
scrolls only the rows above the bottom one, and afterwards the shell's terminal is as it was."""
import os
import shlex
import shutil
import tempfile
import unittest

from e2e_support import PROGRAM, TmuxPane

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
    @staticmethod
    def state(pane):
        return pane.numbers("cursor_flag", "scroll_region_upper", "scroll_region_lower", "cursor_y", "cursor_x")

    def test_dialogue_from_the_bottom_row_of_an_80_by_25_pane(self):
        # The script the pane runs, and what it writes, in a folder made before the pane starts.
        folder = tempfile.mkdtemp(prefix="meridolt-tmux-script-")
        self.addCleanup(shutil.rmtree, folder, True)
        script = os.path.join(folder, "run.sh")
        before = os.path.join(folder, "before")
        after = os.path.join(folder, "after")
        with open(script, "w") as f:
            f.write("i=1; while [ $i -le 30 ]; do echo \"line $i\"; i=$((i+1)); done\n"
                    "stty -g > %s\n"
                    "%s\n"
                    "echo \"status=$?\"\n"
                    "stty -g > %s\n"
                    "exec sleep 120\n" % (shlex.quote(before), shlex.join(PROGRAM), shlex.quote(after)))
        pane = TmuxPane(self, "sh " + shlex.quote(script), rows=ROWS, cols=COLS)
        pane.wait_for("Input x?")
        # The cursor is shown at the prompt, nowhere else.
        pane.wait(lambda: self.state(pane)[0] == 1, "a visible cursor at the prompt")
        pane.keys("0.5", "Enter")
        rows = pane.wait_for("PRESS ANY KEY TO CONTINUE")
        visible, upper, lower, _, _ = self.state(pane)
        self.assertEqual((visible, upper, lower), (0, 0, ROWS - 2))

        # 30 lines from the top of a 25-row pane leave "line 7".."line 30" and the cursor on the last row.
        initial = ["line %d" % i for i in range(7, 31)] + [""]
        dialogue = ["Calculate the arccosine(x)", "Input x? 0.5", "The arccosine( .5 )= 1.047197551196598", "",
                    "PRESS ANY KEY TO CONTINUE"]
        want, row = expected_pane(initial, ROWS - 1, dialogue)
        self.assertEqual(rows, want)

        pane.keys("k")
        pane.wait_for("status=0")
        pane.wait(lambda: os.path.exists(after) and os.path.getsize(after) > 0, "the shell to go on after the run")
        # The shell writes on from where the run left the cursor; the whole pane scrolls again.
        want[row] = "status=0"
        self.assertEqual(pane.lines(), want)
        visible, upper, lower, cursor_y, cursor_x = self.state(pane)
        self.assertEqual((visible, upper, lower), (1, 0, ROWS - 1))
        self.assertEqual((cursor_y, cursor_x), (row + 1, 0))
        with open(before) as b, open(after) as a:
            self.assertEqual(b.read(), a.read())


if __name__ == "__main__":
    unittest.main()
