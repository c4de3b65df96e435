// Raising run-time errors and the report.
#include "runtime/errors.h"

#include <cstdio>
#include <cstdlib>

#include "arith/arith.h"
#include "calculator/module_main.h"
#include "host/byte_io.h"
#include "runtime/end_of_run.h"
#include "runtime/messages.h"
#include "runtime/run_state.h"

namespace {
// While null, an error is reported and ends the run; otherwise the routine takes it.
error_trap_routine error_trap = nullptr;
// Printed as four hex digits after the fixed segment, so 0x1A shows as 1000:001A.
std::uint16_t failure_point = 0;
}  // namespace

void set_error_trap(error_trap_routine routine) { error_trap = routine; }
void clear_error_trap() { error_trap = nullptr; }
void set_failure_point(std::uint16_t offset) { failure_point = offset; }

void raise_error(std::uint16_t number) {
    if (error_trap) {
        error_trap(number);
        std::abort();  // a trap routine never returns
    }
    end_code = number;
    arith::reset();
    // A number whose key has no catalogue entry still gets a report, under this fallback text.
    std::string_view text = message_text(ordinary_error_key(number)).value_or("Unprintable error");
    char line[160];
    // The precision bounds the text, since a string_view need not end in a null.
    int n = std::snprintf(line, sizeof line, "\r\n%.*s in module %s at address 1000:%04X\r\n",
                          static_cast<int>(text.size()), text.data(), module_name, failure_point);
    write_output(line, static_cast<std::size_t>(n));
    finish_run(0);
}
