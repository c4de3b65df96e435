// SPDX-License-Identifier: MIT
// The bytes of a plain screen: glyphs, CR LF, and backspace-blank-backspace.
#include "console/plain_screen.h"

#include "console/cp437_glyphs.h"

namespace {

constexpr char carriage_return = 13;
constexpr char line_feed = 10;
constexpr const char* erase_one = "\b \b";

void put_glyph(plain_screen& s, char c, std::string& out) {
    out += cp437_glyph_utf8[static_cast<unsigned char>(c)];
    ++s.column;
}

}  // namespace

void plain_put_text(plain_screen& s, std::string_view text, std::string& out) {
    for (char c : text) {
        if (c == carriage_return || c == line_feed)
            plain_put_new_line(s, out);
        else
            put_glyph(s, c, out);
    }
}

void plain_put_glyphs(plain_screen& s, std::string_view glyphs, std::string& out) {
    for (char c : glyphs) put_glyph(s, c, out);
}

void plain_put_new_line(plain_screen& s, std::string& out) {
    out += "\r\n";
    s.column = 1;
}

void plain_erase_back(plain_screen& s, int count, std::string& out) {
    // Never back past the start of the line: a backspace there would do
    // nothing on some terminals and go up a row on others.
    for (; count > 0 && s.column > 1; --count) {
        out += erase_one;
        --s.column;
    }
}

void plain_note_new_line(plain_screen& s) { s.column = 1; }
