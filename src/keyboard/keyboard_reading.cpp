// Keyboard reading over the terminal's byte queue: bytes are decoded into
// PC keys, the PC keyboard's rules pick the events, and a SIGINT from
// outside plays Ctrl-Break, the one key a terminal cannot send.
#include "keyboard/keyboard_reading.h"

#include <unistd.h>

#include "keyboard/key_decoder.h"
#include "host/signals.h"
#include "host/tty_input.h"
#include "frame/end_of_run.h"
#include "core/run_state.h"

namespace {

// A key that key_waiting decoded: it stays here until read_key takes it.
std::optional<key_event> lookahead;

bool accepted_scan_code(std::uint8_t s) {
    return s == 0x03 || s == 0x0F || (s >= 0x10 && s <= 0x19) || (s >= 0x1E && s <= 0x26) ||
           (s >= 0x2C && s <= 0x32) || (s >= 0x3B && s <= 0x44) || (s >= 0x47 && s <= 0x49) || s == 0x4B ||
           s == 0x4D || (s >= 0x4F && s <= 0x8C);
}

void ensure_open() {
    if (tty_input_fd() < 0 && ::isatty(0)) tty_input_open(0);
}

// A signal woke the wait: the break key, or the end of the run.
std::optional<key_event> signalled() {
    if (take_break_signal()) return key_event{key_kind::break_key, 0};
    end_if_terminating();
    return std::nullopt;
}

// The next event from the terminal; nothing when wait is false and no key
// is there. Discarded keys are read and passed over.
std::optional<key_event> next_event(bool wait) {
    ensure_open();
    for (;;) {
        if (take_break_signal()) return key_event{key_kind::break_key, 0};
        int first = tty_input_read(wait ? -1 : 0);
        if (first == -1) return std::nullopt;
        if (first == -2) {
            if (auto e = signalled()) return e;
            if (!wait) return std::nullopt;
            continue;
        }
        // The terminal has gone (hung up): no key will ever come.
        if (first == -3) end_of_run();

        unsigned char bytes[longest_key_sequence];
        std::size_t count = 0;
        bytes[count++] = static_cast<unsigned char>(first);
        decoded d = decode_key(bytes, count, false);
        while (d.status == decode_status::need_more) {
            int next = count < longest_key_sequence ? tty_input_read(key_sequence_wait_ms) : -1;
            if (next >= 0) {
                bytes[count++] = static_cast<unsigned char>(next);
                d = decode_key(bytes, count, false);
            } else {
                // Nothing more in time (or a signal, handled at the next
                // turn): decide with what came.
                d = decode_key(bytes, count, true);
            }
        }
        if (d.length < count) tty_input_unread(bytes + d.length, count - d.length);
        if (d.status == decode_status::key) {
            if (auto e = key_event_of(d.key.char_code, d.key.scan_code)) return e;
        }
    }
}

}  // namespace

std::optional<key_event> key_event_of(std::uint8_t char_code, std::uint8_t scan_code) {
    if (char_code == 0) {
        if (scan_code == 0) return key_event{key_kind::break_key, 0};
        if (accepted_scan_code(scan_code)) return key_event{key_kind::extended, scan_code};
        return std::nullopt;
    }
    if (char_code == 253) return std::nullopt;
    return key_event{key_kind::character, char_code};
}

std::optional<key_event> read_key(bool wait) {
    if (lookahead) {
        key_event e = *lookahead;
        lookahead.reset();
        return e;
    }
    return next_event(wait);
}

bool key_waiting() {
    if (!lookahead) lookahead = next_event(false);
    return lookahead.has_value();
}

void wait_for_key() {
    if (input_redirected || lookahead) return;
    ensure_open();
    int b = tty_input_read(-1);
    if (b >= 0) {
        unsigned char byte = static_cast<unsigned char>(b);
        tty_input_unread(&byte, 1);
    }
}
