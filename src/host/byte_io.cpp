// SPDX-License-Identifier: MIT
// Byte-wise I/O on file descriptors 0 and 1.
#include "host/byte_io.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/signals.h"
#include "host/terminal.h"

namespace {

enum class ready { yes, woken, timed_out };

// Waits until fd is ready for events, a signal's wake-up comes (when asked
// to look for it) or timeout_ms passes (negative: no limit).
// While it waits for input, the late answers to the cursor query are taken
// from the quiet terminal as they come, so that nothing typed after them
// is taken with them.
ready wait_ready(int fd, short events, int timeout_ms, signal_wake on_signal) {
    for (;;) {
        int wake = on_signal == signal_wake::wakes ? signal_wakeup_fd() : -1;
        int answers_left = 0;
        int answers = events == POLLIN && timeout_ms < 0 ? terminal_answer_fd(answers_left) : -1;
        pollfd fds[3] = {{fd, events, 0}, {wake, POLLIN, 0}, {answers, POLLIN, 0}};
        int n = ::poll(fds, 3, answers >= 0 ? answers_left : timeout_ms);
        if (n < 0 && errno == EINTR) continue;  // a handler's wake-up shows on the second descriptor
        if (n < 0) return ready::yes;           // let the read or write itself report the fault
        if (answers >= 0 && (n == 0 || fds[2].revents != 0)) {
            terminal_take_answers();
            if (n == 0 || !(fds[0].revents || fds[1].revents)) continue;
        }
        if (n == 0) return ready::timed_out;
        if (wake >= 0 && (fds[1].revents & POLLIN)) return ready::woken;
        return ready::yes;
    }
}

// A regular file always has its next byte (or its end) at hand: reading it
// never waits, so there is nothing to wait for a signal beside. What standard
// input is does not change during the run; it is looked at once.
enum class input_kind { not_looked_at, regular_file, other };
input_kind standard_input_kind = input_kind::not_looked_at;

bool input_is_regular_file() {
    if (standard_input_kind == input_kind::not_looked_at) {
        struct stat st {};
        bool regular = ::fstat(0, &st) == 0 && S_ISREG(st.st_mode);
        standard_input_kind = regular ? input_kind::regular_file : input_kind::other;
    }
    return standard_input_kind == input_kind::regular_file;
}

}  // namespace

read_result read_input_byte() {
    for (;;) {
        if (input_is_regular_file()) {
            if (signal_waiting()) return {read_status::signal, 0, 0};
        } else if (wait_ready(0, POLLIN, -1, signal_wake::wakes) == ready::woken) {
            return {read_status::signal, 0, 0};
        }
        unsigned char byte;
        ssize_t n = ::read(0, &byte, 1);
        if (n == 1) return {read_status::byte, byte, 0};
        if (n == 0) return {read_status::end_of_input, 0, 0};
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        return {read_status::failed, 0, errno};
    }
}

bool input_byte_ready() {
    pollfd fd{0, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0;
}

write_result write_bytes(int fd, const void* bytes, std::size_t count, int room_wait_ms, signal_wake on_signal) {
    const char* p = static_cast<const char*>(bytes);
    std::size_t written = 0;
    while (written < count) {
        ssize_t n = ::write(fd, p + written, count - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor left non-blocking by whoever started us is full.
            switch (wait_ready(fd, POLLOUT, room_wait_ms, on_signal)) {
                case ready::yes: continue;
                case ready::woken: return {written, 0, true};
                case ready::timed_out: return {written, EAGAIN, false};
            }
        }
        return {written, n < 0 ? errno : 0, false};
    }
    return {written, 0, false};
}

closed_handles hold_closed_standard_handles() {
    closed_handles closed;
    // One look at all three: poll marks a descriptor that is not open.
    pollfd handles[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    if (::poll(handles, 3, 0) < 0) return closed;
    for (int fd = 0; fd <= 2; ++fd) {
        if (!(handles[fd].revents & POLLNVAL)) continue;
        if (fd == 0) closed.input = true;
        if (fd == 1) closed.output = true;
        // A directory opened for reading: read gives EISDIR, write EBADF.
        int held = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
    return closed;
}
