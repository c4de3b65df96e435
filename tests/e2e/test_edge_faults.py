# SPDX-License-Identifier: MIT
"""Faults at the edges of the run: a frame write that follows text ending in the last column, the label row on a
wide screen, the NO87 echo at a terminal, a closed standard output, signals that end the process, the failure
point of a failing read or write, a break that arrives just before the end of input, and a typed character
that has no PC code."""
import array
import fcntl
import os
import re
import resource
import select
import signal
import socket
import struct
import subprocess
import tempfile
import termios
import unittest

from e2e_support import (EMULATED, PROGRAM, PROMPT, STATUS_BREAK, STATUS_DEVICE_IO_ERROR, STATUS_INPUT_PAST_END,
                         STATUS_OVERFLOW, TITLE, Session, assert_terminal_put_back, default_signals, output_of,
                         program_env, read_until, run, spawn, wait_until)

# SIGXCPU, SIGXFSZ and the crash signals dump core by default: no core file is to be left behind.
resource.setrlimit(resource.RLIMIT_CORE, (0, resource.getrlimit(resource.RLIMIT_CORE)[1]))

SCREEN_PROMPT = PROMPT.decode()
HOME = b"\x1b[H"
CTRL_C = b"\x03"
HIT_ANY_KEY = "Hit any key to return to system"
ADDRESS = r"[0-9A-F]{4}:[0-9A-F]{4}"
EURO = "\u20ac".encode()  # a character with no code in code page 437


def report(message, address):
    return b"\r\n%s in module MERIDOLT at address %s\r\n" % (message, address)


class FrameWritesAfterTheLastColumn(unittest.TestCase):
    """Text that ends in the last column leaves the cursor in the pending wrap; what the run's frame writes
    next starts on the following row and covers nothing."""

    ENTRY = re.escape(SCREEN_PROMPT)
    CASES = [
        # name, columns, rows, keys typed, keys after the text, standard input from a file, expected rows from
        # the prompt's row on (regular expressions), exit status
        ("break at 40 columns", 40, 6, b"1" * 31, CTRL_C, False,
         [ENTRY + "1{31}", re.escape("*Break*"), HIT_ANY_KEY], STATUS_BREAK),
        ("break at 80 columns", 80, 6, b"1" * 71, CTRL_C, False,
         [ENTRY + "1{71}", re.escape("*Break*"), HIT_ANY_KEY], STATUS_BREAK),
        ("break after Home", 40, 6, b"1" * 31, HOME + CTRL_C, False,
         [ENTRY + "1{31}", re.escape("*Break*"), HIT_ANY_KEY], STATUS_BREAK),
        ("overflow report", 80, 10, b"0" * 66 + b"1e308", b"\r", False,
         [ENTRY + "0{66}1e308", "", "Overflow in module MERIDOLT at address " + ADDRESS, "", HIT_ANY_KEY],
         STATUS_OVERFLOW),
        # Frame writes that themselves end in the last column.
        ("break ending in the last column", 40, 6, b"1" * 24, CTRL_C, False,
         [ENTRY + "1{24}" + re.escape("*Break*"), HIT_ANY_KEY], STATUS_BREAK),
        ("report ending in the last column", 48, 10, b"1e308", b"\r", False,
         [ENTRY + "1e308", "", "Overflow in module MERIDOLT at address " + ADDRESS, "", HIT_ANY_KEY],
         STATUS_OVERFLOW),
        # Redirected bytes gather until a key that is not a character: Ctrl-N (End), which does nothing else
        # here, puts them into the line before the input ends.
        ("end of redirected input", 80, 10, b"0" * 70 + b"5", b"\x0e", True,
         [ENTRY + "0{70}5", "Input past end of file in module MERIDOLT at address " + ADDRESS, ""],
         STATUS_INPUT_PAST_END),
    ]

    def test_frame_writes_start_on_the_next_row(self):
        for name, cols, rows, text, then, from_file, expected, status in self.CASES:
            with self.subTest(name):
                with self.start(cols, rows, text + then if from_file else None) as s:
                    if not from_file:
                        s.wait_for(SCREEN_PROMPT.rstrip())
                        wait_until(lambda: not s.cursor_hidden(), "the cursor at the prompt")
                        s.send(text)
                        s.wait_for(SCREEN_PROMPT + text.decode())
                        if then.startswith(HOME):
                            s.send(HOME)
                            wait_until(lambda: s.cursor() == (1, len(SCREEN_PROMPT)), "Home")
                            then = then[len(HOME):]
                        s.send(then)
                    if HIT_ANY_KEY in expected:
                        s.wait_for(HIT_ANY_KEY)
                    else:
                        self.assertEqual(s.wait_exit(), status)
                    shown = s.lines()[1:1 + len(expected)]
                    for row, pattern in zip(shown, expected):
                        self.assertRegex(row, "^%s$" % pattern, "screen:\n%s" % "\n".join(s.lines()))
                    if HIT_ANY_KEY in expected:
                        self.assertEqual(s.press_until_exit(tries=60), status)
                    self.assertEqual(s.termios(), s.initial_termios)

    def start(self, cols, rows, stdin_bytes):
        if stdin_bytes is None:
            return Session(rows=rows, cols=cols)
        with tempfile.NamedTemporaryFile("wb", suffix=".in", delete=False) as f:
            f.write(stdin_bytes)
        self.addCleanup(os.unlink, f.name)
        return Session(rows=rows, cols=cols, stdin_file=f.name)


