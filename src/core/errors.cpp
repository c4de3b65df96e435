// Raising run-time errors and the report that ends the run.
#include "core/errors.h"

#include <cstdlib>

#include "arith/arith.h"
#include "calculator/module_main.h"
#include "frame/end_of_run.h"
#include "frame/frame_output.h"
#include "core/messages.h"
#include "core/run_state.h"

namespace {
error_trap_routine error_trap = nullptr;
std::uint16_t failure_point = 0;

void append_hex4(std::string& out, std::uint16_t value) {
    constexpr char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(digits[(value >> shift) & 0xF]);
}

std::string_view catalogue_text(std::uint16_t key) { return message_text(key).value_or(""); }
}  // namespace

void set_error_trap(error_trap_routine routine) { error_trap = routine; }
void clear_error_trap() { error_trap = nullptr; }
void set_failure_point(std::uint16_t offset) { failure_point = offset; }
failure_address current_failure_address() { return {module_code_base, failure_point}; }

std::optional<std::uint16_t> error_message_key(std::uint16_t number) {
    if (number >= 1 && number <= 255) return ordinary_error_key(number);
    if (number >= 0x9000 && number <= 0x99FF) return number;
    return std::nullopt;
}

std::string error_report(std::uint16_t number, failure_address at) {
    std::string out = "\r\n";
    std::optional<std::string_view> message;
    if (auto key = error_message_key(number)) message = message_text(*key);
    out += message ? *message : catalogue_text(message_unprintable);
    if (number < 0x9800) {
        // A fatal error named by its message alone (9400h-97FFh) carries its
        // own joining words.
        if (number < 0x9400) out += catalogue_text(message_in);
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

void raise_error(std::uint16_t number) {
    if (error_trap) {
        error_trap(number);
        std::abort();  // a trap routine never returns
    }
    // A failure while the run already ends (its own output failing, say)
    // has nobody left to report to.
    if (run_is_ending()) finish_run(0);
    failure_address at = current_failure_address();
    end_code = number;
    // Temporaries of unfinished statements (key texts) are owned by the
    // statements themselves and go with the unwinding: nothing to release.
    arith::reset();
    write_frame_text(error_report(number, at));
    finish_run(0);
}

void fatal_start_failure(std::uint16_t key) {
    write_frame_message(message_fatal_head);
    write_frame_message(key);
    end_code = 0;
    finish_run(255);
}
