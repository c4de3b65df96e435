// SPDX-License-Identifier: MIT
// Arbitrary terminal bytes through the cursor-report finder: a report it
// finds lies inside the bytes, has the report's form, reads the same on its
// own, and is the first one there.
#include <cstddef>
#include <cstdint>

#include "host/cursor_report.h"

namespace {
void check(bool holds) {
    if (!holds) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cursor_report r = find_cursor_report(data, size);
    if (!r.found) return 0;
    check(r.length >= 6 && r.at + r.length <= size);
    check(data[r.at] == 0x1b && data[r.at + 1] == '[' && data[r.at + r.length - 1] == 'R');
    check(r.row >= 0 && r.row <= 99999 && r.column >= 0 && r.column <= 99999);
    cursor_report alone = find_cursor_report(data + r.at, r.length);
    check(alone.found && alone.at == 0 && alone.length == r.length && alone.row == r.row &&
          alone.column == r.column);
    // Nothing complete before it ends.
    check(!find_cursor_report(data, r.at + r.length - 1).found);
    return 0;
}
