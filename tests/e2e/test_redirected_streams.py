# SPDX-License-Identifier: MIT
"""How redirected standard input and output meet whoever is at their other end: a program that answers each
prompt only once it has read it, a reader that sees each write, and a file that others read after the run."""
import os
import signal
import socket
import subprocess
import tempfile
import time
import unittest

from e2e_support import PROMPT, STATUS_BREAK, STATUS_INPUT_PAST_END, TAIL, TITLE, read_until, run, spawn

RESULT_HALF = b"The arccosine( .5 )= 1.047197551196598 \r\n"


def sleeps_in_poll(pid):
    """Whether the process sleeps in a wait for its descriptors, with no signal waiting to be delivered."""
    with open("/proc/%d/status" % pid) as f:
        fields = dict(line.split(":", 1) for line in f)
    with open("/proc/%d/wchan" % pid) as f:
        in_poll = f.read() == "do_sys_poll"
    return fields["State"].split()[0] == "S" and in_poll and int(fields["SigPnd"], 16) | int(fields["ShdPnd"], 16) == 0


def waits_so_far(pid):
    """How many times the process has gone to sleep (or 0 once it has gone)."""
    try:
        with open("/proc/%d/status" % pid) as f:
            fields = dict(line.split(":", 1) for line in f)
    except FileNotFoundError:
        return 0
    return int(fields["voluntary_ctxt_switches"])


def wait_until(predicate, what, timeout=15):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.01)


def fill(fd):
    """Writes into a non-blocking pipe until it takes no more."""
    while True:
        try:
            os.write(fd, b"\0" * 4096)
        except BlockingIOError:
            return


class FullNonBlockingOutput(unittest.TestCase):
    """Standard output a pipe left non-blocking by whoever started the run, full, its reader not reading."""

    def setUp(self):
        self.out_r, self.out_w = os.pipe()
        os.set_blocking(self.out_w, False)
        self.in_w = -1
        self.proc = None

    def start(self):
        in_r, self.in_w = os.pipe()
        self.proc = spawn(stdin=in_r, stdout=self.out_w, stderr=subprocess.DEVNULL,
                          preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        os.close(in_r)

    def tearDown(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for fd in (self.out_r, self.out_w, self.in_w):
            if fd >= 0:
                os.close(fd)

    def close(self, name):
        os.close(getattr(self, name))
        setattr(self, name, -1)

    def test_a_break_while_the_title_waits_for_room_ends_with_the_break(self):
        fill(self.out_w)
        self.start()
        wait_until(lambda: sleeps_in_poll(self.proc.pid), "the run to wait for room for the title")
        self.proc.send_signal(signal.SIGINT)
        # Taken in, and still waiting for room, now beside the break, a while at a time: several of those
        # whiles go by with the pipe still full.
        wait_until(lambda: self.proc.poll() is not None or sleeps_in_poll(self.proc.pid),
                   "the run to take the break in")
        waits = waits_so_far(self.proc.pid)
        wait_until(lambda: self.proc.poll() is not None or waits_so_far(self.proc.pid) >= waits + 5,
                   "the run to wait on for room")
        # Room at last: the title and the prompt go out, and line entry takes the break.
        self.close("out_w")
        got = b""
        while chunk := os.read(self.out_r, 65536):
            got += chunk
        self.assertEqual(self.proc.wait(timeout=30), STATUS_BREAK)
        self.assertEqual(got.lstrip(b"\0"), TITLE + PROMPT + b"*Break*")

    def test_the_frames_own_wait_for_room_ends(self):
        # The prompt is out; then the pipe is full and the input at its end: the report of input past its end
        # cannot go out, and the run ends without it.
        self.start()
        with os.fdopen(os.dup(self.out_r), "rb", buffering=0) as out:
            self.assertEqual(read_until(out, PROMPT), TITLE + PROMPT)
        fill(self.out_w)
        self.close("in_w")
        self.assertEqual(self.proc.wait(timeout=30), STATUS_INPUT_PAST_END)


class RedirectedStreams(unittest.TestCase):
    def test_a_partner_that_answers_each_prompt_once_it_is_shown_gets_every_prompt_in_time(self):
        proc = spawn(stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.addCleanup(proc.stdout.close)
        self.addCleanup(proc.wait)
        self.addCleanup(proc.kill)
        out = read_until(proc.stdout, PROMPT)
        self.assertEqual(out, TITLE + PROMPT)
        proc.stdin.write(b"abc\r")
        proc.stdin.flush()
        out = read_until(proc.stdout, PROMPT)
        self.assertEqual(out, b"abc\r\n\r\nRedo from start\r\n" + PROMPT)
        proc.stdin.write(b"0.5\r")
        proc.stdin.flush()
        out = read_until(proc.stdout, b"CONTINUE\r\n")
        self.assertEqual(out, b"0.5\r\n" + RESULT_HALF + b"\r\nPRESS ANY KEY TO CONTINUE\r\n")
        proc.stdin.write(b"k")
        proc.stdin.close()
        self.assertEqual(proc.wait(timeout=15), 0)
        self.assertEqual(proc.stdout.read(), b"")

    def test_each_line_goes_out_whole_in_one_write(self):
        # A packet socket keeps each write apart: the reader sees exactly how the output was cut.
        ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        with ours, theirs:
            proc = run(b"0.5\r\n", stdout=theirs)
            theirs.close()
            writes = []
            ours.setblocking(False)
            while True:
                try:
                    packet = ours.recv(65536)
                except BlockingIOError:
                    break
                if not packet:
                    break
                writes.append(packet)
        self.assertEqual(proc.returncode, 0)
        self.assertEqual(writes, [TITLE, PROMPT, b"0.5\r\n", RESULT_HALF, b"\r\n", b"PRESS ANY KEY TO CONTINUE\r\n"])
        self.assertEqual(b"".join(writes), TITLE + PROMPT + b"0.5\r\n" + RESULT_HALF + TAIL[2:])

    def test_a_file_on_standard_input_is_taken_no_further_than_the_run_reads(self):
        # The file's offset is shared with whoever opened it: what the run did not take is left for the next
        # reader, as a shell script's next command reads it.
        cases = [
            # file contents, bytes the run takes (the line, then one key)
            (b"0.5\r\nk rest of the file\n", 5),
            (b"abc\r\n0.5\rkey and more", 10),
            (b"0.5\r", 4),
        ]
        for contents, taken in cases:
            with self.subTest(contents=contents), tempfile.TemporaryFile() as f:
                f.write(contents)
                f.seek(0)
                piped = run(contents)
                from_file = run(f)
                self.assertEqual(from_file.stdout, piped.stdout)
                self.assertEqual(from_file.returncode, piped.returncode)
                self.assertEqual(os.lseek(f.fileno(), 0, os.SEEK_CUR), taken)


if __name__ == "__main__":
    unittest.main()
