// SPDX-License-Identifier: MIT
// The console output device: routes characters to the screen or to
// redirected standard output, and keeps the column and the screen model.
#pragma once
#include <string>
#include <string_view>

#include "console/plain_screen.h"
#include "console/screen_model.h"
#include "core/run_state.h"
#include "host/tty_input.h"

struct screen_sink;
struct text_sink;

// Where the device is routed: by the run when the terminals are taken, or,
// for a test, taken already, without a terminal, with every text going to
// the full screen's model.
enum class console_route { by_the_run, full_screen_without_terminal };

// The device's state, one for the run: the run's frame owns it and hands
// it to every statement that writes. It reads the run's standard handles,
// and looks at the keyboard byte queue (the cursor query keeps the keys
// typed around its answer there).
struct console_device {
    explicit console_device(const run_state& run, key_queue& keys,
                            console_route route = console_route::by_the_run);

    const run_state& run;
    key_queue& keys;
    screen_model model;
    plain_screen plain_model;
    bool have_screen = false;
    // Chosen when the terminals are taken: the screen's kind, and where the
    // statements' text goes (the screen's own text sink, or standard output).
    const screen_sink* screen;
    const text_sink* text;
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

void console_write_char(console_device& console, unsigned char c);
void console_write_text(console_device& console, std::string_view text);
void console_end_line(console_device& console);
void console_end_line_both(console_device& console);
int console_column(const console_device& console);  // characters already on the current line
int console_width(const console_device& console);   // W
void console_note_line_end(console_device& console);
// Writes what redirected output holds of a line not ended yet (the prompt):
// before the run reads input, and before the frame writes standard output.
void console_flush(console_device& console);
// What the device has written on the screen's current line since the last
// line end: the prompt, when line entry starts after it.
std::string_view console_line_so_far(const console_device& console);
// The run's frame is about to write at the cursor ("*Break*"): a cursor in
// the pending wrap first moves to the next row, as the next glyph would,
// so that the text does not land on the last character.
void console_leave_pending_wrap(console_device& console);

// Takes the terminals for the run: the keyboard into raw mode, the screen
// chosen. Before anything else is written to a terminal, so that the
// terminal's own output translation never adds to what the run writes.
void console_take_terminal(console_device& console);
// Reads the display (size, cursor) and sets up the screen model; takes the
// terminals first if that has not been done.
void record_display_state(console_device& console);

// What the terminal went through since the last look, with the screen model
// brought up to date: taken back after a stop of the run (once the run is in
// the foreground again: its size, its cursor, the region and colours set up
// again), or resized (the new size, the region set again, the cursor where
// the terminal has it). The waits for keys call it when a signal wakes them.
enum class terminal_change { none, resumed, resized };
terminal_change console_follow_terminal(console_device& console);
// Puts the display back as the run found it, and then the terminal: once,
// from the one end of the run.
void restore_display_state(console_device& console);

// Glyphs at the cursor, each advancing it, with no control meaning for any
// code; sent to the terminal in one write (line entry's tail rewrites).
void screen_write_glyphs(console_device& console, std::string_view glyphs);
void screen_new_line(console_device& console);
void screen_set_cursor(console_device& console, int row, int column);
void screen_cursor_shape(console_device& console, cursor_shape shape);

// For line entry, which places its text itself: the screen cursor (row 1
// to R, column 1 to W + 1, W + 1 being the pending wrap) and R.
int screen_cursor_row(const console_device& console);
int screen_cursor_column(const console_device& console);
int screen_height(const console_device& console);
// Shows labels on the bottom row R, padded with blanks to W, or clears
// that row when labels is empty; the cursor stays where it is. A row left
// shown is cleared by restore_display_state.
void screen_label_row(console_device& console, std::string_view labels);
// Sounds the bell on the screen's terminal (never into redirected output).
void screen_bell(console_device& console);

// The screen takes text alone (see console/screen_kind.h): line entry can
// only add glyphs at the end and take back the last ones. There the cursor
// moves, shapes and the label row do nothing.
bool screen_is_plain(const console_device& console);
// On a plain screen: takes back the last count glyphs written.
void screen_erase_back(console_device& console, int count);
