// Byte-wise I/O on file descriptors 0 and 1.
#include "host/byte_io.h"

#include <cerrno>
#include <unistd.h>

int read_input_byte() {
    unsigned char byte;
    for (;;) {
        ssize_t n = ::read(0, &byte, 1);
        if (n == 1) return byte;
        if (n == 0) return -1;
        if (errno == EINTR) continue;
        return -1;
    }
}

void write_output(const void* bytes, std::size_t count) {
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t n = ::write(1, p, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // lost without notice
        p += n;
        count -= static_cast<std::size_t>(n);
    }
}

void write_output_byte(unsigned char byte) { write_output(&byte, 1); }
