// SPDX-License-Identifier: MIT
// Key polling: one key per call, never waiting; and the Text comparison.
#include "keyboard/key_polling.h"

#include <algorithm>

#include "core/run_end.h"
#include "core/run_state.h"
#include "keyboard/keyboard_reading.h"
#include "keyboard/line_entry.h"
#include "keyboard/redirected_input.h"

std::string poll_key() {
    if (input_redirected) {
        input_event e = next_input_byte();
        // A SIGINT from outside is dropped, as the break key is here; of what
        // the wait shows, only a label row left shown is drawn again for a
        // terminal taken back or resized.
        while (e.kind == input_event_kind::break_signal || e.kind == input_event_kind::screen_changed) {
            if (e.kind == input_event_kind::screen_changed) show_label_row_again();
            e = next_input_byte();
        }
        if (e.kind == input_event_kind::end) end_of_run();  // no bytes left: the run ends silently
        return std::string(1, static_cast<char>(e.byte));
    }
    while (auto key = read_key(false)) {
        switch (key->kind) {
            case key_kind::character: return std::string(1, static_cast<char>(key->code));
            case key_kind::extended: return std::string{'\0', static_cast<char>(key->code)};
            case key_kind::break_key: continue;  // dropped: look again
            case key_kind::screen_resumed:
            case key_kind::screen_resized:
                // No key: of what the wait shows, only a label row is drawn again.
                show_label_row_again();
                continue;
        }
    }
    return {};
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
