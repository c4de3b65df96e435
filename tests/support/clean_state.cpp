// SPDX-License-Identifier: MIT
// Before each test, the run-time layer as a run starts: whatever order the
// tests run in, each one begins from the same state.
#include "support/clean_state.h"

#include <gtest/gtest.h>

#include "arith/arith.h"
#include "arith/backend.h"
#include "console/console.h"
#include "core/errors.h"
#include "core/run_end.h"
#include "core/run_state.h"
#include "frame/end_of_run.h"
#include "host/signals.h"
#include "host/terminal.h"
#include "host/tty_input.h"
#include "keyboard/keyboard_reading.h"
#include "keyboard/line_entry.h"
#include "keyboard/redirected_input.h"

void reset_run_time_layer() {
    remove_signal_handlers();
    clear_pending_signals();
    end_code = 0;
    input_redirected = false;
    output_redirected = false;
    output_closed = false;
    reset_errors();
    reset_end_of_run();
    set_run_end_handler(carry_out_run_end);
    reset_console();
    terminal_reset();
    tty_input_reset();
    reset_keyboard_reading();
    reset_line_entry();
    reset_redirected_input();
#if MERIDOLT_X87
    arith::select_backend(arith::x87_backend);
#else
    arith::select_backend(arith::software_backend);
#endif
}

namespace {

struct clean_state_listener : testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { reset_run_time_layer(); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new clean_state_listener);
    return RUN_ALL_TESTS();
}
