// SPDX-License-Identifier: MIT
// One table from the key sequences of xterm, tmux, screen, rxvt and the
// Linux console to PC character and scan codes. Sequences are parsed by
// their ECMA-48 shape (CSI, SS3) first, so that an unknown key is taken
// whole and never leaks its tail into the line as typed characters.
#include "keyboard/key_decoder.h"

#include "console/cp437_code_points.h"
#include "keyboard/pc_keys.h"

namespace {

// The keys a terminal names, before the PC gives them codes.
enum class named : std::uint8_t {
    none, up, down, right, left, home, end, ins, del, page_up, page_down, back_tab, keypad_enter,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};

constexpr unsigned shift = 1, alt = 2, ctrl = 4;

constexpr unsigned char escape_byte = 0x1B;
constexpr unsigned char delete_byte = 0x7F;  // what a terminal's Backspace key sends

constexpr pc_key character(std::uint8_t c) { return {c, 0}; }
constexpr pc_key extended(std::uint8_t scan) { return {0, scan}; }

decoded take(std::size_t length, pc_key key) { return {decode_status::key, length, key}; }
decoded drop(std::size_t length) { return {decode_status::discard, length, {0, 0}}; }
decoded more() { return {decode_status::need_more, 0, {0, 0}}; }

// PC scan codes of the cursor block: unmodified (also with Shift), Ctrl, Alt.
struct block_codes {
    std::uint8_t unmodified, with_ctrl, with_alt;
};

block_codes cursor_block(named k) {
    using namespace pc_scan;
    switch (k) {
        case named::up: return {up, ctrl_up, alt_up};
        case named::down: return {down, ctrl_down, alt_down};
        case named::left: return {left, ctrl_left, alt_left};
        case named::right: return {right, ctrl_right, alt_right};
        case named::home: return {home, ctrl_home, alt_home};
        case named::end: return {end, ctrl_end, alt_end};
        case named::page_up: return {page_up, ctrl_page_up, alt_page_up};
        case named::page_down: return {page_down, ctrl_page_down, alt_page_down};
        case named::ins: return {ins, ctrl_ins, alt_ins};
        case named::del: return {del, ctrl_del, alt_del};
        default: return {0, 0, 0};
    }
}

// The PC code of a named key with modifiers; Alt wins over Ctrl, Ctrl over
// Shift, as on the PC keyboard.
decoded pc_code(named k, unsigned mods, std::size_t length) {
    if (k == named::none) return drop(length);
    if (k == named::back_tab) return take(length, extended(pc_scan::back_tab));
    if (k == named::keypad_enter)
        return (mods & alt) ? take(length, extended(pc_scan::alt_keypad_enter)) : take(length, character(pc_char::enter));
    if (k >= named::f1) {
        int n = static_cast<int>(k) - static_cast<int>(named::f1);  // 0 to 11
        // F1 to F10 and F11, F12 lie in two runs of codes, each in four
        // blocks: unmodified, Shift, Ctrl, Alt.
        bool low = n < 10;
        std::uint8_t first = (mods & alt)     ? (low ? pc_scan::alt_f1 : pc_scan::alt_f11)
                             : (mods & ctrl)  ? (low ? pc_scan::ctrl_f1 : pc_scan::ctrl_f11)
                             : (mods & shift) ? (low ? pc_scan::shift_f1 : pc_scan::shift_f11)
                                              : (low ? pc_scan::f1 : pc_scan::f11);
        return take(length, extended(static_cast<std::uint8_t>(first + (low ? n : n - 10))));
    }
    block_codes c = cursor_block(k);
    return take(length, extended((mods & alt) ? c.with_alt : (mods & ctrl) ? c.with_ctrl : c.unmodified));
}

// xterm's modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8.
unsigned xterm_modifiers(unsigned parameter) {
    if (parameter < 2) return 0;
    unsigned bits = parameter - 1;
    unsigned mods = bits & (shift | alt | ctrl);
    if (bits & 8) mods |= alt;  // Meta plays Alt
    return mods;
}

// CSI n ~ (and rxvt's CSI n $, n ^, n @).
named tilde_key(unsigned n) {
    switch (n) {
        case 1: case 7: return named::home;
        case 2: return named::ins;
        case 3: return named::del;
        case 4: case 8: return named::end;
        case 5: return named::page_up;
        case 6: return named::page_down;
        case 11: return named::f1;
        case 12: return named::f2;
        case 13: return named::f3;
        case 14: return named::f4;
        case 15: return named::f5;
        case 17: return named::f6;
        case 18: return named::f7;
        case 19: return named::f8;
        case 20: return named::f9;
        case 21: return named::f10;
        case 23: return named::f11;
        case 24: return named::f12;
        default: return named::none;
    }
}

// The Linux console's and VT220's F13 to F20, which Shift with F1 to F8 sends.
named shifted_function_key(unsigned n) {
    switch (n) {
        case 25: return named::f1;
        case 26: return named::f2;
        case 28: return named::f3;
        case 29: return named::f4;
        case 31: return named::f5;
        case 32: return named::f6;
        case 33: return named::f7;
        case 34: return named::f8;
        default: return named::none;
    }
}

// The final letter of CSI 1;m X and SS3 X.
named letter_key(unsigned char final) {
    switch (final) {
        case 'A': return named::up;
        case 'B': return named::down;
        case 'C': return named::right;
        case 'D': return named::left;
        case 'H': return named::home;
        case 'F': return named::end;
        case 'P': return named::f1;
        case 'Q': return named::f2;
        case 'R': return named::f3;
        case 'S': return named::f4;
        case 'Z': return named::back_tab;
        default: return named::none;
    }
}

bool is_parameter_byte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate_byte(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool is_final_byte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// Numeric parameters; false when the sequence carries anything else
// (private markers of mouse and other reports, which are no keys).
bool parse_parameters(const unsigned char* p, std::size_t count, unsigned* values, std::size_t& found) {
    found = 0;
    unsigned value = 0;
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char c = p[i];
        if (c >= '0' && c <= '9') {
            if (value < 10000) value = value * 10 + (c - '0');
            any = true;
        } else if (c == ';') {
            if (found < 2) values[found] = any ? value : 1;
            ++found;
            value = 0;
            any = false;
        } else {
            return false;
        }
    }
    if (found < 2) values[found] = any ? value : 1;
    ++found;
    return true;
}

// bytes[start] is the first byte after "ESC [". extra_mods carries Alt for
// rxvt's "ESC ESC [" form.
decoded decode_csi(const unsigned char* b, std::size_t n, std::size_t start, bool complete, unsigned extra_mods) {
    std::size_t i = start;
    // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
    if (i < n && b[i] == '[') {
        if (i + 1 >= n) return complete ? drop(n) : more();
        unsigned char c = b[i + 1];
        if (c >= 'A' && c <= 'E')
            return pc_code(static_cast<named>(static_cast<int>(named::f1) + (c - 'A')), extra_mods, i + 2);
        return drop(i + 2);
    }
    std::size_t params_begin = i;
    while (i < n && is_parameter_byte(b[i])) ++i;
    std::size_t params_end = i;
    // rxvt ends Shift forms with '$', which is an intermediate byte to ECMA-48.
    bool rxvt_shift = i < n && b[i] == '$' && params_end > params_begin;
    if (!rxvt_shift)
        while (i < n && is_intermediate_byte(b[i])) ++i;
    if (i >= n) {
        if (complete || n >= longest_key_sequence) return drop(n);
        return more();
    }
    unsigned char final = b[i];
    std::size_t length = i + 1;
    if (!is_final_byte(final) && !rxvt_shift) return drop(i);  // broken off: drop what came before
    if (params_end != i && !rxvt_shift) return drop(length);   // intermediates: no key of ours

    unsigned values[2] = {1, 1};
    std::size_t found = 0;
    if (!parse_parameters(b + params_begin, params_end - params_begin, values, found) || found > 2)
        return drop(length);
    bool has_parameters = params_end > params_begin;

    switch (final) {
        case '~': case '$': case '^': case '@': {
            if (!has_parameters) return drop(length);
            unsigned mods = extra_mods;
            if (final == '~') mods |= xterm_modifiers(found == 2 ? values[1] : 1);
            else if (final == '$') mods |= shift;
            else if (final == '^') mods |= ctrl;
            else mods |= ctrl | shift;
            named k = tilde_key(values[0]);
            if (k == named::none) {
                k = shifted_function_key(values[0]);
                if (k != named::none) mods |= shift;
            }
            return pc_code(k, mods, length);
        }
        // rxvt's Shift with the arrows.
        case 'a': return pc_code(named::up, extra_mods | shift, length);
        case 'b': return pc_code(named::down, extra_mods | shift, length);
        case 'c': return pc_code(named::right, extra_mods | shift, length);
        case 'd': return pc_code(named::left, extra_mods | shift, length);
        default: {
            named k = letter_key(final);
            if (k == named::none) return drop(length);
            // CSI 1;m X carries the modifiers in the second parameter; a lone
            // parameter other than 1 is not a key (a cursor report, say).
            if (found == 2 && values[0] != 1) return drop(length);
            if (found == 1 && has_parameters && values[0] != 1) return drop(length);
            return pc_code(k, extra_mods | xterm_modifiers(found == 2 ? values[1] : 1), length);
        }
    }
}

// bytes[start] is the first byte after "ESC O".
decoded decode_ss3(const unsigned char* b, std::size_t n, std::size_t start, bool complete, unsigned extra_mods) {
    std::size_t i = start;
    unsigned modifier = 0;
    // Older xterms put the modifier between O and the letter: ESC O 5 P.
    while (i < n && b[i] >= '0' && b[i] <= '9') {
        if (modifier < 100) modifier = modifier * 10 + (b[i] - '0');
        ++i;
    }
    if (i >= n) return complete || n >= longest_key_sequence ? drop(n) : more();
    unsigned char final = b[i];
    std::size_t length = i + 1;
    if (!is_final_byte(final)) return drop(i);
    unsigned mods = extra_mods | xterm_modifiers(modifier);
    switch (final) {
        case 'M': return pc_code(named::keypad_enter, mods, length);
        // rxvt's Ctrl with the arrows.
        case 'a': return pc_code(named::up, mods | ctrl, length);
        case 'b': return pc_code(named::down, mods | ctrl, length);
        case 'c': return pc_code(named::right, mods | ctrl, length);
        case 'd': return pc_code(named::left, mods | ctrl, length);
        case 'X': return take(length, character('='));  // the keypad's equals sign
        default: break;
    }
    // The keypad in application mode types its characters: j to y are
    // * + , - . / and 0 to 9.
    if (final >= 'j' && final <= 'y') {
        static constexpr char keypad[] = "*+,-./0123456789";
        return take(length, character(static_cast<std::uint8_t>(keypad[final - 'j'])));
    }
    return pc_code(letter_key(final), mods, length);
}

// PC scan codes of Alt with a character, or 0 when the PC has none.
std::uint8_t alt_scan_code(unsigned char c) {
    static constexpr std::uint8_t letters[26] = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // a to m
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // n to z
    };
    if (c >= 'a' && c <= 'z') return letters[c - 'a'];
    if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
    if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(pc_scan::alt_1 + (c - '1'));
    switch (c) {
        case '0': return pc_scan::alt_0;
        case '-': return pc_scan::alt_minus;
        case '=': return pc_scan::alt_equals;
        case delete_byte: return pc_scan::alt_backspace;
        case '\r': return pc_scan::alt_enter;
        case '\t': return pc_scan::alt_tab;
        // Alt with the punctuation keys gives each key's own scan code.
        case '[': return 0x1A;
        case ']': return 0x1B;
        case ';': return 0x27;
        case '\'': return 0x28;
        case '`': return 0x29;
        case '\\': return 0x2B;
        case ',': return 0x33;
        case '.': return 0x34;
        case '/': return 0x35;
        default: return 0;
    }
}

