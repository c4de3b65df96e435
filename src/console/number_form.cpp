// Placeholder number display form.
#include "console/number_form.h"

#include <cstdio>

digit_record generate_digits(double) { return {' ', {'1'}, 1, 1}; }

number_text format_double(double value) {
    number_text t{};
    t.length = static_cast<std::uint8_t>(std::snprintf(t.chars, sizeof t.chars, "% .16G", value));
    return t;
}
