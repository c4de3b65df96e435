// SPDX-License-Identifier: MIT
// Entries by name for the line-entry tests, and what a run of keys left.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "keyboard/key_event.h"
#include "keyboard/line_editor.h"
#include "support/keys.h"

namespace test_entries {

inline entry_state line(const std::string& text, std::size_t cursor, bool insert = false) {
    entry_state s;
    s.text = text;
    s.cursor = cursor;
    s.insert_mode = insert;
    return s;
}

// An entry as long as the editor takes.
inline const std::string full(max_line_length, 'x');

// The keys that type the text, a character each.
inline std::vector<key_event> chars(const std::string& s) {
    std::vector<key_event> keys;
    for (char c : s) keys.push_back(test_keys::ch(static_cast<unsigned char>(c)));
    return keys;
}

// The entry after a run of keys, the bells they rang, how the entry ended and how often the label row was
// switched.
struct typed {
    entry_state state;
    int bells = 0;
    entry_end end = entry_end::none;
    int label_toggles = 0;
};

}  // namespace test_entries
