# SPDX-License-Identifier: MIT
"""How redirected standard input and output meet whoever is at their other end: a program that answers each
prompt only once it has read it, a reader that sees each write, and a file that others read after the run."""
import os
import select
import socket
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import PROGRAM, PROMPT, TAIL, TITLE, clean_env  # noqa: E402

RESULT_HALF = b"The arccosine( .5 )= 1.047197551196598 \r\n"


def read_until(stream, wanted, timeout=15):
    """Bytes from a pipe up to and including wanted; fails when they do not come in time."""
    got = b""
    while wanted not in got:
        ready, _, _ = select.select([stream], [], [], timeout)
        if not ready:
            raise AssertionError("%r did not come; got %r" % (wanted, got))
        chunk = os.read(stream.fileno(), 4096)
        if not chunk:
            raise AssertionError("output ended before %r; got %r" % (wanted, got))
        got += chunk
    return got


class RedirectedStreams(unittest.TestCase):
    def test_a_partner_that_answers_each_prompt_once_it_is_shown_gets_every_prompt_in_time(self):
        proc = subprocess.Popen(PROGRAM, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=clean_env())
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
            proc = subprocess.run(PROGRAM, input=b"0.5\r\n", stdout=theirs, env=clean_env(), timeout=30)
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
                piped = subprocess.run(PROGRAM, input=contents, stdout=subprocess.PIPE, env=clean_env(),
                                       timeout=30)
                from_file = subprocess.run(PROGRAM, stdin=f, stdout=subprocess.PIPE, env=clean_env(),
                                           timeout=30)
                self.assertEqual(from_file.stdout, piped.stdout)
                self.assertEqual(from_file.returncode, piped.returncode)
                self.assertEqual(os.lseek(f.fileno(), 0, os.SEEK_CUR), taken)


if __name__ == "__main__":
    unittest.main()
