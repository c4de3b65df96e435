// SPDX-License-Identifier: MIT
// The parsers of the terminal's answers to the start-up queries.
#include "host/cursor_report.h"

// Picks terminal answers out of a buffer that may also hold typed keys. Both finders try each ESC
// in turn and accept only a complete sequence, so a cut-off one stays unfound until more bytes are
// scanned. take_owed_answers runs them for what is owed and closes the gaps in place.
cursor_report find_cursor_report(const unsigned char* b, std::size_t n) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (b[i] != 0x1b || b[i + 1] != '[') continue;
        int values[2] = {0, 0};
        int digits[2] = {0, 0};
        int k = 0;
        std::size_t j = i + 2;
        for (; j < n; ++j) {
            unsigned char c = b[j];
            if (c >= '0' && c <= '9') {
                // A sixth digit stops the scan on a digit, so the test for R fails and the value
                // cannot overflow.
                if (++digits[k] > 5) break;
                values[k] = values[k] * 10 + (c - '0');
            } else if (c == ';' && k == 0 && digits[0] > 0) {
                k = 1;
            } else {
                break;
            }
        }
        if (j < n && b[j] == 'R' && k == 1 && digits[1] > 0 && digits[1] <= 5)
            return {true, i, j + 1 - i, values[0], values[1]};
    }
    return {};
}

device_attributes find_device_attributes(const unsigned char* b, std::size_t n) {
    for (std::size_t i = 0; i + 2 < n; ++i) {
        if (b[i] != 0x1b || b[i + 1] != '[' || b[i + 2] != '?') continue;
        std::size_t j = i + 3;
        while (j < n && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';')) ++j;
        // At least one digit or semicolon must stand between ? and c.
        if (j < n && b[j] == 'c' && j > i + 3) return {true, i, j + 1 - i};
    }
    return {};
}

namespace {

std::size_t cut(unsigned char* b, std::size_t n, std::size_t at, std::size_t length) {
    // Copying forwards is right for this overlap: each source byte is read before it is
    // overwritten.
    for (std::size_t i = at; i + length < n; ++i) b[i] = b[i + length];
    return n - length;
}

}  // namespace

taken_answers take_owed_answers(unsigned char* b, std::size_t n, owed_answers owed) {
    taken_answers taken;
    std::size_t position_at = 0;
    if (owed.position) {
        cursor_report r = find_cursor_report(b, n);
        if (r.found) {
            n = cut(b, n, r.at, r.length);
            taken.position = true;
            taken.row = r.row;
            taken.column = r.column;
            position_at = r.at;
        }
    }
    if (owed.attributes) {
        device_attributes a = find_device_attributes(b, n);
        if (a.found) {
            n = cut(b, n, a.at, a.length);
            taken.attributes = true;
            // a.at is counted after the position was cut out. Position at 0, attributes right
            // behind: 0 < 0, false. Attributes at 0, position at 7: 0 < 7, true.
            taken.position_last = taken.position && a.at < position_at;
        }
    }
    taken.count = n;
    return taken;
}
