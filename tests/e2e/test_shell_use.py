# SPDX-License-Identifier: MIT
"""The program as a shell script meets it: the exit status of every end, lines ended by LF or CR LF on
redirected input (and which bytes a run leaves unread for what comes after it), and the --help and --version
options."""
import os
import re
import signal
import subprocess
import tempfile
import unittest

from e2e_support import PROMPT, SOFTWARE, TAIL, TITLE, Session, assert_terminal_put_back, run, wait_until

SOURCE_TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

REDO = b"\r\n\r\nRedo from start\r\n"
RESULT_05 = b"The arccosine( .5 )= 1.047197551196598 "
RESULT_0 = b"The arccosine( 0 )= 1.570796326794897 "
RESULT_2 = b"The arccosine( 2 )=( 0 , 1.316957896924817 )"
OVERFLOW = b"\r\nOverflow in module MERIDOLT at address 1000:00A7\r\n"
PAST_END = b"\r\nInput past end of file in module MERIDOLT at address 1000:0037\r\n"


def piped_run(stdin_bytes, args=(), env=None, stdout=subprocess.PIPE):
    """Runs the program on a pipe that holds stdin_bytes, its write end closed. Returns the exit status, what
    it wrote, its standard error and the bytes it left in the pipe: the test keeps a second read end of the
    pipe, and reads from it what is still there once the program has ended. args, env, stdout: as run's."""
    r, w = os.pipe()
    os.write(w, stdin_bytes)
    os.close(w)
    kept = os.dup(r)
    try:
        p = run(r, args=args, env=env, stdout=stdout)
    finally:
        os.close(r)
    try:
        unread = b""
        while chunk := os.read(kept, 65536):
            unread += chunk
    finally:
        os.close(kept)
    return p.returncode, p.stdout, p.stderr, unread


def dialogue(entries, result):
    """The bytes of a run on redirected output: each entry's line, a redo after all but the last, then the
    result line and the end of the dialogue."""
    return TITLE + REDO.join(PROMPT + e for e in entries) + b"\r\n" + result + TAIL


# Redirected input, what the run writes, its exit status and the bytes it leaves unread.
REDIRECTED_RUNS = [
    # CR LF: the line feed is the key of the final key wait, and what follows it stays for the next reader.
    (b"0.5\r\nx", dialogue([b"0.5"], RESULT_05), 0, b"x"),
    (b"0.5\r\n", dialogue([b"0.5"], RESULT_05), 0, b""),
    (b"2\r\n", dialogue([b"2"], RESULT_2), 0, b""),
    # LF alone ends the line; the key wait then takes the byte after it.
    (b"0.5\n", dialogue([b"0.5"], RESULT_05), 0, b""),
    (b"0.5\nxy", dialogue([b"0.5"], RESULT_05), 0, b"y"),
    (b"0.5\n\r\nq", dialogue([b"0.5"], RESULT_05), 0, b"\nq"),
    (b"abc\n0.5\n", dialogue([b"abc", b"0.5"], RESULT_05), 0, b""),
    (b"abc\r\n0.5\r\n", dialogue([b"abc", b"0.5"], RESULT_05), 0, b""),
    # Only the one line feed of the pair belongs to the line end before: the next is an empty line.
    (b"abc\r\n\n0.5\r\n", dialogue([b"abc", b""], RESULT_0), 0, b".5\r\n"),
    (b"\n", dialogue([b""], RESULT_0), 0, b""),
    # A comma parts two fields, one too many for x.
    (b"0,5\n0.5\n", dialogue([b"0,5", b"0.5"], RESULT_05), 0, b""),
    # Run-time errors: the report, no key wait on redirected output, the error number; the rest is unread.
    (b"1e308\r\n", TITLE + PROMPT + b"1e308\r\n" + OVERFLOW, 6, b"\n"),
    (b"1e308\n", TITLE + PROMPT + b"1e308\r\n" + OVERFLOW, 6, b""),
    (b"-1e308\r\n", TITLE + PROMPT + b"-1e308\r\n" + OVERFLOW, 6, b"\n"),
    (b"-1.7976931348623157e308\r\n", TITLE + PROMPT + b"-1.7976931348623157e308\r\n" + OVERFLOW, 6, b"\n"),
    (b"0.5", TITLE + PROMPT + PAST_END, 62, b""),
    (b"", TITLE + PROMPT + PAST_END, 62, b""),
    (b"abc\r\n", TITLE + PROMPT + b"abc" + REDO + PROMPT + PAST_END, 62, b""),
    # A break: "*Break*" at once, the line not written, the rest of the input unread.
    (b"\x03", TITLE + PROMPT + b"*Break*", 130, b""),
    (b"12\x03\r\n", TITLE + PROMPT + b"*Break*", 130, b"\r\n"),
]


