// SPDX-License-Identifier: MIT
// The Linux side of the screen and keyboard: termios, TIOCGWINSZ, the
// cursor-position report, and writes that survive EINTR and short writes.
#include "host/terminal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "host/cursor_report.h"
#include "host/tty_input.h"

namespace {

int screen_fd = -1;
bool screen_fd_opened = false;  // our own descriptor of the controlling terminal
int keyboard_fd = -1;
termios keyboard_found{};
volatile std::sig_atomic_t keyboard_raw = 0;

// Two buffers so that a signal handler always sees a whole one.
constexpr std::size_t restore_capacity = 64;
char restore_buffers[2][restore_capacity];
std::size_t restore_lengths[2] = {0, 0};
volatile std::sig_atomic_t restore_current = 0;
volatile std::sig_atomic_t restored = 0;
// Set while the terminal is the shell's again during a stop of the run.
volatile std::sig_atomic_t given_back = 0;

// A terminal that answers at all answers at once, or within a slow link's
// round trip; the wait only bounds the start-up delay on one that answers
// neither query. An answer that comes after it reaches keyboard reading,
// which drops it as no key of its own.
constexpr int cursor_answer_ms = 500;

void write_all(int fd, const char* p, std::size_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd, p, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd w{fd, POLLOUT, 0};
            ::poll(&w, 1, 100);
            continue;
        }
        if (n <= 0) return;
        p += n;
        count -= static_cast<std::size_t>(n);
    }
}

