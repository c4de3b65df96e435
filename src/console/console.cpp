// Placeholder console device: every character to standard output.
#include "console/console.h"

#include "host/byte_io.h"

namespace {
int column = 0;
}

void console_write_char(unsigned char c) {
    if (c == 13 || c == 10) {
        write_output("\r\n", 2);
        column = 0;
    } else {
        write_output_byte(c);
        ++column;
    }
}
void console_write_text(std::string_view text) {
    for (char c : text) console_write_char(static_cast<unsigned char>(c));
}
void console_end_line() { console_write_char(13); }
void console_end_line_both() { console_end_line(); }
int console_column() { return column; }
int console_width() { return 80; }
void console_note_line_end() { column = 0; }
void record_display_state() {}
void restore_display_state() {}
void screen_write_glyph(unsigned char c) { console_write_char(c); }
void screen_new_line() { console_end_line(); }
void screen_set_cursor(int, int) {}
void screen_cursor_shape(cursor_shape) {}
int screen_cursor_row() { return 1; }
int screen_cursor_column() { return column + 1; }
int screen_height() { return 25; }
void screen_label_row(std::string_view) {}
void screen_bell() {}
