// SPDX-License-Identifier: MIT
// The console output device: every character to the screen through the
// screen model (or, on a terminal that takes no control sequences, as plain
// screen text), or, when standard output is redirected, to standard output
// with its own stream column. Where each operation goes is chosen once,
// when the terminals are taken. Each operation's screen bytes go out in one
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

// Where the print and input statements' text goes: its writing, the column
// the fit check counts, a line end the frame wrote, and the pending wrap
// the frame steps out of before it writes.
struct text_sink {
    void (*write)(std::string_view text);
    int (*column)();
    void (*note_line_end)();
    void (*leave_pending_wrap)();
    // console_end_line_both also moves the screen on to its next row.
    bool screen_line_end_too;
};

// One kind of screen: how it takes the statements' text and line entry's
// operations, and whether it is asked where its cursor is.
struct screen_sink {
    text_sink text;
    void (*write_glyphs)(std::string_view glyphs);
    void (*new_line)();
    void (*set_cursor)(int row, int column);
    void (*cursor_shape)(cursor_shape shape);
    void (*label_row)(std::string_view labels);
    void (*erase_back)(int count);
    bool asked_for_its_cursor;
};

extern const screen_sink full_screen_sink;

// The device's state, one for the run.
struct console_state {
    screen_model model;
    plain_screen plain_model;
    bool have_screen = false;
    // Chosen when the terminals are taken: the screen's kind, and where the
    // statements' text goes (the screen's own text sink, or standard output).
    const screen_sink* screen = &full_screen_sink;
    const text_sink* text = &full_screen_sink.text;
    // The terminal type names the Linux console, which sets cursor shapes
    // with a sequence of its own.
    bool linux_console = false;
    int stream_column = 1;  // of redirected output: where the next byte stands
    std::string bytes;      // screen bytes of the operation under way
    // The restore bytes depend on the model's touched, label_row_shown and
    // cursor style only; they are handed to the signal path when one of
    // them changes.
    int restore_key = -1;
    bool terminal_taken = false;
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

// The operation's bytes to the screen (to nowhere without a terminal).
void flush() {
    if (!bytes.empty()) {
        terminal_write(bytes.data(), bytes.size());
        bytes.clear();
    }
    update_restore_bytes();
}

void first_access() { screen_first_access(model, bytes); }

void keep_line_so_far(std::string_view text) {
    std::size_t last_line_end = text.find_last_of("\r\n");
    if (last_line_end == std::string_view::npos)
        state.line_so_far.append(text);
    else
        state.line_so_far.assign(text.substr(last_line_end + 1));
}

// --- Redirected standard output ---------------------------------------------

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

int redirected_column() { return state.stream_column - 1; }
void redirected_note_line_end() { state.stream_column = 1; }
void nothing() {}

// The frame's lines end in the stream as the device's do; a screen beside
// it (keys typed at a terminal) moves on with the input statement's line.
constexpr text_sink to_standard_output{write_redirected, redirected_column, redirected_note_line_end, nothing,
                                       false};
constexpr text_sink to_standard_output_and_screen{write_redirected, redirected_column, redirected_note_line_end,
                                                  nothing, true};

// --- The full screen ---------------------------------------------------------

void full_write_text(std::string_view text) {
    first_access();
    // Runs of glyphs go to the model in one pass; only line ends break them.
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == 13 || text[i] == 10) {
            if (i > start) screen_put_glyphs(model, text.substr(start, i - start), bytes);
            if (i < text.size()) screen_put_new_line(model, bytes);
            start = i + 1;
        }
    }
    keep_line_so_far(text);
    flush();
}

int full_column() { return model.column - 1; }
void full_note_line_end() { screen_note_new_line(model); }

void full_new_line() {
    first_access();
    screen_put_new_line(model, bytes);
    state.line_so_far.clear();
    flush();
}

void full_leave_pending_wrap() {
    if (model.touched && model.column > model.width) full_new_line();
}

void full_write_glyphs(std::string_view glyphs) {
    first_access();
    screen_put_glyphs(model, glyphs, bytes);
    flush();
}

void full_set_cursor(int row, int column) {
    first_access();
    screen_move_cursor(model, row, column, bytes);
    flush();
}

