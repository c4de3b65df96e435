# SPDX-License-Identifier: MIT
"""A terminal that takes no control sequences (TERM unset, empty or dumb, or a type whose terminfo entry lacks
the cursor addressing, scroll region or cursor hiding of the full screen in their ECMA-48 forms): the run writes
text alone, line entry echoes and takes back with backspace, and keys that would need the cursor moved ring the
bell. A type without a terminfo entry keeps the full screen."""
import os
import re
import shutil
import subprocess
import tempfile
import termios
import unicodedata
import unittest

from e2e_support import STATUS_BREAK, STATUS_OVERFLOW, Session, result_line, wait_until

PROMPT = "Input x? "
HIT_ANY_KEY = "Hit any key to return to system"
CURSOR_QUERY = b"\x1b[6n"
LEFT, RIGHT, UP = b"\x1b[D", b"\x1b[C", b"\x1b[A"
HOME, END, INS, DEL = b"\x1b[H", b"\x1b[F", b"\x1b[2~", b"\x1b[3~"
CTRL_LEFT, CTRL_END = b"\x1b[1;5D", b"\x1b[1;5F"
F1 = b"\x1bOP"

# The bytes a terminal without control sequences takes: printable text, CR, LF, BS and BEL.
PLAIN = re.compile(rb"[^\x20-\x7e\r\n\x08\x07]")


def control_characters(out):
    """The control characters in out, read as UTF-8 text, but for CR, LF, BS and BEL: a character typed into the
    line is echoed as its glyph, which may lie outside ASCII."""
    return [c for c in out.decode("utf-8") if unicodedata.category(c) == "Cc" and c not in "\r\n\b\a"]

# Terminal types of our own, compiled into a terminfo directory of the test's: one that cannot address its
# cursor (a serial line's log, say), a printing terminal, one that has all the full screen needs, and two that
# address their cursor but lack one of the other things. The only entry without cursor addressing in a base
# system's database is dumb itself, which the run takes as plain by its name alone.
TERMINFO_SOURCE = """\
meridolt-serial-log|a serial line's log without cursor addressing,
\tam, cols#80, bel=^G, cr=\\r, cud1=\\n, ind=\\n,
meridolt-printer|a printing terminal,
\thc, am, cols#132, bel=^G, cr=\\r, cud1=\\n, ind=\\n,
meridolt-addressable|an addressable terminal,
\tam, cols#80, lines#24, bel=^G, cr=\\r, cud1=\\n, ind=\\n, clear=\\E[H\\E[J, cup=\\E[%i%p1%d;%p2%dH,
\tcsr=\\E[%i%p1%d;%p2%dr, civis=\\E[?25l, cnorm=\\E[?25h,
meridolt-without-region|an addressable terminal whose whole screen always scrolls,
\tam, cols#80, lines#24, bel=^G, cr=\\r, cud1=\\n, ind=\\n, clear=\\E[H\\E[J, cup=\\E[%i%p1%d;%p2%dH,
meridolt-own-cursor-hiding|an addressable terminal that hides its cursor in a way of its own,
\tam, cols#80, lines#24, bel=^G, cr=\\r, cud1=\\n, ind=\\n, clear=\\E[H\\E[J, cup=\\E[%i%p1%d;%p2%dH,
\tcsr=\\E[%i%p1%d;%p2%dr, civis=\\E[?1c, cnorm=\\E[?0c,
"""
NO_ADDRESSING = "meridolt-serial-log"
PRINTER = "meridolt-printer"
ADDRESSING = "meridolt-addressable"
WITHOUT_REGION = "meridolt-without-region"
OWN_CURSOR_HIDING = "meridolt-own-cursor-hiding"
NO_ENTRY = "meridolt-type-without-an-entry"



