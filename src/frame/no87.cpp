// SPDX-License-Identifier: MIT
// Reading NO87 from the environment.
#include "frame/no87.h"

#include <cstring>

std::optional<std::string_view> no87_entry(const char* const* environment) {
    // With '=' in the prefix, NO87X=1 does not match, while a bare NO87= yields an empty value
    // that still counts as set.
    constexpr std::string_view name = "NO87=";
    if (!environment) return std::nullopt;
    for (; *environment; ++environment)
        if (std::strncmp(*environment, name.data(), name.size()) == 0) return std::string_view(*environment + name.size());
    return std::nullopt;
}

std::string_view no87_echo(std::string_view value) {
    // A value of spaces alone gives npos, on which substr would throw.
    std::size_t blanks = value.find_first_not_of(' ');
    return blanks == std::string_view::npos ? std::string_view{} : value.substr(blanks);
}
