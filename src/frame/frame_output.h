// SPDX-License-Identifier: MIT
// The run's frame writes its messages (reports, the key-wait prompt,
// "*Break*") straight to standard output, not through the console device.
#pragma once
#include <cstdint>
#include <string_view>

#include "console/console.h"

// Writes the text unbuffered; after every CR LF pair the console's cursor
// record is moved on with console_note_line_end. Never raises.
void write_frame_text(console_device& console, std::string_view text);
// The catalogue text of key, or nothing for a missing key.
void write_frame_message(console_device& console, std::uint16_t key);
