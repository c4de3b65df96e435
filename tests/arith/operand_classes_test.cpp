// SPDX-License-Identifier: MIT
// Every operation at its special operands, one table run on each back end:
// the classes of the library functions, the failure each path raises, and
// the inline exception conditions with their run-time errors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "arith_support.h"

using namespace arith;
using namespace arith_test;

namespace {

// The scoped enum keeps these names apart from the arith functions that run calls: plain
// enumerators here would hide add, pow and the rest. A new enumerator needs its own case in run,
// or its rows would be judged on a default outcome.
enum class op { add, subtract, multiply, divide, store, compare, pow, atan, log };

// A tagged record: kind decides which one of the other fields the test reads, and the rest stay at
// their defaults. The helpers below fill it by position, so the fields cannot be reordered without
// changing them too.
struct expectation {
    enum kind_t { exact, near, failure, order } kind;
    extended value{};      // exact: the bits; store gives a Double, compared as its Extended load
    long double approx{};  // near: within a few units of the last place
    run_time_error error{};
    ordering result{};
};

// Both overloads ask for identical bits, so the sign of a zero counts: is(0.0) rejects -0, and a
// row that wants -0 says is(minus_zero) or is(-0.0).
expectation is(extended v) { return {expectation::exact, v}; }
expectation is(double d) { return {expectation::exact, load(d)}; }
// The expected value must not be zero, because the test divides by it to get a relative error.
expectation about(long double v) { return {expectation::near, {}, v}; }
expectation fails(run_time_error n) { return {expectation::failure, {}, 0, n}; }
expectation orders(ordering o) { return {expectation::order, {}, 0, run_time_error::none, o}; }

// For atan, log and store, which take one operand, b is left as {} and run does not read it.
struct special_case {
    const char* name;
    op which;
    extended a, b;
    expectation expected;
};

// These constants have to stay above special_cases. Objects at namespace scope in one source file
// are initialised in order of definition, and the table copies their values.
const double dmax = std::numeric_limits<double>::max();
const extended zero = load(0.0), minus_zero = load(-0.0);
// minus_inf, qnan and denormal: arith_support.h.
const extended inf = ext_plus_infinity;
// A NaN is signalling when bit 62 of the significand is clear and some lower bit is set; without
// the 1 at the end this pattern would be infinity.
const extended snan = ext(0x7FFF, 0x8000000000000001u);
// The exponent is that of 1.0, but the encoding has no leading 1. The table expects it to be
// refused as an operand, not read as 0.5.
const extended unnormal = ext(0x3FFF, 0x4000000000000000u);      // integer bit clear
// 2^-16382. Halving it leaves the normal range, so the product in tiny_product_is_denormal has
// exponent field 0 and its top bit one place lower, 0x4000000000000000.
const extended min_normal = ext(0x0001, 0x8000000000000000u);
const extended ext_max = ext(0x7FFE, 0xFFFFFFFFFFFFFFFFu);
// With a negative base, pow has to know whether the exponent is an odd or even integer. The rows
// place the end of that range between 2^63 + 1, still accepted, and 2^64, refused although it is
// an even integer.
const extended two_64 = ext(0x3FFF + 64, 0x8000000000000000u);  // 2^64
const extended two_63 = ext(0x3FFF + 63, 0x8000000000000000u);
// At exponent 63 the last bit of the significand weighs exactly 1, so 2^63 + 1 is represented
// exactly and is odd. A Double could not hold it, which is why it is built from bits.
const extended two_63_plus_1 = ext(0x3FFF + 63, 0x8000000000000001u);
// The nearest Extended to 1/3, rounded up in its last bit. It is no integer, so a negative base
// raised to it fails, even -8, which has a real cube root.
const extended one_third = ext(0x3FFD, 0xAAAAAAAAAAAAAAABu);
const extended pi_quarter = ext(0x3FFE, 0xC90FDAA22168C235u);
// Just above and just below the midpoint between the largest Double and 2^1024.
const extended dmax_half_ulp = ext(0x3FFF + 1023, 0xFFFFFFFFFFFFFC00u);
// A store drops the low 11 bits of the significand. In dmax_half_ulp they are 0x400, exactly half,
// and the last bit kept is 1, so the tie goes to even, up to 2^1024, and overflows. Here they are
// 0x3FF, just under half, so the result is the largest Double.
const extended dmax_under_half = ext(0x3FFF + 1023, 0xFFFFFFFFFFFFFBFFu);

// The same bad operand gives different errors by path: a quiet NaN is illegal_function_call in pow
// but overflow in add. For pow, the size of t = b * log2(a) matters: 2^32767.5 raises overflow,
// while 2^20000, too large for Extended but under that limit, gives infinity with no error. At the
// low end 2^-16445 is the smallest denormal, since -16382 - 63 = -16445, and 2^-20000 is zero.
const special_case special_cases[] = {
    // pow: the table of classes.
    {"finite^zero", op::pow, load(3.0), zero, is(1.0)},
    {"negative^minus_zero", op::pow, load(-3.0), minus_zero, is(1.0)},
    {"zero^zero", op::pow, zero, zero, is(1.0)},
    {"nan^zero", op::pow, qnan, zero, fails(run_time_error::illegal_function_call)},
    {"inf^zero", op::pow, inf, zero, fails(run_time_error::illegal_function_call)},
    {"finite^nan", op::pow, load(2.0), qnan, fails(run_time_error::illegal_function_call)},
    {"nan^finite", op::pow, qnan, load(2.0), fails(run_time_error::illegal_function_call)},
    {"zero^nan", op::pow, zero, qnan, fails(run_time_error::illegal_function_call)},
    {"unnormal^finite", op::pow, unnormal, load(2.0), fails(run_time_error::illegal_function_call)},
    {"negative^plus_inf", op::pow, load(-2.0), inf, fails(run_time_error::illegal_function_call)},
    {"finite^plus_inf", op::pow, load(2.0), inf, fails(run_time_error::overflow)},
    {"fraction^plus_inf", op::pow, load(0.5), inf, fails(run_time_error::overflow)},
    {"finite^minus_inf", op::pow, load(2.0), minus_inf, is(0.0)},
    {"zero^positive", op::pow, zero, load(2.0), is(0.0)},
    {"minus_zero^odd", op::pow, minus_zero, load(3.0), is(0.0)},
    {"zero^half", op::pow, zero, load(0.5), is(0.0)},
    {"zero^negative", op::pow, zero, load(-1.0), fails(run_time_error::illegal_function_call)},
    {"zero^plus_inf", op::pow, zero, inf, is(0.0)},
    {"zero^minus_inf", op::pow, zero, minus_inf, fails(run_time_error::illegal_function_call)},
    {"denormal^two_is_zero", op::pow, denormal, load(2.0), is(0.0)},
    {"denormal^negative", op::pow, denormal, load(-1.0), fails(run_time_error::illegal_function_call)},
    {"plus_inf^positive", op::pow, inf, load(2.0), fails(run_time_error::overflow)},
    {"plus_inf^negative", op::pow, inf, load(-2.0), is(0.0)},
    {"minus_inf^positive", op::pow, minus_inf, load(2.0), fails(run_time_error::illegal_function_call)},
    {"plus_inf^plus_inf", op::pow, inf, inf, fails(run_time_error::overflow)},
    {"plus_inf^minus_inf", op::pow, inf, minus_inf, is(0.0)},
    {"minus_inf^minus_inf", op::pow, minus_inf, minus_inf, fails(run_time_error::illegal_function_call)},
    // pow: the main path.
    {"one^half_is_exactly_one", op::pow, load(1.0), load(0.5), is(1.0)},
    {"four^half", op::pow, load(4.0), load(0.5), is(2.0)},
    {"two^ten", op::pow, load(2.0), load(10.0), is(1024.0)},
    {"negative^two_is_positive", op::pow, load(-3.0), load(2.0), about(9.0L)},
    {"negative^odd_is_negative", op::pow, load(-2.0), load(3.0), about(-8.0L)},
    {"negative^minus_one", op::pow, load(-2.0), load(-1.0), is(-0.5)},
    {"negative^half", op::pow, load(-2.0), load(0.5), fails(run_time_error::illegal_function_call)},
    {"negative^third", op::pow, load(-8.0), one_third, fails(run_time_error::illegal_function_call)},
    {"negative^quarter", op::pow, load(-1.0), load(0.25), fails(run_time_error::illegal_function_call)},
    {"negative^2^63_even", op::pow, load(-1.0), two_63, is(1.0)},
    {"negative^2^63+1_odd", op::pow, load(-1.0), two_63_plus_1, is(-1.0)},
    {"negative^2^64", op::pow, load(-1.0), two_64, fails(run_time_error::illegal_function_call)},
    {"negative^-2^64", op::pow, load(-1.0), ext_with_sign(two_64, true), fails(run_time_error::illegal_function_call)},
    {"t_at_limit_overflows", op::pow, load(2.0), load(32767.5), fails(run_time_error::overflow)},
    {"t_at_minus_limit_is_zero", op::pow, load(2.0), load(-32767.5), is(0.0)},
    {"t_below_minus_limit_drops_odd_sign", op::pow, load(-2.0), load(-32769.0), is(0.0)},
    {"beyond_extended_is_infinity_silently", op::pow, load(2.0), load(20000.0), is(inf)},
    {"smallest_denormal", op::pow, load(2.0), load(-16445.0), is(denormal)},
    {"below_denormals_is_zero", op::pow, load(2.0), load(-20000.0), is(0.0)},
    {"huge_t_overflows", op::pow, load(dmax), load(dmax), fails(run_time_error::overflow)},
    // atan.
    {"atan_plus_zero", op::atan, zero, {}, is(zero)},
    {"atan_minus_zero_keeps_sign", op::atan, minus_zero, {}, is(minus_zero)},
    {"atan_denormal_is_itself", op::atan, denormal, {}, is(denormal)},
    {"atan_plus_inf", op::atan, inf, {}, is(ext_half_pi)},
    {"atan_minus_inf", op::atan, minus_inf, {}, is(ext_with_sign(ext_half_pi, true))},
    {"atan_nan", op::atan, qnan, {}, fails(run_time_error::illegal_function_call)},
    {"atan_one", op::atan, load(1.0), {}, is(pi_quarter)},
    {"atan_minus_one", op::atan, load(-1.0), {}, is(ext_with_sign(pi_quarter, true))},
    {"atan_huge_is_half_pi", op::atan, load(0x1p70), {}, is(ext_half_pi)},
    {"atan_above_one", op::atan, load(2.0), {}, about(1.107148717794090503017L)},
    {"atan_max", op::atan, ext_max, {}, is(ext_half_pi)},
    // log.
    {"log_plus_zero", op::log, zero, {}, fails(run_time_error::illegal_function_call)},
    {"log_minus_zero", op::log, minus_zero, {}, fails(run_time_error::illegal_function_call)},
    {"log_denormal", op::log, denormal, {}, fails(run_time_error::illegal_function_call)},
    {"log_negative", op::log, load(-1.0), {}, fails(run_time_error::illegal_function_call)},
    {"log_minus_inf", op::log, minus_inf, {}, fails(run_time_error::illegal_function_call)},
    {"log_plus_inf", op::log, inf, {}, fails(run_time_error::overflow)},
    {"log_nan", op::log, qnan, {}, fails(run_time_error::illegal_function_call)},
    {"log_one", op::log, load(1.0), {}, is(0.0)},
    {"log_two_is_the_constant", op::log, load(2.0), {}, is(ext_ln2)},
    {"log_smallest_normal", op::log, min_normal, {}, about(-11355.13711193302405887309L)},
    {"log_max", op::log, ext_max, {}, about(11356.52340629414394L)},
    // Inline operations: invalid (6), division by zero (11), overflow (6).
    {"inf_minus_inf", op::add, inf, minus_inf, fails(run_time_error::overflow)},
    {"inf_sub_inf", op::subtract, inf, inf, fails(run_time_error::overflow)},
    {"zero_times_inf", op::multiply, zero, inf, fails(run_time_error::overflow)},
    {"zero_over_zero", op::divide, zero, zero, fails(run_time_error::overflow)},
    {"inf_over_inf", op::divide, inf, inf, fails(run_time_error::overflow)},
    {"one_over_zero", op::divide, load(1.0), zero, fails(run_time_error::division_by_zero)},
    {"one_over_minus_zero", op::divide, load(1.0), minus_zero, fails(run_time_error::division_by_zero)},
    {"inf_over_zero_is_inf", op::divide, inf, zero, is(inf)},
    {"one_over_denormal_overflows", op::divide, load(1.0), denormal, fails(run_time_error::overflow)},
    {"max_plus_max", op::add, ext_max, ext_max, fails(run_time_error::overflow)},
    {"max_times_two", op::multiply, ext_max, load(2.0), fails(run_time_error::overflow)},
    {"quiet_nan_operand", op::add, qnan, load(1.0), fails(run_time_error::overflow)},
    {"signalling_nan_operand", op::multiply, load(1.0), snan, fails(run_time_error::overflow)},
    {"unnormal_operand", op::subtract, unnormal, load(1.0), fails(run_time_error::overflow)},
    {"tiny_product_is_denormal", op::multiply, min_normal, load(0.5), is(ext(0x0000, 0x4000000000000000u))},
    {"denormal_sum", op::add, denormal, denormal, is(ext(0x0000, 2))},
    {"cancellation_is_plus_zero", op::subtract, load(1.5), load(1.5), is(zero)},
    {"minus_zero_plus_minus_zero", op::add, minus_zero, minus_zero, is(minus_zero)},
    // Store: round to Double, overflow is 6, tiny values become denormals.
    {"store_max", op::store, load(dmax), {}, is(dmax)},
    {"store_tie_above_max_overflows", op::store, dmax_half_ulp, {}, fails(run_time_error::overflow)},
    {"store_below_tie_is_max", op::store, dmax_under_half, {}, is(dmax)},
    {"store_1e400", op::store, ext(0x3FFF + 1328, 0x8000000000000000u), {}, fails(run_time_error::overflow)},
    {"store_inf_is_inf", op::store, inf, {}, is(std::numeric_limits<double>::infinity())},
    {"store_half_smallest_denormal_ties_to_zero", op::store, ext(0x3FFF - 1075, 0x8000000000000000u), {}, is(0.0)},
    {"store_three_quarters_smallest_denormal_rounds_up", op::store, ext(0x3FFF - 1075, 0xC000000000000000u), {},
     is(0x1p-1074)},
    {"store_three_halves_smallest_denormal_ties_to_even", op::store, ext(0x3FFF - 1074, 0xC000000000000000u), {},
     is(0x1p-1073)},
    {"store_just_below_smallest_normal_rounds_up", op::store, ext(0x3FFF - 1023, 0xFFFFFFFFFFFFFFFFu), {},
     is(0x1p-1022)},
    {"store_extended_denormal_is_zero", op::store, denormal, {}, is(0.0)},
    {"store_minus_zero", op::store, minus_zero, {}, is(-0.0)},
    {"store_ties_to_even", op::store, ext(0x3FFF, 0x8000000000000400u), {}, is(1.0)},
    {"store_signalling_nan", op::store, snan, {}, fails(run_time_error::overflow)},
    // Compare: never unordered.
    {"compare_zeros_equal", op::compare, zero, minus_zero, orders(ordering::equal)},
    {"compare_less", op::compare, load(-1.0), load(1.0), orders(ordering::less)},
    {"compare_greater", op::compare, load(2.0), load(1.0), orders(ordering::greater)},
    {"compare_denormal_above_zero", op::compare, denormal, zero, orders(ordering::greater)},
    {"compare_minus_inf_below_all", op::compare, minus_inf, ext_with_sign(ext_max, true), orders(ordering::less)},
    {"compare_negatives", op::compare, load(-3.0), load(-2.0), orders(ordering::less)},
    {"compare_nan", op::compare, qnan, load(1.0), fails(run_time_error::overflow)},
    {"compare_with_nan", op::compare, load(1.0), qnan, fails(run_time_error::overflow)},
};

// The selected back end outlives a single test, so each test selects its own and puts the default
// back for whatever runs next.
struct SpecialOperands : testing::TestWithParam<const backend*> {
    // The arith functions take no back end argument, so the selection must come before the first
    // call in the test body.
    void SetUp() override { select_backend(*GetParam()); }
    // GoogleTest runs this even when an ASSERT has cut the body short, so a failing row does not
    // leave the wrong back end selected.
    void TearDown() override { select_backend(default_backend()); }
};

// value and order mean something only when error is none, and then only the one that the operation
// sets; the test checks error before it reads either.
struct outcome {
    extended value{};
    ordering order{};
    run_time_error error = run_time_error::none;
};

// Runs one row on whichever back end is selected. The lambda writes its result through the
// reference to o, while error_of returns the run-time error, or none.
outcome run(const special_case& c) {
    outcome o;
    o.error = error_of([&] {
        switch (c.which) {
            case op::add: o.value = add(c.a, c.b); break;
            case op::subtract: o.value = subtract(c.a, c.b); break;
            case op::multiply: o.value = multiply(c.a, c.b); break;
            case op::divide: o.value = divide(c.a, c.b); break;
            // Widening the Double back to Extended is exact, so it hides no rounding by store and
            // lets these rows share the bit comparison of the others. For example, 1.5 * 2^-1075
            // is three quarters of the smallest denormal Double, is stored as 2^-1074, and is
            // compared as the Extended load of that.
            case op::store: o.value = load(store(c.a)); break;
            case op::compare: o.order = compare(c.a, c.b); break;
            case op::pow: o.value = pow(c.a, c.b); break;
            case op::atan: o.value = atan(c.a); break;
            case op::log: o.value = log(c.a); break;
        }
    });
    return o;
}

// The value of a finite Extended, without relying on the layout of long double.
long double to_long_double(extended x) {
    // The operand must be finite: the exponent field of an infinity or NaN would be scaled like an
    // ordinary one.
    int e = ext_biased_exponent(x);
    // The significand is taken as an integer, hence the extra 63: for 1.0 it is 2^63, scaled by
    // 2^-63. Exponent field 0 has the same scale as field 1, so denormals need the substitution.
    long double v = std::ldexp(static_cast<long double>(x.significand), (e == 0 ? 1 : e) - extended_bias - 63);
    return ext_is_negative(x) ? -v : v;
}

// A failed EXPECT moves on to the next row, but a failed ASSERT leaves the function, and the
// remaining rows are then not run for this back end.
TEST_P(SpecialOperands, EachCaseGivesItsValueOrItsError) {
    for (const special_case& c : special_cases) {
        SCOPED_TRACE(c.name);
        outcome o = run(c);
        const expectation& e = c.expected;
        switch (e.kind) {
            // Only the error is compared; the value after a failure is left open.
            case expectation::failure: EXPECT_EQ(o.error, e.error); break;
            case expectation::exact:
                ASSERT_EQ(o.error, run_time_error::none);
                // Comparing the two fields instead of numbers tells -0 from +0 and checks an
                // infinity by its encoding.
                EXPECT_EQ(o.value.sign_exponent, e.value.sign_exponent);
                EXPECT_EQ(o.value.significand, e.value.significand);
                break;
            case expectation::near: {
                ASSERT_EQ(o.error, run_time_error::none);
                long double got = to_long_double(o.value);
                // The relative error is formed in long double and only then narrowed, because a
                // Double near 1 has steps of about 2.2e-16 and would swallow the difference. The
                // bound of 1e-18 is some 9 to 18 units of a 64-bit significand: for 9.0 it allows
                // 9e-18, about ten units of 2^-60.
                EXPECT_NEAR(static_cast<double>((got - e.approx) / e.approx), 0.0, 1e-18) << static_cast<double>(got);
                break;
            }
            case expectation::order:
                ASSERT_EQ(o.error, run_time_error::none);
                EXPECT_EQ(o.order, e.result);
                break;
        }
    }
}

// A raise inside a library function restores the run's settings, so the
// next inline operation still fails on overflow.
TEST_P(SpecialOperands, SettingsAreBackAfterALibraryFailure) {
    // This failure comes from the class of the operand, the pow below from the size of t, here
    // 1e300. The word is checked after each, so a failed check shows which way out left it
    // changed.
    EXPECT_EQ(error_of([] { log(load(0.0)); }), run_time_error::illegal_function_call);
    EXPECT_EQ(settings_word(), run_settings);
    EXPECT_EQ(error_of([] { pow(load(2.0), load(1e300)); }), run_time_error::overflow);
    EXPECT_EQ(settings_word(), run_settings);
    // Shows the effect as well as the word: if overflow were still masked, this product would give
    // no error.
    EXPECT_EQ(error_of([] { multiply(ext_max, ext_max); }), run_time_error::overflow);
}

// The suite runs once for each pointer in all_backends(), so a back end added there is covered
// with no change here. The names must be unique and made of characters GoogleTest accepts in a
// test name.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, SpecialOperands, testing::ValuesIn(all_backends()),
                         [](const testing::TestParamInfo<const backend*>& param) { return backend_name(param.param); });

}  // namespace
