// SPDX-License-Identifier: MIT
// The console output device: every character to the screen through the
// screen model (or, on a terminal that takes no control sequences, as plain
// text), or, when standard output is redirected, to standard output with
// its own stream column. Each operation's screen bytes go out in one
// write, before the operation returns, so nothing is held back from the
// run-time frame's own writes to standard output.
#include "console/console.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "console/plain_screen.h"
#include "console/screen_kind.h"
#include "console/screen_model.h"
#include "console/standard_output.h"
#include "core/run_end.h"
#include "core/run_state.h"
#include "host/signals.h"
#include "host/terminal.h"
#include "host/tty_input.h"

namespace {

// The device's state, one for the run.
struct console_state {
    screen_model model;
    bool have_screen = false;
    // The screen takes text alone: no query, no control sequence, nothing
    // to put back but the terminal's settings.
    bool plain = false;
    plain_screen plain_model;
    int stream_column = 1;  // of redirected output: where the next byte stands
    std::string bytes;      // screen bytes of the operation under way
    // The restore bytes depend on the model's touched, label_row_shown and
    // cursor style only; they are handed to the signal path when one of
    // them changes.
    int restore_key = -1;
    bool terminal_taken = false;
    bool restored = false;  // once: every end passes here, some twice
    // What the device wrote on the screen's current line since its last line
    // end (the prompt before an entry), to draw again after a stop.
    std::string line_so_far;
    // Redirected output not written yet: the current line, up to its end.
    std::string redirected_line;
};

console_state state;
screen_model& model = state.model;
std::string& bytes = state.bytes;

void update_restore_bytes() {
    int key = (model.touched ? 1 : 0) | (model.label_row_shown ? 2 : 0) | (model.term_cursor_style != 0 ? 4 : 0);
    if (key == state.restore_key) return;
    state.restore_key = key;
    std::string restore;
    screen_restore_bytes(model, restore);
    terminal_set_restore_bytes(restore.data(), restore.size());
}

void flush() {
    if (!bytes.empty()) {
        if (state.have_screen) terminal_write(bytes.data(), bytes.size());
        bytes.clear();
    }
    update_restore_bytes();
}

void first_access() { screen_first_access(model, bytes); }

// Redirected output goes out a line at a time: a line's items are gathered
// and written with its end, in one write, before the statement goes on. What
// is not ended yet (a prompt) goes out before the run reads or the frame
// writes (console_flush), so nobody who reads the output ever waits for it.
void write_redirected(std::string_view text) {
    std::string& out = state.redirected_line;
    bool line_ended = false;
    for (char c : text) {
        if (c == 13 || c == 10) {
            out += "\r\n";
            state.stream_column = 1;
            line_ended = true;
        } else {
            out += c;
            ++state.stream_column;
        }
    }
    if (line_ended) console_flush();
}

// One operation's bytes on the plain screen.
void write_plain(std::string_view text, void (*put)(plain_screen&, std::string_view, std::string&)) {
    put(state.plain_model, text, bytes);
    flush();
}

void write_screen(std::string_view text) {
    if (state.plain) {
        write_plain(text, plain_put_text);
        std::size_t last_line_end = text.find_last_of("\r\n");
        if (last_line_end == std::string_view::npos)
            state.line_so_far.append(text);
        else
            state.line_so_far.assign(text.substr(last_line_end + 1));
        return;
    }
    first_access();
    // Runs of glyphs go to the model in one pass; only line ends break them.
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == 13 || text[i] == 10) {
            if (i > start) {
                screen_put_glyphs(model, text.substr(start, i - start), bytes);
                state.line_so_far.append(text.substr(start, i - start));
            }
            if (i < text.size()) {
                screen_put_new_line(model, bytes);
                state.line_so_far.clear();
            }
            start = i + 1;
        }
    }
    flush();
}

}  // namespace

void console_write_char(unsigned char c) {
    char ch = static_cast<char>(c);
    console_write_text(std::string_view(&ch, 1));
}

void console_write_text(std::string_view text) {
    if (output_redirected)
        write_redirected(text);
    else
        write_screen(text);
}

void console_end_line() { console_write_char(13); }

void console_flush() {
    if (state.redirected_line.empty()) return;
    // Taken out first: a write that fails and is raised must not leave the
    // bytes to be written again by the end of the run.
    std::string line = std::move(state.redirected_line);
    state.redirected_line.clear();
    write_standard_output(line.data(), line.size());
}

void console_end_line_both() {
    console_end_line();
    if (output_redirected && !input_redirected) screen_new_line();
}

int console_column() {
    if (output_redirected) return state.stream_column - 1;
    return state.plain ? state.plain_model.column - 1 : model.column - 1;
}

int console_width() { return model.width; }

void console_note_line_end() {
    if (output_redirected)
        state.stream_column = 1;
    else if (state.plain)
        plain_note_new_line(state.plain_model);
    else
        screen_note_new_line(model);
    state.line_so_far.clear();
}

std::string_view console_line_so_far() { return state.line_so_far; }

void console_take_terminal() {
    if (state.terminal_taken) return;
    state.terminal_taken = true;
    state.have_screen = terminal_open(output_redirected, input_redirected);
    state.plain = state.have_screen && screen_kind_of(std::getenv("TERM")) == screen_kind::plain;
    // A run started in the background waits here for the foreground, before
    // it changes the terminal or asks it anything (a plain screen is never
    // asked): the start it then makes is the one it would have made there.
    terminal_take(state.have_screen && !state.plain);
}

