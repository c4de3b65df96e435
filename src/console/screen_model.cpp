// SPDX-License-Identifier: MIT
// The screen model and the terminal bytes that show it. The terminal's own
// cursor is tracked beside the model's so that a change writes only what it
// needs: the glyphs alone when the terminal already stands where the model does.
#include "console/screen_model.h"

#include <algorithm>

#include "console/cp437_glyphs.h"

namespace {

// DECSCUSR styles. The PC's hardware cursor blinks.
constexpr int style_blinking_block = 1;
constexpr int style_blinking_underline = 3;

void append_number(std::string& out, int n) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count > 0) out += digits[--count];
}

// The text region, rows 1 to R-1: the bottom row lies outside it. Setting it
// homes the terminal's cursor.
void set_region(const screen_model& m, std::string& out) { screen_put_scroll_region(1, m.rows - 1, out); }

// A printable ASCII character: the same byte in the terminal's UTF-8.
bool is_printable_ascii(char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 32 && u < 127;
}

// Puts the terminal's cursor at (row, column), column 1..W, by the shortest
// of the usual moves.
void move_terminal(screen_model& m, int row, int column, std::string& out) {
    if (m.term_row == row && m.term_column == column) return;
    if (m.term_row == row && m.term_column >= 1 && m.term_column <= m.width) {
        // Within the row; from the pending wrap a terminal's backspace and
        // carriage return are less uniform, so those go by column number.
        if (column == 1) {
            out += '\r';
        } else if (column == m.term_column - 1) {
            out += '\b';
        } else {
            out += "\x1b[";
            append_number(out, column);
            out += 'G';
        }
    } else if (column != 1) {
        screen_put_cursor_address(row, column, out);
    } else {
        // Column 1 is the default of the column parameter.
        out += "\x1b[";
        append_number(out, row);
        out += 'H';
    }
    m.term_row = row;
    m.term_column = column;
}

// The terminal's cursor to the model's. In the pending wrap the terminal is
// left in its own pending wrap if it is there, else put on column W: the
// cursor shows there either way, and the next glyph starts a new line first.
void sync_cursor(screen_model& m, std::string& out) {
    if (m.column > m.width) {
        if (m.term_row == m.row && m.term_column == m.width + 1) return;
        move_terminal(m, m.row, m.width, out);
    } else {
        move_terminal(m, m.row, m.column, out);
    }
}

void put_style(const screen_model& m, int style, std::string& out) {
    if (m.shapes == shape_sequences::linux_console) {
        // Its sizes: 0 its own, 2 underline, 4 lower half (as the PC's
        // insert shape, scan lines 4 to 7).
        out += style == style_blinking_underline ? "\x1b[?2c" : style == style_blinking_block ? "\x1b[?4c" : "\x1b[?0c";
        return;
    }
    out += "\x1b[";
    append_number(out, style);
    out += " q";
}

void set_style(screen_model& m, int style, std::string& out) {
    if (m.term_cursor_style == style) return;
    put_style(m, style, out);
    m.term_cursor_style = style;
}

void show_cursor(screen_model& m, std::string& out) {
    if (m.term_cursor_visible) return;
    out += screen_show_cursor_form;
    m.term_cursor_visible = true;
}

void hide_cursor(screen_model& m, std::string& out) {
    if (!m.term_cursor_visible) return;
    out += screen_hide_cursor_form;
    m.term_cursor_visible = false;
}

}  // namespace

void screen_put_cursor_address(int row, int column, std::string& out) {
    out += "\x1b[";
    append_number(out, row);
    out += ';';
    append_number(out, column);
    out += 'H';
}

void screen_put_scroll_region(int top, int bottom, std::string& out) {
    out += "\x1b[";
    append_number(out, top);
    out += ';';
    append_number(out, bottom);
    out += 'r';
}

screen_model screen_model_start(int width, int rows, int row, int column, shape_sequences shapes) {
    screen_model m;
    m.shapes = shapes;
    m.width = std::max(width, 1);
    m.rows = std::max(rows, 2);
    m.row = std::clamp(row, 1, m.rows);
    m.column = std::clamp(column, 1, m.width);
    if (m.row == m.rows) {
        m.row = m.rows - 1;
        m.initial_scroll_pending = true;
    }
    return m;
}

void screen_first_access(screen_model& m, std::string& out) {
    if (m.touched) return;
    m.touched = true;
    hide_cursor(m, out);
    m.shape = cursor_shape::hidden;
    // The scroll region keeps the bottom row still; setting it homes the
    // cursor, so the position is set after it.
    set_region(m, out);
    out += "\x1b[0;37;40m";  // attribute 07h: light grey on black
    // The keypad in its application mode, so that its Enter sends a sequence
    // of its own (in the normal mode some terminals send a line feed, the
    // same byte as Ctrl-J) and its digits one each as well.
    out += "\x1b=";
    m.term_row = 0;
    if (m.initial_scroll_pending) {
        // The cursor was on the bottom row at start: the region scrolls once
        // and output begins on the row above, in the same column.
        move_terminal(m, m.rows - 1, m.column, out);
        out += "\x1b"
               "D";  // index: scrolls at the region's bottom, keeps the column
        m.initial_scroll_pending = false;
    } else {
        move_terminal(m, m.row, m.column, out);
    }
}

void screen_put_new_line(screen_model& m, std::string& out) {
    int from = m.row;
    m.column = 1;
    if (m.row == m.rows) m.row = m.rows - 1;
    bool scroll = m.row == m.rows - 1;
    if (!scroll) ++m.row;

    if (from < m.rows && m.term_row == from) {
        // On a row of the region, carriage return and line feed do exactly
        // this, scrolling the region at its bottom.
        out += "\r\n";
    } else if (scroll) {
        move_terminal(m, m.rows - 1, 1, out);
        out += "\x1b"
               "D";
    } else {
        move_terminal(m, m.row, 1, out);
    }
    m.term_row = m.row;
    m.term_column = 1;
}

