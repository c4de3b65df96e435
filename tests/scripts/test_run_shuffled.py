# SPDX-License-Identifier: MIT
"""scripts/run-shuffled: the unit tests in one process in a shuffled order; a test that fails is run again on its
own, and the report says whether the test or the order is at fault; asked to, it leaves the program's own report
where make test counts the tests. Run against a stand-in for the unit test program that fails as each case asks."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "run-shuffled")

# What the stand-in does: the tests it has, those that fail in a run of all of them, those that fail alone too,
# and one in which the whole process dies.
STAND_IN = r'''
import os, sys
tests = ["A.one", "A.two", "B.three"]
in_order = set(os.environ.get("FAIL_AFTER_OTHERS", "").split())
always = set(os.environ.get("FAIL_ALWAYS", "").split())
crash = os.environ.get("CRASH_IN", "")
args = sys.argv[1:]
chosen = [a.split("=", 1)[1] for a in args if a.startswith("--gtest_filter=")]
report = [a.split(":", 1)[1] for a in args if a.startswith("--gtest_output=xml:")]
run = chosen or tests
failed = []
for test in run:
    print("[ RUN      ] " + test, flush=True)
    if test == crash:
        os.abort()
    if test in always or (test in in_order and not chosen):
        failed.append(test)
        print("[  FAILED  ] " + test)
    else:
        print("[       OK ] " + test)
if report:
    with open(report[0], "w") as f:
        f.write("<testsuites>" + "".join(
            '<testsuite name="%s"><testcase classname="%s" name="%s">%s</testcase></testsuite>'
            % (t.split(".")[0], t.split(".")[0], t.split(".")[1], "<failure/>" if t in failed else "")
            for t in run) + "</testsuites>")
print("[  PASSED  ] %d tests." % (len(run) - len(failed)))
sys.exit(1 if failed else 0)
'''


class RunShuffled(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="meridolt-run-shuffled-")
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        self.program = os.path.join(self.scratch, "unit_tests")
        with open(self.program, "w") as f:
            f.write("#!%s\n%s" % (sys.executable, STAND_IN))
        os.chmod(self.program, 0o755)

    def test_what_the_report_blames(self):
        cases = [
            # name, environment, status, lines the report holds
            ("all pass", {}, 0, [r"^3 tests passed in one process, in the order of seed \d+$"]),
            ("a test at fault", {"FAIL_ALWAYS": "A.two"}, 1,
             [r"^A\.two fails on its own too: the test or what it tests is at fault, not the order of the tests"
              r"\. Alone: .*unit_tests --gtest_filter=A\.two$"]),
            ("the order at fault", {"FAIL_AFTER_OTHERS": "B.three"}, 1,
             [r"^B\.three passes on its own but fails after the tests run before it: .* The same order: "
              r".*unit_tests --gtest_shuffle --gtest_random_seed=\d+$"]),
            ("the process ends in a test", {"CRASH_IN": "A.one"}, 1,
             [r"^The run ended with status -?\d+ before its end, in A\.one\.$",
              r"^A\.one fails on its own too"]),
        ]
        for name, env, status, patterns in cases:
            with self.subTest(name):
                p = subprocess.run([sys.executable, SCRIPT, self.program], env=dict(os.environ, **env),
                                   capture_output=True, text=True, timeout=60)
                self.assertEqual(p.returncode, status, p.stdout + p.stderr)
                lines = p.stdout.splitlines()
                for pattern in patterns:
                    self.assertTrue(any(re.search(pattern, line) for line in lines),
                                    "no line like %r in:\n%s" % (pattern, p.stdout))

    def test_the_programs_report_is_left_where_make_test_counts(self):
        results = os.path.join(self.scratch, "results")
        os.mkdir(results)
        for name, env, failed in [("all pass", {}, []), ("one fails", {"FAIL_ALWAYS": "A.two"}, ["two"])]:
            with self.subTest(name):
                p = subprocess.run([sys.executable, SCRIPT, "--results", "unit_tests.xml", self.program],
                                   env=dict(os.environ, MERIDOLT_RESULTS=results, **env), capture_output=True,
                                   text=True, timeout=60)
                self.assertEqual(p.returncode, 1 if failed else 0, p.stdout)
                with open(os.path.join(results, "unit_tests.xml")) as f:
                    report = f.read()
                self.assertEqual(re.findall(r'<testcase classname="(\w)" name="(\w+)"', report),
                                 [("A", "one"), ("A", "two"), ("B", "three")])
                self.assertEqual(re.findall(r'name="(\w+)"><failure/>', report), failed)
        # Without the folder to leave it in, the run is the same and leaves nothing.
        env = {k: v for k, v in os.environ.items() if k != "MERIDOLT_RESULTS"}
        p = subprocess.run([sys.executable, SCRIPT, "--results", "unit_tests.xml", self.program], env=env,
                           cwd=self.scratch, capture_output=True, text=True, timeout=60)
        self.assertEqual(p.returncode, 0, p.stdout)
        self.assertFalse(os.path.exists(os.path.join(self.scratch, "unit_tests.xml")))


if __name__ == "__main__":
    unittest.main()