void console_leave_pending_wrap() {
    // A plain screen has no pending wrap of its own: the terminal wraps.
    if (output_redirected || state.plain || !model.touched || model.column <= model.width) return;
    screen_new_line();
}

namespace {

struct screen_reading {
    int columns = 80, rows = 25;  // a standard display when the terminal gives no size
    int row = 25, column = 1;
};

// The size of the screen and where its cursor is. Without an answer to the
// cursor query: the bottom row, where a shell leaves the cursor after the
// command line scrolled.
screen_reading read_screen() {
    screen_reading r;
    if (!state.have_screen) return r;
    terminal_size(r.columns, r.rows);
    // A plain screen is never asked.
    if (state.plain || !terminal_cursor_position(r.row, r.column)) {
        r.row = r.rows;
        r.column = 1;
    }
    return r;
}

bool on_linux_console() {
    const char* term = std::getenv("TERM");
    return term && std::string_view(term).starts_with("linux");
}

}  // namespace

void record_display_state() {
    console_take_terminal();
    screen_reading r = read_screen();
    // Stopped during the start, the run starts again once it is in the
    // foreground: the cursor is where the shell has left it by then.
    while (terminal_given_back()) {
        end_if_terminating();
        if (terminal_take_back()) {
            r = read_screen();
        } else if (terminal_in_background()) {
            stop_for_the_terminal();
        } else {
            break;
        }
    }
    // A run told to end while it asked ends before it writes anything.
    end_if_terminating();
    model = screen_model_start(r.columns, r.rows, r.row, r.column, on_linux_console());
    state.stream_column = 1;
    state.plain_model = plain_screen{};
    update_restore_bytes();
}

terminal_change console_follow_terminal() {
    bool continued = take_continued_signal();
    bool resized = take_resized_signal();
    if (!state.have_screen || state.restored) return terminal_change::none;
    if (terminal_given_back()) {
        // Continued in the background the terminal stays the shell's: the run
        // stops again, as touching the terminal from there would stop it, and
        // waits for the continue that brings it to the foreground.
        if (!terminal_take_back()) {
            if (terminal_in_background()) stop_for_the_terminal();
            return terminal_change::none;
        }
        // The terminal is the run's again, as at start: its size and where
        // its cursor is now; what the run had set up goes back on at once.
        bool was_touched = model.touched;
        bool labels = model.label_row_shown;
        screen_reading r = read_screen();
        model = screen_model_start(r.columns, r.rows, r.row, r.column, on_linux_console());
        model.label_row_shown = labels;  // still to be drawn again by line entry
        if (was_touched) first_access();
        flush();
        return terminal_change::resumed;
    }
    if (!continued && !resized) return terminal_change::none;
    screen_reading r = read_screen();
    if (r.columns == model.width && r.rows == model.rows) return terminal_change::none;
    screen_resize(model, r.columns, r.rows, r.row, r.column, bytes);
    flush();
    return terminal_change::resized;
}

void restore_display_state() {
    if (state.restored) return;
    state.restored = true;
    console_flush();
    // Given back at a stop, the screen was put back then and is the shell's
    // now (perhaps in the foreground job's hands): nothing more is written
    // or read. Otherwise an answer to the cursor query still on its way is
    // taken, not left for the shell to read or the terminal to echo.
    if (!terminal_given_back()) terminal_settle_answers();
    if (model.touched && !terminal_given_back()) {
        screen_restore_bytes(model, bytes);
        if (state.have_screen) terminal_write(bytes.data(), bytes.size());
    }
    bytes.clear();
    // Nothing more to restore: the terminal's settings follow.
    terminal_set_restore_bytes("", 0);
    terminal_restore_now();
}

void screen_write_glyphs(std::string_view glyphs) {
    if (state.plain) {
        write_plain(glyphs, plain_put_glyphs);
        return;
    }
    first_access();
    screen_put_glyphs(model, glyphs, bytes);
    flush();
}

void screen_new_line() {
    if (state.plain) {
        plain_put_new_line(state.plain_model, bytes);
        state.line_so_far.clear();
        flush();
        return;
    }
    first_access();
    screen_put_new_line(model, bytes);
    state.line_so_far.clear();
    flush();
}

void screen_set_cursor(int row, int column) {
    if (state.plain) return;  // line entry never moves a plain screen's cursor
    first_access();
    screen_move_cursor(model, row, column, bytes);
    flush();
}

void screen_cursor_shape(cursor_shape shape) {
    if (state.plain) return;  // the terminal's cursor stays as it is
    first_access();
    // Line entry shows the cursor before it reads a key. When the key is
    // already there (typed ahead, pasted) there is no wait to show it for:
    // showing it would only make it blink between the characters.
    bool for_a_wait = shape == cursor_shape::overwrite || shape == cursor_shape::insert;
    if (for_a_wait && tty_input_ready()) {
        model.shape = shape;
        return;
    }
    screen_set_shape(model, shape, bytes);
    flush();
}

int screen_cursor_row() { return model.row; }
int screen_cursor_column() { return model.column; }
int screen_height() { return model.rows; }

void screen_label_row(std::string_view labels) {
    if (state.plain) return;  // no row of its own to draw on
    first_access();
    screen_put_label_row(model, labels, bytes);
    flush();
}

bool screen_is_plain() { return state.plain; }

void screen_erase_back(int count) {
    if (!state.plain) return;
    plain_erase_back(state.plain_model, count, bytes);
    flush();
}

void screen_bell() {
    // Only a terminal rings; redirected output never gets the byte.
    if (!state.have_screen) return;
    bytes += '\a';
    flush();
}

void reset_console() { state = console_state{}; }