void screen_note_new_line(screen_model& m) {
    m.column = 1;
    if (m.row == m.rows) m.row = m.rows - 1;
    if (m.row < m.rows - 1) ++m.row;
    m.term_row = 0;
}

void screen_put_glyphs(screen_model& m, std::string_view glyphs, std::string& out) {
    std::size_t i = 0;
    while (i < glyphs.size()) {
        if (m.column > m.width) screen_put_new_line(m, out);
        move_terminal(m, m.row, m.column, out);
        // The printable ASCII characters that fit in the rest of the row go in
        // one piece.
        std::size_t room = static_cast<std::size_t>(m.width - m.column + 1);
        std::size_t end = std::min(glyphs.size(), i + room);
        std::size_t run = i;
        while (run < end && is_printable_ascii(glyphs[run])) ++run;
        if (run > i) {
            out.append(glyphs.data() + i, run - i);
        } else {
            out += cp437_glyph_utf8[static_cast<unsigned char>(glyphs[i])];
            run = i + 1;
        }
        int advanced = static_cast<int>(run - i);
        m.column += advanced;
        m.term_column += advanced;
        i = run;
    }
}

void screen_move_cursor(screen_model& m, int row, int column, std::string& out) {
    m.row = std::clamp(row, 1, m.rows);
    m.column = std::clamp(column, 1, m.width + 1);
    // At once, not at the next glyph: the run-time frame writes at the
    // terminal's cursor ("*Break*" after the entered text).
    sync_cursor(m, out);
}

void screen_set_shape(screen_model& m, cursor_shape shape, std::string& out) {
    m.shape = shape;
    switch (shape) {
    case cursor_shape::hidden:
        hide_cursor(m, out);
        return;
    case cursor_shape::overwrite:
        sync_cursor(m, out);
        set_style(m, style_blinking_underline, out);
        break;
    case cursor_shape::insert:
        sync_cursor(m, out);
        set_style(m, style_blinking_block, out);
        break;
    case cursor_shape::start:
        sync_cursor(m, out);
        set_style(m, 0, out);
        break;
    }
    show_cursor(m, out);
}

void screen_resize(screen_model& m, int width, int rows, int row, int column, std::string& out) {
    const int old_rows = m.rows, old_row = m.row;
    m.width = std::max(width, 1);
    m.rows = std::max(rows, 2);
    m.row = std::clamp(row, 1, m.rows);
    m.column = std::clamp(column, 1, m.width);
    if (!m.touched) {
        // As at start: the first access scrolls from the bottom row.
        m.initial_scroll_pending = m.row == m.rows;
        if (m.initial_scroll_pending) m.row = m.rows - 1;
        return;
    }
    if (m.label_row_shown && m.rows != old_rows) {
        // A new height moves the bottom row. The old one moved with all rows as
        // far as the cursor did; where it now lies in the text region it is
        // blanked, so that the labels do not scroll up with the text (they are
        // drawn on the new bottom row).
        int old_labels = old_rows + (m.row - old_row);
        if (old_labels >= 1 && old_labels < m.rows) {
            m.term_row = 0;
            move_terminal(m, old_labels, 1, out);
            out += "\x1b[2K";
        }
    }
    if (m.row == m.rows) {
        // The whole screen scrolls: the region's bottom would leave row R.
        out += "\x1b[r";
        m.term_row = 0;
        move_terminal(m, m.rows, 1, out);
        out += '\n';
        m.row = m.rows - 1;
    } else if (m.rows < old_rows) {
        // Fewer rows: a terminal that takes away the empty rows at its bottom
        // first can leave a row the run wrote below the cursor (an entry's
        // last) on the new bottom row. It is cleared; line entry writes its
        // text again.
        m.term_row = 0;
        move_terminal(m, m.rows, 1, out);
        out += "\x1b[2K";
    }
    // Setting the region homes the cursor: it is put back after it.
    set_region(m, out);
    m.term_row = 0;
    move_terminal(m, m.row, m.column, out);
}

void screen_put_label_row(screen_model& m, std::string_view labels, std::string& out) {
    int row = m.row, column = m.column;
    m.label_row_shown = !labels.empty();
    if (labels.empty()) {
        move_terminal(m, m.rows, 1, out);
        out += "\x1b[2K";  // erases in the current colours: 07h
    } else {
        std::string row_text(labels.substr(0, static_cast<std::size_t>(m.width)));
        row_text.resize(static_cast<std::size_t>(m.width), ' ');
        m.row = m.rows;
        m.column = 1;
        screen_put_glyphs(m, row_text, out);
    }
    screen_move_cursor(m, row, column, out);
}

void screen_restore_bytes(const screen_model& m, std::string& out) {
    if (!m.touched) return;
    // Save and restore the cursor around the region reset, which homes it:
    // the cursor stays where the run left it, whoever wrote last.
    out += "\x1b"
           "7";
    if (m.label_row_shown) {
        out += "\x1b[";
        append_number(out, m.rows);
        out += "H\x1b[0m\x1b[2K";
    }
    // The keypad back in its normal mode: a terminal cannot say which mode it
    // was in, and the normal one is what a shell leaves it in.
    out += "\x1b[r\x1b"
           "8\x1b[0m\x1b[?25h\x1b>";
    if (m.term_cursor_style != 0) put_style(m, 0, out);
}