def compiled_terminfo(test):
    """A terminfo directory holding TERMINFO_SOURCE's types, removed after the test."""
    tic = shutil.which("tic")
    test.assertIsNotNone(tic, "tic (Debian package ncurses-bin) is needed to compile the test's terminal types")
    directory = tempfile.mkdtemp(prefix="meridolt-terminfo-")
    test.addCleanup(shutil.rmtree, directory, True)
    source = os.path.join(directory, "types.src")
    with open(source, "w") as f:
        f.write(TERMINFO_SOURCE)
    subprocess.run([tic, "-o", directory, source], check=True, stderr=subprocess.DEVNULL)
    return directory


def plain_terminal_envs(test):
    """Each way of being a plain terminal: (name, environment entries of the run)."""
    terminfo = compiled_terminfo(test)
    return [
        ("TERM=dumb", {"TERM": "dumb"}),
        ("TERM unset", {"TERM": None}),
        ("TERM empty", {"TERM": ""}),
        ("TERM=%s" % NO_ADDRESSING, {"TERM": NO_ADDRESSING, "TERMINFO": terminfo}),
    ]


class TerminalWithoutControlSequences(unittest.TestCase):
    CASES = [
        # name, (keys, text shown afterwards) step by step, the dialogue's rows from the title on, exit status
        ("a result, edited", [(b"0.5x", PROMPT + "0.5x"), (b"\x7f", PROMPT + "0.5\n"),
                              (b"\r", "PRESS ANY KEY TO CONTINUE")],
         ["Calculate the arccosine(x)", PROMPT + "0.5", "The arccosine( .5 )= 1.047197551196598", "",
          "PRESS ANY KEY TO CONTINUE"], 0),
        ("a redo", [(b"abc\r", "Redo from start"), (b"0.5\r", "PRESS ANY KEY TO CONTINUE")],
         ["Calculate the arccosine(x)", PROMPT + "abc", "", "Redo from start", PROMPT + "0.5",
          "The arccosine( .5 )= 1.047197551196598", "", "PRESS ANY KEY TO CONTINUE"], 0),
        ("a run-time error", [(b"1e308\r", HIT_ANY_KEY)],
         ["Calculate the arccosine(x)", PROMPT + "1e308", "", "Overflow in module MERIDOLT at address 1000:00A7",
          "", HIT_ANY_KEY], STATUS_OVERFLOW),
        ("a break", [(b"12", PROMPT + "12"), (b"\x03", HIT_ANY_KEY)],
         ["Calculate the arccosine(x)", PROMPT + "12*Break*", HIT_ANY_KEY], STATUS_BREAK),
    ]

    def test_only_plain_text_is_written(self):
        for term, env in plain_terminal_envs(self):
            for name, steps, rows, status in self.CASES:
                with self.subTest(term=term, case=name):
                    with Session(rows=25, cols=80, env=env) as s:
                        s.wait_for(PROMPT.rstrip())
                        for keys, shown in steps:
                            s.send(keys)
                            s.wait_for(shown)
                        self.assertEqual(s.press_until_exit(tries=60), status)
                        out = s.output()
                        self.assertNotIn(CURSOR_QUERY, out, "a cursor-position query")
                        self.assertEqual(PLAIN.findall(out), [], "bytes that are not plain text in %r" % out)
                        lines = s.lines()
                        top = lines.index(rows[0])
                        self.assertEqual(lines[top:top + len(rows)], rows)
                        self.assertEqual(s.termios(), s.initial_termios)


class ResizeOfAPlainTerminal(unittest.TestCase):
    """A new width is the plain terminal's own business: the run writes nothing for it, and line entry goes on
    adding at the end of the line."""

    def test_a_resize_writes_nothing(self):
        for width in (60, 100):
            with self.subTest(width=width):
                with Session(rows=25, cols=80, env={"TERM": "dumb"}) as s:
                    s.wait_for(PROMPT.rstrip())
                    s.send(b"12")
                    s.wait_for(PROMPT + "12")
                    before = len(s.output())
                    # The resize reaches the run before the key typed after it.
                    s.resize(25, width)
                    s.send(b"3")
                    s.wait_for(PROMPT + "123")
                    self.assertEqual(s.output()[before:], b"3")
                    s.send(b"\r")
                    s.wait_for("PRESS ANY KEY TO CONTINUE")
                    self.assertEqual(s.press_until_exit(), 0)
                    self.assertEqual(s.output().count(b"Input x? 12"), 1)


