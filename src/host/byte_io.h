// SPDX-License-Identifier: MIT
// Byte-wise I/O on the standard handles. It reports what happened (a byte,
// the end, a signal's wake-up, an errno); what that means for the run is
// decided above.
#pragma once
#include <cstddef>

enum class read_status {
    byte,          // one byte came
    end_of_input,  // the reader has nothing more: read gave 0
    signal,        // a signal's wake-up came first (see host/signals.h); nothing was read
    failed,        // read failed with `error`
};

struct read_result {
    read_status status;
    unsigned char byte;  // with status byte
    int error;           // with status failed: the errno
};

// One byte of standard input, waiting for it without using the processor.
read_result read_input_byte();

// Whether a byte (or the end) of standard input can be read without waiting.
bool input_byte_ready();

struct write_result {
    std::size_t written;  // bytes taken before the write ended
    int error;            // 0 when all were taken; the errno of a failed write; EAGAIN when room did not come in time
    bool woken;           // a signal's wake-up ended the wait for room (error 0, bytes left)
};

// Writes bytes to fd, all of them unless a write fails. When fd is a
// descriptor left non-blocking that is full, waits for room: at most
// room_wait_ms (negative: as long as it takes) and, with
// signal_wake::wakes, until a signal's wake-up.
enum class signal_wake { wakes, ignored };
write_result write_bytes(int fd, const void* bytes, std::size_t count, int room_wait_ms, signal_wake on_signal);

// A standard handle that was closed when the process started is held by a
// descriptor that can neither be read nor written, so that no descriptor
// the run opens later (the terminal, a pipe) takes its number. Reads and
// writes of it fail as they would have on the closed handle. Says which of
// standard input and output were closed.
struct closed_handles {
    bool input = false;
    bool output = false;
};
closed_handles hold_closed_standard_handles();
