# SPDX-License-Identifier: MIT
"""scripts/test-part: each part of the test run in one line, counted from the JUnit reports its command leaves;
its output only when it fails; parts run so many at a time; the sum over the parts."""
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


def test_program_report(*cases):
    """A report as a GoogleTest program writes it: (suite, test, result) with result completed, failed or skipped."""
    body = "".join('<testcase name="%s" status="run" result="%s" classname="%s">%s</testcase>'
                   % (test, "completed" if result == "failed" else result, suite,
                      {"failed": '<failure message="x"/>', "skipped": '<skipped message=""/>'}.get(result, ""))
                   for suite, test, result in cases)
    return '<?xml version="1.0" encoding="UTF-8"?><testsuites><testsuite name="all">%s</testsuite></testsuites>' % body


def writes_report(text, then="true", also=None):
    """A shell command that says something, leaves the report in the part's results folder (and the report also,
    as unit_tests.xml), then runs then."""
    second = "printf '%%s' '%s' > \"$MERIDOLT_RESULTS/unit_tests.xml\"; " % also if also else ""
    return "echo making noise; printf '%%s' '%s' > \"$MERIDOLT_RESULTS/ctest.xml\"; %s%s" % (text, second, then)


PASSING = junit(("A.one", "run"), ("A.two", "run"), ("A.three", "notrun"))
FAILING = junit(("A.one", "run"), ("A.two", "fail"), ("e2e_x", "fail"))


class TestPart(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="meridolt-test-part-")
        self.addCleanup(self.dir.cleanup)

    def run_script(self, *args):
        p = subprocess.run([SCRIPT, *args], cwd=self.dir.name, stdin=subprocess.DEVNULL, capture_output=True,
                           text=True, timeout=60)
        return p.returncode, p.stdout

    def test_a_part_in_one_line_and_its_output_only_when_it_fails(self):
        cases = [
            # name, command, status, the line (a pattern), whether the output is shown
            ("tests that pass", writes_report(PASSING), 0, r"p +2 passed, 0 failed +\d+ s  \(1 skipped\)", False),
            ("tests that fail", writes_report(FAILING, "false"), 1,
             r"p +1 passed, 2 failed +\d+ s  failed: A\.two, e2e_x  \(the output above, kept in build-logs/p\.log\)",
             True),
            ("a check without a report", "echo making noise", 0, r"p +1 passed, 0 failed +\d+ s", False),
            ("a build that fails", "echo making noise; exit 2", 1,
             r"p +0 passed, 1 failed +\d+ s  ended with status 2  \(the output above, kept in build-logs/p\.log\)",
             True),
            ("tests that fail, and a command that still ends well", writes_report(FAILING), 1,
             r"p +1 passed, 2 failed +\d+ s  failed: A\.two, e2e_x  \(the output above, kept in build-logs/p\.log\)", True),
            ("a test program's own report beside ctest's, its tests named by suite and test",
             writes_report(junit(("unit_tests", "fail")), "false", test_program_report(
                 ("S", "one", "completed"), ("S/P", "two/0", "failed"), ("S", "three", "skipped"))), 1,
             r"p +1 passed, 2 failed +\d+ s  \(1 skipped\)  failed: unit_tests, S/P\.two/0  "
             r"\(the output above, kept in build-logs/p\.log\)", True),
        ]
        for name, command, status, pattern, shown in cases:
            with self.subTest(name):
                got_status, out = self.run_script("p=" + command)
                lines = out.splitlines()
                self.assertEqual(got_status, status, out)
                self.assertRegex(lines[-1], "^" + pattern + "$")
                self.assertEqual("making noise" in lines, shown, out)
                self.assertEqual(len(lines), 2 if shown else 1, out)
                with open(os.path.join(self.dir.name, "build-logs", "p.log")) as f:
                    self.assertIn("making noise", f.read())

    def test_a_report_left_by_an_earlier_run_is_not_counted(self):
        self.assertEqual(self.run_script("p=" + writes_report(FAILING))[0], 1)
        status, out = self.run_script("p=true")
        self.assertEqual(status, 0)
        self.assertRegex(out, r"^p +1 passed, 0 failed")

    def test_the_parts_and_their_sum(self):
        parts = ["a=" + writes_report(PASSING), "b=" + writes_report(FAILING, "false"), "c=true"]
        cases = [
            # arguments, status, the lines after the parts' own
            (["--sum", parts[0], parts[2]], 0, ["3 passed, 0 failed"]),
            (["--sum", *parts], 1, ["4 passed, 2 failed"]),
            (["--sum", "--at-once", "3", *parts], 1, ["4 passed, 2 failed"]),
            (parts, 1, []),
        ]
        for args, status, last in cases:
            with self.subTest(args=args):
                got_status, out = self.run_script(*args)
                lines = out.splitlines()
                self.assertEqual(got_status, status, out)
                names = [m.group(1) for m in (re.match(r"(\w+) +\d+ passed", line) for line in lines) if m]
                self.assertEqual(sorted(names), sorted(a.split("=")[0] for a in args if "=" in a), out)
                self.assertEqual(lines[len(lines) - len(last):] if last else [], last)
                if not last:
                    self.assertNotRegex(out, r"(?m)^\d+ passed, \d+ failed$")

    def test_parts_run_so_many_at_a_time(self):
        # Each part notes when it starts and waits until the next one has started or a while has passed: with
        # one at a time, none sees another start while it runs.
        def part(name):
            return ("%s=echo %s >> started; n=0; while [ $(wc -l < started) -lt 2 ] && [ $n -lt 20 ]; do "
                    "sleep 0.1; n=$((n+1)); done; wc -l < started > seen-by-%s" % (name, name, name))
        for at_once, together in ((1, False), (2, True)):
            with self.subTest(at_once=at_once):
                for f in ("started", "seen-by-a", "seen-by-b"):
                    path = os.path.join(self.dir.name, f)
                    if os.path.exists(path):
                        os.remove(path)
                status, out = self.run_script("--at-once", str(at_once), part("a"), part("b"))
                self.assertEqual(status, 0, out)
                with open(os.path.join(self.dir.name, "seen-by-a")) as f:
                    self.assertEqual(f.read().strip() == "2", together)


if __name__ == "__main__":
    unittest.main()
