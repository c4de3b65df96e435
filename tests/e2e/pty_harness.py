# SPDX-License-Identifier: MIT
"""Runs the built program in a pseudo-terminal of its own and reads the screen back through pyte.

The program gets a fresh pty as its controlling terminal (TERM=xterm), sized rows x cols, and every signal at its
default action, as a shell at a terminal starts a command, whatever the test runner inherited; everything it writes
is fed to a pyte screen of the same size, so a test can look at the text, colours and cursor the way a user
would see them, and at the raw bytes. Cursor-position queries (ESC [6n) are answered from pyte's cursor, as a
real terminal would, unless answer_cpr is false (a terminal that never answers); primary device attributes
requests (ESC [c) are answered as a VT220-class terminal does unless answer_da is false (by default it follows
answer_cpr). Either answer can be made to come late (cpr_delay, da_delay: seconds), as over a slow link.

    from e2e_support import Session
    with Session(rows=25, cols=80, start_row=10) as s:
        s.wait_for("Input x?")
        s.send(b"0.5\r")
        ...
        assert s.wait_exit() == 0
"""
import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import threading
import time

import pyte

import e2e_support


def wait_until(predicate, what, timeout=e2e_support.WAIT_TIMEOUT):
    """Poll predicate until it holds; an AssertionError naming what after timeout seconds."""
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.02)


# What a VT220-class terminal (xterm among them) answers to a primary device attributes request.
DEVICE_ATTRIBUTES_ANSWER = b"\x1b[?62;c"

# Written to the terminal once the program has ended. A pty passes what is written to it on to the reading side
# a little later, from a kernel worker; under load that can take longer than the reader's pause between looks.
# Bytes come out in the order they went in, so once this is read, all the program wrote has been. It is taken
# out of the output.
END_MARK = b"\x1b_pty-harness: the program has ended\x1b\\"


def assert_terminal_put_back(test, s):
    """termios as found, and the last word on cursor, scroll region and attributes is the terminal's own
    default."""
    test.assertEqual(s.termios(), s.initial_termios)
    test.assertFalse(s.cursor_hidden(), "cursor left hidden")
    out = s.output()
    hides, shows = out.rfind(b"\x1b[?25l"), out.rfind(b"\x1b[?25h")
    test.assertTrue(hides < shows or hides == -1, "cursor left hidden")
    regions = re.findall(rb"\x1b\[(\d*(?:;\d*)?)r", out)
    if regions:
        test.assertIn(regions[-1], (b"", b"1;%d" % s.rows), "scroll region kept")
    sgrs = re.findall(rb"\x1b\[([0-9;]*)m", out)
    if sgrs:
        test.assertIn(sgrs[-1], (b"", b"0"), "attributes kept")


class _AnsweringScreen(pyte.Screen):
    """A pyte screen that sends its replies back to the program: status and cursor-position reports through
    reply_status, device attributes through reply_attributes."""

    def __init__(self, cols, rows, reply_status, reply_attributes):
        super().__init__(cols, rows)
        self._reply_status = reply_status
        self._reply_attributes = reply_attributes

    def write_process_input(self, data):
        self._reply_status(data.encode("ascii"))

    def report_device_attributes(self, mode=0, **kwargs):
        # Only the primary request; a secondary one (ESC [>c) goes unanswered, as on a VT102.
        if mode == 0 and not kwargs.get("private"):
            self._reply_attributes(DEVICE_ATTRIBUTES_ANSWER)

    def set_margins(self, top=None, bottom=None, *args, **kwargs):
        # ESC [ r and ESC [ 0 r reset the scroll region to the whole screen, as terminals do; pyte would
        # keep the old bottom margin.
        if not top and bottom is None:
            self.margins = None
            self.cursor_position()
            return
        super().set_margins(top, bottom)


