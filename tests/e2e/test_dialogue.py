# SPDX-License-Identifier: MIT
"""The whole dialogue with redirected standard input and output, byte for byte."""
import unittest

from e2e_support import PROMPT, SOFTWARE, STATUS_OVERFLOW, TAIL, TITLE, run


def transcript(typed: str, result_line: str) -> bytes:
    return TITLE + PROMPT + typed.encode() + b"\r\n" + result_line.encode() + TAIL


# (typed x, result line) for the real and the complex branch.
RESULT_LINES = [
    ("0.5", "The arccosine( .5 )= 1.047197551196598 "),
    ("1", "The arccosine( 1 )= 0 "),
    ("-1", "The arccosine(-1 )= 3.141592653589793 "),
    ("0", "The arccosine( 0 )= 1.570796326794897 "),
    ("2", "The arccosine( 2 )=( 0 , 1.316957896924817 )"),
    ("-2", "The arccosine(-2 )=( 3.141592653589793 ,-1.316957896924817 )"),
    ("-3", "The arccosine(-3 )=( 3.141592653589793 ,-1.762747174039086 )"),
    ("1e200", "The arccosine( 1D+200 )=( 0 , 461.2101657793691 )"),
    ("8e307", "The arccosine( 8D+307 )=( 0 , 709.6662122714118 )"),
    # Around -16, where the complex branch for negative x changes its way of
    # computing: the digits are right on both sides.
    ("-15.5", "The arccosine(-15.5 )=( 3.141592653589793 ,-3.432944993774061 )"),
    ("-16", "The arccosine(-16 )=( 3.141592653589793 ,-3.464757906675863 )"),
    ("-17", "The arccosine(-17 )=( 3.141592653589793 ,-3.525494348078172 )"),
    # Values whose last digit tells the two ways apart: above -16 the statements as written give it (the mirrored
    # form would show ...622), below -16 the mirrored form does (as written: ...727).
    ("-15.9976", "The arccosine(-15.9976 )=( 3.141592653589793 ,-3.464607601528623 )"),
    ("-16.01", "The arccosine(-16.01 )=( 3.141592653589793 ,-3.465383934586728 )"),
    # Large negative x: the imaginary part is the mirror of that of -x.
    ("-1e10", "The arccosine(-10000000000 )=( 3.141592653589793 ,-23.7189981105004 )"),
    ("-1073741824", "The arccosine(-1073741824 )=( 3.141592653589793 ,-21.48756259735831 )"),
    ("-8e307", "The arccosine(-8D+307 )=( 3.141592653589793 ,-709.6662122714118 )"),
    ("1e10", "The arccosine( 10000000000 )=( 0 , 23.7189981105004 )"),
]


class ResultLines(unittest.TestCase):
    def test_each_result_line_byte_for_byte(self):
        for typed, line in RESULT_LINES:
            with self.subTest(x=typed):
                p = run(typed.encode() + b"\r\n")
                self.assertEqual(p.stdout, transcript(typed, line))
                self.assertEqual(p.returncode, 0)
                self.assertEqual(p.stderr, b"")

    def test_same_lines_with_software_arithmetic(self):
        for typed, line in RESULT_LINES:
            with self.subTest(x=typed):
                p = run(typed.encode() + b"\r\n", env=SOFTWARE)
                self.assertEqual(p.stdout, transcript(typed, line))
                self.assertEqual(p.returncode, 0)

    def test_complex_line_of_81_characters_puts_the_bracket_on_the_next_line(self):
        # 16 digits and a three-digit exponent for x, 18 characters for the
        # imaginary part: the items up to it fill 80 columns exactly.
        typed = "-1.234567890123457e100"
        p = run(typed.encode() + b"\r\n")
        head = "The arccosine(-1.234567890123457D+100 )=( 3.141592653589793 ,-231.1623775022802 "
        self.assertEqual(len(head), 80)
        self.assertEqual(p.stdout, transcript(typed, head + "\r\n)"))
        self.assertEqual(p.returncode, 0)

    def test_large_negative_powers_of_two_give_a_result(self):
        # Computed as written, these would cancel to A = 0 and fail.
        for k in (30, 40, 60, 100, 1000):
            with self.subTest(k=k):
                p = run(b"-%d\r\n" % 2 ** k if k < 60 else repr(-2.0 ** k).encode() + b"\r\n")
                self.assertIn(b")=( 3.141592653589793 ,-", p.stdout)
                self.assertNotIn(b"Illegal function call", p.stdout)
                self.assertTrue(p.stdout.endswith(TAIL), p.stdout)
                self.assertEqual(p.returncode, 0)

    def test_most_negative_values_overflow_like_their_mirror(self):
        for typed in ("1e308", "-1e308", "-1.7976931348623157e308"):
            with self.subTest(x=typed):
                p = run(typed.encode() + b"\r\n")
                self.assertTrue(p.stdout.startswith(TITLE + PROMPT + typed.encode() + b"\r\n\r\nOverflow in module MERIDOLT at address "), p.stdout)
                self.assertNotIn(b"The arccosine(", p.stdout)
                self.assertEqual(p.returncode, STATUS_OVERFLOW)


class Entries(unittest.TestCase):
    def test_rejected_entries_ask_again(self):
        for bad in ("abc", "1,2", "1,", "1x", "1 2x"):
            with self.subTest(entry=bad):
                p = run(bad.encode() + b"\r\n0.5\r\n")
                expected = (TITLE + PROMPT + bad.encode() + b"\r\n\r\nRedo from start\r\n" + PROMPT + b"0.5\r\n"
                            + b"The arccosine( .5 )= 1.047197551196598 " + TAIL)
                self.assertEqual(p.stdout, expected)
                self.assertEqual(p.returncode, 0)

    def test_asks_again_as_often_as_needed(self):
        p = run(b"x\r\ny\r\nz\r\n1\r\n")
        self.assertEqual(p.stdout.count(b"Redo from start\r\n"), 3)
        self.assertEqual(p.stdout.count(PROMPT), 4)
        self.assertIn(b"The arccosine( 1 )= 0 ", p.stdout)

    def test_empty_and_blank_lines_store_zero(self):
        for entry in ("", "   "):
            with self.subTest(entry=repr(entry)):
                p = run(entry.encode() + b"\r\n")
                self.assertEqual(p.stdout, transcript(entry, "The arccosine( 0 )= 1.570796326794897 "))

    def test_key_wait_ends_on_the_next_byte_or_at_end_of_input(self):
        # "\r\n": the line feed left over is the key; "\r" alone: input ends.
        for tail in (b"\r\n", b"\r", b"\rq"):
            with self.subTest(tail=tail):
                p = run(b"0.5" + tail)
                self.assertEqual(p.stdout, transcript("0.5", "The arccosine( .5 )= 1.047197551196598 "))
                self.assertEqual(p.returncode, 0)


if __name__ == "__main__":
    unittest.main()
