// Direct output of the run's frame, keeping the console's cursor record in step.
#include "runtime/frame_output.h"

#include "console/console.h"
#include "host/byte_io.h"
#include "runtime/messages.h"

void write_frame_text(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        write_output_unchecked(&text[i], 1);
        if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') console_note_line_end();
    }
}

void write_frame_message(std::uint16_t key) {
    if (auto text = message_text(key)) write_frame_text(*text);
}
