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

void record_display_state();
void restore_display_state();

enum class cursor_shape { hidden, overwrite, insert, start };
void screen_write_glyph(unsigned char c);
void screen_new_line();
void screen_set_cursor(int row, int column);
void screen_cursor_shape(cursor_shape shape);

// For line entry: the row count R (the label row is row R) and the screen
// cursor, 1-based (column W+1 is the pending wrap).
int screen_rows();
int screen_cursor_row();
int screen_cursor_column();
// Line entry tells whether its label row is shown, so that the end of the
// run clears it.
void screen_label_row_shown(bool shown);
