// SPDX-License-Identifier: MIT
// Direct output of the run's frame, keeping the console's cursor record in step.
#include "frame/frame_output.h"

#include "console/console.h"
#include "core/messages.h"
#include "host/byte_io.h"

namespace {

// The frame must not hang while a run is ending: a second at most for room
// in a full descriptor, then the rest is given up.
constexpr int frame_room_wait_ms = 1000;

void write_standard_output(const char* bytes, std::size_t count) {
    write_bytes(1, bytes, count, frame_room_wait_ms, signal_wake::ignored);
}

}  // namespace

void write_frame_text(console_device& console, std::string_view text) {
    // What the console holds of its line goes first, to keep the order.
    console_flush(console);
    // One write up to and including each CR LF, then the cursor record
    // moves on: a report costs a few system calls, not one per byte.
    std::size_t start = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] != '\n' || text[i - 1] != '\r') continue;
        write_standard_output(text.data() + start, i + 1 - start);
        console_note_line_end(console);
        start = i + 1;
    }
    if (start < text.size()) write_standard_output(text.data() + start, text.size() - start);
}

void write_frame_message(console_device& console, std::uint16_t key) {
    if (auto text = message_text(key)) write_frame_text(console, *text);
}
