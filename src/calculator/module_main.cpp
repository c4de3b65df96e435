// SPDX-License-Identifier: MIT
// The arccosine dialogue: title, prompt, range test, the real or the complex
// branch, the result line, the key prompt and the key wait.
#include "calculator/module_main.h"

#include "calculator/arccosine.h"
#include "console/print_statement.h"
#include "keyboard/input_statement.h"
#include "keyboard/key_polling.h"
#include "core/run_end.h"

namespace {

// Where control leaves the module for each statement that can fail: a write
// or read of a redirected standard handle, the end of redirected input. A
// report names the statement by its point.
constexpr std::uint16_t point_title = 0x0019;
constexpr std::uint16_t point_input_statement = 0x0037;
constexpr std::uint16_t point_real_result = 0x0083;
constexpr std::uint16_t point_complex_result = 0x0102;
constexpr std::uint16_t point_empty_line = 0x010E;
constexpr std::uint16_t point_key_prompt = 0x011A;
constexpr std::uint16_t point_key_wait = 0x0126;
}

void module_main(run_state& run, console_device& console, keyboard_state& keyboard) {
    module_variables vars{};  // zeroed on entry
    run.failure_point = point_title;
    print_text(console, "Calculate the arccosine(x)", item_ending::end_line);

    double* const targets[] = {&vars.x};
    run.failure_point = point_input_statement;
    input_statement(keyboard, {.prompt = "Input x", .question_mark = true, .keep_line = false, .targets = targets});

    if (takes_complex_branch(vars)) {
        evaluate_complex_branch(vars, run);
        run.failure_point = point_complex_result;
        print_text(console, "The arccosine(", item_ending::stay_on_line);
        print_double(console, vars.x, item_ending::stay_on_line);
        print_text(console, ")=(", item_ending::stay_on_line);
        print_double(console, vars.c, item_ending::stay_on_line);
        print_text(console, ",", item_ending::stay_on_line);
        print_double(console, shown_imaginary_part(vars), item_ending::stay_on_line);
        print_text(console, ")", item_ending::end_line);
    } else {
        evaluate_real_branch(vars);
        run.failure_point = point_real_result;
        print_text(console, "The arccosine(", item_ending::stay_on_line);
        print_double(console, vars.x, item_ending::stay_on_line);
        print_text(console, ")=", item_ending::stay_on_line);
        print_double(console, vars.y, item_ending::end_line);
    }

    run.failure_point = point_empty_line;
    print_text(console, "", item_ending::end_line);
    run.failure_point = point_key_prompt;
    print_text(console, "PRESS ANY KEY TO CONTINUE", item_ending::end_line);

    // The key wait: poll until a key comes, sleeping in between rather than
    // spinning, so that waiting costs no processor time.
    run.failure_point = point_key_wait;
    while (text_compare(poll_key(keyboard), "") == 0) wait_for_key(keyboard);
    end_of_run();
}
