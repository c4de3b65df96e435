// Byte-wise I/O on standard input and standard output.
#pragma once
#include <cstddef>
#include <cstdint>

// One byte of standard input, waiting for it without using the processor.
// -1 at its end; -2 when a break (SIGINT) is waiting instead of a byte, for
// the caller to take with take_break_signal(). A terminating signal that
// arrives while it waits ends the run. A read error is raised as the
// run-time error its cause maps to (device_error_number).
int read_input_byte();

// Writes bytes to standard output. Bytes it does not take because the disk
// is full or the reader has gone are lost without notice; with standard
// output redirected, any other write error is raised as the run-time error
// its cause maps to.
void write_output(const void* bytes, std::size_t count);
void write_output_byte(unsigned char byte);

// Writes bytes to standard output and never raises: what is not taken is
// lost. For the messages of the run's frame (reports, the key-wait prompt),
// which must not fail while a run is already ending.
void write_output_unchecked(const void* bytes, std::size_t count);

// The run-time error a read or write error of a redirected standard handle
// stands for, from its errno value; 0 for the errors whose bytes are lost
// without notice (a full disk, a reader that has gone).
std::uint16_t device_error_number(int error);

// A standard handle that was closed when the process started is held by a
// descriptor that can neither be read nor written, so that no descriptor
// the run opens later (the terminal, a pipe) takes its number. Reads and
// writes of it fail as they would have on the closed handle.
void hold_closed_standard_handles();
