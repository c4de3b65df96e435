// SPDX-License-Identifier: MIT
// Keyboard reading: terminal keys as PC key events.
#pragma once
#include <cstdint>
#include <optional>

enum class key_kind {
    character,
    extended,
    break_key,
    // Not keys: the terminal was taken back after a stop of the run, or
    // resized. What a wait shows (line entry's text) is to be drawn again.
    screen_resumed,
    screen_resized,
};

struct key_event {
    key_kind kind;
    std::uint8_t code;  // character code, or scan code for an extended key
};

// The next key event; with wait false, nothing when no key is waiting.
// Keys without a PC code the system takes are dropped on the way.
std::optional<key_event> read_key(bool wait);
// Whether a key is waiting, taking nothing.
bool key_waiting();

// Blocks, without using the processor, until a key may be waiting at the
// terminal. Returns at once if one already is.
void wait_for_key();

// No key looked at ahead: the state before the first read.
void reset_keyboard_reading();

// The PC keyboard's rules for one key press: Ctrl-Break, the accepted
// extended keys, and the discarded ones (nothing returned).
std::optional<key_event> key_event_of(std::uint8_t char_code, std::uint8_t scan_code);

// How long the rest of a key sequence may take after its first bytes
// before what came is decided alone (a lone ESC is the Esc key).
inline constexpr int key_sequence_wait_ms = 50;
