# SPDX-License-Identifier: MIT
"""Line entry at a terminal: what the screen shows while a line is typed and edited, read back through a
terminal emulator, with the keys sent as an xterm sends them."""
import os
import re
import signal
import tempfile
import unittest

from e2e_support import STATUS_BREAK, STATUS_INPUT_PAST_END, Session, run, wait_until

PROMPT = "Input x? "
HOME, END, INS, DEL = b"\x1b[H", b"\x1b[F", b"\x1b[2~", b"\x1b[3~"
LEFT, RIGHT, UP = b"\x1b[D", b"\x1b[C", b"\x1b[A"
CTRL_LEFT, CTRL_RIGHT, CTRL_END = b"\x1b[1;5D", b"\x1b[1;5C", b"\x1b[1;5F"
F1 = b"\x1bOP"

# DECSCUSR: CSI Ps SP q; 3 and 4 are underlines, 1 and 2 blocks.
CURSOR_STYLE = re.compile(rb"\x1b\[([0-9]*) q")


class LineEntry(unittest.TestCase):
    def start(self, **kw):
        s = Session(rows=25, cols=80, **kw)
        self.addCleanup(s.close)
        s.wait_for(PROMPT.rstrip())
        self.prompt_row = next(i for i, line in enumerate(s.lines()) if line.startswith(PROMPT.rstrip()))
        return s

    def entry(self, s):
        """The text after the prompt, over as many rows as it takes."""
        rows = s.lines()[self.prompt_row:self.prompt_row + 5]
        joined = "".join(r.ljust(80) for r in rows).rstrip()
        return joined[len(PROMPT):]

    def place(self, index):
        """Screen (row, col) of entry index."""
        offset = len(PROMPT) + index
        return self.prompt_row + offset // 80, offset % 80

    def expect(self, s, text, cursor):
        # Trailing blanks do not show on the emulated screen; the cursor tells where the text ends.
        wait_until(lambda: self.entry(s) == text.rstrip() and s.cursor() == self.place(cursor),
                   "entry %r with cursor %d; have %r at %r" % (text, cursor, self.entry(s), s.cursor()))

    def test_typing_and_editing_show_the_text_and_cursor(self):
        s = self.start()
        steps = [
            (b"12345", "12345", 5),
            (HOME + b"9", "92345", 1),
            (INS + b"8", "982345", 2),          # insert mode
            (HOME + b"7", "782345", 1),         # Home cleared insert mode: overwrite
            (END + b"\x7f", "78234", 5),        # the terminal's Backspace deletes backwards
            (LEFT + LEFT + DEL, "7824", 3),
            (b"\x1b[1~" + DEL, "824", 0),       # tmux's Home
            (END + RIGHT, "824 ", 4),           # Right at the end types a blank
            (b"\tab", "824     ab", 10),        # tab stop 8 from the start of the entry
            (CTRL_LEFT, "824     ab", 8),
            (CTRL_LEFT, "824     ab", 0),
            (CTRL_RIGHT, "824     ab", 8),
            (LEFT + LEFT + CTRL_END, "824   ", 6),
            (b"\x01", "824   \u263a", 7),     # Ctrl-A is a character, shown as its glyph
        ]
        for keys, text, cursor in steps:
            s.send(keys)
            self.expect(s, text, cursor)
        s.send(b"\x1b")  # Esc alone erases the line once the short wait is over
        self.expect(s, "", 0)
        s.send(F1 + b"1" + UP)
        self.expect(s, "1", 1)
        wait_until(lambda: b"\x07" in s.output(), "the bell for Up")
        s.send(b"\r")
        s.wait_for("The arccosine(")

    def test_the_bytes_after_a_key_in_one_read_are_kept(self):
        # A byte that begins a UTF-8 character but is not followed by its rest is a key of its own (the byte's
        # own PC code); what came after it in the same read is the next key, not lost.
        s = self.start()
        steps = [
            (b"\xe9" + b"1", "\u03981"),            # code E9h, theta
            (b"\xc3" + b"2", "\u03981\u251c2"),      # code C3h
            (b"\xf0\x9f" + b"3", "\u03981\u251c2\u2261\u01923"),  # codes F0h and 9Fh, each alone
        ]
        for keys, text in steps:
            s.send(keys)
            self.expect(s, text, len(text))

    def test_a_pasted_line_of_255_characters_fits_and_one_more_rings(self):
        s = self.start()
        wait_until(lambda: not s.cursor_hidden(), "the cursor at the prompt")
        before_paste = len(s.output())
        line = "".join(str(i % 10) for i in range(255))
        s.send(line.encode())
        self.expect(s, line, 255)
        wait_until(lambda: not s.cursor_hidden(), "the cursor after the paste")
        # Appended in batches, every character is drawn once, in order; what else goes to the terminal is a
        # few control sequences per batch at most.
        drawn = s.output()[before_paste:]
        controls = re.findall(rb"\x1b\[[0-9;?]*[ -/]*[@-~]|\r\n", drawn)
        glyphs = re.sub(rb"\x1b\[[0-9;?]*[ -/]*[@-~]|\r\n", b"", drawn)
        self.assertEqual(glyphs, line.encode())
        self.assertLessEqual(sum(map(len, controls)), 16 * 30, controls)
        before = s.output().count(b"\x07")
        s.send(b"5")
        wait_until(lambda: s.output().count(b"\x07") > before, "the bell at 256 characters")
        self.expect(s, line, 255)
        # Back across the row starts and edit in the middle of the second row.
        s.send(LEFT * 200 + b"x")
        self.expect(s, line[:55] + "x" + line[56:], 56)
        s.send(b"\x1b")
        self.expect(s, "", 0)
        self.assertEqual(s.lines()[self.prompt_row + 1].strip(), "", "old rows blanked")

    def test_cursor_is_shown_only_while_a_key_is_awaited(self):
        s = self.start()
        wait_until(lambda: not s.cursor_hidden(), "a visible cursor at the prompt")
        styles = CURSOR_STYLE.findall(s.output())
        self.assertTrue(styles and styles[-1] in (b"3", b"4"), "underline in overwrite mode: %r" % styles)
        s.send(INS)
        wait_until(lambda: CURSOR_STYLE.findall(s.output())[-1] in (b"1", b"2"), "a block cursor in insert mode")
        s.send(b"0.5\r")
        s.wait_for("PRESS ANY KEY TO CONTINUE")
        wait_until(s.cursor_hidden, "a hidden cursor after the entry")

    def test_ctrl_t_draws_and_clears_the_label_row(self):
        s = self.start()
        s.send(b"12")
        self.expect(s, "12", 2)
        s.send(b"\x14")
        labels = "".join(str(k).ljust(8) for k in range(1, 11)).rstrip()
        wait_until(lambda: s.lines()[24] == labels, "the label row; have %r" % s.lines()[24])
        self.expect(s, "12", 2)
        s.send(b"\x14")
        wait_until(lambda: s.lines()[24] == "", "the label row cleared")
        s.send(b"\x14")
        wait_until(lambda: s.lines()[24] == labels, "the label row again")
        s.send(b"\r")
        s.wait_for("PRESS ANY KEY")
        self.assertEqual(s.lines()[24], labels, "the row stays over the rest of the run")
        s.send(b"k")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.lines()[24], "", "the end of the run clears it")

    def test_ctrl_c_shows_break_after_the_typed_text(self):
        s = self.start()
        s.send(b"123" + HOME)
        self.expect(s, "123", 0)
        s.send(b"\x03")
        s.wait_for("*Break*")
        s.wait_for("Hit any key to return to system")
        self.assertEqual(s.press_until_exit(tries=60), STATUS_BREAK)
        text = "\n".join(s.lines())
        self.assertIn(PROMPT + "123", text)
        self.assertLess(text.index(PROMPT + "123"), text.index("*Break*"))
        self.assertEqual(s.termios(), s.initial_termios)

    def test_sigint_breaks_the_entry_but_not_the_key_wait(self):
        s = self.start()
        s.send(b"4")
        self.expect(s, "4", 1)
        s.kill(signal.SIGINT)
        s.wait_for("*Break*")
        s.wait_for("Hit any key to return to system")
        self.assertEqual(s.press_until_exit(tries=60), STATUS_BREAK)

        s = self.start()
        s.send(b"1\r")
        s.wait_for("PRESS ANY KEY")
        s.kill(signal.SIGINT)
        s.send(b"k")
        self.assertEqual(s.wait_exit(), 0, "the break key is dropped by the key wait, the k ends it")
        self.assertNotIn("*Break*", "\n".join(s.lines()))

    def test_redirected_input_is_shown_as_typed_and_its_end_is_error_62(self):
        with tempfile.NamedTemporaryFile("wb", suffix=".in", delete=False) as f:
            # The 5 goes in with Ctrl-N (End); what is still gathering when the input ends is lost.
            f.write(b"0.25\x08\x08" + b"5\x0e9")
            path = f.name
        self.addCleanup(os.unlink, path)
        s = Session(rows=25, cols=80, stdin_file=path)
        self.addCleanup(s.close)
        s.wait_for("Input past end of file")
        self.assertEqual(s.wait_exit(), STATUS_INPUT_PAST_END)
        self.assertIn(PROMPT + "0.5\n", "\n".join(s.lines()))


