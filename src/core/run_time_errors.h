// SPDX-License-Identifier: MIT
// The run-time error numbers the system raises, named. A raise carries the
// number itself; the catalogue shows error n under the key 1000h + n.
#pragma once
#include <cstdint>

enum class run_time_error : std::uint16_t {
    none = 0,  // no error: what a check returns when nothing failed
    illegal_function_call = 5,
    overflow = 6,
    out_of_memory = 7,
    division_by_zero = 11,
    type_mismatch = 13,
    device_timeout = 24,
    device_fault = 25,
    out_of_paper = 27,
    device_io_error = 57,
    input_past_end_of_file = 62,
    device_unavailable = 68,
    permission_denied = 70,
    disk_not_ready = 71,
    disk_media_error = 72,
};

constexpr std::uint16_t error_number(run_time_error e) { return static_cast<std::uint16_t>(e); }
