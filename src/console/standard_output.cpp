// SPDX-License-Identifier: MIT
// Writing standard output for the console device, with the device's rules
// for a full descriptor, a signal, and a failed write.
#include "console/standard_output.h"

#include <cerrno>

#include "core/device_errors.h"
#include "core/errors.h"
#include "core/run_end.h"
#include "core/run_state.h"
#include "host/byte_io.h"
#include "host/signals.h"

namespace {
// While a break waits for line entry, its wake-up stays readable: the wait
// for room then looks for a terminating signal now and then instead of
// being woken by the break over and over.
constexpr int room_wait_beside_a_break_ms = 100;
}  // namespace

void write_standard_output(const run_state& run, const char* bytes, std::size_t count) {
    if (run.output_closed) return;
    for (;;) {
        bool break_waits = break_signal_waiting();
        write_result r = break_waits ? write_bytes(1, bytes, count, room_wait_beside_a_break_ms, signal_wake::ignored)
                                     : write_bytes(1, bytes, count, -1, signal_wake::wakes);
        bytes += r.written;
        count -= r.written;
        if (r.woken || (break_waits && r.error == EAGAIN)) {
            end_if_terminating();
            continue;  // as long as it takes, rather than drop the bytes
        }
        if (r.error == 0) return;
        run_time_error error = device_error_of(r.error);
        if (error != run_time_error::none && run.output_redirected) raise_error(error);
        return;  // otherwise what was not taken is lost without notice
    }
}
