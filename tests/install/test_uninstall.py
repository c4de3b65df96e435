# SPDX-License-Identifier: MIT
"""make uninstall: it removes what the last install put in place, under the same DESTDIR, and leaves the rest;
run again it says nothing and succeeds; in a tree that installed nothing it says so in one line and succeeds.
Each case runs the tree's Makefile and uninstall script in a directory of its own."""
import os
import shutil
import subprocess
import tempfile
import unittest

TOP = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# What make install puts in place under the default PREFIX, as the build's manifest names it.
INSTALLED = ("/usr/local/bin/meridolt", "/usr/local/share/man/man1/meridolt.1.gz")
NEIGHBOUR = "/usr/local/bin/another-program"


class Uninstall(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="meridolt-uninstall-")
        self.addCleanup(shutil.rmtree, self.tree)
        shutil.copy(os.path.join(TOP, "Makefile"), self.tree)
        os.mkdir(os.path.join(self.tree, "cmake"))
        shutil.copy(os.path.join(TOP, "cmake", "uninstall.cmake"), os.path.join(self.tree, "cmake"))
        self.destdir = os.path.join(self.tree, "staging")

    def make_uninstall(self):
        """make uninstall with DESTDIR set: its exit status and everything it wrote."""
        env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
        env["DESTDIR"] = self.destdir
        make = os.environ.get("MERIDOLT_MAKE", "make")
        p = subprocess.run([make, "uninstall"], cwd=self.tree, env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True, timeout=120)
        return p.returncode, p.stdout

    def put(self, path):
        full = self.destdir + path
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write("installed\n")

    def install(self):
        """What make install leaves: the files under DESTDIR, and the manifest naming them without it."""
        for path in INSTALLED:
            self.put(path)
        os.makedirs(os.path.join(self.tree, "build"), exist_ok=True)
        with open(os.path.join(self.tree, "build", "install_manifest.txt"), "w") as f:
            f.write("\n".join(INSTALLED))

    def test_nothing_installed(self):
        # A fresh clone has no build directory; a build that was never installed has no manifest.
        for build_dir in (False, True):
            with self.subTest(build_dir=build_dir):
                if build_dir:
                    os.makedirs(os.path.join(self.tree, "build"))
                status, output = self.make_uninstall()
                self.assertEqual(status, 0, output)
                self.assertEqual(len(output.splitlines()), 1, output)
                self.assertRegex(output, r"^-- Nothing to uninstall: ")

    def test_uninstall_twice(self):
        self.install()
        self.put(NEIGHBOUR)
        status, output = self.make_uninstall()
        self.assertEqual(status, 0, output)
        self.assertEqual(output.splitlines(), [f"-- Removing {self.destdir}{path}" for path in INSTALLED])
        for path in INSTALLED:
            self.assertFalse(os.path.lexists(self.destdir + path), path)
        # Others' files, and the directories they share, stay.
        self.assertTrue(os.path.isfile(self.destdir + NEIGHBOUR))
        self.assertTrue(os.path.isdir(self.destdir + "/usr/local/share/man/man1"))

        self.assertEqual(self.make_uninstall(), (0, ""))


if __name__ == "__main__":
    unittest.main()
