// Byte-wise I/O on standard input and standard output.
#pragma once
#include <cstddef>

// One byte of standard input, or -1 at its end. A read error is raised as
// the run-time error its cause maps to.
int read_input_byte();

// Writes bytes to standard output. Bytes it does not take (a full disk, a
// reader that has gone) are lost without notice.
void write_output(const void* bytes, std::size_t count);
void write_output_byte(unsigned char byte);
