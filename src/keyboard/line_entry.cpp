// SPDX-License-Identifier: MIT
// Line entry at the host edge: takes keys from the keyboard or bytes from
// redirected input, lets the editor act on them and carries its screen
// steps out through the console.
#include "keyboard/line_entry.h"

#include <csignal>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/errors.h"
#include "core/run_end.h"
#include "keyboard/input_event.h"
#include "keyboard/keyboard_reading.h"
#include "keyboard/line_editor.h"

namespace {

struct entry_screen;

// How an entry is shown, chosen once when it starts: not at all (input and
// output both redirected), on the full screen, where the editor's screen
// plan places the text, or on a plain screen, which takes text alone:
// glyphs are added at the end and taken back from there, with the cursor
// always after the last one shown.
struct entry_display {
    // After every key: the bells, and the screen brought up to date.
    void (*show)(entry_screen& screen, const entry_state& state, const edit_outcome& outcome);
    // The terminal was taken back after a stop, or resized.
    void (*follow)(entry_screen& screen, const entry_state& state, terminal_change change);
    // The entry ends: the cursor after the whole text.
    void (*finish)(entry_screen& screen);
    // The cursor's shape while the entry waits for a key, and hidden after.
    void (*cursor)(console_device& console, cursor_shape shape);
    // What a typed key does (redirected bytes are the line whatever the screen).
    edit_outcome (*apply)(entry_state& state, key_event key);
    bool shown;  // anything is shown at all
};

struct entry_screen {
    explicit entry_screen(keyboard_state& k) : keyboard(k), console(k.console) {}

    keyboard_state& keyboard;  // what outlives the entry
    console_device& console;
    const entry_display* display = nullptr;
    std::string prompt;  // what stands before the entry on its line
    std::string plain_shown;  // what a plain screen shows of the entry
    entry_view view;
    std::vector<screen_step> steps;

    // Runs of glyphs go out in one write each: a batch costs one tail
    // rewrite on the terminal, not one write per character.
    void carry_out() {
        std::string run;
        for (const screen_step& s : steps) {
            if (!s.move) {
                run.push_back(static_cast<char>(s.glyph));
                continue;
            }
            if (!run.empty()) screen_write_glyphs(console, run);
            run.clear();
            screen_set_cursor(console, s.row, s.column);
        }
        if (!run.empty()) screen_write_glyphs(console, run);
        steps.clear();
    }

    void show(const entry_state& state, const edit_outcome& outcome) { display->show(*this, state, outcome); }
    void follow(const entry_state& state, terminal_change change) {
        if (change != terminal_change::none) display->follow(*this, state, change);
    }
    void finish() { display->finish(*this); }
    void cursor(cursor_shape shape) { display->cursor(console, shape); }
};

void ring(console_device& console, const edit_outcome& outcome) {
    for (int i = 0; i < outcome.bells; ++i) screen_bell(console);
}

// --- Nothing shown -------------------------------------------------------------

void hidden_show(entry_screen&, const entry_state&, const edit_outcome&) {}
void hidden_follow(entry_screen&, const entry_state&, terminal_change) {}
void hidden_finish(entry_screen&) {}
void hidden_cursor(console_device&, cursor_shape) {}

constexpr entry_display nothing_shown{hidden_show, hidden_follow, hidden_finish, hidden_cursor, apply_key, false};

// --- The full screen -------------------------------------------------------------

void full_show(entry_screen& screen, const entry_state& state, const edit_outcome& outcome) {
    ring(screen.console, outcome);
    if (outcome.toggle_labels) {
        bool& labels_shown = screen.keyboard.labels_shown;
        labels_shown = !labels_shown;
        screen_label_row(screen.console, labels_shown ? label_row_text(screen.view.width) : std::string());
    }
    update_view(screen.view, state, outcome, screen.steps);
    screen.carry_out();
}

// The entry is drawn again where it now stands, the label row with it.
void full_follow(entry_screen& screen, const entry_state& state, terminal_change change) {
    entry_view& view = screen.view;
    console_device& console = screen.console;
    if (change == terminal_change::resumed) {
        // At the cursor as the terminal now has it: the prompt, then the text.
        if (!screen.prompt.empty()) screen_write_glyphs(console, screen.prompt);
        terminal_rewrap seen = view.rewrap;
        view = redraw_view(console_width(console), screen_height(console), screen_cursor_row(console),
                           screen_cursor_column(console), state, screen.steps, screen.prompt);
        view.rewrap = seen;
    } else {
        relayout_view(view, state, console_width(console), screen_height(console), screen_cursor_row(console),
                      screen_cursor_column(console), screen.steps);
        screen.keyboard.rewrap_seen = view.rewrap;
    }
    screen.carry_out();
    if (screen.keyboard.labels_shown) screen_label_row(console, label_row_text(view.width));
}

void full_finish(entry_screen& screen) {
    finish_view(screen.view, screen.steps);
    screen.carry_out();
}

constexpr entry_display full_screen{full_show, full_follow, full_finish, screen_cursor_shape, apply_key, true};

// --- The plain screen ------------------------------------------------------------
// No label row and no cursor to place: the text is all there is.

void plain_show(entry_screen& screen, const entry_state& state, const edit_outcome& outcome) {
    ring(screen.console, outcome);
    plain_change change = plain_view_change(screen.plain_shown, state.text);
    if (change.erase > 0) screen_erase_back(screen.console, static_cast<int>(change.erase));
    if (!change.add.empty()) screen_write_glyphs(screen.console, change.add);
    screen.plain_shown = state.text;
}

// After a stop the prompt and the text are written again where the terminal
// now is; a new width is the terminal's own business there.
void plain_follow(entry_screen& screen, const entry_state&, terminal_change change) {
    if (change != terminal_change::resumed) return;
    screen_write_glyphs(screen.console, screen.prompt);
    screen_write_glyphs(screen.console, screen.plain_shown);
}

void plain_finish(entry_screen&) {}  // the cursor is at the end already

// Typed keys that a plain screen could not show are refused there.
constexpr entry_display plain_screen{plain_show, plain_follow, plain_finish, screen_cursor_shape, apply_key_plain,
                                     true};

const entry_display& display_for_the_run(const console_device& console) {
    if (console.run.input_redirected && console.run.output_redirected) return nothing_shown;
    return screen_is_plain(console) ? plain_screen : full_screen;
}

}  // namespace

