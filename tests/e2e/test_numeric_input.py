# SPDX-License-Identifier: MIT
"""Numeric entries at the prompt, with redirected standard input and output:
what is stored for each accepted form, and the exact dialogue of a rejected
field (the message, "Redo from start", the prompt again)."""
import unittest

from e2e_support import PROMPT, TAIL, TITLE, output_of

ZERO_LINE = b"The arccosine( 0 )= 1.570796326794897 "


def result_line(out: bytes, typed: bytes) -> bytes:
    """The result line of a run whose only entry was typed."""
    head = TITLE + PROMPT + typed + b"\r\n"
    assert out.startswith(head) and out.endswith(TAIL), out
    return out[len(head):-len(TAIL)]


# (typed, a plain way to type the same number, how x is shown in the result line)
ACCEPTED = [
    ("1 2", "12", b" 12 "),
    ("&HFFFF", "-1", b"-1 "),
    ("&HFF", "255", b" 255 "),
    ("&hff", "255", b" 255 "),
    ("&O17", "15", b" 15 "),
    ("&17", "15", b" 15 "),
    ("&H8000", "-32768", b"-32768 "),
    ("&HFFFF&", "65535", b" 65535 "),
    ("&H10000", "65536", b" 65536 "),
    ("5%", "5", b" 5 "),
    ("5 %", "5", b" 5 "),
    ("5!", "5", b" 5 "),
    ("5#", "5", b" 5 "),
    ("40000&", "40000", b" 40000 "),
    ("-0", "0", b" 0 "),
    ("007", "7", b" 7 "),
    ("1 000 000", "1000000", b" 1000000 "),
    ("1d5", "100000", b" 100000 "),
    ("1 E 5", "100000", b" 100000 "),
    ("- 2 . 5 e 1", "-25", b"-25 "),
    ("1E-99999", "0", b" 0 "),
    ("1e-400", "0", b" 0 "),
    ("E5", "0", b" 0 "),
    (".", "0", b" 0 "),
    ("-", "0", b" 0 "),
]

# (typed, the message before "Redo from start", or None)
REJECTED = [
    ("1e400", b"Overflow"),
    ("1.8e308", b"Overflow"),
    ("-1.8e308", b"Overflow"),
    ("1e999!", b"Overflow"),
    ("1.5%", b"Type mismatch"),
    ("1e999%", b"Type mismatch"),
    ("5.0%", b"Type mismatch"),
    ("40000%", b"Type mismatch"),
    ("1.5&", b"Type mismatch"),
    ("-&H10", b"Type mismatch"),
    ("&H123456789%", b"Type mismatch"),
    ("1.2.3", None),
    ("12x", None),
    ("1,5", None),
    ("&H 1", None),
    ("&H1234567890", None),
    ("1e5e5", None),
    ("..e5", None),
]


def rejection(typed: bytes, message) -> bytes:
    failure = b"\r\n" + message if message else b""
    return PROMPT + typed + b"\r\n" + failure + b"\r\nRedo from start\r\n"


class AcceptedEntries(unittest.TestCase):
    def test_each_form_stores_the_number_it_stands_for(self):
        for typed, plain, shown in ACCEPTED:
            with self.subTest(entry=typed):
                expected = result_line(output_of(plain.encode() + b"\r\n"), plain.encode())
                self.assertTrue(expected.startswith(b"The arccosine(" + shown + b")="), expected)
                out = output_of(typed.encode() + b"\r\n")
                self.assertEqual(out, TITLE + PROMPT + typed.encode() + b"\r\n" + expected + TAIL)


class RejectedEntries(unittest.TestCase):
    def test_each_rejected_field_asks_again(self):
        for typed, message in REJECTED:
            with self.subTest(entry=typed):
                out = output_of(typed.encode() + b"\r\n0\r\n")
                expected = TITLE + rejection(typed.encode(), message) + PROMPT + b"0\r\n" + ZERO_LINE + TAIL
                self.assertEqual(out, expected)

    def test_first_valid_line_after_several_failures_is_stored(self):
        entries = [(b"1e400", b"Overflow"), (b"1.5%", b"Type mismatch"), (b"abc", None)]
        out = output_of(b"".join(typed + b"\r\n" for typed, _ in entries) + b"&HFFFF\r\n")
        expected = TITLE + b"".join(rejection(typed, message) for typed, message in entries)
        expected += PROMPT + b"&HFFFF\r\n" + b"The arccosine(-1 )= 3.141592653589793 " + TAIL
        self.assertEqual(out, expected)


if __name__ == "__main__":
    unittest.main()
