// Run-time errors: raising, the one error trap, the failure address and the
// report.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Raises a run-time error. Never returns: the trap routine takes it, or the
// report is written and the run ends.
[[noreturn]] void raise_error(std::uint16_t number);

// The input statement's routine; it must not return (it clears the trap and
// leaves by an exception of its own).
using error_trap_routine = void (*)(std::uint16_t number);
void set_error_trap(error_trap_routine routine);
void clear_error_trap();

// The program module names the point of each operation that can fail before
// making it, so that a report can tell the failure points apart.
void set_failure_point(std::uint16_t offset);

// Where control left the module for the failing operation.
struct failure_address {
    std::uint16_t base;
    std::uint16_t offset;
};
// The module's code base that every failure address is given against.
constexpr std::uint16_t module_code_base = 0x1000;
failure_address current_failure_address();

// The catalogue key of a raised number's message: 1000h + n for an ordinary
// error n, the number itself for 9000h-99FFh; nothing for other numbers.
std::optional<std::uint16_t> error_message_key(std::uint16_t number);

// The report as it is written: CR LF, the message (or "Unprintable error"),
// then by the number's range " in ", "module " and the module name, and
// " at address " with 4 + 4 hex digits; CR LF.
std::string error_report(std::uint16_t number, failure_address at);

// A failure before the run-time layer can report errors: CR LF
// "run-time error ", the failure's message (key 9A00h-9AFFh, e.g. 9A02h for
// R6002), and the end of run without key wait, exit status 255.
[[noreturn]] void fatal_start_failure(std::uint16_t key);
