// SPDX-License-Identifier: MIT
// Key polling and the Text comparison the key wait uses.
#pragma once
#include <string>
#include <string_view>

// Empty (no key), one character, or character 0 and a scan code. Never waits.
std::string poll_key();

// Byte-wise unsigned comparison: negative, 0 or positive.
int text_compare(std::string_view a, std::string_view b);
