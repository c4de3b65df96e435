# SPDX-License-Identifier: MIT
"""The dialogue's arithmetic end to end, on the x87 unit and in software:
large x, the overflow of the store of A, and the NO87 setting."""
import unittest

from e2e_support import HAS_X87, PROMPT, SOFTWARE, STATUS_OVERFLOW, TAIL, TITLE, run


# (name, extra environment) of each way to evaluate; NO87 chooses software.
EVALUATIONS = [("default", {}), ("software", SOFTWARE)]


def result_line(out: bytes) -> bytes:
    # The line after the echoed entry.
    return out.split(b"\r\n")[2]


class LargeX(unittest.TestCase):
    def test_large_x_on_both_evaluations(self):
        cases = [
            # 1e400 exists only as an Extended intermediate.
            (b"1e200", b", 461.2101657793691 )"),
            (b"8e307", b", 709.6662122714118 )"),
        ]
        for name, env in EVALUATIONS:
            for typed, ending in cases:
                with self.subTest(evaluation=name, x=typed):
                    p = run(typed + b"\r\n", env=env)
                    out = p.stdout
                    self.assertEqual(p.returncode, 0)
                    self.assertTrue(out.startswith(TITLE + PROMPT + typed + b"\r\n"), out)
                    self.assertTrue(result_line(out).startswith(b"The arccosine("), out)
                    self.assertTrue(result_line(out).endswith(ending), out)
                    self.assertTrue(out.endswith(TAIL), out)

    def test_results_that_need_the_primitives_full_precision(self):
        # A logarithm or an arctangent rounded once too often inside a
        # primitive moves the last digit of these lines.
        cases = [
            (b"89.35058520800784", b"The arccosine( 89.35058520800784 )=( 0 , 5.185683655806774 )"),
            (b"-1.000000113680734", b"The arccosine(-1.000000113680734 )=( 3.141592653589793 ,-4.768243529510101D-04 )"),
        ]
        for name, env in EVALUATIONS:
            for typed, line in cases:
                with self.subTest(evaluation=name, x=typed):
                    p = run(typed + b"\r\n", env=env)
                    self.assertEqual(p.returncode, 0)
                    self.assertEqual(result_line(p.stdout), line)

    def test_store_of_a_overflows_from_2_to_the_1023(self):
        for name, env in EVALUATIONS:
            for typed in (b"1e308", b"8.98846567431158e307"):
                with self.subTest(evaluation=name, x=typed):
                    p = run(typed + b"\r\n", env=env)
                    out = p.stdout
                    head = TITLE + PROMPT + typed + b"\r\n" + b"\r\nOverflow in module MERIDOLT at address "
                    self.assertTrue(out.startswith(head), out)
                    self.assertNotIn(b"The arccosine(", out)
                    self.assertEqual(p.returncode, STATUS_OVERFLOW)


class No87(unittest.TestCase):
    def test_value_after_blanks_is_the_first_output(self):
        p = run(b"0.5\r\n", env={"NO87": "  abc"})
        self.assertTrue(p.stdout.startswith(b"abc\r\n" + TITLE), p.stdout)
        self.assertEqual(p.returncode, 0)

    def test_empty_or_blank_value_writes_nothing(self):
        for value in ("", "   "):
            with self.subTest(value=repr(value)):
                p = run(b"0.5\r\n", env={"NO87": value})
                self.assertTrue(p.stdout.startswith(TITLE), p.stdout)
                self.assertEqual(p.returncode, 0)

    def test_only_the_exact_name_counts(self):
        for name in ("no87", "NO87X", "XNO87"):
            with self.subTest(name=name):
                out = run(b"0.5\r\n", env={name: "abc"}).stdout
                self.assertTrue(out.startswith(TITLE), out)

    def test_no87_evaluates_in_software(self):
        # x where the two back ends' free last bits of pow and atan round a
        # Double differently: with the unit present, NO87 must change a line.
        xs = [b"-0.19597275399497482", b"-12.040859708560696", b"-12.280207193013759",
              b"-13.136300599677497", b"-14.385081043422606", b"-15.680073172591602",
              b"-1.3312850498581281e98", b"-4.0305177647450806e211"]
        differing = 0
        for typed in xs:
            hardware = run(typed + b"\r\n").stdout
            software = run(typed + b"\r\n", env=SOFTWARE).stdout
            differing += hardware != software
        if HAS_X87:
            self.assertGreater(differing, 0)
        else:
            self.assertEqual(differing, 0)  # one back end only: NO87 changes nothing


if __name__ == "__main__":
    unittest.main()
