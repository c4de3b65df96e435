// SPDX-License-Identifier: MIT
// The NO87 setting: software evaluation asked for from the environment, and
// the text start-up echoes for it.
#pragma once
#include <optional>
#include <string_view>

// The value of the first environment entry named exactly NO87, or nothing.
std::optional<std::string_view> no87_entry(const char* const* environment);

// What start-up echoes for that value: the text after leading spaces (empty: nothing).
std::string_view no87_echo(std::string_view value);
