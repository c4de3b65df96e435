# SPDX-License-Identifier: MIT
"""The terminal the run is on changes under it or is of another kind: a stop and a continue from job control,
a terminal that answers the cursor query late or never, and the keypad in its application mode."""
import array
import fcntl
import itertools
import os
import shlex
import shutil
import signal
import tempfile
import termios
import unittest

from e2e_support import (DEVICE_ATTRIBUTES_ANSWER, INTERACTIVE_SHELL, PROGRAM, SHELL_PROMPT, Session, TmuxPane,
                         result_line, wait_until)

PROMPT = "Input x? "
HIT_ANY_KEY = "Hit any key to return to system"



def waits_in_poll(pid):
    """Whether the process sleeps in a wait for its descriptors (not in a pause, say)."""
    with open("/proc/%d/wchan" % pid) as f:
        return f.read() == "do_sys_poll"


def process_state(pid):
    """The one-letter state of a process: R running, S sleeping, T stopped."""
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rpartition(")")[2].split()[0]


@unittest.skipUnless(shutil.which("tmux") and shutil.which("bash"), "needs tmux and bash")
class JobControl(unittest.TestCase):
    """The program in the foreground of an interactive shell in a tmux pane, stopped and continued from outside
    as job control does."""

    SHELL = INTERACTIVE_SHELL

    def setUp(self):
        self.pane = TmuxPane(self, self.SHELL)
        self.pane.wait_for(SHELL_PROMPT)
        self.pane.run_in_shell("stty -a > %s" % self.pane.path("stty-before"))

    def stty_now(self, name):
        """The shell's terminal settings as stty shows them."""
        path = self.pane.path(name)
        self.pane.run_in_shell("stty -a > %s" % path)
        with open(path) as f:
            return f.read()

    def stty_before(self):
        with open(self.pane.path("stty-before")) as f:
            return f.read()

    def start_program(self):
        """Starts the program as a job of the shell; its process id."""
        pid_file = self.pane.path("pid")
        self.pane.keys("-l", "sh -c 'echo $$ > %s; exec %s'" % (pid_file, shlex.join(PROGRAM)))
        self.pane.keys("Enter")
        self.pane.wait_for(PROMPT.rstrip())
        with open(pid_file) as f:
            return int(f.read())

    def wait_for_entry(self, text):
        shown = (PROMPT + text).rstrip()  # the pane drops trailing blanks
        self.pane.wait(lambda: shown in self.pane.lines(), "the entry %r" % text)

    def keyboard_settings(self):
        """The termios local flags of the pane's terminal, read from outside."""
        fd = os.open(self.pane.show("pane_tty"), os.O_RDWR | os.O_NOCTTY)
        try:
            return termios.tcgetattr(fd)[3]
        finally:
            os.close(fd)

    def stop(self, pid, stop_signal=signal.SIGTSTP):
        os.kill(pid, stop_signal)
        self.pane.wait(lambda: process_state(pid) == "T", "the program to stop")
        self.pane.wait_for("Stopped")
        # What the shell finds while the program is stopped is checked on its own, so that the run goes on to
        # the continue whatever it shows.
        with self.subTest("the shell's terminal while the program is stopped"):
            self.assertEqual(self.stty_now("stty-stopped"), self.stty_before())
            self.assertEqual(self.pane.show("cursor_flag"), "1", "cursor hidden while stopped")
            # The whole pane scrolls for the shell again: the prompt after seq's last line is on the bottom row.
            self.pane.keys("-l", "seq 40")
            self.pane.keys("Enter")
            self.pane.wait(lambda: seq_end(self.pane.lines()) is not None, "the prompt after seq")
            lines = self.pane.lines()
            self.assertEqual(seq_end(lines), self.pane.rows - 1, "the pane did not scroll to its bottom row:\n%s"
                             % "\n".join(lines))
            self.assertEqual(self.pane.show("scroll_region_lower"), str(self.pane.rows - 1))

    def resume_and_finish(self, pid):
        """fg: the entry goes on where it was stopped, and the run ends with the terminal put back."""
        self.pane.keys("-l", "fg")
        self.pane.keys("Enter")
        # Once its keys no longer raise signals the program has taken the terminal again.
        self.pane.wait(lambda: not self.keyboard_settings() & termios.ISIG, "the program to take the terminal back")
        self.pane.keys("3")
        self.wait_for_entry("123")
        self.pane.keys("Enter")
        want = result_line(b"123")
        lines = self.pane.wait_for(want)
        row = lines.index(want)
        self.assertEqual(lines[row - 1], PROMPT + "123", "the result line not right after the entry")
        self.pane.wait_for("PRESS ANY KEY TO CONTINUE")
        self.pane.keys("k")
        self.pane.wait(lambda: process_state_or_gone(pid) == "gone", "the end of the run")
        self.assertEqual(self.stty_now("stty-after"), self.stty_before())
        self.assertEqual(self.pane.show("cursor_flag"), "1", "cursor left hidden")
        self.assertEqual(self.pane.show("scroll_region_lower"), str(self.pane.rows - 1))

    def test_stopped_from_outside_then_fg(self):
        pid = self.start_program()
        self.pane.keys("12")
        self.wait_for_entry("12")
        self.stop(pid)
        self.resume_and_finish(pid)

    def test_every_stop_signal_gives_the_terminal_back_every_time(self):
        # SIGTTOU as SIGTSTP does; and a second stop after the continue as the first.
        for stop_signal in (signal.SIGTTOU, signal.SIGTSTP):
            with self.subTest(signal=stop_signal.name):
                self.pane.run_in_shell("clear")
                pid = self.start_program()
                self.pane.keys("12")
                self.wait_for_entry("12")
                self.stop(pid, stop_signal)
                self.fg()
                self.stop(pid, stop_signal)
                self.resume_and_finish(pid)

    def test_settings_changed_while_stopped_are_the_ones_put_back_at_the_end(self):
        # bash leaves the settings the shell has at fg: they are the terminal's as found from then on. The job's
        # own shell notes what the run put back, before the interactive shell puts its own back.
        before = self.stty_g_now()
        pid = self.start_program_in_a_job_of_its_own()
        self.pane.keys("12")
        self.wait_for_entry("12")
        os.killpg(os.getpgid(pid), signal.SIGTSTP)
        self.pane.wait(lambda: process_state(pid) == "T", "the program to stop")
        self.pane.wait_for("Stopped")
        self.pane.run_in_shell("stty intr ^X")
        changed = self.stty_g_now()
        self.assertNotEqual(changed, before)
        self.fg()
        self.pane.keys("Enter")
        self.pane.wait_for("PRESS ANY KEY TO CONTINUE")
        self.pane.keys("k")
        after = self.pane.path("stty-g-after-the-run")
        self.pane.wait(lambda: os.path.exists(after) and open(after).read().endswith("\n"),
                       "the job to note the terminal's settings")
        self.assertEqual(open(after).read(), changed)

    def test_home_and_a_digit_after_fg_edit_the_entry_drawn_again(self):
        # The stop's seq 40 scrolls the entry away; fg draws it again on the row where the cursor is then.
        pid = self.start_program()
        self.pane.keys("12")
        self.wait_for_entry("12")
        self.stop(pid)
        self.fg()
        self.pane.keys("Home", "9")
        self.wait_for_entry("92")
        lines = self.pane.lines()
        prompts = [i for i, line in enumerate(lines) if line.startswith(PROMPT.rstrip())]
        self.assertEqual(lines[prompts[-1]], PROMPT + "92", "\n".join(lines))
        self.assertEqual(int(self.pane.show("cursor_y")), prompts[-1])
        self.assertEqual(int(self.pane.show("cursor_x")), len(PROMPT) + 1)
        self.assertEqual(sum("92" in line for line in lines), 1, "\n".join(lines))
        self.pane.keys("Enter")
        self.pane.wait_for(result_line(b"92"))
        self.pane.wait_for("PRESS ANY KEY TO CONTINUE")
        self.pane.keys("k")
        self.pane.wait(lambda: process_state_or_gone(pid) == "gone", "the end of the run")

    def test_continued_in_the_background_then_fg(self):
        pid = self.start_program()
        self.pane.keys("12")
        self.wait_for_entry("12")
        self.stop(pid)
        shown = self.pane.lines()
        os.kill(pid, signal.SIGCONT)
        # Running again (waiting, or stopped once more by touching the terminal from the background): by then
        # it has handled the continue, and it has left the shell's terminal alone.
        self.pane.wait(lambda: process_state(pid) in ("S", "T"), "the program to settle after the continue")
        self.assertEqual(self.pane.lines(), shown, "written while in the background")
        self.assertEqual(self.stty_now("stty-continued"), self.stty_before())
        self.resume_and_finish(pid)

    def stop_by_typing(self, pid):
        """Ctrl-Z typed at the terminal: the run stops as a stop from outside stops it. The end's key wait drops
        keys typed during its first short pause, so it is typed again until the stop comes (once stopped, the
        shell ignores the key)."""
        for _ in range(20):
            self.pane.keys("C-z")
            try:
                self.pane.wait(lambda: process_state(pid) == "T", "the program to stop", timeout=1)
                break
            except AssertionError:
                pass
        self.pane.wait(lambda: process_state(pid) == "T", "the program to stop")
        self.pane.wait_for("Stopped")
        with self.subTest("the shell's terminal while the program is stopped"):
            self.assertEqual(self.stty_now("stty-stopped"), self.stty_before())
            self.assertEqual(self.pane.show("cursor_flag"), "1", "cursor hidden while stopped")

    def fg(self):
        self.pane.keys("-l", "fg")
        self.pane.keys("Enter")
        self.pane.wait(lambda: not self.keyboard_settings() & termios.ISIG, "the program to take the terminal back")

    def test_ctrl_z_typed_during_the_entry_stops_the_run(self):
        pid = self.start_program()
        self.pane.keys("12")
        self.wait_for_entry("12")
        self.stop_by_typing(pid)
        self.resume_and_finish(pid)

    def test_ctrl_z_typed_in_the_key_wait_stops_it_and_a_key_still_ends_it(self):
        pid = self.start_program()
        self.pane.keys("-l", "0.5")
        self.pane.keys("Enter")
        self.pane.wait_for("PRESS ANY KEY TO CONTINUE")
        self.stop_by_typing(pid)
        self.fg()
        # The suspend character is no key: the wait goes on.
        self.assertNotEqual(process_state_or_gone(pid), "gone")
        self.pane.keys("k")
        self.pane.wait(lambda: process_state_or_gone(pid) == "gone", "the end of the run")
        self.assertEqual(self.stty_now("stty-after"), self.stty_before())

    def test_ctrl_z_typed_in_the_wait_after_a_break_stops_it_and_a_key_still_ends_it(self):
        pid = self.start_program()
        self.pane.keys("12", "C-c")
        self.pane.wait_for(HIT_ANY_KEY)
        self.stop_by_typing(pid)
        self.fg()
        self.assertNotEqual(process_state_or_gone(pid), "gone")
        self.pane.keys("k")
        self.pane.wait(lambda: process_state_or_gone(pid) == "gone", "the end of the run")
        self.assertEqual(self.stty_now("stty-after"), self.stty_before())

    # The three waits for keys: what is typed to reach one, and what the wait then shows.
    WAITS = [
        ("line entry", "12", PROMPT + "12"),
        ("the dialogue's key wait", "0.5\r", "PRESS ANY KEY TO CONTINUE"),
        ("the end's key wait", "1e308\r", HIT_ANY_KEY),
    ]
    # A SIGTERM that comes while the run is stopped, and how the run is then continued: in the foreground, in
    # the background as bash's kill does it (SIGTERM, then SIGCONT to the job), and once the run, continued in
    # the background, has stopped again for its terminal (bash's kill sends no SIGCONT to a job whose shell still
    # runs, so the test sends both). Each step is a signal sent to the run, a command the shell runs to its end,
    # or a wait for the run to stop again.
    STOPS_AGAIN = "(the run stops again)"
    ENDINGS = [
        ("SIGTERM, then fg", [signal.SIGTERM, "fg"]),
        ("kill %1", ["kill %1"]),
        ("bg, then SIGTERM and SIGCONT", ["bg", STOPS_AGAIN, signal.SIGTERM, signal.SIGCONT]),
    ]

    def test_a_sigterm_while_stopped_ends_the_run_with_the_terminal_as_found(self):
        for (wait, keys, shown), (ending, steps) in itertools.product(self.WAITS, self.ENDINGS):
            with self.subTest(wait=wait, ending=ending):
                self.pane.run_in_shell("clear")
                # A plain terminal's clear clears nothing: the pane's own reset does, so that no text of the case
                # before is taken for this one's.
                self.pane.keys("-R")
                self.pane.run_in_shell("stty -g > %s" % self.pane.path("stty-g-before"))
                pid = self.start_program_in_a_job_of_its_own()
                try:
                    self.stopped_then_ended(pid, keys, shown, steps)
                finally:
                    # A run that did not end is not left to the next case.
                    if process_state_or_gone(pid) != "gone":
                        os.killpg(os.getpgid(pid), signal.SIGKILL)
                        self.pane.wait(lambda: process_state_or_gone(pid) == "gone", "the killed run to go")

    def stopped_then_ended(self, pid, keys, shown, steps):
        for key in keys:
            self.pane.keys(*(("Enter",) if key == "\r" else ("-l", key)))
        self.pane.wait_for(shown)
        # In the wait itself, past any pause before it.
        self.pane.wait(lambda: waits_in_poll(pid), "the program to wait for a key")
        os.killpg(os.getpgid(pid), signal.SIGTSTP)
        self.pane.wait(lambda: process_state(pid) == "T", "the program to stop")
        self.pane.wait_for("Stopped")
        for step in steps:
            if step == self.STOPS_AGAIN:
                self.pane.wait(lambda: process_state(pid) == "T", "the program to stop again")
            elif isinstance(step, str):
                self.pane.run_in_shell(step, timeout=15)
            else:
                os.kill(pid, step)
                if step == signal.SIGTERM:
                    self.assertEqual(process_state(pid), "T", "a stopped run went on")
        self.pane.wait(lambda: process_state_or_gone(pid) == "gone", "the end of the run", timeout=15)
        after = self.pane.path("stty-g-after-the-run")
        self.pane.wait(lambda: os.path.exists(after) and open(after).read().endswith("\n"),
                       "the job to note the terminal's settings")
        before = open(self.pane.path("stty-g-before")).read()
        with open(self.pane.path("status")) as f:
            self.assertEqual(f.read(), "143\n")
        if "fg" in steps:
            # In the background the terminal is the interactive shell's, in its line editor's mode, while the
            # job's shell notes it: only the shell's own settings afterwards tell.
            self.assertEqual(open(after).read(), before, "the settings the run left")
        self.assertEqual(self.stty_g_now(), before, "the shell's settings after the run")
        self.assertEqual(self.pane.show("cursor_flag"), "1", "cursor left hidden")

    def start_program_in_a_job_of_its_own(self):
        """Starts the program in a job whose shell, once the program has ended, notes its exit status and the
        terminal's settings as the program left them (the interactive shell puts its own back after fg). A
        SIGTERM to the job leaves that shell waiting. The program's process id."""
        for name in ("job-pid", "status", "stty-g-after-the-run"):
            if os.path.exists(self.pane.path(name)):
                os.remove(self.pane.path(name))
        pid_file = self.pane.path("job-pid")
        script = "echo $$ > %s; trap : TERM; %s; echo $? > %s; stty -g > %s" % (
            pid_file, shlex.join(PROGRAM), self.pane.path("status"), self.pane.path("stty-g-after-the-run"))
        self.pane.keys("-l", "sh -c %s" % shlex.quote(script))
        self.pane.keys("Enter")
        # Its job's shell has noted its id, and started the program once it has a child.
        self.pane.wait(lambda: os.path.exists(pid_file) and open(pid_file).read().endswith("\n"),
                       "the job's shell to note its id")
        with open(pid_file) as f:
            job = int(f.read())
        children = "/proc/%d/task/%d/children" % (job, job)
        self.pane.wait(lambda: open(children).read().split(), "the job's shell to start the program")
        with open(children) as f:
            return int(f.read().split()[0])

    def stty_g_now(self):
        path = self.pane.path("stty-g-after")
        self.pane.run_in_shell("stty -g > %s" % path)
        with open(path) as f:
            return f.read()

    def test_ctrl_z_is_a_character_of_the_line_where_the_terminal_has_no_suspend_character(self):
        self.pane.run_in_shell("stty susp undef")
        self.pane.run_in_shell("stty -a > %s" % self.pane.path("stty-before"))
        pid = self.start_program()
        self.pane.keys("1", "C-z", "2")
        self.wait_for_entry("1\u21922")  # code 26 shows as its glyph, an arrow
        self.assertNotEqual(process_state(pid), "T")
        self.pane.keys("Escape")
        self.wait_for_entry("")
        self.pane.keys("-l", "0.5")
        self.pane.keys("Enter")
        self.pane.wait_for(result_line(b"0.5"))
        self.pane.wait_for("PRESS ANY KEY TO CONTINUE")
        self.pane.keys("C-z")  # a key of the key wait
        self.pane.wait(lambda: process_state_or_gone(pid) == "gone", "the end of the run")
        self.assertEqual(self.stty_now("stty-after"), self.stty_before())


