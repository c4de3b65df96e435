# SPDX-License-Identifier: MIT
"""scripts/test-part: a part of the test run in one line, counted from the JUnit reports its command leaves; the
output only when it fails; the sum over the parts, with a part that did not run counted as failed."""
import os
import re
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "test-part")


def junit(*cases):
    """A report as ctest writes it: (name, status) with status run, fail or notrun."""
    body = "".join('<testcase name="%s" classname="%s" time="0" status="%s">%s</testcase>'
                   % (name, name, status, '<failure message="Failed"/>' if status == "fail" else "")
                   for name, status in cases)
    return '<?xml version="1.0" encoding="UTF-8"?><testsuite tests="%d">%s</testsuite>' % (len(cases), body)


def writes_report(text, then="true"):
    """A shell command that leaves the report in the part's results folder, says something, then runs then."""
    return "echo making noise; printf '%%s' '%s' > \"$MERIDOLT_RESULTS/ctest.xml\"; %s" % (text, then)


class TestPart(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="meridolt-test-part-")
        self.addCleanup(self.dir.cleanup)

    def run_script(self, *args):
        p = subprocess.run([SCRIPT, *args], cwd=self.dir.name, stdin=subprocess.DEVNULL, capture_output=True,
                           text=True, timeout=60)
        return p.returncode, p.stdout

    def test_a_part_in_one_line_and_its_output_only_when_it_fails(self):
        passing = junit(("A.one", "run"), ("A.two", "run"), ("A.three", "notrun"))
        failing = junit(("A.one", "run"), ("A.two", "fail"), ("e2e_x", "fail"))
        cases = [
            # name, command, status, the line (a pattern), whether the output is shown
            ("tests that pass", writes_report(passing), 0, r"p +2 passed, 0 failed +\d+ s  \(1 skipped\)", False),
            ("tests that fail", writes_report(failing, "false"), 1,
             r"p +1 passed, 2 failed +\d+ s  failed: A\.two, e2e_x  \(the output above, kept in build-logs/p\.log\)",
             True),
            ("a check without a report", "echo making noise", 0, r"p +1 passed, 0 failed +\d+ s", False),
            ("a build that fails", "echo making noise; exit 2", 1,
             r"p +0 passed, 1 failed +\d+ s  ended with status 2  \(the output above, kept in build-logs/p\.log\)",
             True),
            ("tests that fail, and a command that still ends well", writes_report(failing), 1,
             r"p +1 passed, 2 failed +\d+ s  failed: A\.two, e2e_x", True),
        ]
        for name, command, status, pattern, shown in cases:
            with self.subTest(name):
                got_status, out = self.run_script("p", command)
                lines = out.splitlines()
                self.assertEqual(got_status, status, out)
                self.assertRegex(lines[-1], "^" + pattern)
                self.assertEqual("making noise" in lines, shown, out)
                self.assertEqual(len(lines), 2 if shown else 1, out)
                with open(os.path.join(self.dir.name, "build-logs", "p.log")) as f:
                    self.assertIn("making noise", f.read())

    def test_a_report_left_by_an_earlier_run_is_not_counted(self):
        self.assertEqual(self.run_script("p", writes_report(junit(("A.one", "fail"))))[0], 1)
        status, out = self.run_script("p", "true")
        self.assertEqual(status, 0)
        self.assertRegex(out, r"^p +1 passed, 0 failed")

    def test_the_sum_over_the_parts(self):
        self.run_script("a", writes_report(junit(("A.one", "run"), ("A.two", "run"))))
        self.run_script("b", writes_report(junit(("B.one", "run"), ("B.two", "fail")), "false"))
        self.run_script("c", "true")
        cases = [
            (("a", "c"), 0, ["3 passed, 0 failed"]),
            (("a", "b", "c"), 1, ["4 passed, 1 failed"]),
            (("a", "never"), 1, ["never      did not run", "2 passed, 1 failed"]),
        ]
        for parts, status, lines in cases:
            with self.subTest(parts=parts):
                got_status, out = self.run_script("--sum", *parts)
                self.assertEqual((got_status, out.splitlines()), (status, lines))


if __name__ == "__main__":
    unittest.main()
