# SPDX-License-Identifier: MIT
"""A terminal that changes size under the run: the screen takes the new size, line entry lays its text out again
at the new width from where the terminal now has it, the print statement keeps to the new width, and the
bottom row stays the terminal's. In tmux, which wraps its lines again at a new width, and in a terminal that
keeps its rows (cut at the new width), as xterm does."""
import os
import shlex
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import PROGRAM, harness, result_line  # noqa: E402
from tmux_pane import TmuxPane  # noqa: E402

PROMPT = "Input x? "
DIGITS = "1234567890" * 6  # sixty characters: more than one row at forty columns


def rows_of(text, width):
    """The prompt and the entered text laid out from column 1 at width."""
    line = PROMPT + text
    return [line[i:i + width] for i in range(0, max(len(line), 1), width)] or [""]


def cursor_of(index, width):
    """(rows below the prompt's row, 0-based column) of the cursor at index of the text."""
    offset = len(PROMPT) + index
    return offset // width, offset % width



@unittest.skipUnless(shutil.which("tmux"), "needs tmux")
class InTmux(unittest.TestCase):
    def setUp(self):
        self.pane = TmuxPane(self, "printf 'l1\\nl2\\nl3\\n'; %s; echo \"status=$?\"; sleep 600" % shlex.join(PROGRAM))
        self.pane.wait_for(PROMPT.rstrip())
        self.text = ""

    def resize(self, cols, rows):
        self.pane.tmux("resize-window", "-t", "t", "-x", str(cols), "-y", str(rows))
        self.pane.rows, self.pane.cols = rows, cols
        # The program has followed once its scroll region is set for the new size again.
        self.pane.wait(lambda: self.pane.show("scroll_region_lower") == str(rows - 2), "the region at %dx%d" % (cols, rows))

    def expect_entry(self, cursor_index):
        """The screen shows the prompt and the text as the model lays them out, the cursor at its place, and
        nothing on the bottom row."""
        want = rows_of(self.text, self.pane.cols)

        def shown():
            lines = self.pane.lines()
            starts = [i for i, line in enumerate(lines) if line.startswith(PROMPT.rstrip())]
            if not starts:
                return False
            top = starts[-1]
            if [line for line in lines[top:top + len(want)]] != [w.rstrip() for w in want]:
                return False
            down, column = cursor_of(cursor_index, self.pane.cols)
            return (int(self.pane.show("cursor_y")), int(self.pane.show("cursor_x"))) == (top + down, column)

        self.pane.wait(shown, "the entry %r at %d columns, cursor at %d" % (self.text, self.pane.cols, cursor_index))
        self.assertEqual(self.pane.lines()[self.pane.rows - 1], "", "the bottom row written")

    def type(self, keys, text):
        self.pane.keys(*keys)
        self.text = text

    def test_entry_and_key_wait_follow_every_size(self):
        self.type(["-l", DIGITS], DIGITS)
        self.expect_entry(60)

        self.resize(40, 12)
        self.expect_entry(60)
        self.type(["Home", "9"], "9" + DIGITS[1:])
        self.expect_entry(1)
        edited = self.text[:57] + self.text[58:]
        self.type(["End", "Left", "Left", "BSpace"], edited)
        self.expect_entry(57)

        self.resize(100, 30)
        self.expect_entry(57)
        # Esc on its own (a key following it at once would make it Alt with that key).
        self.type(["Escape"], "")
        self.expect_entry(0)
        self.type(["-l", "42"], "42")
        self.expect_entry(2)

        self.resize(30, 8)
        self.expect_entry(2)
        self.pane.keys("Enter")
        lines = self.pane.wait_for("PRESS ANY KEY TO CONTINUE")
        # The result line keeps to the new width: the fit check breaks it between items, nowhere else (the
        # pane drops the blanks at the ends of rows, so the text is compared without blanks).
        entry = max(i for i, line in enumerate(lines) if line.startswith(PROMPT.rstrip()))
        end = lines.index("PRESS ANY KEY TO CONTINUE") - 1
        self.assertEqual(lines[end], "")
        rows = lines[entry + 1:end]
        self.assertTrue(all(len(row) <= 30 for row in rows), rows)
        self.assertGreater(len(rows), 1, rows)
        self.assertEqual("".join(rows).replace(" ", ""), result_line(b"42").replace(" ", ""))
        self.assertEqual(lines[7], "", "the bottom row written")

        # Idle in the key wait the run only takes the new size; a key still ends it.
        self.resize(50, 10)
        self.pane.keys("k")
        self.pane.wait_for("status=0")
        self.assertEqual(self.pane.show("scroll_region_lower"), "9", "the scroll region not put back")
        self.assertEqual(self.pane.show("cursor_flag"), "1", "the cursor left hidden")


class KeptRows(unittest.TestCase):
    """A terminal that keeps its rows on a resize, cut at the new width (the emulated screen does)."""

    def test_entry_is_laid_out_again_and_what_the_old_layout_left_is_blanked(self):
        s = harness().Session(rows=25, cols=80, start_row=3, env={"NO87": None})
        try:
            s.wait_for(PROMPT.rstrip())
            s.send(DIGITS.encode())
            s.wait_for(PROMPT + DIGITS)
            top = s.lines().index(PROMPT + DIGITS)

            def expect(text, cols, cursor_index):
                want = [w.rstrip() for w in rows_of(text, cols)]
                down, column = cursor_of(cursor_index, cols)

                def shown():
                    lines = s.lines()
                    return lines[top:top + len(want) + 1] == want + [""] and s.cursor() == (top + down, column)

                harness().wait_until(shown, "the entry %r at %d columns:\n%s" % (text, cols, "\n".join(s.lines())))

            s.resize(25, 40)
            expect(DIGITS, 40, 60)
            self.assertEqual(s.margins(), (0, 23))
            s.send(b"\x1b[H9")  # Home, then a character over the first
            text = "9" + DIGITS[1:]
            expect(text, 40, 1)

            # Wider again: the text goes back on one row, and the second row the old layout used is blanked.
            s.resize(30, 100)
            expect(text, 100, 1)
            self.assertEqual(s.margins(), (0, 28))
            s.send(b"\r")
            s.wait_for("PRESS ANY KEY TO CONTINUE")
            self.assertEqual(s.lines()[29], "")
            self.assertEqual(s.press_until_exit(), 0)
            self.assertEqual(s.termios(), s.initial_termios)
        finally:
            s.close()


if __name__ == "__main__":
    unittest.main()
