// Placeholder arithmetic on long double, until the two back ends land.
#include <cmath>
#include <cstring>

#include "arith/arith.h"
#include "runtime/errors.h"

namespace {
// Reinterprets the bytes rather than converting a number, so it relies on long double keeping the
// 80-bit x87 format in its first 10 bytes.
long double to_ld(extended x) {
    long double v = 0;
    std::memcpy(&v, &x, 10);
    return v;
}
extended from_ld(long double v) {
    extended x{};
    // Takes the 10 value bytes alone; the padding of a long double stays out of x.
    std::memcpy(&x, &v, 10);
    return x;
}
}  // namespace

extended ext_from_double_bits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, 8);
    // Widening is exact: a 53-bit significand fits in 64 bits.
    return from_ld(d);
}

namespace arith {
extended load(double v) { return from_ld(v); }
double store(extended v) {
    long double x = to_ld(v);
    double d = static_cast<double>(x);
    // Overflow means a finite value turned infinite by the narrowing: 1e400 raises error 6, while
    // an infinity already in v is returned as it is.
    if (std::isinf(d) && !std::isinf(x)) raise_error(6);
    return d;
}
extended add(extended a, extended b) { return from_ld(to_ld(a) + to_ld(b)); }
extended subtract(extended a, extended b) { return from_ld(to_ld(a) - to_ld(b)); }
extended multiply(extended a, extended b) { return from_ld(to_ld(a) * to_ld(b)); }
extended divide(extended a, extended b) { return from_ld(to_ld(a) / to_ld(b)); }
extended absolute(extended a) { return from_ld(std::fabs(to_ld(a))); }
extended negate(extended a) { return from_ld(-to_ld(a)); }
ordering compare(extended a, extended b) {
    long double x = to_ld(a), y = to_ld(b);
    return x < y ? ordering::less : x > y ? ordering::greater : ordering::equal;
}
// Works through base-2 logarithms: for b = 8 and e = 2, log2 gives 3, the product is 6 and exp2
// returns 64.
extended pow(extended b, extended e) { return from_ld(std::exp2(to_ld(e) * std::log2(std::fabs(to_ld(b))))); }
extended atan(extended t) { return from_ld(std::atan(to_ld(t))); }
extended log(extended x) {
    // Tested first because std::log would answer minus infinity; negative zero compares equal to 0
    // and is caught too.
    if (to_ld(x) == 0) raise_error(5);
    return from_ld(std::log(to_ld(x)));
}
void start() {}
void reset() {}
void shut_down() {}
bool software_chosen() { return false; }
}  // namespace arith
