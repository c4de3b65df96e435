# SPDX-License-Identifier: MIT
"""The dialogue on an emulated terminal: where each line lands, its colours, the cursor, the bottom row that
never moves, and the terminal as it was found after the run."""
import os
import tempfile
import unittest

from e2e_support import Session, wait_until

BOTTOM = "BOTTOM ROW KEEPS THIS"


def dialogue_lines(cols):
    """The dialogue for x = -2, line by line, as the print statement lays it out at this width."""
    title = "Calculate the arccosine(x)"
    prompt = "Input x? -2"
    if cols >= 61:
        result = ["The arccosine(-2 )=( 3.141592653589793 ,-1.316957896924817 )"]
    else:
        # At 40 columns the items up to the comma fill the row exactly (the pending wrap); the next number
        # does not fit, so the line ends there once and the number starts the next row.
        assert cols == 40
        result = ["The arccosine(-2 )=( 3.141592653589793 ,", "-1.316957896924817 )"]
    return [title, prompt] + result + ["", "PRESS ANY KEY TO CONTINUE"]


def expected_screen(initial, rows, cols, row, col, lines):
    """The screen after writing lines from (row, col), 0-based, by the device's rules: the text region is rows
    0..rows-2 and scrolls; the last row never changes; a start on the last row scrolls once first."""
    screen = [list(line.ljust(cols)) for line in initial]
    written = [[False] * cols for _ in initial]

    def scroll():
        del screen[0]
        screen.insert(rows - 2, [" "] * cols)
        del written[0]
        written.insert(rows - 2, [False] * cols)

    if row == rows - 1:
        row = rows - 2
        scroll()
    for line in lines:
        for ch in line:
            if col == cols:
                col = 0
                if row == rows - 2:
                    scroll()
                else:
                    row += 1
            screen[row][col] = ch
            written[row][col] = True
            col += 1
        col = 0
        if row == rows - 2:
            scroll()
        else:
            row += 1
    return ["".join(cells).rstrip() for cells in screen], (row, col), written


class DialogueOnScreen(unittest.TestCase):
    def run_dialogue(self, rows, cols, start_row, start_col=0, bottom_text=BOTTOM, answer_cpr=True,
                     reported_size=None):
        filler = ["filler %d" % (i + 1) for i in range(start_row)]
        initial = filler + [""] * (rows - len(filler))
        prefill = "".join(f + "\r\n" for f in filler)
        if bottom_text:
            initial[rows - 1] = bottom_text
            prefill += "\x1b[%dH%s" % (rows, bottom_text)
        prefill += "\x1b[%d;%dH" % (start_row + 1, start_col + 1)
        s = Session(rows=rows, cols=cols, prefill=prefill.encode(), answer_cpr=answer_cpr,
                    reported_size=reported_size)
        self.addCleanup(s.close)

        s.wait_for("Input x?")
        # Line entry shows the cursor while it waits for keys.
        wait_until(lambda: not s.cursor_hidden(), "a visible cursor at the prompt")
        s.send(b"-2\r")
        s.wait_for("PRESS ANY KEY TO CONTINUE")
        lines = dialogue_lines(cols)
        want, want_cursor, written = expected_screen(initial, rows, cols, start_row, start_col, lines)
        wait_until(lambda: s.cursor() == want_cursor, "the cursor after the last line")
        self.assertEqual(s.lines(), want)
        self.assertTrue(s.cursor_hidden())
        self.assertEqual(s.margins(), (0, rows - 2))

        # Every character the dialogue wrote is light grey on black; the rows it did not write keep theirs.
        for r, text in enumerate(want):
            for c, ch in enumerate(text):
                cell = s.char(r, c)
                colours = ("white", "black") if written[r][c] else ("default", "default")
                self.assertEqual((cell.fg, cell.bg), colours, (r, c, text))

        s.send(b"k")
        self.assertEqual(s.wait_exit(), 0)
        # Put back: the screen text as the run left it, the whole screen scrolling, visible cursor, default
        # colours for whatever comes next, and the terminal settings as before.
        self.assertEqual(s.lines(), want)
        self.assertEqual(s.cursor(), want_cursor)
        self.assertFalse(s.cursor_hidden())
        self.assertIsNone(s.margins())
        self.assertEqual(s.screen.cursor.attrs.fg, "default")
        self.assertEqual(s.screen.cursor.attrs.bg, "default")
        self.assertEqual(s.termios(), s.initial_termios)
        out = s.output()
        self.assertEqual(out.count(b"\x1b[6n"), 1)
        for clearing in (b"\x1b[2J", b"\x1b[J", b"\x1b[0J", b"\x1bc"):
            self.assertNotIn(clearing, out)
        return s

    def test_80_by_25_from_the_top_row(self):
        self.run_dialogue(25, 80, 0)

    def test_80_by_25_from_a_middle_row(self):
        self.run_dialogue(25, 80, 12)

    def test_80_by_25_from_the_last_row_output_starts_a_row_up_in_the_cursors_column(self):
        self.run_dialogue(25, 80, 24, start_col=2, bottom_text="$ ")

    def test_80_by_25_near_the_bottom_scrolls_only_the_text_region(self):
        self.run_dialogue(25, 80, 21)

    def test_40_by_25_wraps_and_fits_at_40(self):
        self.run_dialogue(25, 40, 3)

    def test_80_by_50(self):
        self.run_dialogue(50, 80, 30)

    def test_a_size_with_one_dimension_zero_is_no_size_and_the_screen_is_80_by_25(self):
        for reported in ((30, 0), (0, 132)):
            with self.subTest(rows_and_columns=reported):
                self.run_dialogue(25, 80, 3, reported_size=reported)


