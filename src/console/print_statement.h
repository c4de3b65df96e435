// SPDX-License-Identifier: MIT
// The print statement: Text and Double items with the fit check.
#pragma once
#include <string_view>

enum class item_ending { stay_on_line, end_line };

void print_text(std::string_view text, item_ending ending);
void print_double(double value, item_ending ending);
