# SPDX-License-Identifier: MIT
"""scripts/install-deps and the package manager's lock: it waits for another install to finish, says so in one
line, and fails with one line when the wait times out. Run against stand-ins for id, dpkg-query, dpkg and apt-get
on PATH, with a lock file of the test's own in place of the package manager's."""
import fcntl
import os
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "install-deps")

# Root, no package installed, and an apt-get that notes how it was called (and acts as $APT_INSTALL_DOES says).
STAND_INS = {
    "id": "#!/bin/sh\necho 0\n",
    "dpkg-query": "#!/bin/sh\nexit 1\n",
    "dpkg": "#!/bin/sh\nexit 0\n",
    "apt-get": """#!/bin/sh
echo "$*" >> "$APT_CALLS"
case "$*" in
  *install*)
    if [ "$APT_INSTALL_DOES" = "time out" ]; then
      echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)"
      exit 100
    fi ;;
esac
exit 0
""",
}


class LockWait(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="meridolt-install-deps-")
        self.addCleanup(self.dir.cleanup)
        bin_dir = os.path.join(self.dir.name, "bin")
        os.mkdir(bin_dir)
        for name, text in STAND_INS.items():
            path = os.path.join(bin_dir, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)
        self.lock = os.path.join(self.dir.name, "lock-frontend")
        open(self.lock, "w").close()
        self.calls = os.path.join(self.dir.name, "apt-calls")
        self.env = dict(os.environ, PATH=bin_dir + ":/usr/bin:/bin", MERIDOLT_PACKAGE_LOCKS=self.lock,
                        APT_CALLS=self.calls)

    def hold_lock(self):
        """Takes the lock as another install would; the function that gives it back."""
        fd = os.open(self.lock, os.O_RDWR)
        fcntl.lockf(fd, fcntl.LOCK_EX)
        return lambda: os.close(fd)

    def start(self, **env):
        return subprocess.Popen(["bash", SCRIPT, "build"], env=dict(self.env, **env), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    def apt_calls(self):
        try:
            with open(self.calls) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def test_each_way_the_wait_ends(self):
        with open("/proc/self/comm") as f:
            holder = "process %d (%s)" % (os.getpid(), f.read().strip())
        cases = [
            # name, lock held at the start, given back once the wait is announced, time-out, apt-get's install,
            # status, the lines after "installing: ..."
            ("no other install", False, False, "300", "", 0, []),
            ("another install that finishes", True, True, "300", "", 0,
             ["install-deps: waiting up to 5 min for another install to finish (%s holds the package manager's lock)"
              % holder]),
            ("another install that goes on", True, False, "2", "", 1,
             ["install-deps: waiting up to 2 s for another install to finish (%s holds the package manager's lock)"
              % holder,
              "install-deps: the package manager is still busy after 2 s (%s holds its lock); try again when it has"
              " finished" % holder]),
            ("a lock taken just before apt's start", False, False, "300", "time out", 1,
             ["install-deps: the package manager is still busy after 5 min (process 4242 (apt-get) holds its lock);"
              " try again when it has finished"]),
        ]
        for name, held, given_back, timeout, install_does, status, lines in cases:
            with self.subTest(name):
                if os.path.exists(self.calls):
                    os.remove(self.calls)
                give_back = self.hold_lock() if held else None
                try:
                    proc = self.start(MERIDOLT_LOCK_TIMEOUT=timeout, APT_INSTALL_DOES=install_does)
                    first = proc.stderr.readline()
                    self.assertTrue(first.startswith("installing: "), first)
                    err = []
                    if held:
                        err.append(proc.stderr.readline().rstrip("\n"))
                        if given_back:
                            give_back()
                            give_back = None
                    _, rest = proc.communicate(timeout=60)
                    err += rest.splitlines()
                finally:
                    if give_back:
                        give_back()
                self.assertEqual((proc.returncode, err), (status, lines))
                installs = [call for call in self.apt_calls() if "install" in call.split()]
                if status == 0 or install_does:
                    self.assertEqual(len(installs), 1, self.apt_calls())
                    self.assertRegex(installs[0], r"-o DPkg::Lock::Timeout=[1-9][0-9]*\b")
                else:
                    self.assertEqual(installs, [], "apt-get started while the lock was held")


if __name__ == "__main__":
    unittest.main()
