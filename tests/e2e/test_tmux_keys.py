# SPDX-License-Identifier: MIT
"""Line entry inside tmux, with the keys sent by tmux's own key names: what tmux sends for each key must
reach line entry as the right PC key, and the pane must show the edited line."""
import shlex
import shutil
import unittest

from e2e_support import PROGRAM, TmuxPane

PROMPT = "Input x? "


@unittest.skipUnless(shutil.which("tmux"), "no tmux")
class TmuxKeys(unittest.TestCase):
    def setUp(self):
        # The shell reports the exit status in the pane: tmux does not always have it for a dead pane.
        self.pane = TmuxPane(self, shlex.join(PROGRAM) + '; echo "exit status $?"', rows=25, cols=80)
        self.wait_pane(lambda lines: any(l.startswith(PROMPT.rstrip()) for l in lines), "the prompt")
        self.row = next(i for i, l in enumerate(self.pane.lines()) if l.startswith(PROMPT.rstrip()))

    def wait_pane(self, predicate, what):
        self.pane.wait(lambda: predicate(self.pane.lines()), what)

    def keys(self, *names):
        self.pane.keys(*names)

    def expect(self, text, cursor):
        want_cursor = (self.row, len(PROMPT) + cursor)

        def shown():
            entry = self.pane.lines()[self.row][len(PROMPT):]
            return entry == text.rstrip() and self.pane.cursor() == want_cursor  # the pane drops trailing blanks
        self.pane.wait(shown, "%r at %r" % (text, want_cursor))

    def test_editing_keys_by_tmux_names(self):
        steps = [
            (["-l", "abc def"], "abc def", 7),
            (["Home", "X"], "Xbc def", 1),
            (["End", "C-Left"], "Xbc def", 4),
            (["DC"], "Xbc ef", 4),
            (["IC", "Y"], "Xbc Yef", 5),
            (["C-Right"], "Xbc Yef", 7),
            (["C-Left", "C-Left"], "Xbc Yef", 0),
            (["C-Right", "C-End"], "Xbc ", 4),
            (["F1", "M-a", "BTab", "Up", "PPage"], "Xbc ", 4),  # nothing, or only the bell
            (["Left", "BSpace"], "Xb ", 2),
            (["C-h"], "X ", 1),
            (["Escape"], "", 0),
            (["-l", "0.5"], "0.5", 3),
        ]
        for names, text, cursor in steps:
            self.keys(*names)
            self.expect(text, cursor)
        self.keys("Enter")
        self.wait_pane(lambda lines: any("The arccosine(" in l for l in lines), "the result line")
        self.wait_pane(lambda lines: any("PRESS ANY KEY TO CONTINUE" in l for l in lines), "the key wait")
        self.keys("M-a")  # an extended key ends the key wait too
        self.wait_pane(lambda lines: any(l.startswith("exit status ") for l in lines), "the end of the run")
        self.assertIn("exit status 0", self.pane.lines())


if __name__ == "__main__":
    unittest.main()
