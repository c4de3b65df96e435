// SPDX-License-Identifier: MIT
// The console output device: routes characters to the screen or to
// redirected standard output, and keeps the column and the screen model.
#pragma once
#include <string_view>

void console_write_char(unsigned char c);
void console_write_text(std::string_view text);
void console_end_line();
void console_end_line_both();
int console_column();  // characters already on the current line
int console_width();   // W
void console_note_line_end();
// Writes what redirected output holds of a line not ended yet (the prompt):
// before the run reads input, and before the frame writes standard output.
void console_flush();
// What the device has written on the screen's current line since the last
// line end: the prompt, when line entry starts after it.
std::string_view console_line_so_far();
// The run's frame is about to write at the cursor ("*Break*"): a cursor in
// the pending wrap first moves to the next row, as the next glyph would,
// so that the text does not land on the last character.
void console_leave_pending_wrap();

// Takes the terminals for the run: the keyboard into raw mode, the screen
// chosen. Before anything else is written to a terminal, so that the
// terminal's own output translation never adds to what the run writes.
void console_take_terminal();
// Reads the display (size, cursor) and sets up the screen model; takes the
// terminals first if that has not been done.
void record_display_state();

// What the terminal went through since the last look, with the screen model
// brought up to date: taken back after a stop of the run (once the run is in
// the foreground again: its size, its cursor, the region and colours set up
// again), or resized (the new size, the region set again, the cursor where
// the terminal has it). The waits for keys call it when a signal wakes them.
enum class terminal_change { none, resumed, resized };
terminal_change console_follow_terminal();
// Puts the display back as the run found it, and then the terminal: once,
// from the one end of the run.
void restore_display_state();

enum class cursor_shape { hidden, overwrite, insert, start };
// Glyphs at the cursor, each advancing it, with no control meaning for any
// code; sent to the terminal in one write (line entry's tail rewrites).
void screen_write_glyphs(std::string_view glyphs);
void screen_new_line();
void screen_set_cursor(int row, int column);
void screen_cursor_shape(cursor_shape shape);

// For line entry, which places its text itself: the screen cursor (row 1
// to R, column 1 to W + 1, W + 1 being the pending wrap) and R.
int screen_cursor_row();
int screen_cursor_column();
int screen_height();
// Shows labels on the bottom row R, padded with blanks to W, or clears
// that row when labels is empty; the cursor stays where it is. A row left
// shown is cleared by restore_display_state.
void screen_label_row(std::string_view labels);
// Sounds the bell on the screen's terminal (never into redirected output).
void screen_bell();

// The screen takes text alone (see console/screen_kind.h): line entry can
// only add glyphs at the end and take back the last ones. There the cursor
// moves, shapes and the label row do nothing.
bool screen_is_plain();
// On a plain screen: takes back the last count glyphs written.
void screen_erase_back(int count);

// The device as before record_display_state: no screen, column 1. Routed
// by the run when the terminals are taken, or, for a test, taken already,
// without a terminal, with every text going to the full screen's model.
enum class console_route { by_the_run, full_screen_without_terminal };
void reset_console(console_route route = console_route::by_the_run);
