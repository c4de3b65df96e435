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

namespace {

// Where the print and input statements' text goes: its writing, the column
// the fit check counts, a line end the frame wrote, and the pending wrap
// the frame steps out of before it writes.
}  // namespace

struct text_sink {
    void (*write)(console_device& console, std::string_view text);
    int (*column)(const console_device& console);
    void (*note_line_end)(console_device& console);
    void (*leave_pending_wrap)(console_device& console);
    // console_end_line_both also moves the screen on to its next row.
    bool screen_line_end_too;
};

// One kind of screen: how it takes the statements' text and line entry's
// operations, and whether it is asked where its cursor is.
struct screen_sink {
    text_sink text;
    void (*write_glyphs)(console_device& console, std::string_view glyphs);
    void (*new_line)(console_device& console);
    void (*set_cursor)(console_device& console, int row, int column);
    void (*cursor_shape)(console_device& console, cursor_shape shape);
    void (*label_row)(console_device& console, std::string_view labels);
    void (*erase_back)(console_device& console, int count);
    bool asked_for_its_cursor;
};

namespace {

extern const screen_sink full_screen_sink;

void update_restore_bytes(console_device& console) {
    int key = (console.model.touched ? 1 : 0) | (console.model.label_row_shown ? 2 : 0) | (console.model.term_cursor_style != 0 ? 4 : 0);
    if (key == console.restore_key) return;
    console.restore_key = key;
    std::string restore;
    screen_restore_bytes(console.model, restore);
    terminal_set_restore_bytes(restore.data(), restore.size());
}

// The operation's bytes to the screen (to nowhere without a terminal).
void flush(console_device& console) {
    if (!console.bytes.empty()) {
        terminal_write(console.bytes.data(), console.bytes.size());
        console.bytes.clear();
    }
    update_restore_bytes(console);
}

void first_access(console_device& console) { screen_first_access(console.model, console.bytes); }

void keep_line_so_far(console_device& console, std::string_view text) {
    std::size_t last_line_end = text.find_last_of("\r\n");
    if (last_line_end == std::string_view::npos)
        console.line_so_far.append(text);
    else
        console.line_so_far.assign(text.substr(last_line_end + 1));
}

// --- Redirected standard output ---------------------------------------------

// Redirected output goes out a line at a time: a line's items are gathered
// and written with its end, in one write, before the statement goes on. What
// is not ended yet (a prompt) goes out before the run reads or the frame
// writes (console_flush), so nobody who reads the output ever waits for it.
void write_redirected(console_device& console, std::string_view text) {
    std::string& out = console.redirected_line;
    bool line_ended = false;
    for (char c : text) {
        if (c == 13 || c == 10) {
            out += "\r\n";
            console.stream_column = 1;
            line_ended = true;
        } else {
            out += c;
            ++console.stream_column;
        }
    }
    if (line_ended) console_flush(console);
}

int redirected_column(const console_device& console) { return console.stream_column - 1; }
void redirected_note_line_end(console_device& console) { console.stream_column = 1; }
void nothing(console_device&) {}

// The frame's lines end in the stream as the device's do; a screen beside
// it (keys typed at a terminal) moves on with the input statement's line.
constexpr text_sink to_standard_output{write_redirected, redirected_column, redirected_note_line_end, nothing,
                                       false};
constexpr text_sink to_standard_output_and_screen{write_redirected, redirected_column, redirected_note_line_end,
                                                  nothing, true};

// --- The full screen ---------------------------------------------------------

void full_write_text(console_device& console, std::string_view text) {
    first_access(console);
    // Runs of glyphs go to the model in one pass; only line ends break them.
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == 13 || text[i] == 10) {
            if (i > start) screen_put_glyphs(console.model, text.substr(start, i - start), console.bytes);
            if (i < text.size()) screen_put_new_line(console.model, console.bytes);
            start = i + 1;
        }
    }
    keep_line_so_far(console, text);
    flush(console);
}

int full_column(const console_device& console) { return console.model.column - 1; }
void full_note_line_end(console_device& console) { screen_note_new_line(console.model); }

void full_new_line(console_device& console) {
    first_access(console);
    screen_put_new_line(console.model, console.bytes);
    console.line_so_far.clear();
    flush(console);
}

void full_leave_pending_wrap(console_device& console) {
    if (console.model.touched && console.model.column > console.model.width) full_new_line(console);
}

void full_write_glyphs(console_device& console, std::string_view glyphs) {
    first_access(console);
    screen_put_glyphs(console.model, glyphs, console.bytes);
    flush(console);
}

void full_set_cursor(console_device& console, int row, int column) {
    first_access(console);
    screen_move_cursor(console.model, row, column, console.bytes);
    flush(console);
}

