// Placeholder numeric field reader: a plain decimal number.
#include "keyboard/numeric_field.h"

#include <cstdlib>
#include <string>

#include "runtime/errors.h"

field_result read_numeric_field(std::string_view line, std::size_t position) {
    std::string text(line.substr(position));
    const char* start = text.c_str();
    char* end = nullptr;
    double value = std::strtod(start, &end);
    std::size_t stop = position + static_cast<std::size_t>(end - start);
    while (stop < line.size() && line[stop] == ' ') ++stop;
    return {value, stop};
}
