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
