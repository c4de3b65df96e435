// SPDX-License-Identifier: MIT
// Arbitrary bytes as an entered line: the numeric field reader must stay in
// bounds, raise only its two run-time errors, and end the field where it says;
// the exact and one-product tiers of its decimal conversion must give what
// the full Extended scaling alone gives.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../tests/support/full_scaling.h"
#include "core/errors.h"
#include "numeric/numeric_field.h"
#include "numeric/numeric_syntax.h"

namespace {

struct trapped {
    run_time_error error;
};

[[noreturn]] void fuzz_trap(run_time_error error) {
    clear_error_trap();
    throw trapped{error};
}

bool is_field_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the start, as after a comma; the rest is the line.
    std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t position = line.empty() ? 0 : data[0] % (line.size() + 1);

    numeric_scan scan = scan_numeric_field(line, position);
    numeric_scan general = test_support::scan_with_full_scaling(line, position);
    if (general.failure != scan.failure || general.terminator != scan.terminator ||
        std::bit_cast<std::uint64_t>(general.value) != std::bit_cast<std::uint64_t>(scan.value))
        std::abort();
    run_time_error raised = run_time_error::none;
    field_result field{};
    set_error_trap(fuzz_trap);
    try {
        field = read_numeric_field(line, position);
        clear_error_trap();
    } catch (const trapped& t) {
        raised = t.error;
    }

    if (raised != scan.failure) std::abort();
    if (raised != run_time_error::none && raised != run_time_error::overflow && raised != run_time_error::type_mismatch)
        std::abort();
    if (raised == run_time_error::none) {
        if (!std::isfinite(field.value)) std::abort();
        if (field.terminator != scan.terminator) std::abort();
        if (field.terminator < position || field.terminator > line.size()) std::abort();
        if (field.terminator < line.size() && is_field_blank(line[field.terminator])) std::abort();
        // The field reads the same wherever the line ends after its terminator.
        numeric_scan cut = scan_numeric_field(line.substr(0, field.terminator), position);
        if (cut.failure != run_time_error::none || std::signbit(cut.value) != std::signbit(field.value) || cut.value != field.value)
            std::abort();
    }
    return 0;
}
