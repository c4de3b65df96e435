// SPDX-License-Identifier: MIT
// The print statement: one item at a time, with the fit check before it.
#include "console/print_statement.h"

#include "console/console.h"
#include "numeric/number_form.h"

namespace {

void print_item(console_device& console, std::string_view item, item_ending ending) {
    // An item that would pass the last column starts a new line, unless
    // the line is still empty (then only the device's wrapping breaks it).
    int column = console_column(console);
    if (column > 0 && column + static_cast<int>(item.size()) > console_width(console)) console_end_line(console);
    console_write_text(console, item);
    if (ending == item_ending::end_line) console_end_line(console);
}

}  // namespace

void print_text(console_device& console, std::string_view text, item_ending ending) {
    print_item(console, text, ending);
}

void print_double(console_device& console, double value, item_ending ending) {
    number_text form = format_double(value);
    form.chars[form.length] = ' ';
    print_item(console, std::string_view(form.chars, form.length + 1u), ending);
}
