// Bytes from the keyboard terminal, with a queue in front of the
// descriptor: bytes that arrive while the screen code waits for a terminal
// answer (type-ahead) are kept here for keyboard reading.
#pragma once
#include <cstddef>

// The descriptor keys are read from (standard input when it is a terminal),
// called once the terminal is in raw mode: what was typed before is taken
// in now, with the line feeds its cooked mode made of carriage returns
// turned back.
void tty_input_open(int fd);
int tty_input_fd();

// One byte, waiting at most timeout_ms (negative: without limit).
// -1 on time-out, -2 when a signal is waiting (see host/signals.h), -3 at end of input.
int tty_input_read(int timeout_ms);

// Puts bytes back at the front of the queue, in order.
void tty_input_unread(const unsigned char* bytes, std::size_t count);

// Whether a byte is queued or readable now, without waiting.
bool tty_input_ready();

// Drops everything typed so far (queued and pending in the terminal).
void tty_input_discard();
