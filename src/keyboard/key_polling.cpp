// SPDX-License-Identifier: MIT
// Key polling: one key per call, never waiting for the keyboard; the
// waits for a key; and the Text comparison.
#include "keyboard/key_polling.h"

#include <algorithm>
#include <csignal>

#include "core/run_end.h"
#include "host/signals.h"
#include "keyboard/keyboard_reading.h"
#include "keyboard/line_entry.h"

namespace {

bool is_break(const input_event& e) { return e.kind == input_kind::key && e.key.kind == key_kind::break_key; }

}  // namespace

std::string poll_key(keyboard_state& keyboard) {
    for (;;) {
        std::optional<input_event> e = next_input(keyboard, input_wait::at_once);
        if (!e) return {};
        switch (e->kind) {
            case input_kind::key:
                switch (e->key.kind) {
                    case key_kind::character: return std::string(1, static_cast<char>(e->key.code));
                    case key_kind::extended: return std::string{'\0', static_cast<char>(e->key.code)};
                    case key_kind::break_key: continue;  // dropped: look again
                }
                continue;
            case input_kind::terminal_changed:
                // No key: of what the wait shows, only a label row is drawn again.
                show_label_row_again(keyboard);
                continue;
            case input_kind::input_ended: end_of_run();  // no bytes left: the run ends silently
            // The terminal has gone: the run ends as its hang-up ends it, whether
            // the kernel's SIGHUP has been handled yet, is still on its way, or
            // was ignored: the dialogue did not come to its end.
            case input_kind::terminal_gone: end_on_signal(SIGHUP);
            case input_kind::ending_signal: end_on_signal(e->signal_number);
        }
    }
}

void wait_for_key(keyboard_state& keyboard) { await_input(keyboard); }

input_event wait_for_any_key(keyboard_state& keyboard) {
    // The run is ending: a signal that ends it already needs no key, and
    // comes before anything typed.
    input_event ended_by{.kind = input_kind::ending_signal, .signal_number = terminating_signal()};
    if (ended_by.signal_number == 0) {
        discard_typed_keys(keyboard);
        for (;;) {
            if (int s = terminating_signal()) {
                ended_by.signal_number = s;
                break;
            }
            input_event e = *next_input(keyboard, input_wait::until_input);
            // The wait shows nothing to draw again after a terminal change,
            // and a break is dropped: the run is already ending.
            if (e.kind == input_kind::terminal_changed || is_break(e)) continue;
            ended_by = e;
            break;
        }
    }
    // What is left of a longer key sequence must not reach the shell.
    discard_typed_keys(keyboard);
    return ended_by;
}

int text_compare(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
