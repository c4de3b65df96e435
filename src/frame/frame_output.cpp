// Direct output of the run's frame, keeping the console's cursor record in step.
#include "frame/frame_output.h"

#include "console/console.h"
#include "host/byte_io.h"
#include "core/messages.h"

void write_frame_text(std::string_view text) {
    // One write up to and including each CR LF, then the cursor record
    // moves on: a report costs a few system calls, not one per byte.
    std::size_t start = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] != '\n' || text[i - 1] != '\r') continue;
        write_output_unchecked(text.data() + start, i + 1 - start);
        console_note_line_end();
        start = i + 1;
    }
    if (start < text.size()) write_output_unchecked(text.data() + start, text.size() - start);
}

void write_frame_message(std::uint16_t key) {
    if (auto text = message_text(key)) write_frame_text(*text);
}
