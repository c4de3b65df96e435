# SPDX-License-Identifier: MIT
"""Standard handles that fail or vanish, and a terminal that never answers:
the run neither crashes nor hangs, and ends with the status of the end it came to."""
import os
import subprocess
import unittest

from e2e_support import (STATUS_DEVICE_IO_ERROR, STATUS_INPUT_PAST_END, STATUS_OVERFLOW, Session, run,
                         spawn)


class FailingHandles(unittest.TestCase):
    def test_output_to_a_full_disk_is_lost_without_notice(self):
        for typed, status in ((b"0.5\r\n", 0), (b"1e308\r\n", STATUS_OVERFLOW), (b"abc\r\n2\r\n", 0)):
            with self.subTest(typed=typed):
                with open("/dev/full", "wb") as full:
                    p = run(typed, stdout=full)
                self.assertEqual(p.returncode, status)
                self.assertEqual(p.stderr, b"")

    def test_output_to_a_pipe_whose_reader_has_gone(self):
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            p = run(b"2\r\n\r\n", stdout=write_end)
        finally:
            os.close(write_end)
        # Not killed by SIGPIPE, and the dialogue ran to its end.
        self.assertEqual(p.returncode, 0)
        self.assertEqual(p.stderr, b"")

    def test_closed_standard_output(self):
        # Whatever the run opens must not take the number of the closed
        # handle: the report of a read failure would go into it.
        for typed, status in ((b"0.5\r\n", 0), (b"1e308\r\n", STATUS_OVERFLOW)):
            with self.subTest(typed=typed):
                p = run(typed, stdout=None, preexec_fn=lambda: os.close(1))
                self.assertEqual(p.returncode, status)
                self.assertEqual(p.stderr, b"")

    def test_closed_standard_input_is_a_device_error(self):
        p = run(None, preexec_fn=lambda: os.close(0))
        self.assertEqual(p.returncode, STATUS_DEVICE_IO_ERROR)
        self.assertIn(b"\r\nDevice I/O error in module MERIDOLT at address ", p.stdout)

    def test_unwritable_standard_output_ends_the_run(self):
        # Standard output open for reading only: the first write fails
        # (EBADF), which is a device error, not a lost byte. The run ends
        # there with that error's status (its report cannot be written
        # either) instead of going on to wait for input that never comes.
        with open("/dev/null", "rb") as read_only:
            proc = spawn(stdin=subprocess.PIPE, stdout=read_only, stderr=subprocess.PIPE)
            try:
                status = proc.wait(timeout=15)
            finally:
                proc.kill()
                proc.stdin.close()
                err = proc.stderr.read()
                proc.stderr.close()
        self.assertEqual(status, STATUS_DEVICE_IO_ERROR)
        self.assertEqual(err, b"")

    def test_input_from_dev_null_reports_input_past_end(self):
        with open("/dev/null", "rb") as null:
            p = run(null)
        self.assertEqual(p.returncode, STATUS_INPUT_PAST_END)
        self.assertIn(b"\r\nInput past end of file in module MERIDOLT at address ", p.stdout)
        self.assertNotIn(b"Hit any key", p.stdout)

    def test_non_blocking_output_pipe_loses_nothing(self):
        # A descriptor left non-blocking by the parent, with a slow reader.
        read_end, write_end = os.pipe()
        os.set_blocking(write_end, False)
        proc = spawn(stdin=subprocess.PIPE, stdout=write_end, stderr=subprocess.DEVNULL)
        os.close(write_end)
        proc.stdin.write(b"-3\r\n\r\n")
        proc.stdin.close()
        out = b""
        while True:
            chunk = os.read(read_end, 7)
            if not chunk:
                break
            out += chunk
        os.close(read_end)
        self.assertEqual(proc.wait(timeout=30), 0)
        self.assertTrue(out.endswith(b"PRESS ANY KEY TO CONTINUE\r\n"), out)
        self.assertIn(b"The arccosine(-3 )=", out)


class SilentTerminal(unittest.TestCase):
    def test_terminal_that_never_answers_the_position_query(self):
        with Session(answer_cpr=False) as s:
            s.wait_for("Input x?", timeout=30)
            s.send(b"0.5\r")
            s.wait_for("PRESS ANY KEY TO CONTINUE", timeout=30)
            s.send(b"k")
            self.assertEqual(s.wait_exit(timeout=30), 0)
            self.assertEqual(s.termios(), s.initial_termios)


if __name__ == "__main__":
    unittest.main()
