# SPDX-License-Identifier: MIT
"""Run-time error reports and the end of run that follows them: byte for byte
with redirected input and output, and the key wait in a pseudo-terminal."""
import os
import tempfile
import unittest

from e2e_support import (PROMPT, SOFTWARE, STATUS_DEVICE_IO_ERROR, STATUS_INPUT_PAST_END, STATUS_OVERFLOW, TITLE,
                         Session, run)

OVERFLOW_AT_STORE = b"\r\nOverflow in module MERIDOLT at address 1000:00A7\r\n"
HIT_ANY_KEY = b"Hit any key to return to system"


class RedirectedReports(unittest.TestCase):
    def test_overflow_report_byte_for_byte_without_key_wait(self):
        for software in (False, True):
            with self.subTest(software=software):
                p = run(b"1e308\r\n", env=SOFTWARE if software else None)
                self.assertEqual(p.stdout, TITLE + PROMPT + b"1e308\r\n" + OVERFLOW_AT_STORE)
                self.assertEqual(p.returncode, STATUS_OVERFLOW)
                self.assertEqual(p.stderr, b"")

    def test_report_goes_into_a_file_that_holds_standard_output(self):
        with tempfile.TemporaryFile() as out:
            status = run(b"1e308\r\n", stdout=out).returncode
            out.seek(0)
            self.assertEqual(out.read(), TITLE + PROMPT + b"1e308\r\n" + OVERFLOW_AT_STORE)
        self.assertEqual(status, STATUS_OVERFLOW)

    def test_input_ending_before_the_carriage_return_is_error_62(self):
        # Ctrl-N (End) puts the gathered text into the line and does nothing else: the input ends inside it.
        for typed in (b"", b"0.5", b"0.5\x0e"):
            with self.subTest(typed=typed):
                p = run(typed)
                status, out = p.returncode, p.stdout
                self.assertTrue(out.startswith(TITLE + PROMPT), out)
                head, _, address = out.rpartition(b"Input past end of file in module MERIDOLT at address ")
                self.assertTrue(head.endswith(b"\r\n"), out)
                self.assertRegex(address, rb"^[0-9A-F]{4}:[0-9A-F]{4}\r\n$")
                # The input statement is a failure point of its own, told apart from the store of A.
                self.assertFalse(OVERFLOW_AT_STORE.endswith(address), address)
                self.assertNotIn(HIT_ANY_KEY, out)
                self.assertEqual(status, STATUS_INPUT_PAST_END)

    def test_input_past_end_names_the_input_statement_in_any_entry(self):
        report = b"\r\nInput past end of file in module MERIDOLT at address 1000:0037\r\n"
        redo = b"\r\n\r\nRedo from start\r\n"
        cases = [
            (b"", PROMPT),
            (b"abc\r\n", PROMPT + b"abc" + redo + PROMPT),
            (b"x\r\ny\r\n0.5", PROMPT + b"x" + redo + PROMPT + b"y" + redo + PROMPT),
        ]
        for typed, entries in cases:
            with self.subTest(typed=typed):
                p = run(typed)
                self.assertEqual(p.stdout, TITLE + entries + report)
                self.assertEqual(p.returncode, STATUS_INPUT_PAST_END)

    def test_input_ending_during_the_final_key_wait_ends_silently(self):
        p = run(b"0.5\r")
        self.assertTrue(p.stdout.endswith(b"PRESS ANY KEY TO CONTINUE\r\n"), p.stdout)
        self.assertEqual(p.returncode, 0)

    def test_unreadable_standard_input_is_a_device_error(self):
        # Standard input open for writing only: the read fails (EBADF).
        with tempfile.NamedTemporaryFile() as f:
            with open(f.name, "wb") as write_only:
                p = run(write_only)
        self.assertTrue(p.stdout.startswith(TITLE + PROMPT + b"\r\nDevice I/O error in module MERIDOLT at address "),
                        p.stdout)
        self.assertEqual(p.returncode, STATUS_DEVICE_IO_ERROR)

    def test_directory_as_standard_input_is_a_device_error(self):
        fd = os.open(".", os.O_RDONLY | os.O_DIRECTORY)
        try:
            p = run(fd)
        finally:
            os.close(fd)
        self.assertIn(b"\r\nDevice I/O error in module MERIDOLT at address ", p.stdout)
        self.assertEqual(p.returncode, STATUS_DEVICE_IO_ERROR)


class KeyWaitOnTheTerminal(unittest.TestCase):
    def test_report_then_key_wait_discarding_keys_typed_before_it(self):
        with Session() as s:
            s.wait_for("Input x?")
            # The Enter and a key typed at once: the key is typed before the
            # prompt and must not end the wait.
            s.send(b"1e308\rq")
            s.wait_for("Hit any key to return to system")
            lines = s.lines()
            i = next(n for n, line in enumerate(lines) if line.startswith("Overflow in module MERIDOLT at address "))
            self.assertRegex(lines[i].rstrip(), r"^Overflow in module MERIDOLT at address [0-9A-F]{4}:[0-9A-F]{4}$")
            self.assertEqual(lines[i + 1].strip(), "")
            self.assertEqual(lines[i + 2].rstrip(), "Hit any key to return to system")
            self.assertEqual(lines[i - 1], "")
            self.assertEqual(lines[i - 2], "Input x? 1e308")
            # Still waiting: the early key was discarded.
            with self.assertRaises(AssertionError):
                s.wait_exit(timeout=1.5)
            self.assertEqual(s.press_until_exit(b"x"), STATUS_OVERFLOW)
            self.assertEqual(s.termios(), s.initial_termios)
            # The line break after the key: the shell's prompt comes on a
            # fresh line below, and the key itself was not echoed.
            self.assertEqual(s.cursor(), (i + 3, 0))
            self.assertEqual(s.lines()[i + 3:], [""] * (len(s.lines()) - i - 3))

    def test_report_near_the_bottom_scrolls_only_the_text_region(self):
        # The report and the key prompt scroll the text region like any
        # other line, leave the bottom row alone, and the line break after
        # the key leaves the cursor at the start of a fresh line.
        rows, start = 24, 21
        with Session(rows=rows, start_row=start,
                     prefill=b"\x1b[%dHbottom row\x1b[%dH" % (rows, start + 1)) as s:
            s.wait_for("Input x?")
            s.send(b"1e308\r")
            s.wait_for("Hit any key to return to system")
            self.assertEqual(s.press_until_exit(), STATUS_OVERFLOW)
            lines = s.lines()
            self.assertEqual(lines[rows - 8:rows - 1], [
                "Calculate the arccosine(x)", "Input x? 1e308", "",
                lines[rows - 5], "", "Hit any key to return to system", ""])
            self.assertTrue(lines[rows - 5].startswith("Overflow in module MERIDOLT at address "))
            self.assertEqual(lines[rows - 1], "bottom row")
            self.assertEqual(s.cursor(), (rows - 2, 0))

    def test_ordinary_run_shows_no_key_prompt_of_the_end(self):
        with Session() as s:
            s.wait_for("Input x?")
            s.send(b"0.5\r")
            s.wait_for("PRESS ANY KEY TO CONTINUE")
            s.send(b" ")
            self.assertEqual(s.wait_exit(timeout=15), 0)
            self.assertNotIn("Hit any key", "\n".join(s.lines()))


if __name__ == "__main__":
    unittest.main()
