// SPDX-License-Identifier: MIT
// Arbitrary byte streams as redirected input to line entry: the real entry
// loop reads them from standard input, and the editor with its screen plan
// runs over them on a small screen. Nothing may crash, and the line rules
// hold after every byte.
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "core/run_end.h"
#include "core/run_state.h"
#include "host/tty_input.h"
#include "keyboard/input_event.h"
#include "frame/end_of_run.h"
#include "frame/run_exit.h"
#include "keyboard/line_editor.h"
#include "keyboard/line_entry.h"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

void check_line(const std::string& text) {
    check(text.size() <= max_line_length);
    check(text.find('\0') == std::string::npos);
}

void check_state(const entry_state& s) {
    check_line(s.text);
    check(s.cursor <= s.text.size());
    check(s.batch.size() <= max_batch_length);
}

// The entry loop itself, with standard input a memory file holding data
// and standard output thrown away.
void run_entry_loop(const std::uint8_t* data, std::size_t size) {
    static int input = -1;
    if (input < 0) {
        input = memfd_create("typed", 0);
        int null = open("/dev/null", O_WRONLY);
        if (input < 0 || null < 0) std::abort();
        dup2(null, 1);
        close(null);
    }
    if (ftruncate(input, 0) != 0 || pwrite(input, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    lseek(input, 0, SEEK_SET);
    dup2(input, 0);
    // Each input is a run of its own: its end (error 62 or a break) comes
    // back as run_exit, and no line end of an earlier input carries over.
    run_state run{.input_redirected = true, .output_redirected = true};
    key_queue keys;
    console_device console(run, keys);
    keyboard_state keyboard(console);
    run_ending ending(run, console, keyboard, run_leaves::by_throwing_run_exit);
    set_run_end_handler(&ending);
    console_take_terminal(console);  // no terminal: the line to standard output
    try {
        for (int lines = 0; lines <= static_cast<int>(size); ++lines) check_line(enter_line(keyboard));
        check(false);  // each line takes a byte: the input must run out first
    } catch (const run_exit&) {
        // end of input (error 62) or a break: the run's ordinary ends
    }
    set_run_end_handler(nullptr);
}

// The editor and its screen plan, following the console's screen rules.
void run_editor(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return;
    int width = 1 + data[0] % 100, height = 2 + data[1] % 30;
    entry_view view = make_entry_view(width, height, 1 + data[2] % height, 1 + data[2] % (width + 1));
    entry_state state;
    input_line_ends ends;
    std::vector<screen_step> steps;
    for (std::size_t i = 3; i < size; ++i) {
        edit_outcome o = apply_input_byte(state, ends, data[i]);
        check_state(state);
        update_view(view, state, o, steps);
        for (const screen_step& s : steps)
            if (s.move) check(s.row >= 1 && s.row <= height - 1 && s.column >= 1 && s.column <= width + 1);
        steps.clear();
        check(view.cursor_row >= 1 && view.cursor_row <= height - 1);
        if (o.end != entry_end::none) state = entry_state{};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run_entry_loop(data, size);
    run_editor(data, size);
    return 0;
}
