// SPDX-License-Identifier: MIT
// The keyboard byte queue over a terminal descriptor. A read takes all
// that is there, so that a pasted line costs one system call rather than
// one per byte; what is not asked for yet waits in the queue.
#include "host/tty_input.h"

#include <cerrno>
#include <deque>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "host/signals.h"
#include "host/terminal.h"

namespace {

tty_read take_front(key_queue& queue) {
    unsigned char b = queue.bytes.front();
    queue.bytes.pop_front();
    return {tty_status::byte, b};
}

}  // namespace

void tty_input_open(key_queue& queue) {
    int fd = terminal_keyboard_fd();
    // Keys typed before the terminal was taken over went through its
    // cooked mode, whose ICRNL made the Enter key's carriage return a line
    // feed; they are waiting now, and get their Enter back.
    if (fd < 0 || !::isatty(fd)) return;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
        unsigned char buffer[256];
        ssize_t r = ::read(fd, buffer, sizeof buffer);
        if (r <= 0) break;
        for (ssize_t i = 0; i < r; ++i) queue.bytes.push_back(buffer[i] == '\n' ? '\r' : buffer[i]);
    }
}

tty_read tty_input_read(key_queue& queue, int timeout_ms) {
    if (!queue.bytes.empty()) return take_front(queue);
    int keyboard_fd = terminal_keyboard_fd();
    if (keyboard_fd < 0) return {tty_status::ended, 0};
    for (;;) {
        // While the terminal is the shell's (the run was stopped, and continued
        // in the background) nothing is read from it: its keys are the shell's,
        // and reading would stop the run again. Only a signal ends the wait.
        int keys = terminal_given_back() ? -1 : keyboard_fd;
        pollfd fds[2] = {{keys, POLLIN, 0}, {signal_wakeup_fd(), POLLIN, 0}};
        int n = ::poll(fds, 2, timeout_ms);
        if (n < 0 && errno == EINTR) continue;  // a handler's wake-up shows on the second descriptor
        if (n < 0) return {tty_status::ended, 0};
        if (n == 0) return {tty_status::timed_out, 0};
        if (fds[1].fd >= 0 && (fds[1].revents & POLLIN)) return {tty_status::signal, 0};
        unsigned char buffer[256];
        ssize_t r = ::read(keyboard_fd, buffer, sizeof buffer);
        if (r > 0) {
            // A late answer to the cursor query is no key.
            std::size_t kept = terminal_drop_answers(buffer, static_cast<std::size_t>(r));
            if (kept == 0) continue;
            queue.bytes.insert(queue.bytes.end(), buffer, buffer + kept);
            return take_front(queue);
        }
        if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return {tty_status::ended, 0};
    }
}

void tty_input_unread(key_queue& queue, const unsigned char* bytes, std::size_t count) {
    queue.bytes.insert(queue.bytes.begin(), bytes, bytes + count);
}

void tty_input_keep(key_queue& queue, const unsigned char* bytes, std::size_t count) {
    queue.bytes.insert(queue.bytes.end(), bytes, bytes + count);
}

void tty_input_discard(key_queue& queue) {
    queue.bytes.clear();
    // While the terminal is the shell's, so are the keys pending in it; and
    // from the background the flush would stop the run.
    int keyboard_fd = terminal_keyboard_fd();
    if (keyboard_fd >= 0 && !terminal_given_back()) ::tcflush(keyboard_fd, TCIFLUSH);
}