void full_cursor_shape(console_device& console, cursor_shape shape) {
    first_access(console);
    // Line entry asks for the cursor only when no key is waiting, so that it
    // does not blink between the keys of a paste. Bytes that came since need
    // not make a key (a terminal's late answer, a key the keyboard drops):
    // the cursor shows as asked, or the entry could wait without one.
    screen_set_shape(console.model, shape, console.bytes);
    flush(console);
}

void full_label_row(console_device& console, std::string_view labels) {
    first_access(console);
    screen_put_label_row(console.model, labels, console.bytes);
    flush(console);
}

void full_erase_back(console_device&, int) {}  // line entry places a full screen's text itself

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

void plain_write_text(console_device& console, std::string_view text) {
    plain_put_text(console.plain_model, text, console.bytes);
    flush(console);
    keep_line_so_far(console, text);
}

int plain_column(const console_device& console) { return console.plain_model.column - 1; }
void plain_note_line_end(console_device& console) { plain_note_new_line(console.plain_model); }

void plain_write_glyphs(console_device& console, std::string_view glyphs) {
    plain_put_glyphs(console.plain_model, glyphs, console.bytes);
    flush(console);
}

void plain_new_line(console_device& console) {
    plain_put_new_line(console.plain_model, console.bytes);
    console.line_so_far.clear();
    flush(console);
}

void plain_erase(console_device& console, int count) {
    plain_erase_back(console.plain_model, count, console.bytes);
    flush(console);
}

// Line entry never moves a plain screen's cursor, the terminal's cursor
// keeps its shape, and there is no row of its own to draw labels on.
void plain_set_cursor(console_device&, int, int) {}
void plain_cursor_shape(console_device&, cursor_shape) {}
void plain_label_row(console_device&, std::string_view) {}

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
void choose_sinks(console_device& console, screen_kind kind) {
    console.screen = kind == screen_kind::plain ? &plain_screen_sink : &full_screen_sink;
    if (!console.run.output_redirected)
        console.text = &console.screen->text;
    else
        console.text = console.run.input_redirected ? &to_standard_output : &to_standard_output_and_screen;
}

}  // namespace

void console_write_char(console_device& console, unsigned char c) {
    char ch = static_cast<char>(c);
    console_write_text(console, std::string_view(&ch, 1));
}

void console_write_text(console_device& console, std::string_view text) { console.text->write(console, text); }

void console_end_line(console_device& console) { console_write_char(console, 13); }

void console_flush(console_device& console) {
    if (console.redirected_line.empty()) return;
    // Taken out first: a write that fails and is raised must not leave the
    // bytes to be written again by the end of the run.
    std::string line = std::move(console.redirected_line);
    console.redirected_line.clear();
    write_standard_output(console.run, line.data(), line.size());
}

void console_end_line_both(console_device& console) {
    console_end_line(console);
    if (console.text->screen_line_end_too) screen_new_line(console);
}

int console_column(const console_device& console) { return console.text->column(console); }

int console_width(const console_device& console) { return console.model.width; }

void console_note_line_end(console_device& console) {
    console.text->note_line_end(console);
    console.line_so_far.clear();
}

std::string_view console_line_so_far(const console_device& console) { return console.line_so_far; }

void console_take_terminal(console_device& console) {
    if (console.terminal_taken) return;
    console.terminal_taken = true;
    console.have_screen = terminal_open(
        {.input_redirected = console.run.input_redirected, .output_redirected = console.run.output_redirected});
    // The terminal's type, looked at once: it decides the screen's kind, and
    // names the Linux console.
    const char* term = std::getenv("TERM");
    console.linux_console = term && std::string_view(term).starts_with("linux");
    choose_sinks(console, console.have_screen ? screen_kind_of(term) : screen_kind::full);
    // A run started in the background waits here for the foreground, before
    // it changes the terminal or asks it anything (a plain screen is never
    // asked): the start it then makes is the one it would have made there.
    terminal_take(console.have_screen && console.screen->asked_for_its_cursor ? screen_question::asked
                                                                               : screen_question::not_asked,
                  console.keys);
}

void console_leave_pending_wrap(console_device& console) { console.text->leave_pending_wrap(console); }

namespace {

struct screen_reading {
    int columns = 80, rows = 25;  // a standard display when the terminal gives no size
    int row = 25, column = 1;
};

// The size of the screen and where its cursor is. Without an answer to the
// cursor query: the bottom row, where a shell leaves the cursor after the
// command line scrolled.
screen_reading read_screen(console_device& console) {
    screen_reading r;
    if (!console.have_screen) return r;
    terminal_size(r.columns, r.rows);
    if (!console.screen->asked_for_its_cursor || !terminal_cursor_position(r.row, r.column, console.keys)) {
        r.row = r.rows;
        r.column = 1;
    }
    return r;
}

screen_model model_for(const console_device& console, const screen_reading& r) {
    return screen_model_start(r.columns, r.rows, r.row, r.column,
                              console.linux_console ? shape_sequences::linux_console : shape_sequences::xterm);
}

}  // namespace

