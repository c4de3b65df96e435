# SPDX-License-Identifier: MIT
"""A terminal that changes size under the run: the screen takes the new size, line entry lays its text out again
at the new width from where the terminal now has it, the print statement keeps to the new width, and the
bottom row stays the terminal's. In tmux, which wraps its lines again at a new width, and in a terminal that
keeps its rows (cut at the new width), as xterm does."""
import os
import shlex
import shutil
import unittest

from e2e_support import INTERACTIVE_SHELL, PROGRAM, SHELL_PROMPT, Session, TmuxPane, result_line, wait_until

PROMPT = "Input x? "
TITLE = "Calculate the arccosine(x)"
SHOW_CURSOR = b"\x1b[?25h"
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
        with Session(rows=25, cols=80, start_row=3) as s:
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

                wait_until(shown, "the entry %r at %d columns:\n%s" % (text, cols, "\n".join(s.lines())))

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


def layout(lines, width):
    """Lines laid out from column 1 at width, each over as many rows as it needs; the rows right-stripped."""
    rows = []
    for line in lines:
        rows += [line[i:i + width].rstrip() for i in range(0, max(len(line), 1), width)]
    return rows


# Widths narrower than the prompt, one after the other, and back to the width it started at.
NARROW_WIDTHS = [1, 2, 6, 9, 80]


@unittest.skipUnless(shutil.which("tmux") and shutil.which("bash"), "needs tmux and bash")
class NarrowInTmux(unittest.TestCase):
    """tmux wraps its lines again at every new width, the title's and the prompt's alike: at each width the pane
    shows the two lines laid out at that width around the cursor, whatever it keeps above the screen."""

    def setUp(self):
        self.pane = TmuxPane(self, INTERACTIVE_SHELL, rows=24, cols=80)
        self.pane.wait_for(SHELL_PROMPT)
        self.log = self.pane.path("output")
        # What the program writes, to know when it has followed a resize.
        self.pane.tmux("pipe-pane", "-t", "t", "-O", "cat >> %s" % shlex.quote(self.log))
        self.pane.keys("-l", "clear; %s" % shlex.join(PROGRAM))
        self.pane.keys("Enter")
        self.pane.wait_for(PROMPT.rstrip())

    def shown_cursors(self):
        try:
            with open(self.log, "rb") as f:
                return f.read().count(SHOW_CURSOR)
        except FileNotFoundError:
            return 0

    def expect(self, text, cursor, width):
        """The pane shows the title and the entry's line laid out at width, the cursor on its cell; above the
        title only what clear left (nothing), and nothing on the bottom row."""
        rows = layout([TITLE, PROMPT + text], width)
        offset = len(PROMPT) + cursor
        cursor_index = len(layout([TITLE], width)) + offset // width

        def shown():
            y, x = int(self.pane.show("cursor_y")), int(self.pane.show("cursor_x"))
            if x != offset % width:
                return False
            lines = self.pane.lines()
            want = [rows[i] if 0 <= i < len(rows) else "" for i in range(cursor_index - y, cursor_index - y + 23)]
            return lines[:23] == want and lines[23] == ""

        self.pane.wait(shown, "%r with the cursor at %d at %d columns" % (text, cursor, width))

    def test_widths_down_to_one_column_and_back(self):
        self.pane.keys("-l", "0.24")
        self.pane.keys("Left")
        self.expect("0.24", 3, 80)
        for width in NARROW_WIDTHS:
            shown = self.shown_cursors()
            self.pane.tmux("resize-window", "-t", "t", "-x", str(width))
            # The wait for the next key shows the cursor again once the entry has followed.
            self.pane.wait(lambda: self.shown_cursors() > shown, "the run to follow %d columns" % width)
            self.expect("0.24", 3, width)
        self.pane.keys("Home")
        self.expect("0.24", 0, 80)
        self.pane.keys("End")
        self.expect("0.24", 4, 80)
        self.pane.keys("7")
        self.expect("0.247", 5, 80)
        self.pane.keys("Enter")
        lines = self.pane.wait_for("PRESS ANY KEY TO CONTINUE")
        self.assertEqual(lines[:5], [TITLE, PROMPT + "0.247", result_line(b"0.247"), "", "PRESS ANY KEY TO CONTINUE"])


