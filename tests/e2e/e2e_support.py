"""What the end-to-end tests share besides the pseudo-terminal: the program under test, the environment it
starts in, and the harness where pyte is there to drive it."""
import os

BIN = os.environ.get("MERIDOLT_BIN", "build/meridolt")


def clean_env():
    """The test's environment without NO87, so that the back end is chosen as on a plain start."""
    return {k: v for k, v in os.environ.items() if k != "NO87"}


def harness():
    """The pty_harness module, or None where it cannot be loaded (no pyte)."""
    try:
        import pty_harness
        return pty_harness
    except ImportError:
        return None