std::string enter_line(keyboard_state& keyboard) {
    console_device& console = keyboard.console;
    const bool input_redirected = console.run.input_redirected;
    entry_state state;
    entry_screen screen(keyboard);
    screen.display = &display_for_the_run(console);
    if (screen.display->shown) {
        screen.prompt = console_line_so_far(console);
        screen.view = make_entry_view(console_width(console), screen_height(console), screen_cursor_row(console),
                                      screen_cursor_column(console), screen.prompt);
        screen.view.rewrap = keyboard.rewrap_seen;
        screen.show(state, {});
    }

    for (;;) {
        // A batch waits only while more keys are already there: a key typed
        // alone shows at once. Redirected bytes always gather.
        if (!input_redirected && !state.batch.empty() && !key_waiting(keyboard)) {
            edit_outcome flushed;
            if (!flush_batch(state)) ++flushed.bells;
            screen.show(state, flushed);
        }

        // The cursor shows while the entry waits for a key; a key that is
        // already there is taken at once, without the cursor blinking up
        // for each character of a paste. With nothing shown there is no
        // cursor to show, and no need to look ahead.
        bool waits = screen.display->shown && !input_waiting(keyboard);
        if (waits) screen.cursor(state.insert_mode ? cursor_shape::insert : cursor_shape::overwrite);
        input_event e = *next_input(keyboard, input_wait::until_input);
        // A signal that ends the run, or a terminal that has gone (which ends
        // it as its hang-up does), ends it at once: nothing more is drawn.
        if (e.kind == input_kind::ending_signal) end_on_signal(e.signal_number);
        if (e.kind == input_kind::terminal_gone) end_on_signal(SIGHUP);
        if (waits) screen.cursor(cursor_shape::hidden);
        edit_outcome outcome;
        switch (e.kind) {
            case input_kind::terminal_changed:
                screen.follow(state, e.change);
                continue;
            case input_kind::input_ended:
                // What is still in the batch is lost with the line.
                state.batch.clear();
                state.cursor = state.text.size();
                screen.show(state, {});
                screen.finish();
                raise_error(run_time_error::input_past_end_of_file);
            case input_kind::key:
                if (input_redirected && e.key.kind == key_kind::character)
                    outcome = apply_input_byte(state, keyboard.line_ends, e.key.code);
                else if (input_redirected)
                    // A SIGINT from outside is the break key here too.
                    outcome = apply_key(state, e.key);
                else
                    outcome = screen.display->apply(state, e.key);
                break;
            case input_kind::ending_signal:
            case input_kind::terminal_gone: break;  // ended above
        }

        screen.show(state, outcome);
        if (outcome.end == entry_end::broken) {
            screen.finish();
            break_run();
        }
        if (outcome.end == entry_end::finished) {
            screen.finish();
            // Redirected output gets the line only now, whole.
            if (console.run.output_redirected) console_write_text(console, state.text);
            return state.text;
        }
    }
}

void show_label_row_again(keyboard_state& keyboard) {
    // A plain screen has no row of its own to draw it on.
    if (keyboard.labels_shown)
        screen_label_row(keyboard.console, label_row_text(console_width(keyboard.console)));
}
