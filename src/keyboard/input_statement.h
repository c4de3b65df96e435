// SPDX-License-Identifier: MIT
// The input statement: prompt, line entry, the numeric fields of the line,
// and asking again until the line is valid.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "keyboard/input_event.h"

struct input_request {
    std::string_view prompt;
    bool question_mark;
    bool keep_line;
    std::span<double* const> targets;
};

void input_statement(keyboard_state& keyboard, const input_request& request);
