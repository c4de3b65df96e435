// SPDX-License-Identifier: MIT
// The screen model of the console output device and the terminal bytes
// that show it: a struct of values and pure functions that append
// ECMA-48/xterm sequences to a byte buffer, leaving the writing to the host.
#pragma once
#include <string>
#include <string_view>


// The cursor's shapes that line entry asks for (start: the terminal's own).
enum class cursor_shape { hidden, overwrite, insert, start };

// How the terminal takes cursor shapes: the xterm sequence, or the Linux
// console's own, since it would show the final byte of the xterm one as a
// character.
enum class shape_sequences { xterm, linux_console };

struct screen_model {
    int width = 80;  // W: columns, and the line width
    int rows = 25;   // R: the bottom row lies outside the text region 1..R-1
    // Cursor, 1-based; column W+1 is the pending wrap.
    int row = 1;
    int column = 1;
    cursor_shape shape = cursor_shape::start;
    bool touched = false;
    bool initial_scroll_pending = false;
    bool label_row_shown = false;
    shape_sequences shapes = shape_sequences::xterm;

    // What the terminal itself is showing, so that each change costs only
    // the bytes it needs. term_row 0: the terminal's cursor is not known.
    int term_row = 0;
    int term_column = 0;
    bool term_cursor_visible = true;
    int term_cursor_style = 0;  // last DECSCUSR parameter sent; 0 = the terminal's own
};

// A model for a W x R display with the cursor found at (row, column);
// out-of-range sizes and positions are brought into range. A cursor on the
// bottom row moves up one and an initial scroll is noted.
screen_model screen_model_start(int width, int rows, int row, int column,
                                shape_sequences shapes = shape_sequences::xterm);

// Bytes for the first access: scroll region, colours, hidden cursor, and
// the initial scroll. Does nothing after the first time.
void screen_first_access(screen_model& m, std::string& out);

// Glyphs at the cursor, advancing it (with the pending wrap at W+1); every
// code is shown as its glyph, none acts as a control.
void screen_put_glyphs(screen_model& m, std::string_view glyphs, std::string& out);

// Column 1 of the next row of the text region, scrolling at its bottom.
void screen_put_new_line(screen_model& m, std::string& out);

// The cursor record moves as a new line would; nothing is written, and the
// terminal's cursor is taken as unknown, since someone else wrote there.
void screen_note_new_line(screen_model& m);

// Moves the cursor (1..R, 1..W+1).
void screen_move_cursor(screen_model& m, int row, int column, std::string& out);

// Hidden, underline (overwrite), block (insert), or the terminal's own
// shape, visible (start).
void screen_set_shape(screen_model& m, cursor_shape shape, std::string& out);

// Everything the run changed, put back: the label row cleared if shown,
// the whole screen scrolling again, default colours, the cursor visible in
// the terminal's own shape and where the terminal has it. Nothing when the
// screen was never touched. The same bytes serve a signal handler.
void screen_restore_bytes(const screen_model& m, std::string& out);

// The terminal has a new size (W x R), and its cursor is at (row, column),
// as it says. The text region is set again for rows 1 to R-1; a cursor on
// the new bottom row is brought into the region by scrolling the whole
// screen up one row, so that nothing of the run stays on row R; with fewer
// rows, row R is cleared for the same reason. Nothing is written before the
// first access.
void screen_resize(screen_model& m, int width, int rows, int row, int column, std::string& out);

// Labels on the bottom row, padded with blanks to W (cut at W), or the row
// cleared when labels is empty; the cursor stays where it is. A shown row
// is cleared again by the restore bytes.
void screen_put_label_row(screen_model& m, std::string_view labels, std::string& out);

// The control sequences the screen is shown with, in their ECMA-48 forms,
// also for comparing with what a terminal type's entry gives (see
// console/screen_kind.h): the cursor to (row, column), the scroll region
// over rows top to bottom, the cursor hidden and shown.
void screen_put_cursor_address(int row, int column, std::string& out);
void screen_put_scroll_region(int top, int bottom, std::string& out);
inline constexpr std::string_view screen_hide_cursor_form = "\x1b[?25l";
inline constexpr std::string_view screen_show_cursor_form = "\x1b[?25h";
