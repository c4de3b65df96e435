// SPDX-License-Identifier: MIT
// The text of a run-time error report.
#include "frame/error_report.h"

#include "calculator/module_main.h"
#include "core/messages.h"

namespace {

constexpr std::uint16_t last_ordinary_error = 255;

void append_hex4(std::string& out, std::uint16_t value) {
    constexpr char digits[] = "0123456789ABCDEF";
    // Shifts of 12, 8, 4 and 0 put the highest digit first and keep leading zeros: 0x01AF gives
    // 01AF.
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(digits[(value >> shift) & 0xF]);
}

std::string_view catalogue_text(std::uint16_t key) { return message_text(key).value_or(""); }

}  // namespace

// Error 11 gives 0x100B and 0x9000 gives itself; 0, or anything from 256 to 0x8FFF, has no key.
std::optional<std::uint16_t> error_message_key(std::uint16_t number) {
    if (number >= 1 && number <= last_ordinary_error) return ordinary_error_key(number);
    if (number >= message_first_module_error && number <= message_last_start_failure) return number;
    return std::nullopt;
}

std::string error_report(std::uint16_t number, failure_address at) {
    std::string out = "\r\n";
    std::optional<std::string_view> message;
    if (auto key = error_message_key(number)) message = message_text(*key);
    // The fallback serves both a number without a key and a key that the catalogue lacks.
    out += message ? *message : catalogue_text(message_unprintable);
    // Numbers from 0x9800 up stop at the message; an unprintable number below that still gets its
    // module and address.
    if (number < message_first_start_failure) {
        // A fatal error named by its message alone carries its own joining words.
        if (number < message_first_named_error) out += catalogue_text(message_in);
        out += catalogue_text(message_module);
        out.append(module_name, 8);
        out += catalogue_text(message_at_address);
        append_hex4(out, at.base);
        out.push_back(':');
        append_hex4(out, at.offset);
    }
    out += "\r\n";
    return out;
}
