# SPDX-License-Identifier: MIT
"""Signals from outside: SIGTERM, SIGHUP and SIGQUIT end the run with status
128 + n and the terminal put back; SIGINT is the break while x is typed and
is dropped during the final key wait; SIGPIPE never ends the run; a crash
signal puts the terminal back before the process dies of it."""
import array
import fcntl
import itertools
import os
import resource
import select
import signal
import subprocess
import termios
import time
import unittest

from e2e_support import (PROMPT, STATUS_BREAK, Session, assert_terminal_put_back, default_signals, spawn,
                         wait_until)

# The crash test must leave no core file behind.
resource.setrlimit(resource.RLIMIT_CORE, (0, resource.getrlimit(resource.RLIMIT_CORE)[1]))


def process_state(pid):
    """The one-letter state of a process: R running, S sleeping, T stopped."""
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rpartition(")")[2].split()[0]


def queued(fd):
    """How many bytes wait to be read at a terminal."""
    count = array.array("i", [0])
    fcntl.ioctl(fd, termios.FIONREAD, count)
    return count[0]


class Redirected:
    """The program with standard input and output on pipes that stay open."""

    def __init__(self, preexec_fn=default_signals):
        self.proc = spawn(stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, preexec_fn=preexec_fn)
        self.out = b""

    def wait_for(self, text, timeout=15):
        deadline = time.monotonic() + timeout
        while text not in self.out:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("no %r in %r" % (text, self.out))
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 4096)
                if not chunk:
                    raise AssertionError("output ended before %r: %r" % (text, self.out))
                self.out += chunk

    def send(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def finish(self, timeout=15):
        status = self.proc.wait(timeout=timeout)
        self.out += self.proc.stdout.read()
        self.proc.stdin.close()
        self.proc.stdout.close()
        return status


class RedirectedSignals(unittest.TestCase):
    def test_terminating_signals_end_with_128_plus_n(self):
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
            with self.subTest(signal=sig.name):
                r = Redirected()
                r.wait_for(PROMPT)
                r.send(b"0.")
                r.proc.send_signal(sig)
                self.assertEqual(r.finish(), 128 + sig)
                self.assertNotIn(b"The arccosine(", r.out)
                self.assertNotIn(b"in module", r.out)

    def test_signals_ignored_by_whoever_started_it_stay_ignored(self):
        # As under nohup or in a background job, or the stops under a shell without job control: the run goes
        # on to its end.
        for sig in (signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU):
            with self.subTest(signal=sig.name):
                def ignore():
                    default_signals()
                    signal.signal(sig, signal.SIG_IGN)
                r = Redirected(preexec_fn=ignore)
                r.wait_for(PROMPT)
                r.send(b"0.")
                r.proc.send_signal(sig)
                r.send(b"5\rk")
                r.proc.stdin.close()
                self.assertEqual(r.proc.wait(timeout=15), 0)
                r.out += r.proc.stdout.read()
                r.proc.stdout.close()
                self.assertIn(b"The arccosine( .5 )= 1.047197551196598 \r\n", r.out)

    def test_terminating_signal_during_the_final_key_wait(self):
        r = Redirected()
        r.send(b"0.5\r")
        r.wait_for(b"PRESS ANY KEY TO CONTINUE\r\n")
        r.proc.send_signal(signal.SIGTERM)
        self.assertEqual(r.finish(), 128 + signal.SIGTERM)

    def test_sigint_while_x_is_typed_is_the_break(self):
        r = Redirected()
        r.wait_for(PROMPT)
        r.send(b"0.5")
        r.proc.send_signal(signal.SIGINT)
        self.assertEqual(r.finish(), STATUS_BREAK)
        self.assertTrue(r.out.endswith(b"*Break*"), r.out)
        self.assertNotIn(b"The arccosine(", r.out)
        self.assertNotIn(b"Hit any key", r.out)

    def test_sigpipe_from_outside_does_not_end_the_run(self):
        r = Redirected()
        r.wait_for(PROMPT)
        r.proc.send_signal(signal.SIGPIPE)
        r.send(b"0.5\r\n")
        self.assertEqual(r.finish(), 0)
        self.assertIn(b"The arccosine(", r.out)
        self.assertTrue(r.out.endswith(b"PRESS ANY KEY TO CONTINUE\r\n"), r.out)


class TerminalSignals(unittest.TestCase):
    def test_terminating_signals_during_line_entry_and_the_key_wait_put_the_terminal_back(self):
        phases = (("line entry", b"0.5", "Input x? 0.5"), ("key wait", b"1e308\r", "Hit any key to return to system"))
        for phase, typed, shown in phases:
            for sig in (signal.SIGTERM, signal.SIGHUP):
                with self.subTest(phase=phase, signal=sig.name):
                    with Session() as s:
                        s.wait_for("Input x?")
                        s.send(typed)
                        s.wait_for(shown)
                        s.kill(sig)
                        self.assertEqual(s.wait_exit(timeout=15), 128 + sig)
                        assert_terminal_put_back(self, s)

    def test_keys_typed_while_the_run_was_frozen_stay_for_the_shell(self):
        # SIGSTOP cannot be caught: the keys typed meanwhile wait in the terminal, unread. A SIGTERM and the
        # continue end the run: its restore keeps them queued for whoever reads next, unechoed.
        with Session() as s:
            s.wait_for("Input x?")
            wait_until(lambda: not s.termios()[3] & termios.ICANON, "the keyboard in raw mode")
            os.kill(s.pid, signal.SIGSTOP)
            wait_until(lambda: process_state(s.pid) == "T", "the run to be stopped")
            s.send(b"abc")
            wait_until(lambda: queued(s.slave) == 3, "the keys in the terminal")
            os.kill(s.pid, signal.SIGTERM)
            os.kill(s.pid, signal.SIGCONT)
            self.assertEqual(s.wait_exit(), 128 + signal.SIGTERM)
            assert_terminal_put_back(self, s)
            echoed, typed = s.next_reader()
            self.assertEqual(typed, b"abc")
            self.assertEqual(echoed, b"")

    def test_terminal_that_goes_away_ends_the_run(self):
        # The far side of the terminal closes (a dropped connection): the
        # run gets its SIGHUP and ends, in line entry and in the key wait,
        # instead of waiting or spinning on a terminal that is gone. It ends
        # as the hang-up ends it also where the terminal's silence comes
        # first, and under nohup, where no signal comes at all.
        for phase, ignored in itertools.product(("line entry", "key wait"), ((), (signal.SIGHUP,))):
            with self.subTest(phase=phase, ignored=[sig.name for sig in ignored]):
                with Session(ignored_signals=ignored) as s:
                    s.wait_for("Input x?")
                    if phase == "key wait":
                        s.send(b"1e308\r")
                        s.wait_for("Hit any key to return to system")
                    os.close(s.master)
                    self.assertEqual(s.proc.wait(timeout=15), 128 + signal.SIGHUP)

    def test_ctrl_c_while_x_is_typed(self):
        with Session() as s:
            s.wait_for("Input x?")
            s.send(b"0.5")
            s.wait_for("Input x? 0.5")
            s.send(b"\x03")
            s.wait_for("Hit any key to return to system")
            self.assertIn("Input x? 0.5*Break*", "\n".join(s.lines()))
            self.assertEqual(s.press_until_exit(), STATUS_BREAK)
            assert_terminal_put_back(self, s)

    def test_sigint_from_outside_while_x_is_typed_then_dropped_in_the_key_wait(self):
        with Session() as s:
            s.wait_for("Input x?")
            s.send(b"12")
            s.wait_for("Input x? 12")
            s.kill(signal.SIGINT)
            s.wait_for("Hit any key to return to system")
            self.assertIn("Input x? 12*Break*", "\n".join(s.lines()))
            s.kill(signal.SIGINT)  # dropped: the wait goes on
            with self.assertRaises(AssertionError):
                s.wait_exit(timeout=1.5)
            self.assertEqual(s.press_until_exit(), STATUS_BREAK)
            assert_terminal_put_back(self, s)

    def test_sigint_during_the_dialogues_key_wait_is_dropped(self):
        with Session() as s:
            s.wait_for("Input x?")
            s.send(b"0.5\r")
            s.wait_for("PRESS ANY KEY TO CONTINUE")
            s.kill(signal.SIGINT)
            with self.assertRaises(AssertionError):
                s.wait_exit(timeout=1.5)
            s.send(b"k")
            self.assertEqual(s.wait_exit(timeout=15), 0)
            self.assertNotIn("*Break*", "\n".join(s.lines()))
            assert_terminal_put_back(self, s)

    def test_the_program_starts_with_default_signals_whatever_the_runner_ignores_or_blocks(self):
        # The runner may have been started by nohup or as a background job of a script: SIGHUP, SIGINT and
        # SIGQUIT ignored, or a signal blocked. The program under test still starts as from a shell at a
        # terminal, and takes each signal as its own.
        for sig, ends_with in ((signal.SIGINT, None), (signal.SIGHUP, 128 + signal.SIGHUP),
                               (signal.SIGQUIT, 128 + signal.SIGQUIT)):
            for inherited in ("ignored", "blocked"):
                with self.subTest(signal=sig.name, inherited=inherited):
                    if inherited == "ignored":
                        self.addCleanup(signal.signal, sig, signal.signal(sig, signal.SIG_IGN))
                    else:
                        self.addCleanup(signal.pthread_sigmask, signal.SIG_SETMASK,
                                        signal.pthread_sigmask(signal.SIG_BLOCK, {sig}))
                    # The runner's signals as they were before the next case, whatever came of this one.
                    try:
                        with Session() as s:
                            s.wait_for("Input x?")
                            s.send(b"12")
                            s.wait_for("Input x? 12")
                            s.kill(sig)
                            if ends_with is None:
                                s.wait_for("Hit any key to return to system")
                                self.assertIn("Input x? 12*Break*", "\n".join(s.lines()))
                                self.assertEqual(s.press_until_exit(), STATUS_BREAK)
                            else:
                                self.assertEqual(s.wait_exit(timeout=15), ends_with)
                            assert_terminal_put_back(self, s)
                    finally:
                        self.doCleanups()

    def test_crash_signal_puts_the_terminal_back_and_dies_of_it(self):
        with Session() as s:
            s.wait_for("Input x?")
            s.kill(signal.SIGSEGV)
            status = s.wait_exit(timeout=15)
            self.assertIn(status, (-signal.SIGSEGV, 128 + signal.SIGSEGV))
            assert_terminal_put_back(self, s)


if __name__ == "__main__":
    unittest.main()
