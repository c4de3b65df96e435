# SPDX-License-Identifier: MIT
"""Standard output redirected to a file while a terminal is around: the file gets the transcript byte for byte
and nothing of the screen; the terminal gets only what line entry shows, or nothing at all when standard input
is redirected too."""
import os
import shutil
import tempfile
import time
import unittest

from e2e_support import TAIL, TITLE, Session

RESULT_MINUS_2 = b"The arccosine(-2 )=( 3.141592653589793 ,-1.316957896924817 )"


class RedirectedOutput(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="meridolt-redirect-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.out_path = os.path.join(self.dir, "out")

    def file_bytes(self):
        with open(self.out_path, "rb") as f:
            return f.read()

    def wait_for_file(self, data, s, timeout=15):
        deadline = time.monotonic() + timeout
        while data not in self.file_bytes():
            if time.monotonic() > deadline:
                raise AssertionError("%r not in the output file: %r" % (data, self.file_bytes()))
            if s.proc.poll() is not None:
                break
            time.sleep(0.02)

    def test_transcript_in_the_file_and_only_the_typing_on_the_terminal(self):
        s = Session(rows=25, cols=80, stdout_file=self.out_path, prefill=b"$ meridolt > out\r\n")
        self.addCleanup(s.close)
        self.wait_for_file(b"Input x? ", s)
        s.send(b"-2\r")
        self.wait_for_file(b"PRESS ANY KEY TO CONTINUE\r\n", s)
        s.wait_for("-2")
        lines = s.lines()
        self.assertEqual(lines[:3], ["$ meridolt > out", "-2", ""])
        # The line end after the entry moved the screen's cursor on as well.
        self.assertEqual(s.cursor(), (2, 0))
        s.send(b"k")
        self.assertEqual(s.wait_exit(), 0)

        self.assertEqual(self.file_bytes(), TITLE + b"Input x? -2\r\n" + RESULT_MINUS_2 + TAIL)
        out = s.output()
        self.assertNotIn(b"Calculate", out)
        self.assertNotIn(b"PRESS", out)
        self.assertIsNone(s.margins())
        self.assertFalse(s.cursor_hidden())
        self.assertEqual(s.termios(), s.initial_termios)

    def test_line_width_is_the_terminals_and_long_lines_are_not_broken(self):
        # 40 columns: the fit check ends the result line before the item that would pass column 40, as on
        # the screen; the typed line of 60 characters stays one line.
        typed = b"-2." + b"0" * 57
        s = Session(rows=25, cols=40, stdout_file=self.out_path)
        self.addCleanup(s.close)
        self.wait_for_file(b"Input x? ", s)
        s.send(typed + b"\r")
        self.wait_for_file(b"PRESS ANY KEY TO CONTINUE\r\n", s)
        s.send(b"k")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(self.file_bytes(),
                         TITLE + b"Input x? " + typed + b"\r\n"
                         + b"The arccosine(-2 )=( 3.141592653589793 ,\r\n-1.316957896924817 )" + TAIL)

    def test_nothing_reaches_the_terminal_when_both_streams_are_redirected(self):
        in_path = os.path.join(self.dir, "in")
        with open(in_path, "wb") as f:
            f.write(b"-2\r\nk")
        s = Session(rows=25, cols=40, stdout_file=self.out_path, stdin_file=in_path)
        self.addCleanup(s.close)
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.output(), b"")
        self.assertEqual(s.termios(), s.initial_termios)
        # No terminal is asked for its width: the standard 80 columns.
        self.assertEqual(self.file_bytes(), TITLE + b"Input x? -2\r\n" + RESULT_MINUS_2 + TAIL)


if __name__ == "__main__":
    unittest.main()
