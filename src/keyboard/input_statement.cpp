// SPDX-License-Identifier: MIT
// The input statement: prompt, line entry, all-or-nothing fields, and the
// messages that ask again.
#include "keyboard/input_statement.h"

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "keyboard/line_entry.h"
#include "numeric/numeric_field.h"
#include "core/errors.h"
#include "core/messages.h"

namespace {

// A run-time error that the trap brought back from a field's conversion.
struct field_failure {
    run_time_error error;
};

// Turns the trap callback into an exception, so that a failing conversion unwinds to the catch in
// read_fields instead of returning into the conversion.
[[noreturn]] void field_trap(run_time_error error) {
    // The throw skips the clear that follows a successful conversion, so the trap is removed here;
    // otherwise it would outlive the field.
    clear_error_trap();
    throw field_failure{error};
}

// Writes nothing when the key has no text.
void write_message(console_device& console, std::uint16_t key) {
    if (auto text = message_text(key)) console_write_text(console, *text);
}

enum class line_verdict { valid, invalid, failed };

// Reads one field per target into pending; nothing is stored on failure.
line_verdict read_fields(const std::string& line, std::size_t count, std::vector<double>& pending,
                         run_time_error& failure) {
    // With no targets the loop is skipped and whatever was typed counts as valid.
    std::size_t position = 0;
    for (std::size_t i = 0; i < count; ++i) {
        field_result field;
        set_error_trap(field_trap);
        try {
            field = read_numeric_field(line, position);
        } catch (const field_failure& f) {
            failure = f.error;
            return line_verdict::failed;
        }
        clear_error_trap();
        pending[i] = field.value;
        bool last = i + 1 == count;
        if (last) {
            // The last field must use up the line. For "5,7" and two targets, a first field
            // stopping at index 1 finds the comma, the second starts at 2 and must stop at 3; with
            // one target, stopping at 1 is invalid.
            if (field.terminator != line.size()) return line_verdict::invalid;
        } else {
            if (field.terminator >= line.size() || line[field.terminator] != ',') return line_verdict::invalid;
            position = field.terminator + 1;
        }
    }
    return line_verdict::valid;
}

}  // namespace

void input_statement(keyboard_state& keyboard, const input_request& request) {
    console_device& console = keyboard.console;
    // Reused across attempts without a reset: a valid verdict means every element was written in
    // that attempt.
    std::vector<double> pending(request.targets.size());
    for (;;) {
        console_write_text(console, request.prompt);
        if (request.question_mark) console_write_text(console, "? ");
        std::string line = enter_line(keyboard);
        if (!request.keep_line) console_end_line_both(console);

        run_time_error failure = run_time_error::none;
        line_verdict verdict = read_fields(line, request.targets.size(), pending, failure);
        if (verdict == line_verdict::valid) {
            // Targets change only here, in order, so a target listed twice keeps its later value.
            for (std::size_t i = 0; i < pending.size(); ++i) *request.targets[i] = pending[i];
            return;
        }
        // A failed conversion names its error first, then shares the redo message with a malformed
        // line.
        if (verdict == line_verdict::failed) {
            console_end_line(console);
            write_message(console, ordinary_error_key(failure));
        }
        console_end_line(console);
        write_message(console, message_redo_from_start);
        console_end_line(console);
    }
}
