// SPDX-License-Identifier: MIT
// Bytes from the keyboard terminal, with a queue in front of the
// descriptor: bytes that arrive while the screen code waits for a terminal
// answer (type-ahead) are kept here for keyboard reading. The descriptor is
// the one the terminal names (terminal_keyboard_fd).
#pragma once
#include <cstddef>
#include <deque>

// The keyboard byte queue: what has been read from the keyboard and not
// taken yet. One for the run, owned by the run's frame.
struct key_queue {
    std::deque<unsigned char> bytes;
};

// Called once the terminal has been taken: what was typed at the keyboard
// before is taken in now, with the line feeds its cooked mode made of
// carriage returns turned back.
void tty_input_open(key_queue& queue);

enum class tty_status {
    byte,       // one byte came
    timed_out,  // nothing within the time asked for
    signal,     // a signal's wake-up came (see host/signals.h)
    ended,      // the terminal has gone (hung up, closed) or was never opened
};

struct tty_read {
    tty_status status;
    unsigned char byte;  // with status byte
};

// One byte, waiting at most timeout_ms (negative: without limit).
tty_read tty_input_read(key_queue& queue, int timeout_ms);

// Puts bytes back at the front of the queue, in order.
void tty_input_unread(key_queue& queue, const unsigned char* bytes, std::size_t count);

// Puts bytes at the back of the queue: keys read from the terminal by
// someone else, after everything queued so far.
void tty_input_keep(key_queue& queue, const unsigned char* bytes, std::size_t count);

// Drops everything typed so far (queued, and pending in the terminal unless
// the terminal has been given back).
void tty_input_discard(key_queue& queue);