// Length of the UTF-8 sequence a lead byte begins, or 0 for a byte that
// cannot begin one.
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

enum class utf8_result { valid, invalid, incomplete };

utf8_result decode_utf8(const unsigned char* b, std::size_t n, std::size_t& length, std::uint32_t& cp) {
    length = utf8_length(b[0]);
    if (length == 0) return utf8_result::invalid;
    cp = b[0] & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= n) return utf8_result::incomplete;
        if ((b[i] & 0xC0) != 0x80) return utf8_result::invalid;
        cp = (cp << 6) | (b[i] & 0x3F);
    }
    static constexpr std::uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return utf8_result::invalid;
    return utf8_result::valid;
}

// A byte from 128 up: a UTF-8 character shown as its code page 437 glyph,
// or, from a terminal that does not speak UTF-8, the byte itself.
decoded decode_high(const unsigned char* b, std::size_t n, bool complete) {
    std::size_t length;
    std::uint32_t cp;
    switch (decode_utf8(b, n, length, cp)) {
        case utf8_result::incomplete:
            if (!complete) return more();
            return take(1, character(b[0]));
        case utf8_result::invalid: return take(1, character(b[0]));
        case utf8_result::valid: {
            std::uint8_t code = cp437_code_of(cp);
            if (code == 0) return {decode_status::key_without_code, length, {0, 0}};
            return take(length, character(code));
        }
    }
    return drop(1);
}

