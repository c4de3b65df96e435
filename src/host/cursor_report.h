// SPDX-License-Identifier: MIT
// Finding a terminal's answers to the start-up queries among the bytes that
// arrive with them, so that keys typed around them are kept: the
// cursor-position report (ESC [ row ; column R) and the primary device
// attributes (ESC [ ? ... c), which almost every terminal sends and which
// comes after the position when a terminal gives both.
#pragma once
#include <cstddef>

struct cursor_report {
    bool found = false;
    std::size_t at = 0;      // index of its ESC
    std::size_t length = 0;  // bytes it takes
    int row = 0;             // 1-based, as the terminal says
    int column = 0;
};

// The first complete report in bytes[0..count), if any. Numbers of more than
// five digits are no report.
cursor_report find_cursor_report(const unsigned char* bytes, std::size_t count);

struct device_attributes {
    bool found = false;
    std::size_t at = 0;      // index of its ESC
    std::size_t length = 0;  // bytes it takes
};

// The first complete primary device attributes answer in bytes[0..count):
// ESC [ ? then digits and semicolons, then c.
device_attributes find_device_attributes(const unsigned char* bytes, std::size_t count);

// The answers to the start-up query that are still awaited. While one is,
// bytes of its shape are that answer and nothing else: a position report
// is also the shape of a modified F3 key, whatever its row and column.
struct owed_answers {
    bool position = false;
    bool attributes = false;
};

struct taken_answers {
    std::size_t count = 0;  // bytes left, closed up in order
    bool position = false;  // a position report was taken: row and column
    int row = 0;
    int column = 0;
    bool attributes = false;  // the device attributes were taken
    // Both were taken, and the position came after the attributes.
    bool position_last = false;
};

// Takes out of bytes[0..count) the first complete position report while one
// is owed and the first complete device attributes while they are; the rest
// stays, in order. Nothing is taken that is not owed.
taken_answers take_owed_answers(unsigned char* bytes, std::size_t count, owed_answers owed);