void full_cursor_shape(cursor_shape shape) {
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

void full_label_row(std::string_view labels) {
    first_access();
    screen_put_label_row(model, labels, bytes);
    flush();
}

void full_erase_back(int) {}  // line entry places a full screen's text itself

constexpr screen_sink full_screen_sink_value{
    {full_write_text, full_column, full_note_line_end, full_leave_pending_wrap, false},
    full_write_glyphs,
    full_new_line,
    full_set_cursor,
    full_cursor_shape,
    full_label_row,
    full_erase_back,
    true,
};
const screen_sink full_screen_sink = full_screen_sink_value;

// --- The plain screen --------------------------------------------------------
// Text alone: no query, no control sequence, nothing to put back but the
// terminal's settings.

void plain_write_text(std::string_view text) {
    plain_put_text(state.plain_model, text, bytes);
    flush();
    keep_line_so_far(text);
}

int plain_column() { return state.plain_model.column - 1; }
void plain_note_line_end() { plain_note_new_line(state.plain_model); }

void plain_write_glyphs(std::string_view glyphs) {
    plain_put_glyphs(state.plain_model, glyphs, bytes);
    flush();
}

void plain_new_line() {
    plain_put_new_line(state.plain_model, bytes);
    state.line_so_far.clear();
    flush();
}

void plain_erase(int count) {
    plain_erase_back(state.plain_model, count, bytes);
    flush();
}

// Line entry never moves a plain screen's cursor, the terminal's cursor
// keeps its shape, and there is no row of its own to draw labels on.
void plain_set_cursor(int, int) {}
void plain_cursor_shape(cursor_shape) {}
void plain_label_row(std::string_view) {}

constexpr screen_sink plain_screen_sink{
    // No pending wrap of its own: the terminal wraps.
    {plain_write_text, plain_column, plain_note_line_end, nothing, false},
    plain_write_glyphs,
    plain_new_line,
    plain_set_cursor,
    plain_cursor_shape,
    plain_label_row,
    plain_erase,
    false,
};

// The one choice of the device's sinks: the screen's kind, and the
// statements' text to standard output when that is redirected, else to the
// screen.
void choose_sinks(screen_kind kind) {
    state.screen = kind == screen_kind::plain ? &plain_screen_sink : &full_screen_sink;
    if (!output_redirected)
        state.text = &state.screen->text;
    else
        state.text = input_redirected ? &to_standard_output : &to_standard_output_and_screen;
}

}  // namespace

void console_write_char(unsigned char c) {
    char ch = static_cast<char>(c);
    console_write_text(std::string_view(&ch, 1));
}

void console_write_text(std::string_view text) { state.text->write(text); }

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
    if (state.text->screen_line_end_too) screen_new_line();
}

int console_column() { return state.text->column(); }

int console_width() { return model.width; }

void console_note_line_end() {
    state.text->note_line_end();
    state.line_so_far.clear();
}

std::string_view console_line_so_far() { return state.line_so_far; }

void console_take_terminal() {
    if (state.terminal_taken) return;
    state.terminal_taken = true;
    state.have_screen = terminal_open({.input_redirected = input_redirected, .output_redirected = output_redirected});
    // The terminal's type, looked at once: it decides the screen's kind, and
    // names the Linux console.
    const char* term = std::getenv("TERM");
    state.linux_console = term && std::string_view(term).starts_with("linux");
    choose_sinks(state.have_screen ? screen_kind_of(term) : screen_kind::full);
    // A run started in the background waits here for the foreground, before
    // it changes the terminal or asks it anything (a plain screen is never
    // asked): the start it then makes is the one it would have made there.
    terminal_take(state.have_screen && state.screen->asked_for_its_cursor ? screen_question::asked
                                                                           : screen_question::not_asked);
}

void console_leave_pending_wrap() { state.text->leave_pending_wrap(); }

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
    if (!state.screen->asked_for_its_cursor || !terminal_cursor_position(r.row, r.column)) {
        r.row = r.rows;
        r.column = 1;
    }
    return r;
}

screen_model model_for(const screen_reading& r) {
    return screen_model_start(r.columns, r.rows, r.row, r.column,
                              state.linux_console ? shape_sequences::linux_console : shape_sequences::xterm);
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
    model = model_for(r);
    state.stream_column = 1;
    state.plain_model = plain_screen{};
    update_restore_bytes();
}

terminal_change console_follow_terminal() {
    bool continued = take_continued_signal();
    bool resized = take_resized_signal();
    if (!state.have_screen) return terminal_change::none;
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
        model = model_for(read_screen());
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
    console_flush();
    // Given back at a stop, the screen was put back then and is the shell's
    // now (perhaps in the foreground job's hands): nothing more is written
    // or read. Otherwise an answer to the cursor query still on its way is
    // taken, not left for the shell to read or the terminal to echo.
    if (!terminal_given_back()) terminal_settle_answers();
    if (model.touched && !terminal_given_back()) {
        screen_restore_bytes(model, bytes);
        terminal_write(bytes.data(), bytes.size());
    }
    bytes.clear();
    // Nothing more to restore: the terminal's settings follow.
    terminal_set_restore_bytes("", 0);
    terminal_restore_now();
}

void screen_write_glyphs(std::string_view glyphs) { state.screen->write_glyphs(glyphs); }
void screen_new_line() { state.screen->new_line(); }
void screen_set_cursor(int row, int column) { state.screen->set_cursor(row, column); }
void screen_cursor_shape(cursor_shape shape) { state.screen->cursor_shape(shape); }

int screen_cursor_row() { return model.row; }
int screen_cursor_column() { return model.column; }
int screen_height() { return model.rows; }

void screen_label_row(std::string_view labels) { state.screen->label_row(labels); }

bool screen_is_plain() { return state.screen == &plain_screen_sink; }

void screen_erase_back(int count) { state.screen->erase_back(count); }

void screen_bell() {
    // Only a terminal rings; redirected output never gets the byte.
    bytes += '\a';
    flush();
}

void reset_console(console_route route) {
    state = console_state{};
    // Taken already, with no terminal: the text goes to the screen model.
    if (route == console_route::full_screen_without_terminal) state.terminal_taken = true;
}
