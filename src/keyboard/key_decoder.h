// SPDX-License-Identifier: MIT
// Turns the bytes a terminal sends for one key press into the character
// code and scan code a PC keyboard gives for that key. Pure: no I/O.
#pragma once
#include <cstddef>
#include <cstdint>

// What the PC keyboard service hands over for one key: character code 0
// with a scan code for an extended key, otherwise the character code.
struct pc_key {
    std::uint8_t char_code;
    std::uint8_t scan_code;
};

enum class decode_status {
    key,        // the first `length` bytes are one key
    discard,    // the first `length` bytes are a key the PC has no code for, or garbage
    key_without_code,  // the first `length` bytes are a typed character outside code page 437
    need_more,  // the bytes so far begin a longer sequence
};

struct decoded {
    decode_status status;
    std::size_t length;  // bytes taken; 0 only with need_more
    pc_key key;          // with status key
};

// No sequence is longer than this; at this length a decision is always made.
inline constexpr std::size_t longest_key_sequence = 32;

// Whether more bytes of the key may still come, or none are coming soon
// (the short wait after them is over).
enum class more_bytes { may_come, none_coming };

// Decodes the key at the front of bytes (count >= 1). When none are coming
// an unfinished sequence must be decided now: a lone ESC is the Esc key,
// and other unfinished sequences are discarded whole.
decoded decode_key(const unsigned char* bytes, std::size_t count, more_bytes more);

// The code page 437 code of a Unicode code point that has a glyph there in
// the upper half (128 to 255) or at 127, or 0 when it has none.
std::uint8_t cp437_code_of(std::uint32_t code_point);
