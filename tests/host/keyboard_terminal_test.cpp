// SPDX-License-Identifier: MIT
// The keyboard has one descriptor: the terminal names it, and the byte queue
// reads from the one it names, also when the terminal refuses raw mode.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "host/terminal.h"
#include "host/tty_input.h"
#include "support/child_signals.h"

namespace {

// Every change of a terminal's settings fails from here on, in this
// process, as on a terminal that refuses them. False when the filter could
// not be installed (an emulator that has no seccomp, say); the caller checks
// that it acts.
bool refuse_terminal_settings() {
    constexpr unsigned setting_requests[] = {TCSETS, TCSETSW, TCSETSF};
    sock_filter program[16];
    std::size_t n = 0;
    program[n++] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1]));
    for (unsigned request : setting_requests) {
        program[n++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, request, 0, 1);
        program[n++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM);
    }
    program[n++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    sock_fprog filter{static_cast<unsigned short>(n), program};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

bool settings_refused(int fd) {
    termios t{};
    return ::tcgetattr(fd, &t) == 0 && ::tcsetattr(fd, TCSANOW, &t) != 0;
}

constexpr int passed = 0, cannot_refuse = 77;

// Keys come from a terminal that is the run's controlling terminal, in
// whose foreground the run is; the screen is another terminal. The
// terminal's settings cannot be changed: raw mode fails. The child's exit
// status: passed, cannot_refuse, or the number of the check that failed.
int keyboard_with_refused_settings() {
    int key_master = -1, key_slave = -1, screen_master = -1, screen_slave = -1;
    if (::openpty(&key_master, &key_slave, nullptr, nullptr, nullptr) != 0) return 10;
    if (::openpty(&screen_master, &screen_slave, nullptr, nullptr, nullptr) != 0) return 11;
    if (::setsid() < 0 || ::ioctl(key_slave, TIOCSCTTY, 0) != 0) return 12;
    ::dup2(key_slave, 0);
    ::dup2(screen_slave, 1);
    if (!refuse_terminal_settings() || !settings_refused(0)) return cannot_refuse;

    if (!terminal_open({.input_redirected = false, .output_redirected = false})) return 1;
    key_queue keys;
    terminal_take(screen_question::not_asked, keys);
    // Not raw: the shell's suspend character is not the run's to act on.
    if (terminal_suspend_character() != -1) return 2;
    // The run is in the foreground of the terminal its keys come from; the
    // screen's terminal, which is nobody's controlling terminal, does not
    // decide that.
    if (terminal_in_background()) return 3;
    // Given back at a stop (something was written), the terminal is taken
    // back in that foreground.
    terminal_write("x", 1);
    terminal_give_back();
    if (!terminal_take_back()) return 5;
    // The keys are read from that terminal, a line at a time as its own
    // line mode hands them over.
    if (::write(key_master, "a\r", 2) != 2) return 13;
    tty_read r = tty_input_read(keys, 5000);
    if (r.status != tty_status::byte || r.byte != 'a') return 4;
    return passed;
}

TEST(KeyboardTerminal, RawModeRefusedTheKeysAndTheForegroundAreStillTheKeyboards) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        start_from_default_signals();
        ::_exit(keyboard_with_refused_settings());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == cannot_refuse) GTEST_SKIP() << "no seccomp filter here";
    EXPECT_EQ(WEXITSTATUS(status), passed);
}

}  // namespace