class RedirectedRuns(unittest.TestCase):
    def test_each_input_gives_its_bytes_status_and_unread_rest(self):
        for typed, written, status, unread in REDIRECTED_RUNS:
            with self.subTest(typed=typed):
                got_status, out, err, rest = piped_run(typed)
                self.assertEqual(out, written)
                self.assertEqual(got_status, status)
                self.assertEqual(rest, unread)
                self.assertEqual(err, b"")

    def test_software_arithmetic_ends_with_the_same_statuses(self):
        for typed, written, status, unread in REDIRECTED_RUNS:
            with self.subTest(typed=typed):
                self.assertEqual(piped_run(typed, env=SOFTWARE), (status, written, b"", unread))


def project_version():
    with open(os.path.join(SOURCE_TREE, "CMakeLists.txt")) as f:
        return re.search(r"project\(meridolt VERSION ([0-9.]+)", f.read()).group(1)


def version_text():
    return b"meridolt %s\n" % project_version().encode()


class Options(unittest.TestCase):
    def test_help_and_version_print_their_text_and_read_nothing(self):
        for option in ("--help", "--version"):
            with self.subTest(option=option):
                status, out, err, unread = piped_run(b"0.5\r\n", [option])
                self.assertEqual((status, err, unread), (0, b"", b"0.5\r\n"))
                if option == "--version":
                    self.assertEqual(out, version_text())
                else:
                    self.assertTrue(out.startswith(b"Usage: meridolt "), out)
                    self.assertTrue(out.endswith(b"\n"), out)
                    self.assertNotIn(b"\r", out)
                    self.assertNotIn(b"\x1b", out)

    def test_help_names_the_options_the_exit_statuses_and_the_manual(self):
        _, out, _, _ = piped_run(b"", ["--help"])
        for piece in (b"--help", b"--version", b"NO87", b"standard input", b"130", b"man meridolt"):
            with self.subTest(piece=piece):
                self.assertIn(piece, out)

    def test_at_a_terminal_they_write_their_text_and_nothing_else(self):
        for option in ("--help", "--version"):
            with self.subTest(option=option):
                _, text, _, _ = piped_run(b"", [option])
                with Session(args=[option]) as s:
                    self.assertEqual(s.wait_exit(), 0)
                    # The terminal's own output processing makes CR LF of each LF; no control sequence, no
                    # query, and its settings as they were.
                    self.assertEqual(s.output().replace(b"\r\n", b"\n"), text)
                    self.assertEqual(s.termios(), s.initial_termios)

    def test_with_output_redirected_the_terminal_gets_nothing(self):
        for option in ("--help", "--version"):
            with self.subTest(option=option):
                _, text, _, _ = piped_run(b"", [option])
                with tempfile.NamedTemporaryFile(suffix=".out") as out:
                    with Session(args=[option], stdout_file=out.name) as s:
                        self.assertEqual(s.wait_exit(), 0)
                        self.assertEqual(s.output(), b"")
                        self.assertEqual(s.termios(), s.initial_termios)
                    self.assertEqual(out.read(), text)

    def test_a_text_that_cannot_be_written_is_a_failure(self):
        for option in ("--help", "--version"):
            with self.subTest(option=option):
                with open("/dev/full", "wb") as full:
                    status, _, err, _ = piped_run(b"", [option], stdout=full)
                self.assertEqual((status, err), (1, b""))

    def test_every_other_command_line_is_ignored(self):
        plain = piped_run(b"0.5\r\n")
        self.assertEqual(plain[0], 0)
        for args in (["--help", "x"], ["--version", "--help"], ["-h"], ["--Version"], ["--help="], ["0.5"], [""]):
            with self.subTest(args=args):
                self.assertEqual(piped_run(b"0.5\r\n", args), plain)


class TerminalEnds(unittest.TestCase):
    """The exit status of each end at the terminal, with the terminal put back."""

    CASES = [
        # name, what is done at "Input x?", what then shows, whether the end's key wait follows, status
        ("Ctrl-C typed", b"0.5\x03", "Input x? 0.5*Break*", True, 130),
        ("SIGINT from outside", signal.SIGINT, "Input x? *Break*", True, 130),
        ("a run-time error", b"1e308\r", "Overflow in module MERIDOLT at address 1000:00A7", True, 6),
        ("the dialogue's end", b"0.5\r", "PRESS ANY KEY TO CONTINUE", False, 0),
    ]

    def test_each_end_has_its_status(self):
        for name, action, shown, key_wait, status in self.CASES:
            with self.subTest(name):
                with Session() as s:
                    s.wait_for("Input x?")
                    wait_until(lambda: not s.cursor_hidden(), "the cursor at the prompt")
                    if isinstance(action, bytes):
                        s.send(action)
                    else:
                        s.kill(action)
                    s.wait_for(shown)
                    if key_wait:
                        s.wait_for("Hit any key to return to system")
                    self.assertEqual(s.press_until_exit(tries=60), status)
                    assert_terminal_put_back(self, s)


if __name__ == "__main__":
    unittest.main()
