// SPDX-License-Identifier: MIT
// What a wait for input hands back, wherever the input comes from: a key,
// or what came instead of one. The readers (keyboard reading over the
// terminal, redirected input over standard input) report it; the waits
// that called them decide what it means, and only they end the run.
#pragma once
#include <optional>

#include "console/console.h"
#include "keyboard/key_event.h"
#include "keyboard/line_editor.h"

enum class input_kind {
    // A key. From the keyboard a PC key, the break key among them (a SIGINT
    // from outside plays it); from redirected input a byte, as the character
    // key of its code (0 to 255), or the break key for a SIGINT.
    key,
    input_ended,       // redirected standard input has no more bytes
    terminal_gone,     // the terminal the keys come from has gone (hung up): no key will come
    terminal_changed,  // taken back after a stop, or resized; the console has followed it
    ending_signal,     // a signal that ends the run came (signal_number)
};

struct input_event {
    input_kind kind;
    key_event key{key_kind::character, 0};            // with kind key
    terminal_change change = terminal_change::none;  // with kind terminal_changed
    int signal_number = 0;                            // with kind ending_signal
};

// The keyboard's state, one for the run: the run's frame owns it and hands
// it to every wait for input. The input comes from redirected standard
// input or from the keyboard (through the console's byte queue), as the
// run's standard handles say; line entry shows its text on the console.
struct keyboard_state {
    explicit keyboard_state(console_device& device) : console(device) {}

    console_device& console;
    // An event that key_waiting or await_key read: it stays here until
    // read_key takes it.
    std::optional<input_event> lookahead;
    // A redirected byte read while a break was arriving: it waits here until
    // the break has been taken.
    std::optional<unsigned char> held;
    // The label row outlives an entry: the next one starts with it as this
    // one left it.
    bool labels_shown = false;
    // So do redirected input's line ends: the line feed of a CR LF pair comes
    // as the first byte of the entry after the one the carriage return ended.
    input_line_ends line_ends;
    // What the terminal was seen doing with its rows on a new width: the same
    // terminal does it again in the next entry.
    terminal_rewrap rewrap_seen = terminal_rewrap::not_seen;
};

// Whether a read waits for input or only takes what is already there.
enum class input_wait { at_once, until_input };

// The next event of the run's input: redirected standard input when
// the run's input is redirected, the keyboard otherwise. Nothing when how is
// at_once and the keyboard has nothing yet; redirected input always waits
// for its writer.
std::optional<input_event> next_input(keyboard_state& keyboard, input_wait how);

// Whether next_input would return without waiting, taking nothing.
bool input_waiting(keyboard_state& keyboard);

// Waits, without using the processor, until next_input has an event to
// hand back; what came is kept for it, not read again.
void await_input(keyboard_state& keyboard);