class LabelRow(unittest.TestCase):
    SLOT = 8  # columns per function-key label
    KEYS = 10  # function keys with a label: F1 to F10

    def test_one_slot_per_function_key_as_far_as_the_width_allows(self):
        for cols in (40, 80, 100, 132):
            with self.subTest(columns=cols):
                slots = min(self.KEYS, cols // self.SLOT)
                labels = "".join(str(k).ljust(self.SLOT) for k in range(1, slots + 1)).rstrip()
                with Session(rows=10, cols=cols) as s:
                    s.wait_for(SCREEN_PROMPT.rstrip())
                    s.send(b"12\x14")  # Ctrl-T
                    # Drawn once the cursor is back in the entry after the row.
                    wait_until(lambda: s.lines()[-1] != "" and s.cursor() == (1, len(SCREEN_PROMPT) + 2),
                               "the label row")
                    self.assertEqual(s.lines()[-1], labels)
                    self.assertEqual(s.lines()[1], SCREEN_PROMPT + "12")


CONTROL_SEQUENCE = re.compile(rb"\x1b(?:\[[0-9;?>]*[ -/]*[@-~]|[ -/]*[0-~])")


class No87Echo(unittest.TestCase):
    CASES = [
        # NO87 value, what the run shows of it before the title
        ("yes", b"yes\r\n"),
        ("  abc", b"abc\r\n"),
        ("", b""),
    ]

    def test_the_value_ends_with_one_line_break_at_a_terminal_as_in_redirected_output(self):
        for value, shown in self.CASES:
            with self.subTest(NO87=value, output="redirected"):
                p = run(b"0.5\r\n", env={"NO87": value})
                self.assertTrue(p.stdout.startswith(shown + TITLE), p.stdout[:40])
            with self.subTest(NO87=value, output="terminal"):
                with Session(env={"NO87": value}) as s:
                    s.wait_for(SCREEN_PROMPT.rstrip())
                    out = s.output()
                    before_title = CONTROL_SEQUENCE.sub(b"", out[:out.index(TITLE[:-2])])
                    self.assertEqual(before_title, shown, out[:40])


def unread_after_run(typed, stdout):
    """Runs the program on typed from a file, with stdout an open file or "closed". Its exit status, what it
    wrote to standard error, and the part of the input it left unread."""
    with tempfile.TemporaryFile() as stdin, tempfile.TemporaryFile() as err:
        stdin.write(typed)
        stdin.seek(0)
        kwargs = {"stdout": None, "preexec_fn": lambda: os.close(1)} if stdout == "closed" else {"stdout": stdout}
        status = run(stdin, stderr=err, **kwargs).returncode
        err.seek(0)
        # The program reads its input byte by byte from the file it shares with us: the offset tells what it
        # took.
        return status, err.read(), stdin.read()


class ClosedStandardOutput(unittest.TestCase):
    CASES = [
        # input, what a run to its end leaves unread, its exit status
        (b"2\r\nk", b"k", 0),                 # the line feed ends the key wait
        (b"0.5\r\nk", b"k", 0),
        (b"abc\r\n2\r\nk", b"k", 0),          # a redo
        (b"1e308\r\nk", b"\nk", STATUS_OVERFLOW),  # a run-time error: no key wait with redirected output
    ]

    def test_loses_its_bytes_and_the_run_goes_on_as_with_a_full_disk(self):
        for typed, left, status in self.CASES:
            with self.subTest(typed=typed):
                with open("/dev/full", "wb") as full:
                    self.assertEqual(unread_after_run(typed, full), (status, b"", left))
                self.assertEqual(unread_after_run(typed, "closed"), (status, b"", left))


class FailedWritesToATerminal(unittest.TestCase):
    """Standard output a terminal that takes no writes (opened for reading only): what the run writes there is
    lost, as on a terminal that has gone, and the run goes on to its end; no device error is reported, for the
    screen's bytes nor for the NO87 text written before them."""

    def test_the_bytes_are_lost_and_the_run_ends_as_it_would(self):
        for no87 in (None, "software arithmetic"):
            with self.subTest(NO87=no87):
                master, slave = os.openpty()
                read_only = os.open(os.ttyname(slave), os.O_RDONLY | os.O_NOCTTY)
                try:
                    with tempfile.TemporaryFile() as stdin, tempfile.TemporaryFile() as err:
                        stdin.write(b"0.5\r\n")
                        stdin.seek(0)
                        # A session of its own without a terminal: nothing to ask where the cursor is.
                        status = run(stdin, stdout=read_only, stderr=err, env={"NO87": no87},
                                     start_new_session=True).returncode
                        err.seek(0)
                        self.assertEqual((status, err.read()), (0, b""))
                        self.assertEqual(stdin.read(), b"", "the input not read to its end")
                    self.assertEqual(select.select([master], [], [], 0)[0], [], "bytes reached the terminal")
                finally:
                    for fd in (read_only, slave, master):
                        os.close(fd)


# Every signal whose default action ends the process, and the status the run ends with: most die of the signal
# once the terminal is back; the three that the run takes as its orderly end give 128 + n.
ENDING_SIGNALS = [(s, 128 + s) for s in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT)] + [
    (s, -s) for s in (
        signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGXCPU, signal.SIGXFSZ, signal.SIGPROF,
        signal.SIGVTALRM, signal.SIGPWR, signal.SIGIO, signal.SIGSTKFLT,
        signal.SIGRTMIN, (signal.SIGRTMIN + signal.SIGRTMAX) // 2, signal.SIGRTMAX,
        # Sent from outside, the crash signals too.
        signal.SIGSEGV, signal.SIGBUS, signal.SIGILL, signal.SIGABRT, signal.SIGFPE, signal.SIGTRAP, signal.SIGSYS,
    )]