decoded decode_escape(const unsigned char* b, std::size_t n, bool complete) {
    if (n == 1) return complete ? take(1, character(pc_char::escape)) : more();
    unsigned char c = b[1];
    if (c == '[') return decode_csi(b, n, 2, complete, 0);
    if (c == 'O') {
        if (n == 2) return complete ? take(2, extended(alt_scan_code('o'))) : more();
        return decode_ss3(b, n, 2, complete, 0);
    }
    if (c == escape_byte) {
        // rxvt's Alt with a cursor or function key: ESC ESC [ ... Anything
        // else after two ESCs is Esc, then whatever the second begins.
        if (n == 2) return complete ? take(1, character(pc_char::escape)) : more();
        if (b[2] == '[') return decode_csi(b, n, 3, complete, alt);
        if (b[2] == 'O' && n > 3) return decode_ss3(b, n, 3, complete, alt);
        if (b[2] == 'O' && !complete) return more();
        return take(1, character(pc_char::escape));
    }
    if (c >= 0x80) {
        // Alt with a non-ASCII character: no PC key; take it whole.
        std::size_t length;
        std::uint32_t cp;
        utf8_result r = decode_utf8(b + 1, n - 1, length, cp);
        if (r == utf8_result::incomplete && !complete) return more();
        if (r == utf8_result::valid) return drop(1 + length);
        return drop(2);
    }
    std::uint8_t scan = c == 0 ? 0 : alt_scan_code(c);
    return scan ? take(2, extended(scan)) : drop(2);
}

}  // namespace

