// The numeric field reader as the input statement calls it: failures leave
// through raise_error, which the statement's error trap catches.
#include "keyboard/numeric_field.h"

#include "keyboard/numeric_plain.h"
#include "keyboard/numeric_syntax.h"
#include "runtime/errors.h"

field_result read_numeric_field(std::string_view line, std::size_t position) {
    // A plain number that does not fail is read here without a call; every
    // other field, and every failure, goes through the general reader.
    const char* begin = line.data();
    const char* end = begin + line.size();
    const char* p = numeric_plain::skip_field_blanks(begin + (position < line.size() ? position : line.size()), end);
    numeric_scan plain;
    if (numeric_plain::scan_plain_decimal(p, end, begin, plain) && plain.failure == 0) [[likely]]
        return {plain.value, plain.terminator};
    numeric_scan scan = scan_numeric_field(line, position);
    if (scan.failure != 0) raise_error(scan.failure);
    return {scan.value, scan.terminator};
}
