// Keyboard reading: terminal keys as PC key events.
#pragma once
#include <cstdint>
#include <optional>

enum class key_kind { character, extended, break_key };

struct key_event {
    key_kind kind;
    std::uint8_t code;  // character code, or scan code for an extended key
};

// The next key event; with wait false, nothing when no key is waiting.
std::optional<key_event> read_key(bool wait);
// Whether a key is waiting, taking nothing.
bool key_waiting();

// Blocks, without using the processor, until a key may be waiting (or the
// end of redirected input may be seen). Returns at once if one already is.
void wait_for_key();
