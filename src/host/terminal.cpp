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
#include "host/signals.h"
#include "host/tty_input.h"

namespace {

int screen_fd = -1;
bool screen_fd_opened = false;  // our own descriptor of the controlling terminal
// Standard input when keys come from it (a terminal, not redirected), from
// terminal_open on; raw from terminal_take on, when the terminal lets it be.
// The one record of the keyboard: the byte queue reads from it too.
int keyboard_fd = -1;
termios keyboard_found{};
volatile std::sig_atomic_t keyboard_raw = 0;
// Something of the run is on the screen: a stop has something to give back.
volatile std::sig_atomic_t written = 0;

// The controlling terminal, read for the answers to the cursor query when
// keys do not come from it, and its settings as found there. While an
// answer is owed it is quiet: no echo, so that a late answer does not show,
// and no line editing, so that an answer can be read without a line end.
int answer_fd = -1;
termios answer_found{};
volatile std::sig_atomic_t quiet = 0;

// The answers of the last cursor query that have not come yet, and until
// when they are waited for.
volatile std::sig_atomic_t position_owed = 0;
volatile std::sig_atomic_t attributes_owed = 0;
long answers_until_ms = 0;
// What has come from the quiet terminal of an answer not yet complete.
unsigned char partial[64];
std::size_t partial_count = 0;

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
// neither query.
constexpr int cursor_answer_ms = 500;
// An answer that comes later is still taken as the answer, not as keys,
// until this long after the query; the end of a run waits for it as long.
constexpr int late_answer_ms = 2000;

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

namespace {

// A job-control stop that comes while the terminal is being taken or asked
// waits until that is done, so that a stop never finds the terminal half
// taken or an answer half read. Held only in the foreground, where the
// kernel has no stop of its own to make.
struct stops_held {
    sigset_t before;
    stops_held() {
        sigset_t stops;
        sigemptyset(&stops);
        for (int s : {SIGTSTP, SIGTTIN, SIGTTOU}) sigaddset(&stops, s);
        ::sigprocmask(SIG_BLOCK, &stops, &before);
    }
    ~stops_held() { ::sigprocmask(SIG_SETMASK, &before, nullptr); }
    stops_held(const stops_held&) = delete;
    stops_held& operator=(const stops_held&) = delete;
};

int job_terminal() { return keyboard_fd >= 0 ? keyboard_fd : screen_fd; }

// The quiet terminal as found again. Async-signal-safe.
void end_quiet() {
    if (quiet) set_attributes(answer_fd, TCSANOW, answer_found);
    quiet = 0;
}

// Nothing more is waited for: what comes now is for whoever reads next.
void forget_answers() {
    position_owed = 0;
    attributes_owed = 0;
    partial_count = 0;
    end_quiet();
}

// Whether an answer is still owed; once its time is over, it is not.
bool answers_owed() {
    if (!position_owed && !attributes_owed) return false;
    if (now_ms() < answers_until_ms) return true;
    forget_answers();
    return false;
}

owed_answers owed() { return {position_owed != 0, attributes_owed != 0}; }

// Takes the owed answers out of bytes[0..count); the new count. A position
// found is the start's answer when row is given, unless it came after the
// attributes: the start is decided when they come.
std::size_t take_answers(unsigned char* bytes, std::size_t count, int* row = nullptr, int* column = nullptr) {
    taken_answers t = take_owed_answers(bytes, count, owed());
    if (t.position) {
        position_owed = 0;
        if (row != nullptr && !t.position_last) {
            *row = t.row;
            *column = t.column;
        }
    }
    if (t.attributes) attributes_owed = 0;
    if (!position_owed && !attributes_owed) end_quiet();
    return t.count;
}

// Reads one byte at a time from a terminal that is not the run's input,
// while an answer is owed and until until_ms: nothing after the answers is
// taken from it. Bytes before an answer (keys typed while it was on its
// way) cannot be given back, and are kept only while they may still be the
// start of one. The reading may end once the attributes are in, the last
// answer of a terminal that answers in order.
enum class answers_read { until_the_attributes, all_owed };
void read_answers_from(int fd, long until_ms, answers_read which, int* row = nullptr, int* column = nullptr) {
    while (answers_owed() && !(which == answers_read::until_the_attributes && !attributes_owed)) {
        long left = until_ms - now_ms();
        pollfd p{fd, POLLIN, 0};
        int n = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (n < 0 && errno == EINTR) {
            if (terminating_signal() != 0) return;  // the run ends: it waits no more here
            continue;
        }
        if (n == 0) return;  // nothing in time
        unsigned char byte;
        ssize_t r = (p.revents & POLLIN) ? ::read(fd, &byte, 1) : 0;
        if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (r != 1) {
            // The terminal has gone: no answer will come.
            forget_answers();
            return;
        }
        if (partial_count == sizeof partial) partial_count = 0;
        partial[partial_count++] = byte;
        partial_count = take_answers(partial, partial_count, row, column);
        // Only from the last ESC on can the rest still become an answer.
        std::size_t from = partial_count;
        while (from > 0 && partial[from - 1] != 0x1b) --from;
        if (from == 0) {
            partial_count = 0;
        } else if (from > 1) {
            std::memmove(partial, partial + from - 1, partial_count - (from - 1));
            partial_count -= from - 1;
        }
    }
}

// Makes the controlling terminal quiet for the answers; false, with its
// settings as found, when it cannot be read or already holds keys: what is
// queued there is the next reader's, and no answer could be read past it.
bool quiet_for_answers() {
    if (answer_fd < 0) answer_fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (answer_fd < 0) return false;
    termios found{};
    if (::tcgetattr(answer_fd, &found) != 0) return false;
    answer_found = found;
    // The settings to put back are in place before they are changed: a
    // signal at any moment from here on puts them back.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    quiet = 1;
    termios q = found;
    q.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    q.c_cc[VMIN] = 0;
    q.c_cc[VTIME] = 0;
    if (set_attributes(answer_fd, TCSANOW, q) != 0) {
        quiet = 0;
        return false;
    }
    // Without line editing a line being typed counts too.
    int queued = 0;
    if (::ioctl(answer_fd, FIONREAD, &queued) != 0 || queued > 0) {
        end_quiet();
        return false;
    }
    return true;
}

}  // namespace

bool terminal_open(standard_handles handles) {
    if (!handles.input_redirected && ::isatty(0) && ::tcgetattr(0, &keyboard_found) == 0) keyboard_fd = 0;
    if (!handles.output_redirected) {
        screen_fd = 1;
    } else if (!handles.input_redirected) {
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

void terminal_take(screen_question question, key_queue& keys) {
    int terminal = job_terminal();
    if (terminal >= 0 && (keyboard_fd >= 0 || question == screen_question::asked)) {
        // Setting the terminal's settings as they are is a touch: the kernel
        // stops a background job here (SIGTTOU) until it is in the
        // foreground, before anything has been changed or asked. Nothing
        // has been taken yet, so a stop here gives nothing back.
        termios now{};
        if (::tcgetattr(terminal, &now) == 0) set_attributes(terminal, TCSANOW, now);
    }
    if (keyboard_fd < 0) return;
    stops_held held;
    // The settings as they are now, after any wait in the background.
    if (::tcgetattr(keyboard_fd, &keyboard_found) == 0) {
        termios raw = keyboard_found;
        make_raw(raw);
        if (set_attributes(keyboard_fd, TCSANOW, raw) == 0) keyboard_raw = 1;
    }
    // Not raw, the keys still come from this terminal, as the terminal's
    // own line mode hands them over.
    tty_input_open(keys);
}

int terminal_keyboard_fd() { return keyboard_fd; }

bool terminal_size(int& columns, int& rows) {
    winsize size{};
    if (screen_fd < 0 || ::ioctl(screen_fd, TIOCGWINSZ, &size) != 0) return false;
    if (size.ws_col == 0 || size.ws_row == 0) return false;
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

bool terminal_cursor_position(int& row, int& column, key_queue& keys) {
    if (screen_fd < 0 || given_back || restored) return false;
    // A query after a stop: the earlier one's answers are no longer waited for.
    forget_answers();
    stops_held held;
    // Keys are read from standard input; when that is not the terminal, the
    // answers are read from the controlling terminal, made quiet for them.
    bool from_keys = keyboard_raw != 0;
    if (!from_keys && !quiet_for_answers()) return false;

    // The position, then the primary device attributes: a terminal answers
    // in order, and almost every one answers the second, so that one that
    // has no position to give is known as soon as that answer comes.
    write_all(screen_fd, "\x1b[6n\x1b[c", 7);
    long sent = now_ms();
    answers_until_ms = sent + late_answer_ms;
    position_owed = 1;
    attributes_owed = 1;
    int found_row = 0, found_column = 0;
    long deadline = sent + cursor_answer_ms;
    if (from_keys) {
        // Keys typed around the answers are the run's: all that comes is
        // read, and what is not an answer is kept for line entry.
        unsigned char got[256];
        std::size_t count = 0;
        while (attributes_owed && count < sizeof got) {
            // Once the position is in, only what has come with it is looked
            // at: a terminal that gives no attributes costs no wait.
            long left = position_owed ? deadline - now_ms() : 0;
            pollfd p{keyboard_fd, POLLIN, 0};
            int n = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
            if (n < 0 && errno == EINTR) {
                if (terminating_signal() != 0) break;  // the run ends: nothing more to wait for
                continue;
            }
            if (n <= 0 || !(p.revents & POLLIN)) break;
            ssize_t r = ::read(keyboard_fd, got + count, sizeof got - count);
            if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (r <= 0) break;
            count = take_answers(got, count + static_cast<std::size_t>(r), &found_row, &found_column);
        }
        if (count > 0) tty_input_keep(keys, got, count);
    } else {
        read_answers_from(answer_fd, deadline, answers_read::until_the_attributes, &found_row, &found_column);
    }
    // What is still owed is taken when it comes (by keyboard reading, or by
    // the run's waits for input) or at the end of the run; the quiet mode
    // lasts until then.
    if (found_row <= 0 || found_column <= 0) return false;
    row = found_row;
    column = found_column;
    return true;
}

std::size_t terminal_drop_answers(unsigned char* bytes, std::size_t count) {
    if (!keyboard_raw || !answers_owed()) return count;
    return take_answers(bytes, count);
}

int terminal_answer_fd(int& time_left_ms) {
    if (!quiet || !answers_owed()) return -1;
    long left = answers_until_ms - now_ms();
    time_left_ms = left > 0 ? static_cast<int>(left) : 0;
    return answer_fd;
}

void terminal_take_answers() {
    if (quiet) read_answers_from(answer_fd, 0, answers_read::all_owed);
    answers_owed();  // ends the quiet mode once the time for answers is over
}

void terminal_settle_answers() {
    // One byte at a time here too: keys typed after the answers stay for
    // the shell. A run told to end by a signal takes what has come, and
    // waits no longer.
    int fd = quiet ? answer_fd : keyboard_raw && !given_back ? keyboard_fd : -1;
    long until = terminating_signal() != 0 ? 0 : answers_until_ms;
    if (fd >= 0 && answers_owed()) read_answers_from(fd, until, answers_read::all_owed);
    forget_answers();
}

void terminal_write(const char* bytes, std::size_t count) {
    if (screen_fd < 0) return;
    written = 1;
    write_all(screen_fd, bytes, count);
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

// The restore bytes, the keyboard's settings as found, and the quiet
// terminal's. Async-signal-safe.
void put_back() {
    int current = restore_current;
    if (screen_fd >= 0 && restore_lengths[current] > 0)
        write_all(screen_fd, restore_buffers[current], restore_lengths[current]);
    // TCSADRAIN: the restore bytes reach the terminal under the settings
    // they were written with; keys typed ahead stay for the shell.
    if (keyboard_raw) set_attributes(keyboard_fd, TCSADRAIN, keyboard_found);
    // An answer that comes from now on finds the terminal as the shell has it.
    position_owed = 0;
    attributes_owed = 0;
    end_quiet();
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
    // Before the run has changed or written anything there is nothing to
    // give back, nor to take back after the continue.
    if (!keyboard_raw && !quiet && !written) return;
    int saved_errno = errno;
    put_back();
    given_back = 1;
    errno = saved_errno;
}

bool terminal_given_back() { return given_back != 0; }

namespace {

// The process group in the terminal's foreground, or -1 when the terminal
// is not the run's controlling terminal (keys from another terminal): job
// control neither stops the run for it nor tells when it is the run's.
pid_t foreground_group() {
    int terminal = job_terminal();
    return terminal >= 0 ? ::tcgetpgrp(terminal) : -1;
}

}  // namespace

bool terminal_in_background() {
    pid_t foreground = foreground_group();
    return foreground >= 0 && foreground != ::getpgrp();
}

bool terminal_take_back() {
    if (!given_back || restored) return false;
    // In the background the terminal is the foreground job's: touching it
    // would stop the run again. One that is not the controlling terminal is
    // the shell's from the stop on.
    if (foreground_group() != ::getpgrp()) return false;
    // A stop that comes while the terminal is being taken waits until it is.
    stops_held held;
    if (keyboard_raw) {
        // The settings the shell has now are the ones to put back next time.
        termios now{};
        if (::tcgetattr(keyboard_fd, &now) == 0) keyboard_found = now;
        termios raw = keyboard_found;
        make_raw(raw);
        set_attributes(keyboard_fd, TCSANOW, raw);
    }
    given_back = 0;
    return true;
}

void terminal_reset() {
    if (screen_fd_opened) ::close(screen_fd);
    screen_fd = -1;
    screen_fd_opened = false;
    keyboard_fd = -1;
    keyboard_raw = 0;
    written = 0;
    if (answer_fd >= 0) ::close(answer_fd);
    answer_fd = -1;
    quiet = 0;
    position_owed = 0;
    attributes_owed = 0;
    partial_count = 0;
    restore_lengths[0] = restore_lengths[1] = 0;
    restored = 0;
    given_back = 0;
}
