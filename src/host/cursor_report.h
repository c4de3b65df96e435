// Finding a terminal's cursor-position report (ESC [ row ; column R) among
// the bytes that arrive with it, so that keys typed around it are kept.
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
