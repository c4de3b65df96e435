// SPDX-License-Identifier: MIT
// The message catalogue: 16-bit keys to texts.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/run_time_errors.h"

struct message_entry {
    std::uint16_t key;
    std::string_view text;
};

// The first entry with the key, or nothing.
std::optional<std::string_view> message_text(std::uint16_t key);

// The whole table, in lookup order.
std::span<const message_entry> message_catalogue();

// Keys the rest of the system uses by name.
constexpr std::uint16_t message_redo_from_start = 0x8000;
constexpr std::uint16_t message_hit_any_key = 0x8007;
constexpr std::uint16_t message_break = 0x800D;
constexpr std::uint16_t message_unprintable = 0x10FF;
constexpr std::uint16_t message_in = 0x8008;
constexpr std::uint16_t message_module = 0x800B;
constexpr std::uint16_t message_at_address = 0x800C;
constexpr std::uint16_t message_first_module_error = 0x9000;  // fatal run-time errors: " in " and the module
constexpr std::uint16_t message_first_named_error = 0x9400;   // named by their message alone, no " in "
constexpr std::uint16_t message_first_start_failure = 0x9800;  // the message only: no module, no address
constexpr std::uint16_t message_last_start_failure = 0x99FF;
// The key of an ordinary run-time error n (1 to 255): 1000h + n.
constexpr std::uint16_t ordinary_error_key(std::uint16_t number) { return static_cast<std::uint16_t>(0x1000 + number); }
constexpr std::uint16_t ordinary_error_key(run_time_error error) { return ordinary_error_key(error_number(error)); }
