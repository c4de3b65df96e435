// Byte-wise I/O on file descriptors 0 and 1, and the mapping of their
// failures to run-time errors.
#include "host/byte_io.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "host/signals.h"
#include "frame/end_of_run.h"
#include "core/errors.h"
#include "core/run_state.h"

std::uint16_t device_error_number(int error) {
    switch (error) {
        // A full disk and a closed pipe lose the byte; the run goes on.
        case ENOSPC:
        case EDQUOT:
        case EPIPE: return 0;
        // Write-protected media and refused access.
        case EACCES:
        case EPERM:
        case EROFS: return 70;    // Permission denied
        case ENXIO:
        case ENODEV: return 68;   // Device unavailable
        case ETIMEDOUT: return 24;  // Device timeout
        case ENOMEDIUM: return 71;  // Disk not ready
        case EMEDIUMTYPE: return 72;  // Disk-media error
        default: return 57;       // Device I/O error
    }
}

namespace {

// Waits until fd is ready for events or a signal wants attention. Returns
// false when a signal woke it.
bool wait_ready(int fd, short events) {
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {signal_wakeup_fd(), POLLIN, 0}};
        int n = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return true;  // let the read or write itself report the fault
        if (fds[1].fd >= 0 && (fds[1].revents & POLLIN)) return false;
        return true;
    }
}

// Writes all of bytes to standard output unless a write fails. When a
// descriptor left non-blocking by whoever started us is full, wait_room is
// asked to wait for room; false gives the rest up. Returns the errno of a
// failed write, or 0.
template <class WaitRoom>
int write_all(const char* p, std::size_t count, WaitRoom wait_room) {
    while (count > 0) {
        ssize_t n = ::write(1, p, count);
        if (n > 0) {
            p += n;
            count -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (wait_room()) continue;
            return 0;
        }
        return n < 0 ? errno : 0;
    }
    return 0;
}

}  // namespace

int read_input_byte() {
    for (;;) {
        if (!wait_ready(0, POLLIN)) {
            end_if_terminating();
            if (break_signal_waiting()) return -2;
            take_break_signal();  // nothing waiting: clears the wake-up
            continue;
        }
        unsigned char byte;
        ssize_t n = ::read(0, &byte, 1);
        if (n == 1) return byte;
        if (n == 0) return -1;
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        std::uint16_t number = device_error_number(errno);
        if (number != 0) raise_error(number);
        return -1;
    }
}

void write_output(const void* bytes, std::size_t count) {
    int error = write_all(static_cast<const char*>(bytes), count, [] {
        // As long as it takes, rather than drop the byte.
        if (!wait_ready(1, POLLOUT)) {
            end_if_terminating();
            // Only a break is waiting, and it stays waiting for line entry:
            // wait for room alone, looking for a terminating signal now and
            // then, instead of being woken by the break over and over.
            pollfd fd{1, POLLOUT, 0};
            ::poll(&fd, 1, 100);
            end_if_terminating();
        }
        return true;
    });
    std::uint16_t number = error != 0 ? device_error_number(error) : 0;
    if (number != 0 && output_redirected) raise_error(number);
    // Otherwise what was not taken is lost without notice.
}

void write_output_byte(unsigned char byte) { write_output(&byte, 1); }

void write_output_unchecked(const void* bytes, std::size_t count) {
    write_all(static_cast<const char*>(bytes), count, [] {
        // A second at most, then the rest is given up.
        pollfd fd{1, POLLOUT, 0};
        return ::poll(&fd, 1, 1000) > 0;
    });
}

void hold_closed_standard_handles() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // A directory opened for reading: read gives EISDIR, write EBADF.
        int held = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}