class Session:
    def __init__(self, args=(), env=None, rows=24, cols=80, stdout_file=None, stdin_file=None,
                 answer_cpr=True, answer_da=None, start_row=None, prefill=b"", typeahead=b"", reported_size=None,
                 cpr_delay=0, da_delay=0, record_stty=False, job_control=False, ignored_signals=()):
        """Start the program (e2e_support.PROGRAM) with args in a new pty.

        env: entries over the environment every run starts in (e2e_support.program_env: without NO87) and
        TERM=xterm; a value of None removes that variable.
        stdout_file / stdin_file: paths; that stream goes to / comes from the file instead of the pty.
        start_row: 0-based screen row on which the emulated cursor stands when the program starts; the rows
        above it are filled with "filler N" lines, as if a shell session had been going on.
        prefill: bytes shown on the emulated screen before the start (after the filler lines), to set up text
        and the cursor position exactly.
        answer_da: whether device attributes requests are answered; None: as answer_cpr says; bytes: the answer
        sent instead of the usual one.
        typeahead: keys typed before the program starts, while the terminal is still in the mode the shell left
        it in; their echo is on the screen when the program starts.
        reported_size: (rows, cols) that the pty reports to the program when it is not the emulated screen's size
        (a terminal that gives no size, or only half of one).
        cpr_delay, da_delay: seconds after the query that the position and the device attributes are sent; each
        answer goes out in one write, when it is due.
        record_stty: keep what `stty -g` says of the terminal before the start, as initial_stty.
        job_control: run the program as the foreground job of a parent in its session (job_parent.py), as a shell
        with job control does, so that stops reach it; pid is then the program's, and kill sends to it.
        """
        self.rows, self.cols = rows, cols
        self.answer_cpr = answer_cpr
        self.answer_da = answer_cpr if answer_da is None else answer_da
        self.cpr_delay, self.da_delay = cpr_delay, da_delay
        self._answers_due = 0  # answers asked for and not yet sent
        self._late = []
        self._lock = threading.Condition()
        self._out = bytearray()
        self._exited = False
        self._status = None
        self._ending = False  # END_MARK is on its way
        self._ended = False  # and has been read
        self._held = b""  # what may be the start of END_MARK

        self.master, self.slave = os.openpty()
        reported_rows, reported_cols = reported_size or (rows, cols)
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", reported_rows, reported_cols, 0, 0))
        self.initial_termios = termios.tcgetattr(self.slave)
        self.initial_stty = self.stty() if record_stty else None

        self.screen = _AnsweringScreen(cols, rows, self._reply, self._reply_attributes)
        self.stream = pyte.ByteStream(self.screen)
        if start_row:
            filler = "".join("filler %d\r\n" % (i + 1) for i in range(start_row))
            self.stream.feed(filler.encode("ascii"))
        if prefill:
            self.stream.feed(prefill)
        if typeahead:
            self._type_ahead(typeahead)

        full_env = e2e_support.program_env({"TERM": "xterm", **(env or {})})

        self._files = []
        stdin = self.slave
        stdout = self.slave
        if stdin_file is not None:
            stdin = open(stdin_file, "rb")
            self._files.append(stdin)
        if stdout_file is not None:
            stdout = open(stdout_file, "wb")
            self._files.append(stdout)

        slave = self.slave

        def start_as_from_a_shell():
            e2e_support.default_signals()
            for sig in ignored_signals:  # as nohup leaves SIGHUP, say
                signal.signal(sig, signal.SIG_IGN)
            # start_new_session has already made the child a session leader without a terminal.
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

        command = [*e2e_support.PROGRAM, *args]
        pass_fds = ()
        if job_control:
            report_read, report_write = os.pipe()
            parent = os.path.join(os.path.dirname(os.path.abspath(__file__)), "job_parent.py")
            command = [sys.executable, parent, str(report_write), *command]
            pass_fds = (report_write,)
        self.proc = subprocess.Popen(
            command, stdin=stdin, stdout=stdout, stderr=self.slave, env=full_env, start_new_session=True,
            preexec_fn=start_as_from_a_shell, close_fds=True, pass_fds=pass_fds)
        for f in self._files:
            f.close()
        self.pid = self.proc.pid
        if job_control:
            os.close(report_write)
            with os.fdopen(report_read) as report:
                self.pid = int(report.read())

        self._reader = threading.Thread(target=self._read_loop, daemon=True)
        self._reader.start()

    # --- the terminal side -------------------------------------------------------------------------------

    def _answer(self, data, delay):
        if not delay:
            os.write(self.master, data)
            return

        def send():
            try:
                os.write(self.master, data)
            except OSError:
                pass  # closed meanwhile
            with self._lock:
                self._answers_due -= 1
                self._lock.notify_all()

        self._answers_due += 1  # under the lock: the read loop feeds the stream with it held
        timer = threading.Timer(delay, send)
        timer.daemon = True
        self._late.append(timer)
        timer.start()

    def _reply(self, data):
        if self.answer_cpr:
            self._answer(data, self.cpr_delay)

    def _reply_attributes(self, data):
        if isinstance(self.answer_da, bytes):
            self._answer(self.answer_da, self.da_delay)
        elif self.answer_da:
            self._answer(data, self.da_delay)

    def _type_ahead(self, keys):
        # The line discipline takes the keys in on its own time; once their echo is back they have been taken in
        # under the settings they were typed under, and nothing the program sets later changes them.
        os.write(self.master, keys)
        echo = bytearray()
        deadline = time.monotonic() + e2e_support.WAIT_TIMEOUT
        while len(echo) < len(keys):
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("the terminal did not echo the keys typed ahead: %r" % bytes(echo))
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                echo += os.read(self.master, 4096)
        # The echo of a line end can be longer than the key (CR echoed as CR LF): take in what follows at once.
        while select.select([self.master], [], [], 0.2)[0]:
            echo += os.read(self.master, 4096)
        self.stream.feed(bytes(echo))

    def _read_loop(self):
        while True:
            try:
                ready, _, _ = select.select([self.master], [], [], 0.05)
            except (OSError, ValueError):
                return
            if not ready:
                with self._lock:
                    if self._exited:
                        return
                continue
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            with self._lock:
                if self._ending:
                    data = self._held + data
                    at = data.find(END_MARK)
                    if at >= 0:
                        self._take_in(data[:at])
                        self._ended = True
                        self._lock.notify_all()
                        return
                    # The mark may come in two reads: its start is held back until the rest shows.
                    keep = next((n for n in range(min(len(END_MARK) - 1, len(data)), 0, -1)
                                 if END_MARK.startswith(data[-n:])), 0)
                    data, self._held = data[:len(data) - keep], data[len(data) - keep:]
                self._take_in(data)
                self._lock.notify_all()

    def _take_in(self, data):
        self._out += data
        self.stream.feed(data)

    # --- what tests use ----------------------------------------------------------------------------------

    def send(self, data: bytes):
        """Bytes typed at the program's terminal."""
        os.write(self.master, data)

    def _text(self):
        return "\n".join(self.lines())

    def wait_for(self, text, timeout=e2e_support.WAIT_TIMEOUT):
        """Wait until text shows anywhere on the screen (rows joined by newlines)."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while text not in self._text_locked():
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError("%r did not appear within %ss; screen:\n%s"
                                         % (text, timeout, self._text_locked()))
                self._lock.wait(min(left, 0.2))

    def _text_locked(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def lines(self):
        """Screen rows, right-stripped."""
        with self._lock:
            return [line.rstrip() for line in self.screen.display]

    def cursor(self):
        """(row, col), 0-based."""
        with self._lock:
            return self.screen.cursor.y, self.screen.cursor.x

    def cursor_hidden(self):
        with self._lock:
            return bool(self.screen.cursor.hidden)

    def margins(self):
        """The scroll region as 0-based (top, bottom), or None for the whole screen."""
        with self._lock:
            m = self.screen.margins
            if m is None or (m.top == 0 and m.bottom == self.rows - 1):
                return None
            return (m.top, m.bottom)

    def char(self, row, col):
        """pyte's character cell (data, fg, bg, ...) at 0-based row, col."""
        with self._lock:
            return self.screen.buffer[row][col]

    def output(self) -> bytes:
        """Every byte the program has written to the pty so far."""
        with self._lock:
            return bytes(self._out)

    def termios(self):
        return termios.tcgetattr(self.slave)

    def stty(self):
        """What `stty -g` says of the terminal's settings now."""
        return subprocess.run(["stty", "-g"], stdin=self.slave, capture_output=True, check=True,
                              text=True).stdout.strip()

    def wait_exit(self, timeout=e2e_support.WAIT_TIMEOUT) -> int:
        """Wait for the program to end and take in all it wrote; its exit status (negative signal number if
        killed)."""
        try:
            status = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("program still running after %ss; screen:\n%s" % (timeout, self._text()))
        # The reader stops once it has taken in all the program wrote: up to END_MARK, written after it.
        with self._lock:
            if not self._ending:
                self._ending = True
                try:
                    os.write(self.slave, END_MARK)
                except OSError:
                    self._ended = True
            deadline = time.monotonic() + timeout
            while not self._ended and self._reader.is_alive() and time.monotonic() < deadline:
                self._lock.wait(0.1)
            self._exited = True
        self._reader.join(timeout)
        self._status = status
        return status

    def press_until_exit(self, key=b"k", tries=30) -> int:
        """Type key until the program ends; its exit status. The end's key wait drops keys typed during its
        first short pause, so one key sent right when the prompt shows may be dropped on a busy machine."""
        for _ in range(tries):
            self.send(key)
            try:
                return self.wait_exit(timeout=0.5)
            except AssertionError:
                pass
        return self.wait_exit(timeout=e2e_support.WAIT_TIMEOUT)

    def wait_answers_sent(self, timeout=e2e_support.WAIT_TIMEOUT):
        """Wait until every late answer asked for so far has gone to the program."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while self._answers_due > 0:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError("the late answers were not sent within %ss" % timeout)
                self._lock.wait(min(left, 0.2))

    def next_reader(self, timeout=e2e_support.WAIT_TIMEOUT):
        """After the run: what the terminal shows and what it holds for whoever reads it next, as (echoed,
        queued). A marker typed now is waited for on both sides, so that everything that came before it has been
        taken in by the terminal; neither value includes it."""
        marker = b"=next-reader="
        os.write(self.master, marker)
        deadline = time.monotonic() + timeout
        echoed = b""
        while marker not in echoed:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("the terminal did not echo the marker: %r" % echoed)
            if select.select([self.master], [], [], left)[0]:
                echoed += os.read(self.master, 4096)
        saved = termios.tcgetattr(self.slave)
        raw = list(saved)
        raw[3] &= ~(termios.ICANON | termios.ECHO)
        raw[6] = list(saved[6])
        raw[6][termios.VMIN], raw[6][termios.VTIME] = 0, 0
        termios.tcsetattr(self.slave, termios.TCSANOW, raw)
        queued = b""
        try:
            while not queued.endswith(marker):
                if time.monotonic() > deadline:
                    raise AssertionError("the marker did not reach the terminal's queue: %r" % queued)
                if select.select([self.slave], [], [], 0.05)[0]:
                    queued += os.read(self.slave, 4096)
        finally:
            termios.tcsetattr(self.slave, termios.TCSANOW, saved)
        return echoed[:echoed.index(marker)], queued[:-len(marker)]

    def resize(self, rows, cols):
        """The terminal takes a new size, as a terminal window does: the emulated screen keeps its rows (cut at
        the new width, without wrapping them again) and the program gets SIGWINCH from the pty."""
        with self._lock:
            # pyte homes the cursor when it resets the margins of a resized screen; a terminal keeps it, within
            # the new size.
            y, x = self.screen.cursor.y, self.screen.cursor.x
            self.screen.resize(rows, cols)
            self.screen.cursor.y, self.screen.cursor.x = min(y, rows - 1), min(x, cols - 1)
            self.rows, self.cols = rows, cols
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    def kill(self, sig=signal.SIGTERM):
        if self.proc.poll() is None:
            os.kill(self.pid, sig)

    def close(self):
        for timer in self._late:
            timer.cancel()
        if self.proc.poll() is None:
            self.kill(signal.SIGKILL)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                pass
        with self._lock:
            self._exited = True
        self._reader.join(5)
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False