class NarrowKeptRows(unittest.TestCase):
    """A terminal that keeps its rows cut at each new width: the title's row stays as far as it was cut, and the
    entry's line is laid out again below it at every width, the prompt wrapped over several rows."""

    def test_widths_down_to_one_column_and_back(self):
        with Session(rows=25, cols=80, start_row=3) as s:
            s.wait_for(PROMPT.rstrip())
            s.send(b"0.24\x1b[D")  # Left
            title_row = 3
            title = TITLE

            def expect(text, cursor, width):
                want = layout([PROMPT + text], width)
                offset = len(PROMPT) + cursor

                def shown():
                    lines = s.lines()
                    return (lines[title_row] == title and
                            lines[title_row + 1:title_row + 2 + len(want)] == want + [""] and
                            s.cursor() == (title_row + 1 + offset // width, offset % width) and
                            lines[s.rows - 1] == "")

                wait_until(shown, "%r at %d columns:\n%s" % (text, width, "\n".join(s.lines())))

            expect("0.24", 3, 80)
            # Nine columns first: the cursor's column shows that this terminal keeps its rows.
            for width in [9, 6, 2, 1, 80]:
                shown = s.output().count(SHOW_CURSOR)
                s.resize(25, width)
                wait_until(lambda: s.output().count(SHOW_CURSOR) > shown, "the run to follow")
                title = title[:width]  # cut for good
                expect("0.24", 3, width)
            s.send(b"\x1b[H")
            expect("0.24", 0, 80)
            s.send(b"\x1b[F")
            expect("0.24", 4, 80)
            s.send(b"7")
            expect("0.247", 5, 80)
            s.send(b"\r")
            s.wait_for("PRESS ANY KEY TO CONTINUE")
            self.assertEqual(s.lines()[title_row + 2], result_line(b"0.247"))
            self.assertEqual(s.press_until_exit(), 0)

    def test_the_entry_follows_the_prompts_own_wrap(self):
        # (columns, the prompt's row and the rows after it): the entry starts where the prompt's wrap ends.
        cases = [
            (8, ["Input x?", " 12"]),
            (9, ["Input x?", "12"]),
            (5, ["Input", " x? 1", "2"]),
        ]
        for width, want in cases:
            with self.subTest(width=width):
                with Session(rows=25, cols=80, start_row=3) as s:
                    s.wait_for(PROMPT.rstrip())
                    s.send(b"12")
                    s.wait_for(PROMPT + "12")
                    shown = s.output().count(SHOW_CURSOR)
                    s.resize(25, width)
                    wait_until(lambda: s.output().count(SHOW_CURSOR) > shown, "the run to follow")
                    offset = len(PROMPT) + 2
                    wait_until(
                        lambda: s.lines()[4:5 + len(want)] == want + [""] and
                        s.cursor() == (4 + offset // width, offset % width),
                        "the entry at %d columns:\n%s" % (width, "\n".join(s.lines())))


class LabelRowAfterAResize(unittest.TestCase):
    """The function-key labels stay on the bottom row: when the terminal grows they move to the new bottom row,
    and the old one, now in the scrolling text, is blank."""

    def test_labels_move_to_the_new_bottom_row(self):
        labels = "".join(str(k).ljust(8) for k in range(1, 11)).rstrip()
        for rows in (30, 26):
            with self.subTest(rows=rows):
                with Session(rows=25, cols=80, start_row=3) as s:
                    s.wait_for(PROMPT.rstrip())
                    s.send(b"12\x14")  # Ctrl-T
                    wait_until(lambda: s.lines()[24] == labels, "the label row")
                    s.resize(rows, 80)
                    wait_until(lambda: s.lines()[rows - 1] == labels and s.lines()[24] == "",
                               "the labels on row %d only:\n%s" % (rows, "\n".join(s.lines())))
                    self.assertEqual(s.lines()[4], PROMPT + "12")
                    s.send(b"\r")
                    s.wait_for("PRESS ANY KEY TO CONTINUE")
                    self.assertEqual(s.lines()[rows - 1], labels)
                    # In the key wait the same.
                    s.resize(rows + 2, 80)
                    wait_until(lambda: s.lines()[rows + 1] == labels and s.lines()[rows - 1] == "",
                               "the labels on row %d only:\n%s" % (rows + 2, "\n".join(s.lines())))
                    self.assertEqual(s.press_until_exit(), 0)
                    self.assertEqual(s.lines()[rows + 1], "", "the end of the run clears it")


class LabelRowAtANewWidth(unittest.TestCase):
    """On a new width alone the bottom row stays the bottom row: the labels are drawn again there for the new
    width, as many slots as fit, the rest of the row blank, in line entry and in the key wait."""

    @staticmethod
    def labels(width):
        return "".join(str(k).ljust(8) for k in range(1, 11) if 8 * k <= width).rstrip()

    def test_the_labels_of_the_new_width_on_the_bottom_row(self):
        for width in (44, 63, 100):
            with self.subTest(width=width):
                with Session(rows=25, cols=80, start_row=3) as s:
                    s.wait_for(PROMPT.rstrip())
                    s.send(b"12\x14")  # Ctrl-T
                    wait_until(lambda: s.lines()[24] == self.labels(80), "the label row")
                    shown = s.output().count(SHOW_CURSOR)
                    s.resize(25, width)
                    wait_until(lambda: s.output().count(SHOW_CURSOR) > shown, "the run to follow")
                    wait_until(lambda: s.lines()[24] == self.labels(width),
                               "the labels at %d columns:\n%s" % (width, "\n".join(s.lines())))
                    self.assertEqual(s.lines()[4], PROMPT + "12")
                    s.send(b"\r")
                    s.wait_for("PRESS ANY KEY TO CONTINUE")
                    s.resize(25, 80)
                    wait_until(lambda: s.lines()[24] == self.labels(80),
                               "the labels back at 80 columns in the key wait:\n%s" % "\n".join(s.lines()))
                    self.assertEqual(s.press_until_exit(), 0)


class EntryOfRedirectedInputAtANewSize(unittest.TestCase):
    """Standard input a pipe whose writer has sent part of a line: the screen shows the entry so far, and a
    resize lays it out again at the new width while the run waits for the rest."""

    def test_the_shown_entry_follows_the_new_width(self):
        read_end, write_end = os.pipe()
        with Session(rows=25, cols=80, start_row=3, stdin_file="/dev/fd/%d" % read_end) as s:
            os.close(read_end)
            try:
                # Redirected bytes gather sixteen at a time: the first 48 show.
                os.write(write_end, DIGITS.encode())
                shown = DIGITS[:48]
                wait_until(lambda: PROMPT + shown in s.lines(), "the digits shown")
                top = s.lines().index(PROMPT + shown)
                s.resize(25, 40)
                want = [w.rstrip() for w in rows_of(shown, 40)]
                wait_until(lambda: s.lines()[top:top + len(want) + 1] == want + [""], "the entry at 40 columns")
                os.write(write_end, b"\r\n")
                s.wait_for("PRESS ANY KEY TO CONTINUE")
                os.close(write_end)
                write_end = -1
                self.assertEqual(s.wait_exit(), 0)
            finally:
                if write_end >= 0:
                    os.close(write_end)


if __name__ == "__main__":
    unittest.main()
