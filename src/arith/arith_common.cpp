// The inline operations as the program sees them: each runs on the chosen
// back end and turns the first unmasked exception condition into its
// run-time error. Also the start-up selection and the reset.
#include <unistd.h>

#include <cstring>

#include "arith/arith.h"
#include "arith/backend.h"
#include "host/byte_io.h"
#include "core/errors.h"

extern char** environ;

namespace arith {

namespace {

#if MERIDOLT_X87
const backend* chosen = &x87_backend;
#else
const backend* chosen = &software_backend;
#endif
std::uint16_t settings = run_settings;

void check(unsigned st) {
    if (std::uint16_t error = inline_error(st, settings)) raise_error(error);
}

// Arithmetic with a NaN operand is an invalid operation even when the NaN is
// quiet, so that no NaN ever travels on into a stored variable.
void refuse_nan(extended a, extended b) {
    if (ext_is_nan(a) || ext_is_nan(b)) check(status::invalid);
}

}  // namespace

std::uint16_t inline_error(unsigned st, std::uint16_t word) {
    unsigned unmasked = st & ~static_cast<unsigned>(word) & 0x3F;
    if ((st & status::stack_fault) && (st & status::invalid)) return 5;
    if (unmasked & status::invalid) return 6;
    if (unmasked & status::zero_divide) return 11;
    if (unmasked & status::overflow) return 6;
    if (unmasked & status::underflow) return 6;
    if (unmasked & status::inexact) return 5;
    if (unmasked) return 5;
    return 0;
}

const backend& active_backend() { return *chosen; }
void select_backend(const backend& b) {
    chosen = &b;
    reset();
}

extended load(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return ext_from_double_bits(bits);
}

double store(extended value) {
    unsigned st = 0;
    double d = chosen->store(value, st);
    check(st);
    return d;
}

#define ARITH_BINARY(op)                   \
    extended op(extended a, extended b) {  \
        refuse_nan(a, b);                  \
        unsigned st = 0;                   \
        extended r = chosen->op(a, b, st); \
        check(st);                         \
        return r;                          \
    }
ARITH_BINARY(add)
ARITH_BINARY(subtract)
ARITH_BINARY(multiply)
ARITH_BINARY(divide)
#undef ARITH_BINARY

extended absolute(extended a) { return ext_with_sign(a, false); }
extended negate(extended a) { return ext_with_sign(a, !ext_is_negative(a)); }

ordering compare(extended a, extended b) {
    refuse_nan(a, b);
    unsigned st = 0;
    int r = chosen->compare(a, b, st);
    check(st);
    if (r == 2) check(status::invalid);  // unordered never reaches the caller
    return r < 0 ? ordering::less : r == 0 ? ordering::equal : ordering::greater;
}

std::optional<std::string_view> no87_entry(const char* const* environment) {
    if (!environment) return std::nullopt;
    for (; *environment; ++environment)
        if (std::strncmp(*environment, "NO87=", 5) == 0) return std::string_view(*environment + 5);
    return std::nullopt;
}

std::string_view no87_echo(std::string_view value) {
    std::size_t blanks = value.find_first_not_of(' ');
    return blanks == std::string_view::npos ? std::string_view{} : value.substr(blanks);
}

void start() {
    if (auto value = no87_entry(environ)) {
        std::string_view text = no87_echo(*value);
        if (!text.empty()) {
            write_output(text.data(), text.size());
            write_output("\r\n", 2);
        }
        chosen = &software_backend;
    }
    // Without NO87 a build with the x87 back end always has the unit: every
    // x86-64 processor carries one.
    reset();
}

void reset() {
    settings = run_settings;
    chosen->reset();
}

// Both back ends give back what they took, whichever was chosen: the unit's
// control word is set by the first reset, before the choice is made.
void shut_down() {
#if MERIDOLT_X87
    x87_backend.shut_down();
#endif
    software_backend.shut_down();
}

bool software_chosen() { return chosen == &software_backend; }

std::uint16_t settings_word() { return settings; }
void set_settings_word(std::uint16_t word) { settings = word; }

}  // namespace arith