class JobControlOnAPlainTerminal(JobControl):
    """The same on a terminal that takes no control sequences: the stop puts back the terminal's settings, and
    the continue writes the prompt and the text again as text."""
    SHELL = "env TERM=dumb " + INTERACTIVE_SHELL
    # erasing the line needs cursor moves there, and so do Home and a digit over the first
    test_ctrl_z_is_a_character_of_the_line_where_the_terminal_has_no_suspend_character = None
    test_home_and_a_digit_after_fg_edit_the_entry_drawn_again = None


@unittest.skipUnless(shutil.which("tmux") and shutil.which("bash"), "needs tmux and bash")
class StartedInTheBackground(unittest.TestCase):
    """Started as a background job, the run stops before it writes anything; brought to the foreground it starts
    as it would have there: one title and one prompt, at the cursor."""

    CASES = [
        # name, the job as typed, keys typed after fg
        ("keys from the terminal", shlex.join(PROGRAM), ["-l", "0.5"]),
        ("keys from a pipe", "printf '0.5\\r\\nk' | %s" % shlex.join(PROGRAM), []),
    ]

    def test_fg_gives_the_start_it_would_have_had_in_the_foreground(self):
        for name, job, keys in self.CASES:
            with self.subTest(name):
                self.start_in_the_background_then_fg(job, keys)

    def start_in_the_background_then_fg(self, job, keys):
        pane = TmuxPane(self, INTERACTIVE_SHELL, rows=24, cols=80)
        pane.wait_for(SHELL_PROMPT)
        pane.run_in_shell("stty -a > %s" % pane.path("stty-before"))
        pid_file = pane.path("pid")
        pane.keys("-l", "clear; %s & echo $! > %s" % (job, pid_file))
        pane.keys("Enter")
        pane.wait(lambda: os.path.exists(pid_file) and os.path.getsize(pid_file) > 0, "the job's process id")
        with open(pid_file) as f:
            pid = int(f.read())
        pane.wait(lambda: process_state(pid) == "T", "the job to stop before it writes")
        self.assertFalse(any("Calculate" in line or PROMPT.rstrip() in line for line in pane.lines()),
                         "written from the background:\n%s" % "\n".join(pane.lines()))
        pane.keys("-l", "clear; fg")
        pane.keys("Enter")
        pane.wait_for(PROMPT.rstrip())
        if keys:
            pane.wait(lambda: not self.keyboard_signals(pane), "the program to take the terminal")
            pane.keys(*keys)
            pane.keys("Enter")
        lines = pane.wait_for("PRESS ANY KEY TO CONTINUE")
        # fg echoes the job's command (over more than one row when it is long); the dialogue starts on the row
        # below it, where the cursor then is.
        echo_rows = max(1, -(-len(job) // pane.cols))
        fg_row = max(i + echo_rows - 1 for i in range(len(lines)) if "".join(lines[i:i + echo_rows]) == job)
        self.assertEqual([i for i, line in enumerate(lines) if "Calculate the arccosine(x)" in line], [fg_row + 1],
                         "one title, right below fg's line:\n%s" % "\n".join(lines))
        self.assertEqual([i for i, line in enumerate(lines) if line.startswith(PROMPT.rstrip())], [fg_row + 2],
                         "one prompt, below the title:\n%s" % "\n".join(lines))
        self.assertEqual(lines[fg_row + 1:fg_row + 6], CursorQuery.DIALOGUE, "\n".join(lines))
        if keys:
            pane.keys("k")
        pane.wait(lambda: process_state_or_gone(pid) == "gone", "the end of the run")
        pane.run_in_shell("stty -a > %s" % pane.path("stty-after"))
        with open(pane.path("stty-before")) as before, open(pane.path("stty-after")) as after:
            self.assertEqual(after.read(), before.read())

    @staticmethod
    def keyboard_signals(pane):
        fd = os.open(pane.show("pane_tty"), os.O_RDWR | os.O_NOCTTY)
        try:
            return termios.tcgetattr(fd)[3] & termios.ISIG
        finally:
            os.close(fd)


@unittest.skipUnless(shutil.which("tmux") and shutil.which("bash"), "needs tmux and bash")
class TypeAheadWithRedirectedInput(unittest.TestCase):
    """Standard input a pipe, the screen the pane: a command typed at the terminal while the run is on its way
    is the shell's, and the shell has it after the run."""

    def test_the_shell_gets_what_was_typed(self):
        pane = TmuxPane(self, INTERACTIVE_SHELL, rows=24, cols=80)
        pane.wait_for(SHELL_PROMPT)
        pane.run_in_shell("stty -a > %s" % pane.path("stty-before"))
        status = pane.path("status")
        pane.keys("-l", "clear; sleep 1; printf '0.5\\r\\nk' | %s; echo $? > %s" % (shlex.join(PROGRAM), status))
        pane.keys("Enter")
        # Typed during the sleep, without Enter: a line being edited.
        pane.keys("-l", "echo typed-ahead")
        pane.wait(lambda: os.path.exists(status) and os.path.getsize(status) > 0, "the end of the run")
        with open(status) as f:
            self.assertEqual(f.read().strip(), "0")
        pane.wait(lambda: SHELL_PROMPT + " echo typed-ahead" in pane.lines(), "the typed line at the shell's prompt")
        pane.keys("Enter")
        pane.wait(lambda: "typed-ahead" in pane.lines(), "the shell to run the typed line")
        lines = pane.lines()
        self.assertIn(result_line(b"0.5"), lines)
        pane.run_in_shell("stty -a > %s" % pane.path("stty-after"))
        with open(pane.path("stty-before")) as before, open(pane.path("stty-after")) as after:
            self.assertEqual(after.read(), before.read())


def seq_end(lines):
    """The row of the shell's prompt after seq 40, or None while it has not come."""
    return next((i + 1 for i in range(len(lines) - 1) if lines[i] == "40" and lines[i + 1] == SHELL_PROMPT), None)


def process_state_or_gone(pid):
    try:
        state = process_state(pid)
    except (FileNotFoundError, ProcessLookupError):  # reaped before, or while, its state was read
        return "gone"
    # Ended but not yet reaped by the shell.
    return "gone" if state == "Z" else state


def sleeps_in_poll(pid):
    """Whether the process sleeps in a wait for its descriptors, with no signal waiting to be delivered."""
    with open("/proc/%d/status" % pid) as f:
        fields = dict(line.split(":", 1) for line in f)
    pending = int(fields["SigPnd"], 16) | int(fields["ShdPnd"], 16)
    return process_state(pid) == "S" and waits_in_poll(pid) and pending == 0


class KeysFromATerminalThatIsNotTheControllingOne(unittest.TestCase):
    """Keys come from a terminal that is not the run's controlling terminal, standard output is a file, and the
    run's process group has no shell to continue it (a stop is dropped): after a stop the terminal is the
    shell's, as after any stop, and the run waits for it without reading a key there or using the processor,
    whatever is typed."""

    def test_the_keys_typed_after_a_stop_stay_unread(self):
        keys_master, keys_slave = os.openpty()
        self.addCleanup(os.close, keys_slave)
        self.addCleanup(os.close, keys_master)
        out = tempfile.NamedTemporaryFile(prefix="meridolt-out-", delete=False)
        out.close()
        self.addCleanup(os.unlink, out.name)
        with Session(stdin_file=os.ttyname(keys_slave), stdout_file=out.name) as s:
            wait_until(lambda: not termios.tcgetattr(keys_slave)[3] & termios.ICANON,
                       "the keyboard in raw mode")
            wait_until(lambda: sleeps_in_poll(s.pid), "the run to wait for a key")
            os.kill(s.pid, signal.SIGTSTP)
            wait_until(lambda: termios.tcgetattr(keys_slave)[3] & termios.ICANON,
                       "the keyboard given back")
            wait_until(lambda: sleeps_in_poll(s.pid), "the run to wait after the stop")
            def queued():
                count = array.array("i", [0])
                fcntl.ioctl(keys_slave, termios.FIONREAD, count)
                return count[0]

            os.write(keys_master, b"abc\n")
            wait_until(lambda: queued() == 4 or s.proc.poll() is not None, "the keys in the terminal")
            # A resize wakes the run once more: by the time it waits again (or has ended) it has seen the keys.
            s.resize(25, 60)
            wait_until(lambda: s.proc.poll() is not None or sleeps_in_poll(s.pid),
                       "the run to wait again after the resize")
            self.assertIsNone(s.proc.poll(), "the run ended: it read the keys")
            self.assertEqual(queued(), 4, "keys taken from the shell's terminal")
            s.kill(signal.SIGTERM)
            self.assertEqual(s.wait_exit(), 128 + signal.SIGTERM)
            self.assertEqual(os.read(keys_slave, 16), b"abc\n")
            with open(out.name, "rb") as f:
                self.assertNotIn(b"abc", f.read())


class CursorQuery(unittest.TestCase):
    BOTTOM = "BOTTOM"
    DIALOGUE = ["Calculate the arccosine(x)", PROMPT + "0.5", "The arccosine( .5 )= 1.047197551196598", "",
                "PRESS ANY KEY TO CONTINUE"]
    CASES = [
        # name, answers the cursor position, answers device attributes, keys typed before the start
        ("answers device attributes only", False, True, b""),
        ("answers device attributes only, keys typed ahead", False, True, b"0.5\r"),
        ("answers nothing, keys typed ahead", False, False, b"0.5\r"),
        ("answers both, keys typed ahead", True, True, b"0.5\r"),
        # A position that comes after the attributes is no answer: the run decides when the attributes come,
        # not at the end of the wait for the position.
        ("answers device attributes, then a late position", False,
         DEVICE_ATTRIBUTES_ANSWER + b"\x1b[5;1R", b""),
    ]

    def test_the_dialogue_is_right_whatever_the_terminal_answers(self):
        rows = 25
        for name, cpr, da, typeahead in self.CASES:
            with self.subTest(name):
                with Session(rows=rows, cols=80, answer_cpr=cpr, answer_da=da, typeahead=typeahead,
                             prefill=b"\x1b[%dH%s\x1b[5H" % (rows, self.BOTTOM.encode())) as s:
                    s.wait_for(PROMPT.rstrip())
                    if not typeahead:
                        s.send(b"0.5\r")
                    # The line end after the last line may come in a write of its own, and at the bottom of the
                    # text region it scrolls the dialogue up a row: the screen is read once the cursor is under it.
                    wait_until(lambda: self.DIALOGUE[-1] in s.lines()
                               and s.cursor() == (s.lines().index(self.DIALOGUE[-1]) + 1, 0), "the key wait")
                    lines = s.lines()
                    top = lines.index(self.DIALOGUE[0])
                    self.assertEqual(lines[top:top + len(self.DIALOGUE)], self.DIALOGUE)
                    if not cpr:
                        # Not knowing the row, the run takes the bottom of the text region.
                        self.assertEqual(top + len(self.DIALOGUE), rows - 2)
                    self.assertEqual(lines[rows - 1], self.BOTTOM)
                    s.send(b"k")
                    self.assertEqual(s.wait_exit(), 0)
                    self.assertEqual(s.termios(), s.initial_termios)


class LatePositionReport(unittest.TestCase):
    """The attributes come at once and the position later: the start is decided when the attributes come (the
    prompt on the bottom row), and the report, when it comes, is the answer still owed, not a key, whatever its
    row and column: with the cursor on row 1 it has the shape of F3 with Shift, Alt or Ctrl, which rings the
    bell in line entry."""

    COLUMNS = [2, 3, 5, 40]

    def test_the_late_report_is_no_key(self):
        rows = 25
        for column in self.COLUMNS:
            with self.subTest(column=column):
                with Session(rows=rows, cols=80, cpr_delay=0.3,
                             prefill=b"\x1b[1;%dH" % column) as s:
                    s.wait_for(PROMPT.rstrip())
                    self.assertEqual(s.lines()[rows - 3:rows - 1],
                                     ["Calculate the arccosine(x)", PROMPT.rstrip()], "not at the bottom")
                    s.wait_answers_sent()
                    # Keys come in order: once the typed ones show, the report before them has been read.
                    s.send(b"0.5")
                    s.wait_for(PROMPT + "0.5")
                    self.assertNotIn(b"\x07", s.output(), "the bell rang")
                    s.send(b"\r")
                    s.wait_for("PRESS ANY KEY TO CONTINUE")
                    self.assertIn(result_line(b"0.5"), s.lines())
                    s.send(b"k")
                    self.assertEqual(s.wait_exit(), 0)
                    self.assertEqual(s.termios(), s.initial_termios)


class AnswersWithRedirectedInput(unittest.TestCase):
    """Standard input redirected, the screen a terminal: the answers to the cursor query are read from the
    terminal, which is not the run's input. Keys typed there belong to whoever reads it next, and no answer may
    be echoed or left for that reader, however late it comes."""

    CASES = [
        # name, seconds the position and the attributes come after the query, keys typed before the start, keys
        # typed once the answers have come
        ("answers at once", 0, 0, b"", b""),
        ("keys typed ahead", 0, 0, b"echo typed-ahead", b""),
        ("a line typed ahead", 0, 0, b"echo typed-ahead\r", b""),
        ("answers late, as over a slow link", 0.8, 0.8, b"", b""),
        ("answers late, keys typed after them", 0.8, 0.8, b"", b"typed-after"),
        ("the attributes at once, the position late", 0.8, 0, b"", b""),
        ("the position at once, the attributes late", 0, 0.8, b"", b""),
    ]

    def test_keys_stay_for_the_next_reader_and_no_answer_does(self):
        for name, cpr_delay, da_delay, typeahead, typed_after in self.CASES:
            with self.subTest(name):
                read_end, write_end = os.pipe()
                with Session(rows=25, cols=80, stdin_file="/dev/fd/%d" % read_end,
                             cpr_delay=cpr_delay, da_delay=da_delay, typeahead=typeahead) as s:
                    os.close(read_end)
                    try:
                        s.wait_for(PROMPT.rstrip())
                        if typed_after:
                            s.wait_answers_sent()
                            s.send(typed_after)
                        os.write(write_end, b"0.5\r\nk")
                        os.close(write_end)
                        write_end = -1
                        self.assertEqual(s.wait_exit(), 0)
                        # Keys typed once the answers are in are echoed by the terminal, wherever its cursor is.
                        want = result_line(b"0.5")
                        self.assertTrue(any(want in line for line in s.lines()), "\n".join(s.lines()))
                        s.wait_answers_sent()
                        echoed, queued = s.next_reader()
                        # The line typed ahead went through the terminal's line editing, which made its Enter a line
                        # feed.
                        self.assertEqual(queued, typeahead.replace(b"\r", b"\n") + typed_after)
                        self.assertEqual(echoed, b"", "echoed after the run")
                        self.assertEqual(s.termios(), s.initial_termios)
                    finally:
                        if write_end >= 0:
                            os.close(write_end)


class AnswersWithInputFromAFile(unittest.TestCase):
    """Standard input a file, which the run reads without waiting: the answers to the cursor query are still
    awaited, and taken, however they come, and nothing of them is echoed or left behind after the run."""

    CASES = [
        # seconds the position and the attributes come after the query
        (0, 0.15),
        (0.15, 0.15),
        (0, 0),
    ]

    def test_no_answer_is_echoed_or_left_after_the_run(self):
        for cpr_delay, da_delay in self.CASES:
            with self.subTest(position=cpr_delay, attributes=da_delay):
                typed = tempfile.NamedTemporaryFile(prefix="meridolt-in-", delete=False)
                typed.write(b"0.5\r\n")
                typed.close()
                self.addCleanup(os.unlink, typed.name)
                with Session(rows=25, cols=80, stdin_file=typed.name,
                             cpr_delay=cpr_delay, da_delay=da_delay) as s:
                    self.assertEqual(s.wait_exit(), 0)
                    self.assertTrue(any(result_line(b"0.5") in line for line in s.lines()), "\n".join(s.lines()))
                    s.wait_answers_sent()
                    echoed, queued = s.next_reader()
                    # The terminal's echo shows an escape as ^[ (where the run's title then covers it).
                    self.assertNotIn(b"^[", s.output(), "echoed during the run")
                    self.assertEqual(echoed, b"", "echoed after the run")
                    self.assertEqual(queued, b"", "left for the next reader")
                    self.assertEqual(s.termios(), s.initial_termios)


# xterm's keypad: what each key sends in application keypad mode, and in normal mode.
APPLICATION_KEYPAD = {**{str(d): b"\x1bO" + bytes([ord("p") + d]) for d in range(10)},
                      ".": b"\x1bOn", "-": b"\x1bOm", "Enter": b"\x1bOM"}
NORMAL_KEYPAD = {**{str(d): str(d).encode() for d in range(10)}, ".": b".", "-": b"-", "Enter": b"\r"}
KEYPAD_NUMBER = "-0.123456789"


@unittest.skipUnless(shutil.which("tmux"), "needs tmux")
class KeypadInTmux(unittest.TestCase):
    def test_keypad_keys_type_and_enter_ends_the_entry(self):
        pane = TmuxPane(self, "sh -c %s" % shlex.quote('%s; echo "exit status $?"; exec sleep 600'
                                                       % shlex.join(PROGRAM)))
        pane.wait_for(PROMPT.rstrip())
        row = next(i for i, line in enumerate(pane.lines()) if line.startswith(PROMPT.rstrip()))
        names = ["KP" + c for c in KEYPAD_NUMBER]
        pane.keys(*names[:-1])
        pane.wait(lambda: pane.lines()[row] == PROMPT + KEYPAD_NUMBER[:-1], "the keypad's characters")
        # Ctrl-J does nothing, not even end the entry: the key after it still goes into the line.
        pane.keys("C-j", names[-1])
        pane.wait(lambda: pane.lines()[row] == PROMPT + KEYPAD_NUMBER, "the last keypad character")
        pane.keys("KPEnter")
        want = result_line(KEYPAD_NUMBER.encode())
        pane.wait(lambda: pane.lines()[row + 1] == want, "the result line after the keypad's Enter")
        pane.wait_for("PRESS ANY KEY TO CONTINUE")
        pane.keys("k")
        pane.wait_for("exit status 0")
        self.assertEqual(pane.show("keypad_flag"), "0", "the keypad left in application mode")


class KeypadInATerminal(unittest.TestCase):
    def test_the_keypad_in_either_mode(self):
        for mode, keypad in (("application", APPLICATION_KEYPAD), ("normal", NORMAL_KEYPAD)):
            with self.subTest(mode=mode):
                with Session(rows=25, cols=80) as s:
                    s.wait_for(PROMPT.rstrip())
                    for n, c in enumerate(KEYPAD_NUMBER, start=1):
                        s.send(keypad[c])
                        s.wait_for(PROMPT + KEYPAD_NUMBER[:n])
                    s.send(keypad["Enter"])
                    s.wait_for("PRESS ANY KEY TO CONTINUE")
                    self.assertIn(result_line(KEYPAD_NUMBER.encode()), s.lines())
                    s.send(b"k")
                    self.assertEqual(s.wait_exit(), 0)
                    out = s.output()
                    # The keypad is left in normal mode (ESC >), if it was switched at all (ESC =).
                    self.assertLessEqual(out.rfind(b"\x1b="), out.rfind(b"\x1b>"), "keypad left in application mode")
                    self.assertEqual(s.termios(), s.initial_termios)


if __name__ == "__main__":
    unittest.main()
