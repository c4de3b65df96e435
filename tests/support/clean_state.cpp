// SPDX-License-Identifier: MIT
// Before each test, the run-time layer as a run starts: whatever order the
// tests run in, each one begins from the same state.
#include "support/clean_state.h"

#include <gtest/gtest.h>

#include "arith/arith.h"
#include "arith/backend.h"
#include "build_options.h"
#include "core/errors.h"
#include "core/run_end.h"
#include "host/signals.h"
#include "host/terminal.h"

void reset_run_time_layer() {
    remove_signal_handlers();
    clear_pending_signals();
    clear_error_trap();
    set_run_end_handler(nullptr);
    terminal_reset();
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
