// SPDX-License-Identifier: MIT
// A test's own run: the state that run_program owns for a run (the run
// state, the keyboard byte queue, the console device, the keyboard) and its
// end, installed as the run's end while the test_run lives.
#pragma once

#include "console/console.h"
#include "core/run_end.h"
#include "core/run_state.h"
#include "frame/end_of_run.h"
#include "host/tty_input.h"
#include "keyboard/input_event.h"

struct test_run {
    // The standard handles as given; the console routed as given. The end
    // throws run_exit, for the test to catch.
    explicit test_run(run_state handles = {}, console_route route = console_route::by_the_run)
        : run(handles),
          console(run, keys, route),
          keyboard(console),
          ending(run, console, keyboard, run_leaves::by_throwing_run_exit),
          ending_before(set_run_end_handler(&ending)) {}
    ~test_run() { set_run_end_handler(ending_before); }
    test_run(const test_run&) = delete;
    test_run& operator=(const test_run&) = delete;

    run_state run;
    key_queue keys;
    console_device console;
    keyboard_state keyboard;
    run_ending ending;

private:
    run_end_handler* ending_before;
};

// Both standard handles redirected: no terminal at all.
inline constexpr run_state redirected_run{.input_redirected = true, .output_redirected = true};