void record_display_state(console_device& console) {
    console_take_terminal(console);
    screen_reading r = read_screen(console);
    // Stopped during the start, the run starts again once it is in the
    // foreground: the cursor is where the shell has left it by then.
    while (terminal_given_back()) {
        end_if_terminating();
        if (terminal_take_back()) {
            r = read_screen(console);
        } else if (terminal_in_background()) {
            stop_for_the_terminal();
        } else {
            break;
        }
    }
    // A run told to end while it asked ends before it writes anything.
    end_if_terminating();
    console.model = model_for(console, r);
    console.stream_column = 1;
    console.plain_model = plain_screen{};
    update_restore_bytes(console);
}

terminal_change console_follow_terminal(console_device& console) {
    bool continued = take_continued_signal();
    bool resized = take_resized_signal();
    if (!console.have_screen) return terminal_change::none;
    screen_model& model = console.model;
    if (terminal_given_back()) {
        // The terminal is the run's again, as at start: its size and where
        // its cursor is now; what the run had set up goes back on at once.
        // A stop that comes while the run asks waits for the answer, and is
        // taken as soon as it is in: the answer then tells the screen before
        // that stop, and the run asks again after the continue.
        screen_reading r;
        do {
            // Continued in the background the terminal stays the shell's: the
            // run stops again, as touching the terminal from there would stop
            // it, and waits for the continue that brings it to the foreground.
            if (!terminal_take_back()) {
                if (terminal_in_background()) stop_for_the_terminal();
                return terminal_change::none;
            }
            r = read_screen(console);
        } while (terminal_given_back());
        bool was_touched = model.touched;
        bool labels = model.label_row_shown;
        model = model_for(console, r);
        model.label_row_shown = labels;  // still to be drawn again by line entry
        if (was_touched) first_access(console);
        flush(console);
        return terminal_change::resumed;
    }
    if (!continued && !resized) return terminal_change::none;
    screen_reading r = read_screen(console);
    if (r.columns == model.width && r.rows == model.rows) return terminal_change::none;
    screen_resize(model, r.columns, r.rows, r.row, r.column, console.bytes);
    flush(console);
    return terminal_change::resized;
}

void restore_display_state(console_device& console) {
    console_flush(console);
    // Given back at a stop, the screen was put back then and is the shell's
    // now (perhaps in the foreground job's hands): nothing more is written
    // or read. Otherwise an answer to the cursor query still on its way is
    // taken, not left for the shell to read or the terminal to echo.
    if (!terminal_given_back()) terminal_settle_answers();
    std::string& bytes = console.bytes;
    if (console.model.touched && !terminal_given_back()) {
        screen_restore_bytes(console.model, bytes);
        terminal_write(bytes.data(), bytes.size());
    }
    bytes.clear();
    // Nothing more to restore: the terminal's settings follow.
    terminal_set_restore_bytes("", 0);
    terminal_restore_now();
}

void screen_write_glyphs(console_device& console, std::string_view glyphs) {
    console.screen->write_glyphs(console, glyphs);
}
void screen_new_line(console_device& console) { console.screen->new_line(console); }
void screen_set_cursor(console_device& console, int row, int column) {
    console.screen->set_cursor(console, row, column);
}
void screen_cursor_shape(console_device& console, cursor_shape shape) {
    console.screen->cursor_shape(console, shape);
}

int screen_cursor_row(const console_device& console) { return console.model.row; }
int screen_cursor_column(const console_device& console) { return console.model.column; }
int screen_height(const console_device& console) { return console.model.rows; }

void screen_label_row(console_device& console, std::string_view labels) { console.screen->label_row(console, labels); }

bool screen_is_plain(const console_device& console) { return console.screen == &plain_screen_sink; }

void screen_erase_back(console_device& console, int count) { console.screen->erase_back(console, count); }

void screen_bell(console_device& console) {
    // Only a terminal rings; redirected output never gets the byte.
    console.bytes += '\a';
    flush(console);
}

console_device::console_device(const run_state& run_found, key_queue& keys_found, console_route route)
    : run(run_found), keys(keys_found), screen(&full_screen_sink), text(&full_screen_sink.text) {
    // Taken already, with no terminal: the text goes to the screen model.
    if (route == console_route::full_screen_without_terminal) terminal_taken = true;
}
