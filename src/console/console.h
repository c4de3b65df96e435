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