def signal_name(number):
    try:
        return signal.Signals(number).name
    except ValueError:
        return "SIGRTMIN+%d" % (number - signal.SIGRTMIN)


# Under qemu-user the program's real-time signals are mapped onto the host's, and the host's first one is not
# delivered as the program's first one: a SIGRTMIN sent from outside cannot reach it there.
NOT_THROUGH_AN_EMULATOR = {signal.SIGRTMIN}


class SignalsThatEndTheProcess(unittest.TestCase):
    def test_the_terminal_is_put_back_before_the_process_ends(self):
        for number, status in ENDING_SIGNALS:
            with self.subTest(signal=signal_name(number)):
                if EMULATED and number in NOT_THROUGH_AN_EMULATOR:
                    self.skipTest("sent from outside, it does not reach a program under the emulator as itself")
                with Session() as s:
                    s.wait_for(SCREEN_PROMPT.rstrip())
                    s.send(b"0.5")
                    s.wait_for(SCREEN_PROMPT + "0.5")
                    wait_until(lambda: not s.cursor_hidden(), "the cursor of the entry")
                    s.kill(number)
                    self.assertEqual(s.wait_exit(), status)
                    assert_terminal_put_back(self, s)
                    self.assertIsNone(s.margins(), "scroll region kept")


class SignalsDuringTheCursorQuery(unittest.TestCase):
    """On a terminal that never answers, the run waits for the answers to its cursor query; a signal that ends
    it there puts back every setting it changed: the keyboard's raw mode when keys come from the terminal, the
    quiet mode it reads the answers in when standard input is a file."""

    def test_every_ending_signal_leaves_the_terminal_as_found(self):
        for stdin_is_a_file in (True, False):
            for number, status in ENDING_SIGNALS:
                with self.subTest(stdin="a file" if stdin_is_a_file else "the terminal", signal=signal_name(number)):
                    if EMULATED and number in NOT_THROUGH_AN_EMULATOR:
                        self.skipTest("sent from outside, it does not reach a program under the emulator as itself")
                    opts = {}
                    if stdin_is_a_file:
                        # A pipe that stays open and empty: the run reads nothing from it before the signal.
                        read_end, write_end = os.pipe()
                        self.addCleanup(os.close, write_end)
                        opts["stdin_file"] = "/dev/fd/%d" % read_end
                    with Session(answer_cpr=False, record_stty=True, **opts) as s:
                        if stdin_is_a_file:
                            os.close(read_end)
                        wait_until(lambda: b"\x1b[6n" in s.output(), "the cursor query")
                        s.kill(number)
                        self.assertEqual(s.wait_exit(), status)
                        self.assertEqual(s.stty(), s.initial_stty)
                        assert_terminal_put_back(self, s)


    def test_a_stop_gives_the_terminal_back_as_found_and_the_continue_asks_again(self):
        for stdin_is_a_file in (True, False):
            with self.subTest(stdin="a file" if stdin_is_a_file else "the terminal"):
                opts = {}
                read_end = write_end = -1
                if stdin_is_a_file:
                    read_end, write_end = os.pipe()
                    opts["stdin_file"] = "/dev/fd/%d" % read_end
                with Session(answer_cpr=False, record_stty=True, job_control=True, **opts) as s:
                    if stdin_is_a_file:
                        os.close(read_end)
                    try:
                        wait_until(lambda: s.output().count(b"\x1b[6n") == 1, "the cursor query")
                        s.kill(signal.SIGTSTP)
                        wait_until(lambda: process_state(s.pid) == "T", "the run to stop")
                        self.assertEqual(s.stty(), s.initial_stty, "the terminal while the run is stopped")
                        s.kill(signal.SIGCONT)
                        # Back in the foreground the run starts again: it asks again where the cursor is.
                        wait_until(lambda: s.output().count(b"\x1b[6n") == 2, "the second cursor query")
                        s.wait_for(SCREEN_PROMPT.rstrip())
                        if stdin_is_a_file:
                            os.write(write_end, b"0.5\r\nk")
                        else:
                            s.send(b"0.5\r")
                            s.wait_for("PRESS ANY KEY TO CONTINUE")
                            s.send(b"k")
                        self.assertEqual(s.wait_exit(), 0)
                        self.assertEqual(s.lines().count("Calculate the arccosine(x)"), 1)
                        self.assertEqual(s.stty(), s.initial_stty)
                        assert_terminal_put_back(self, s)
                    finally:
                        # The test's end of the pipe, closed whatever happened.
                        if write_end >= 0:
                            os.close(write_end)

    def test_a_stop_while_the_continue_asks_is_taken_and_the_next_continue_asks_again(self):
        # The answers come late: the second stop arrives while the first continue's query is out. It waits for the
        # answers, which tell where the cursor was before that stop; the continue after it asks again before it
        # draws the entry anew, and draws it once, where the cursor is then.
        with Session(job_control=True, cpr_delay=0.4, da_delay=0.4) as s:
            s.wait_for(SCREEN_PROMPT.rstrip())
            s.send(b"12")
            s.wait_for(SCREEN_PROMPT + "12")
            s.kill(signal.SIGTSTP)
            wait_until(lambda: process_state(s.pid) == "T", "the first stop")
            s.kill(signal.SIGCONT)
            wait_until(lambda: s.output().count(b"\x1b[6n") == 2, "the continue's cursor query")
            s.kill(signal.SIGTSTP)
            wait_until(lambda: process_state(s.pid) == "T", "the stop that came while the query was out")
            s.wait_answers_sent()
            asked_before = s.output().count(b"\x1b[6n")
            continued_at = len(s.output())
            s.kill(signal.SIGCONT)
            wait_until(lambda: s.output().count(b"\x1b[6n") > asked_before, "the next continue's cursor query")
            s.wait_answers_sent()
            s.send(b"3")
            s.wait_for(SCREEN_PROMPT + "123")
            after = s.output()[continued_at:]
            self.assertNotIn(PROMPT, after[:after.index(b"\x1b[6n")], "the entry drawn before the query")
            self.assertEqual(after.count(PROMPT), 1, after)
            s.send(b"\r")
            s.wait_for("PRESS ANY KEY TO CONTINUE")
            s.send(b"k")
            self.assertEqual(s.wait_exit(), 0)
            assert_terminal_put_back(self, s)


