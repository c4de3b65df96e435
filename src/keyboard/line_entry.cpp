// Placeholder line entry: bytes of standard input up to a carriage return.
#include "keyboard/line_entry.h"

#include "host/byte_io.h"
#include "runtime/errors.h"
#include "runtime/run_state.h"
#include "host/byte_io.h"

std::string enter_line() {
    std::string text;
    for (;;) {
        int byte = read_input_byte();
        if (byte < 0) raise_error(62);
        if (byte == 13) break;
        if (byte == 10) continue;
        if (text.size() < 255) text.push_back(static_cast<char>(byte));
    }
    if (output_redirected) write_output(text.data(), text.size());
    return text;
}