class CursorQuery(unittest.TestCase):
    def test_keys_typed_before_the_answer_reach_line_entry(self):
        # Keys typed after the program has asked where the cursor is, and before the answer: they come ahead
        # of the answer in the same read.
        s = Session(rows=25, cols=80, answer_cpr=False, prefill=b"\x1b[13H")
        self.addCleanup(s.close)
        wait_until(lambda: b"\x1b[6n" in s.output(), "the cursor query")
        s.send(b"-2\r\x1b[13;1R")
        s.wait_for("PRESS ANY KEY TO CONTINUE")
        lines = s.lines()
        self.assertEqual(lines[12:18], dialogue_lines(80) + [""])
        s.send(b"k")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.termios(), s.initial_termios)

    def test_a_terminal_that_does_not_answer_is_taken_as_on_its_last_row(self):
        s = Session(rows=25, cols=80, answer_cpr=False, prefill=b"\x1b[25HBOTTOM\x1b[5H")
        self.addCleanup(s.close)
        s.wait_for("Input x?")
        s.send(b"-2\r")
        s.wait_for("PRESS ANY KEY TO CONTINUE")
        lines = s.lines()
        self.assertEqual(lines[24], "BOTTOM")
        self.assertEqual(lines[18:24], dialogue_lines(80) + [""])
        s.send(b"k")
        self.assertEqual(s.wait_exit(), 0)


class LabelRow(unittest.TestCase):
    def test_a_label_row_left_shown_is_cleared_at_the_end(self):
        s = Session(rows=25, cols=80, start_row=3)
        self.addCleanup(s.close)
        s.wait_for("Input x?")
        s.send(b"\x14")  # Ctrl-T: the function-key labels on the bottom row
        s.wait_for("1       2       3")
        self.assertEqual(s.cursor(), (4, 9))  # the entry's cursor did not move
        s.send(b"-2\r")
        s.wait_for("PRESS ANY KEY TO CONTINUE")
        self.assertTrue(s.lines()[24].startswith("1       2       3"))
        s.send(b"k")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.lines()[24], "")
        self.assertEqual(s.lines()[3:9], dialogue_lines(80) + [""])
        self.assertEqual(s.cursor(), (8, 0))


class CursorShapes(unittest.TestCase):
    def shapes_sent(self, term):
        s = Session(rows=25, cols=80, env={"TERM": term})
        self.addCleanup(s.close)
        s.wait_for("Input x?")
        wait_until(lambda: not s.cursor_hidden(), "a visible cursor at the prompt")
        s.send(b"-2\r")
        s.wait_for("PRESS ANY KEY TO CONTINUE")
        s.send(b"k")
        self.assertEqual(s.wait_exit(), 0)
        self.assertFalse(s.cursor_hidden())
        return s.output()

    def test_xterm_gets_an_underline_for_entry_and_its_own_shape_back(self):
        out = self.shapes_sent("xterm")
        self.assertIn(b"\x1b[3 q", out)
        self.assertTrue(out.endswith(b"\x1b[0 q"), out[-40:])

    def test_the_linux_console_gets_its_own_sequences_only(self):
        out = self.shapes_sent("linux")
        self.assertIn(b"\x1b[?2c", out)
        self.assertTrue(out.endswith(b"\x1b[?0c"), out[-40:])
        self.assertNotIn(b" q", out)


class RedirectedInput(unittest.TestCase):
    def test_the_screen_is_still_found_where_its_cursor_is(self):
        # Keys come from a file; the cursor query is answered on the terminal all the same, read there without
        # echo, and the terminal's settings are left as they were.
        with tempfile.NamedTemporaryFile("wb", suffix=".in", delete=False) as f:
            f.write(b"-2\r\nk")
        self.addCleanup(os.unlink, f.name)
        s = Session(rows=25, cols=80, stdin_file=f.name, prefill=b"\x1b[25HBOTTOM\x1b[8;1H")
        self.addCleanup(s.close)
        self.assertEqual(s.wait_exit(), 0)
        lines = s.lines()
        self.assertEqual(lines[7:13], dialogue_lines(80) + [""])
        self.assertEqual(lines[24], "BOTTOM")
        self.assertNotIn("R", "".join(lines[:7]))  # no echo of the answer
        self.assertIsNone(s.margins())
        self.assertFalse(s.cursor_hidden())
        self.assertEqual(s.termios(), s.initial_termios)


    def test_pc_characters_show_as_their_glyphs(self):
        # Line entry shows every code as the PC's glyph: 82h e-acute, 01h a smiling face, DBh a full block.
        with tempfile.NamedTemporaryFile("wb", suffix=".in", delete=False) as f:
            f.write(b"\x82\x01\xdbx\r-2\r\nk")
        self.addCleanup(os.unlink, f.name)
        s = Session(rows=25, cols=80, stdin_file=f.name)
        self.addCleanup(s.close)
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.lines()[1], "Input x? \u00e9\u263a\u2588x")
        self.assertIn(b"\xc3\xa9\xe2\x98\xba\xe2\x96\x88x", s.output())


class EndedBySignal(unittest.TestCase):
    def test_terminal_put_back_after_sigterm_during_the_key_wait(self):
        s = Session(rows=25, cols=80, start_row=4)
        self.addCleanup(s.close)
        s.wait_for("Input x?")
        s.send(b"-2\r")
        s.wait_for("PRESS ANY KEY TO CONTINUE")
        s.kill(15)
        s.wait_exit()
        self.assertFalse(s.cursor_hidden())
        self.assertIsNone(s.margins())
        self.assertEqual(s.termios(), s.initial_termios)


if __name__ == "__main__":
    unittest.main()