decoded decode_key(const unsigned char* bytes, std::size_t count, more_bytes to_come) {
    const bool complete = to_come == more_bytes::none_coming;
    if (count == 0) return more();
    unsigned char b = bytes[0];
    if (b == escape_byte) return decode_escape(bytes, count, complete);
    if (b == 0x00) return take(1, extended(pc_scan::ctrl_2));
    if (b == delete_byte) return take(1, character(pc_char::backspace));  // the terminal's Backspace is the PC's
    if (b < 0x80) return take(1, character(b));
    return decode_high(bytes, count, complete);
}

std::uint8_t cp437_code_of(std::uint32_t code_point) {
    if (code_point == 0x2302) return 127;  // house, the glyph of code 127
    for (std::size_t i = 0; i < 128; ++i)
        if (cp437_upper_code_points[i] == code_point) return static_cast<std::uint8_t>(128 + i);
    // Look-alikes that keyboards send for the same glyphs.
    switch (code_point) {
        case 0x03B2: return 0xE1;  // beta for sharp s
        case 0x03BC: return 0xE6;  // mu for micro
        case 0x2126: return 0xEA;  // ohm for omega
        case 0x03D5: case 0x2205: return 0xED;  // phi, empty set
        case 0x2208: return 0xEE;  // element of for epsilon
        default: return 0;
    }
}
