// SPDX-License-Identifier: MIT
// The print statement: Text and Double items with the fit check.
#pragma once
#include <string_view>

#include "console/console.h"

enum class item_ending { stay_on_line, end_line };

void print_text(console_device& console, std::string_view text, item_ending ending);
void print_double(console_device& console, double value, item_ending ending);