void make_raw(termios& t) {
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    // Output goes as written: line ends are written as CR LF where meant.
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

// tcsetattr, again when a signal (a stop, say) broke it off.
int set_attributes(int fd, int when, const termios& t) {
    int r;
    do r = ::tcsetattr(fd, when, &t);
    while (r != 0 && errno == EINTR);
    return r;
}

long now_ms() {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

}  // namespace

bool terminal_open(bool output_redirected, bool input_redirected) {
    if (!input_redirected && ::isatty(0) && ::tcgetattr(0, &keyboard_found) == 0) {
        termios raw = keyboard_found;
        make_raw(raw);
        if (set_attributes(0, TCSANOW, raw) == 0) {
            keyboard_fd = 0;
            keyboard_raw = 1;
        }
        tty_input_open(0);
    }
    if (!output_redirected) {
        screen_fd = 1;
    } else if (!input_redirected) {
        screen_fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
        screen_fd_opened = screen_fd >= 0;
    }
    return screen_fd >= 0;
}

int terminal_suspend_character() {
    if (!keyboard_raw) return -1;
    if (!(keyboard_found.c_lflag & ISIG)) return -1;
    cc_t c = keyboard_found.c_cc[VSUSP];
    if (c == _POSIX_VDISABLE) return -1;
    return c;
}

bool terminal_size(int& columns, int& rows) {
    winsize size{};
    if (screen_fd < 0 || ::ioctl(screen_fd, TIOCGWINSZ, &size) != 0) return false;
    if (size.ws_col == 0 || size.ws_row == 0) return false;
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

bool terminal_cursor_position(int& row, int& column) {
    if (screen_fd < 0) return false;
    // Keys are read from standard input; when that is not the terminal, the
    // answer is read from the controlling terminal, briefly without echo so
    // that it does not show.
    int answer_fd = keyboard_fd;
    termios found{};
    if (answer_fd < 0) {
        answer_fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (answer_fd < 0) return false;
        if (::tcgetattr(answer_fd, &found) != 0) {
            ::close(answer_fd);
            return false;
        }
        termios quiet = found;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
        quiet.c_cc[VMIN] = 0;
        quiet.c_cc[VTIME] = 0;
        set_attributes(answer_fd, TCSANOW, quiet);
    }

    // The position, then the primary device attributes: a terminal answers
    // in order, and almost every one answers the second, so that one that
    // has no position to give is known as soon as that answer comes.
    write_all(screen_fd, "\x1b[6n\x1b[c", 7);
    unsigned char got[256];
    std::size_t count = 0;
    cursor_report report;
    device_attributes attributes;
    long deadline = now_ms() + cursor_answer_ms;
    while (!attributes.found && count < sizeof got) {
        // Once the position is in, only what has come with it is looked at on
        // the keyboard: a terminal that gives no attributes costs no wait, and
        // an answer that comes late is dropped as no key. Read quietly from the
        // controlling terminal, the attributes are waited for, so that they are
        // not echoed once its settings are back.
        bool wait_for_attributes = !report.found || answer_fd != keyboard_fd;
        long left = wait_for_attributes ? deadline - now_ms() : 0;
        if (left < 0) break;
        tty_read r{tty_status::timed_out, 0};
        if (answer_fd == keyboard_fd) {
            r = tty_input_read(static_cast<int>(left));
        } else {
            pollfd p{answer_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) > 0 && ::read(answer_fd, &r.byte, 1) == 1)
                r.status = tty_status::byte;
        }
        if (r.status == tty_status::timed_out) {
            if (!wait_for_attributes) break;
            continue;  // the loop checks the deadline
        }
        if (r.status != tty_status::byte) break;  // a signal waits, or the input ended
        got[count++] = r.byte;
        if (!report.found) report = find_cursor_report(got, count);
        attributes = find_device_attributes(got, count);
    }

    if (answer_fd == keyboard_fd) {
        // Type-ahead around the answer goes back for line entry, in order.
        unsigned char rest[sizeof got];
        std::size_t kept = 0;
        auto inside = [](std::size_t i, bool present, std::size_t at, std::size_t length) {
            return present && i >= at && i < at + length;
        };
        for (std::size_t i = 0; i < count; ++i)
            if (!inside(i, report.found, report.at, report.length) &&
                !inside(i, attributes.found, attributes.at, attributes.length))
                rest[kept++] = got[i];
        if (kept > 0) tty_input_unread(rest, kept);
    } else {
        set_attributes(answer_fd, TCSANOW, found);
        ::close(answer_fd);
    }
    if (!report.found || report.row <= 0 || report.column <= 0) return false;
    row = report.row;
    column = report.column;
    return true;
}

void terminal_write(const char* bytes, std::size_t count) {
    if (screen_fd >= 0) write_all(screen_fd, bytes, count);
}

void terminal_set_restore_bytes(const char* bytes, std::size_t count) {
    int next = 1 - restore_current;
    if (count > restore_capacity) count = restore_capacity;
    std::memcpy(restore_buffers[next], bytes, count);
    restore_lengths[next] = count;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    restore_current = next;
}

namespace {

// The restore bytes and the keyboard's settings as found. Async-signal-safe.
void put_back() {
    int current = restore_current;
    if (screen_fd >= 0 && restore_lengths[current] > 0)
        write_all(screen_fd, restore_buffers[current], restore_lengths[current]);
    // TCSADRAIN: the restore bytes reach the terminal under the settings
    // they were written with; keys typed ahead stay for the shell.
    if (keyboard_raw) set_attributes(keyboard_fd, TCSADRAIN, keyboard_found);
}

}  // namespace

void terminal_restore_now() {
    if (restored) return;
    restored = 1;
    int saved_errno = errno;  // a signal handler must leave it as it was
    if (!given_back) put_back();
    if (screen_fd_opened) ::close(screen_fd);
    screen_fd = -1;
    errno = saved_errno;
}

void terminal_give_back() {
    if (restored || given_back) return;
    int saved_errno = errno;
    put_back();
    given_back = 1;
    errno = saved_errno;
}

bool terminal_given_back() { return given_back != 0; }

namespace {
int job_terminal() { return keyboard_raw ? keyboard_fd : screen_fd; }
}  // namespace

bool terminal_in_background() {
    int terminal = job_terminal();
    return terminal >= 0 && ::tcgetpgrp(terminal) != ::getpgrp();
}

bool terminal_take_back() {
    if (!given_back || restored) return false;
    // In the background the terminal is the foreground job's: touching it
    // would stop the run again.
    if (job_terminal() < 0 || terminal_in_background()) return false;
    // A stop that comes while the terminal is being taken waits until it is.
    sigset_t stops, before;
    sigemptyset(&stops);
    for (int s : {SIGTSTP, SIGTTIN, SIGTTOU}) sigaddset(&stops, s);
    ::sigprocmask(SIG_BLOCK, &stops, &before);
    if (keyboard_raw) {
        // The settings the shell has now are the ones to put back next time.
        termios now{};
        if (::tcgetattr(keyboard_fd, &now) == 0) keyboard_found = now;
        termios raw = keyboard_found;
        make_raw(raw);
        set_attributes(keyboard_fd, TCSANOW, raw);
    }
    given_back = 0;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    return true;
}

void terminal_reset() {
    if (screen_fd_opened) ::close(screen_fd);
    screen_fd = -1;
    screen_fd_opened = false;
    keyboard_fd = -1;
    keyboard_raw = 0;
    restore_lengths[0] = restore_lengths[1] = 0;
    restored = 0;
    given_back = 0;
}