class KeysOnAPlainTerminal(unittest.TestCase):
    # From the entry "12", one step after another: the keys, the bytes the run writes in answer, and the
    # entry afterwards. A key whose effect would need the cursor moved rings the bell and changes nothing; a
    # key that adds at the end, takes the last character back, or does nothing there is taken as on a full
    # terminal. A character typed after a key shows where the cursor was left: at the end.
    STEPS = [
        ("Left", LEFT, b"\x07", "12"),
        ("Home", HOME, b"\x07", "12"),
        ("Ctrl-Left", CTRL_LEFT, b"\x07", "12"),
        ("Ctrl-B, word left", b"\x02", b"\x07", "12"),
        ("Esc", b"\x1b", b"\x07", "12"),
        ("Ctrl-U", b"\x15", b"\x07", "12"),
        ("Ctrl-T, the label row", b"\x14", b"\x07", "12"),
        ("Ins", INS, b"\x07", "12"),
        ("Up, as on a full terminal", UP, b"\x07", "12"),
        ("a character after the refused keys", b"3", b"3", "123"),
        ("Del at the end does nothing", DEL + b"4", b"4", "1234"),
        ("Ctrl-End at the end does nothing", CTRL_END + b"5", b"5", "12345"),
        ("End and F1 do nothing", END + F1 + b"6", b"6", "123456"),
        ("Backspace", b"\x7f", b"\x08 \x08", "12345"),
        ("Right at the end types a blank", RIGHT + b"7", b" 7", "12345 7"),
        ("Tab to the stop at 8", b"\t" + b"8", b" 8", "12345 7 8"),
        ("Ctrl-A is a character, shown as its glyph", b"\x01", "\u263a".encode(), "12345 7 8\u263a"),
        ("Backspace takes the glyph back", b"\x7f", b"\x08 \x08", "12345 7 8"),
    ]

    def test_each_key_is_taken_or_refused_with_the_bell(self):
        # Plain by its name, and by its terminfo entry.
        for term, env in plain_terminal_envs(self):
            if env["TERM"] not in ("dumb", NO_ADDRESSING):
                continue
            with self.subTest(term=term):
                with Session(rows=25, cols=80, env=env) as s:
                    s.wait_for(PROMPT.rstrip())
                    s.send(b"12")
                    s.wait_for(PROMPT + "12")
                    for name, keys, answer, entry in self.STEPS:
                        with self.subTest(key=name):
                            before = len(s.output())
                            s.send(keys)
                            wait_until(lambda: len(s.output()) >= before + len(answer),
                                       "the answer to %s" % name)
                            self.assertEqual(s.output()[before:], answer)
                            s.wait_for(PROMPT + entry)
                    s.send(b"\r")
                    s.wait_for("PRESS ANY KEY TO CONTINUE")
                    self.assertIn(result_line(self.STEPS[-1][3].encode()), s.lines())
                    self.assertEqual(s.press_until_exit(tries=60), 0)
                    self.assertEqual(control_characters(s.output()), [])
                    self.assertEqual(s.termios(), s.initial_termios)


