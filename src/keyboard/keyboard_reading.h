// SPDX-License-Identifier: MIT
// Keyboard reading: terminal keys as PC key events.
#pragma once
#include <cstdint>
#include <optional>

#include "keyboard/input_event.h"
#include "keyboard/key_event.h"

// The next input event from the terminal: a key (keys without a PC code
// the system takes are dropped on the way), or what came instead of one:
// the terminal taken back or resized, the terminal gone, a signal that ends
// the run. With input_wait::at_once, nothing when none is there yet.
std::optional<input_event> read_key(keyboard_state& keyboard, input_wait how);
// Whether an event is waiting, taking nothing: it stays for read_key.
bool key_waiting(keyboard_state& keyboard);
// Waits, without using the processor, until an event is there; it stays
// for read_key.
void await_key(keyboard_state& keyboard);

// Drops every key typed so far: those already read and those still in the
// terminal.
void discard_typed_keys(keyboard_state& keyboard);

// The PC keyboard's rules for one key press: Ctrl-Break, the accepted
// extended keys, and the discarded ones (nothing returned).
std::optional<key_event> key_event_of(std::uint8_t char_code, std::uint8_t scan_code);

// How long the rest of a key sequence may take after its first bytes
// before what came is decided alone (a lone ESC is the Esc key).
inline constexpr int key_sequence_wait_ms = 50;
