// SPDX-License-Identifier: MIT
// A key press as the PC keyboard gives it: a character, an extended key
// with its scan code, or the break key. Pure: what line entry and key
// polling act on, whoever read it.
#pragma once
#include <cstdint>

enum class key_kind {
    character,
    extended,
    break_key,
};

struct key_event {
    key_kind kind;
    std::uint8_t code;  // character code, or scan code for an extended key
};