class RedirectedBesideAPlainTerminal(unittest.TestCase):
    """One standard handle redirected, the other at a dumb terminal: the terminal still gets text alone."""

    def run_beside(self, stdin_bytes=None, keys=()):
        directory = tempfile.mkdtemp(prefix="meridolt-plain-")
        self.addCleanup(shutil.rmtree, directory, True)
        opts = {}
        if stdin_bytes is None:
            opts["stdout_file"] = self.stdout_path = os.path.join(directory, "out")
        else:
            opts["stdin_file"] = os.path.join(directory, "in")
            with open(opts["stdin_file"], "wb") as f:
                f.write(stdin_bytes)
        s = Session(rows=25, cols=80, env={"TERM": "dumb"}, **opts)
        self.addCleanup(s.close)
        if keys:
            # No prompt comes to the terminal: the run is ready for keys once it has taken the keyboard, and a
            # key typed before that would be echoed by the terminal itself.
            wait_until(lambda: not s.termios()[3] & termios.ECHO, "the keyboard in raw mode")
        for k, shown in keys:
            s.send(k)
            s.wait_for(shown)
        self.assertEqual(s.wait_exit() if stdin_bytes is not None else s.press_until_exit(tries=60), 0)
        out = s.output()
        self.assertEqual(control_characters(out), [], "control characters in %r" % out)
        self.assertNotIn(b"\x1b", out)
        self.assertEqual(s.termios(), s.initial_termios)
        return s

    def test_redirected_input_is_the_line_and_the_screen_shows_it_without_moving_back(self):
        # Ctrl-K (Home) and the 9 written over the 1 come from the input, not the keyboard: the line is what
        # they make it, shown by taking back to the first change.
        s = self.run_beside(stdin_bytes=b"123\x0b9\rk")
        self.assertIn(PROMPT + "923", s.lines())
        self.assertIn(result_line(b"923"), s.lines())
        self.assertIn(b"123\b \b\b \b\b \b923", s.output())

    def test_redirected_output_leaves_the_typing_on_the_terminal_as_text(self):
        s = self.run_beside(keys=[(b"0.5x", "0.5x"), (b"\x7f" + LEFT, "0.5\n"), (b"\r", "0.5")])
        self.assertEqual(s.output(), b"0.5x\b \b\x07\r\n")
        with open(self.stdout_path, "rb") as f:
            self.assertIn(PROMPT.encode() + b"0.5\r\n" + result_line(b"0.5").encode(), f.read())


class TerminalTypes(unittest.TestCase):
    def test_the_terminfo_entry_decides_and_a_type_without_one_keeps_the_full_screen(self):
        terminfo = compiled_terminfo(self)
        cases = [
            # TERM, whether the run writes text alone
            (NO_ADDRESSING, True),
            (PRINTER, True),  # the library refuses to set up a hard-copy type, but it has an entry
            (ADDRESSING, False),
            (NO_ENTRY, False),
            # The full screen needs the entry's cursor addressing, scroll region and cursor hiding in the forms
            # it writes them in; where the entry has no cursor hiding, the other two show the terminal takes
            # those forms.
            (WITHOUT_REGION, True),
            (OWN_CURSOR_HIDING, True),
            ("vt52", True),  # cursor addressing of its own, no control sequences
            ("ansi", True),  # no scroll region
            ("vt100", False),  # no cursor hiding
            ("xterm-color", False),
            ("xterm-256color", False),
            ("linux", False),
            ("screen", False),
            ("rxvt", False),
        ]
        for term, plain in cases:
            with self.subTest(TERM=term):
                with Session(rows=25, cols=80, env={"TERM": term, "TERMINFO": terminfo}) as s:
                    s.wait_for(PROMPT.rstrip())
                    s.send(b"0.5\r")
                    s.wait_for("PRESS ANY KEY TO CONTINUE")
                    self.assertEqual(s.press_until_exit(tries=60), 0)
                    out = s.output()
                    self.assertIn("The arccosine( .5 )= 1.047197551196598", s.lines())
                    self.assertEqual(CURSOR_QUERY in out, not plain, "the cursor query in %r" % out)
                    self.assertEqual(b"\x1b" in out, not plain, "escape sequences in %r" % out)
                    self.assertEqual(s.termios(), s.initial_termios)


if __name__ == "__main__":
    unittest.main()
