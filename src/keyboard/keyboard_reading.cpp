// SPDX-License-Identifier: MIT
// Keyboard reading over the terminal's byte queue: bytes are decoded into
// PC keys, the PC keyboard's rules pick the events, and a SIGINT from
// outside plays Ctrl-Break, the one key a terminal cannot send.
#include "keyboard/keyboard_reading.h"


#include "console/console.h"
#include "host/signals.h"
#include "host/terminal.h"
#include "host/tty_input.h"
#include "keyboard/key_decoder.h"
#include "keyboard/pc_keys.h"

namespace {

input_event key_input(key_event key) { return {.kind = input_kind::key, .key = key}; }
constexpr key_event break_key{key_kind::break_key, 0};

// The extended keys the keyboard service hands on; the others are dropped.
bool accepted_scan_code(std::uint8_t s) {
    using namespace pc_scan;
    constexpr std::uint8_t alt_p = 0x19, alt_a = 0x1E, alt_l = 0x26, alt_z = 0x2C, alt_m = 0x32;
    return s == ctrl_2 || s == back_tab || (s >= alt_q && s <= alt_p) || (s >= alt_a && s <= alt_l) ||
           (s >= alt_z && s <= alt_m) || (s >= f1 && s <= f10) || (s >= home && s <= page_up) || s == left ||
           s == right || (s >= end && s <= alt_f12);
}

// A signal woke the wait: the break key, a signal that ends the run, or a
// terminal taken back or resized.
std::optional<input_event> signalled(console_device& console) {
    if (take_break_signal()) return key_input(break_key);
    if (int s = terminating_signal()) return input_event{.kind = input_kind::ending_signal, .signal_number = s};
    if (terminal_change c = console_follow_terminal(console); c != terminal_change::none)
        return input_event{.kind = input_kind::terminal_changed, .change = c};
    return std::nullopt;
}

// The next event from the terminal; nothing when how is at_once and no key
// is there. Discarded keys are read and passed over.
std::optional<input_event> next_event(keyboard_state& keyboard, input_wait how) {
    key_queue& keys = keyboard.console.keys;
    const bool wait = how == input_wait::until_input;
    // A prompt that goes to redirected output is out before the keys are read.
    console_flush(keyboard.console);
    for (;;) {
        if (take_break_signal()) return key_input(break_key);
        tty_read first = tty_input_read(keys, wait ? -1 : 0);
        if (first.status == tty_status::timed_out) return std::nullopt;
        if (first.status == tty_status::signal) {
            if (auto e = signalled(keyboard.console)) return e;
            if (!wait) return std::nullopt;
            continue;
        }
        // The terminal has gone (hung up, closed): no key will ever come.
        if (first.status == tty_status::ended) return input_event{.kind = input_kind::terminal_gone};
        // The keys are raw, so the terminal's suspend character comes as a
        // byte; it stops the run as it would stop any job at the shell, and
        // is no key. The stop gives the terminal back; the continue shows at
        // the next turn, as a terminal taken back.
        if (static_cast<int>(first.byte) == terminal_suspend_character()) {
            stop_as_by_the_suspend_character();
            continue;
        }

        unsigned char bytes[longest_key_sequence];
        std::size_t count = 0;
        bytes[count++] = first.byte;
        decoded d = decode_key(bytes, count, more_bytes::may_come);
        while (d.status == decode_status::need_more) {
            tty_read next{tty_status::timed_out, 0};
            if (count < longest_key_sequence) next = tty_input_read(keys, key_sequence_wait_ms);
            if (next.status == tty_status::byte) {
                bytes[count++] = next.byte;
                d = decode_key(bytes, count, more_bytes::may_come);
            } else {
                // Nothing more in time (or a signal, handled at the next
                // turn): decide with what came.
                d = decode_key(bytes, count, more_bytes::none_coming);
            }
        }
        if (d.length < count) tty_input_unread(keys, bytes + d.length, count - d.length);
        if (d.status == decode_status::key) {
            if (auto e = key_event_of(d.key.char_code, d.key.scan_code)) return key_input(*e);
        }
        if (d.status == decode_status::key_without_code)
            return key_input({key_kind::extended, pc_scan::no_pc_code});
    }
}

}  // namespace

std::optional<key_event> key_event_of(std::uint8_t char_code, std::uint8_t scan_code) {
    if (char_code == 0) {
        if (scan_code == pc_scan::ctrl_break) return key_event{key_kind::break_key, 0};
        if (accepted_scan_code(scan_code)) return key_event{key_kind::extended, scan_code};
        return std::nullopt;
    }
    if (char_code == pc_char::refused) return std::nullopt;
    return key_event{key_kind::character, char_code};
}

std::optional<input_event> read_key(keyboard_state& keyboard, input_wait how) {
    if (keyboard.lookahead) {
        input_event e = *keyboard.lookahead;
        keyboard.lookahead.reset();
        return e;
    }
    return next_event(keyboard, how);
}

bool key_waiting(keyboard_state& keyboard) {
    if (!keyboard.lookahead) keyboard.lookahead = next_event(keyboard, input_wait::at_once);
    return keyboard.lookahead.has_value();
}

void await_key(keyboard_state& keyboard) {
    if (!keyboard.lookahead) keyboard.lookahead = next_event(keyboard, input_wait::until_input);
}

void discard_typed_keys(keyboard_state& keyboard) {
    keyboard.lookahead.reset();
    tty_input_discard(keyboard.console.keys);
}
