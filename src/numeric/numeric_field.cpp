// SPDX-License-Identifier: MIT
// The numeric field reader as the input statement calls it: failures leave
// through raise_error, which the statement's error trap catches.
#include "numeric/numeric_field.h"

#include "numeric/numeric_syntax.h"
#include "core/errors.h"

field_result read_numeric_field_general(std::string_view line, std::size_t position) {
    numeric_scan scan = scan_numeric_field(line, position);
    if (scan.failure != run_time_error::none) raise_error(scan.failure);
    return {scan.value, scan.terminator};
}