def process_state(pid):
    """The one-letter state of a process: R running, S sleeping, T stopped."""
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rpartition(")")[2].split()[0]


def connected_tcp_pair():
    """Both ends of a TCP connection on the loopback interface."""
    with socket.socket() as server:
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        near = socket.create_connection(server.getsockname())
        far, _ = server.accept()
    return near, far


def reset(sock):
    # A zero linger time makes the close a reset: the other end's next read fails with ECONNRESET.
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    sock.close()


KEY_WAIT_POINT = b"1000:0126"


class FailurePoints(unittest.TestCase):
    def test_a_read_error_in_the_final_key_wait_names_the_key_wait(self):
        # The line ends with a carriage return alone: a line feed after it would end the key wait.
        for line in (b"0.5\r", b"2\r"):
            with self.subTest(line=line):
                dialogue = output_of(line + b"\n")
                near, far = connected_tcp_pair()
                proc = spawn(stdin=near, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                near.close()
                try:
                    far.sendall(line)
                    out = read_until(proc.stdout, b"PRESS ANY KEY TO CONTINUE\r\n")
                    reset(far)
                    rest, err = proc.communicate(timeout=15)
                finally:
                    proc.kill()
                    proc.wait()
                self.assertEqual(out + rest, dialogue + report(b"Device I/O error", KEY_WAIT_POINT))
                self.assertEqual((proc.returncode, err), (STATUS_DEVICE_IO_ERROR, b""))

    # Each print statement of the dialogue is a failure point of its own: a write error that is not a full
    # disk or a vanished reader ends the run with a report naming it.
    PRINT_CASES = [
        # input, the output just before the statement's, the statement's own output, its failure point
        (b"0.5\r\n", b"", b"Calculate the arccosine(x)\r\n", b"1000:0019"),
        (b"0.5\r\n", b"", b"The arccosine( .5 )=", b"1000:0083"),
        (b"2\r\n", b"", b"The arccosine( 2 )=(", b"1000:0102"),
        (b"0.5\r\n", b" \r\n", b"\r\nPRESS", b"1000:010E"),
        (b"0.5\r\n", b"", b"PRESS ANY KEY", b"1000:011A"),
    ]

    def test_a_failing_write_of_a_print_statement_names_that_statement(self):
        # The failure is injected by the system-call tracer into the one write that carries the statement's
        # first byte; the writes before it and the report's own writes go through.
        for typed, lead, start, point in self.PRINT_CASES:
            with self.subTest(statement=start, input=typed):
                dialogue = output_of(typed)
                offset = dialogue.index(lead + start) + len(lead)
                writes = traced_writes(typed)
                written = b""
                for index, (fd, data) in enumerate(writes, start=1):
                    if fd == 1 and len(written) + len(data) > offset:
                        break
                    if fd == 1:
                        written += data
                else:
                    self.fail("no write carried byte %d: %r" % (offset, writes))
                out = run_with_failing_write(typed, index)
                self.assertEqual(out, written + report(b"Device I/O error", point))


WRITE_CALL = re.compile(r'write\((\d+), "((?:\\x[0-9a-f]{2})*)"(?:\.\.\.)?, \d+\)\s+= (-?\d+)')


def strace(*options):
    return ["strace", "-f", "-qq", "-e", "trace=write", "-e", "signal=none", *options, "--", *PROGRAM]


def traced_writes(typed):
    """Every write call of a run on redirected input, in order: (descriptor, bytes written)."""
    with tempfile.NamedTemporaryFile(suffix=".trace") as trace:
        p = subprocess.run(strace("-xx", "-s", "65536", "-o", trace.name), input=typed, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, env=program_env(), timeout=60)
        assert p.returncode == 0, p.stderr
        with open(trace.name) as f:
            calls = WRITE_CALL.findall(f.read())
    return [(int(fd), bytes.fromhex(data.replace("\\x", ""))[:max(int(n), 0)]) for fd, data, n in calls]


def run_with_failing_write(typed, index):
    """Standard output of a run on redirected input whose index-th write call fails with EIO."""
    p = subprocess.run(strace("-o", os.devnull, "-e", "inject=write:error=EIO:when=%d" % index), input=typed,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=program_env(), timeout=60)
    assert p.returncode == STATUS_DEVICE_IO_ERROR and p.stderr == b"", (p.returncode, p.stderr)
    return p.stdout


def start_behind():
    default_signals()
    # On a busy machine the program, woken by the signal, is then less likely to run before the bytes after the
    # signal come: the race comes out the same way more often.
    os.nice(19)


def run_with_a_break(before, shown, after):
    """Standard output, exit status and standard error of one run on a pipe: before is written once the prompt is
    out; once the program has taken it, written shown and waits for more, SIGINT is sent, and right after it the
    bytes after are written, or the pipe is closed when after is None (the break and the end of input together)."""
    read_end, write_end = os.pipe()
    proc = spawn(stdin=read_end, stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=start_behind)
    os.close(read_end)
    try:
        out = read_until(proc.stdout, PROMPT)
        os.write(write_end, before)
        out += read_until(proc.stdout, shown)
        wait_until(lambda: pipe_holds(write_end) == 0 and waiting(proc.pid), "the program waiting for more input")
        proc.send_signal(signal.SIGINT)
        if after is None:
            os.close(write_end)
            write_end = None
        else:
            try:
                os.write(write_end, after)
            except BrokenPipeError:  # the run took the break and ended before the bytes came
                pass
        try:
            rest, err = proc.communicate(timeout=15)
        except subprocess.TimeoutExpired:  # a run that lost its key, or took the line, waits on
            rest, err = b"", b"still running"
        return out + rest, proc.returncode, err
    finally:
        if write_end is not None:
            os.close(write_end)
        proc.kill()
        proc.wait()


class BreakBeforeTheEndOfInput(unittest.TestCase):
    TRIES = 20

    def test_a_break_that_has_arrived_is_taken_before_the_end_of_input(self):
        for attempt in range(self.TRIES):
            with self.subTest(attempt=attempt):
                out, status, err = run_with_a_break(b"12", b"", None)
                self.assertEqual(out, TITLE + PROMPT + b"*Break*")
                self.assertEqual((status, err), (STATUS_BREAK, b""))


class BreakBeforeTheNextByte(unittest.TestCase):
    """A break sent just before more bytes: they come at once after it, often in the same wake-up of the program,
    and the break still comes first. In line entry it ends the entry, even when the bytes would have ended the line;
    in the dialogue's key wait it is dropped, and the key after it is the key."""
    TRIES = 50
    BREAK = TITLE + PROMPT + b"*Break*"
    CASES = [
        # name, written before the signal, what the program writes once it has taken that, written right after
        # the signal, all of the output, the exit status
        ("line entry, the line's end", b"12", b"", b"\r\n", BREAK, STATUS_BREAK),
        ("line entry, a digit and the line's end", b"12", b"", b"3\r\nk", BREAK, STATUS_BREAK),
        ("the dialogue's key wait", b"0.5\r", b"PRESS ANY KEY TO CONTINUE\r\n", b"k", None, 0),
    ]

    def test_a_break_that_has_arrived_comes_before_the_next_byte(self):
        for name, before, shown, after, whole, status in self.CASES:
            if whole is None:
                whole = output_of(before + after)
            with self.subTest(name):
                for attempt in range(self.TRIES):
                    self.assertEqual(run_with_a_break(before, shown, after), (whole, status, b""), "try %d" % attempt)


def pipe_holds(fd):
    count = array.array("i", [0])
    fcntl.ioctl(fd, termios.FIONREAD, count)
    return count[0]


def waiting(pid):
    """Whether the process sleeps (in a wait for input, once it has started)."""
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rpartition(")")[2].split()[0] == "S"


class CharacterWithoutPcCode(unittest.TestCase):
    def test_line_entry_refuses_it_with_the_bell(self):
        with Session() as s:
            s.wait_for(SCREEN_PROMPT.rstrip())
            s.send(b"12")
            s.wait_for(SCREEN_PROMPT + "12")
            bells = s.output().count(b"\x07")
            s.send(EURO)
            wait_until(lambda: s.output().count(b"\x07") > bells, "the bell for a key without a code")
            wait_until(lambda: s.cursor() == (1, len(SCREEN_PROMPT) + 2), "the cursor after the text")
            self.assertEqual(s.lines()[1], SCREEN_PROMPT + "12")
            s.send(b"\r")
            s.wait_for("PRESS ANY KEY TO CONTINUE")
            self.assertIn("The arccosine( 12 )=( 0 ,", s.lines()[2])

    def test_it_ends_a_key_wait(self):
        for typed, shown, status in ((b"0.5\r", "PRESS ANY KEY TO CONTINUE", 0),
                                     (b"1e308\r", HIT_ANY_KEY, STATUS_OVERFLOW)):
            with self.subTest(wait=shown):
                with Session() as s:
                    s.wait_for(SCREEN_PROMPT.rstrip())
                    s.send(typed)
                    s.wait_for(shown)
                    # The end's key wait drops what is typed during its first short pause: typed until it ends.
                    self.assertEqual(s.press_until_exit(EURO, tries=30), status)
                    self.assertEqual(s.termios(), s.initial_termios)


if __name__ == "__main__":
    unittest.main()