class RedirectedBytes(unittest.TestCase):
    """Both standard handles redirected: nothing is shown while the line is read, and the finished line
    goes to standard output whole."""

    TITLE = b"Calculate the arccosine(x)\r\n"

    def run_with(self, stdin, status=0):
        p = run(stdin)
        self.assertEqual(p.returncode, status)
        head = self.TITLE + PROMPT.encode()
        self.assertTrue(p.stdout.startswith(head), p.stdout)
        return p.stdout[len(head):]

    def test_byte_rules(self):
        # Byte 0 is the character 254; the byte 254 is refused (the bell is never written into the output);
        # the line feed after the carriage return that ended the line before does nothing; backspace and Esc
        # edit.
        out = self.run_with(b"9\x00\xfe" + b"x\x08" + b"\r" + b"\nabc\x1b0.5\r\n")
        self.assertTrue(out.startswith(b"9\xfe\r\n\r\nRedo from start\r\n" + PROMPT.encode() + b"0.5\r\n"), out)
        self.assertNotIn(b"\x07", out)

    def test_byte_3_breaks_the_run_before_the_line_is_written(self):
        out = self.run_with(b"12\x033\r", STATUS_BREAK)
        self.assertIn(b"*Break*", out)
        self.assertNotIn(b"12", out)

    def test_end_of_input_before_the_carriage_return_is_error_62(self):
        out = self.run_with(b"0.5", STATUS_INPUT_PAST_END)
        self.assertIn(b"Input past end of file", out)
        self.assertNotIn(b"0.5", out)


if __name__ == "__main__":
    unittest.main()
