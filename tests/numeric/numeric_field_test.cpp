// SPDX-License-Identifier: MIT
// The forms a typed number may take, its value as Double bits, where the
// field ends, and the two failures, as the input statement sees them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "numeric/numeric_field.h"
#include "numeric/numeric_syntax.h"
#include "support/full_scaling.h"
#include "support/raised.h"

namespace {

constexpr std::size_t at_end = static_cast<std::size_t>(-1);

std::uint64_t bits_of(double d) { return std::bit_cast<std::uint64_t>(d); }

std::string hex(std::uint64_t bits) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(bits));
    return text;
}

struct field_case {
    std::string text;
    std::uint64_t bits;      // the value's bit pattern (ignored for a failure)
    std::size_t terminator;  // at_end for the end of the line
    run_time_error failure = run_time_error::none;  // or overflow, type_mismatch
};

void check(const field_case& c, std::size_t position = 0) {
    SCOPED_TRACE("field \"" + c.text + "\"");
    // The quick tiers of the decimal conversion and the full scaling alone must agree.
    for (auto reader : {scan_numeric_field, test_support::scan_with_full_scaling}) {
        numeric_scan scan = reader(c.text, position);
        EXPECT_EQ(scan.failure, c.failure);
        if (c.failure != run_time_error::none) continue;
        EXPECT_EQ(hex(bits_of(scan.value)), hex(c.bits));
        EXPECT_EQ(scan.terminator, c.terminator == at_end ? c.text.size() : c.terminator);
    }
}

const std::uint64_t zero = 0;

// Empty and digitless fields are 0 and end at the end of the line.
TEST(NumericField, EmptyAndDigitlessFieldsAreZero) {
    for (const char* text : {"", "   ", ".", "+", "-", "E5", "&H", "&", "-0", "-0e5", "0.000", "!", "..", "\t\n "})
        check({text, zero, at_end});
    check({"..5", zero, 2});  // the second point belongs to a digitless number
    // ... and ends it: what follows is the terminator, an exponent letter too.
    check({"..e5", zero, 2});
    check({". .E5", zero, 3});
    check({"..d", zero, 2});
    check({"&x", zero, 1});   // "&" and any other character: octal, that character comes after the prefix
    check({"&8", zero, 1});
}

TEST(NumericField, DecimalSyntax) {
    const field_case cases[] = {
        {"007", bits_of(7), at_end},
        {"1 000 000", bits_of(1e6), at_end},
        {"1e5", bits_of(1e5), at_end},
        {"1E5", bits_of(1e5), at_end},
        {"1d5", bits_of(1e5), at_end},
        {"1D5", bits_of(1e5), at_end},
        {"1 E 5", bits_of(1e5), at_end},
        {"- 2 . 5 e 1", bits_of(-25), at_end},
        {"1e - 3", bits_of(0.001), at_end},
        {" -0.5 ", bits_of(-0.5), at_end},
        {"1e-3", bits_of(0.001), at_end},
        {".5", bits_of(0.5), at_end},
        {"5.", bits_of(5), at_end},
        {"-.5e1", bits_of(-5), at_end},
        {"+7", bits_of(7), at_end},
        {"1E", bits_of(1), at_end},
        {"1E+", bits_of(1), at_end},
        {"1e-", bits_of(1), at_end},
        {"1e5 -", bits_of(1e5), 4},
        {"1.2.3", bits_of(1.2), 3},
        {"1.2 .3", bits_of(1.2), 4},
        {"1..", bits_of(1), 2},
        {"1.2.e3", bits_of(1.2), 3},  // a second point ends the number before an exponent
        {"12x", bits_of(12), 2},
        {"1,5", bits_of(1), 1},
        {"1,2", bits_of(1), 1},
        {"1,", bits_of(1), 1},
        {"abc", zero, 0},
        {"1x", bits_of(1), 1},
        {"1 2x", bits_of(12), 3},
        {"1 2", bits_of(12), at_end},
        {"+-5", zero, 1},
        {"1e5e5", bits_of(1e5), 3},
        // Tab and line feed are blanks everywhere; carriage return only inside a decimal number.
        {"\t5\n", bits_of(5), at_end},
        {"1\r2\r", bits_of(12), at_end},
        {"5 ,", bits_of(5), 2},
    };
    for (const auto& c : cases) check(c);
}

TEST(NumericField, DecimalValues) {
    const field_case cases[] = {
        {"0.1", 0x3FB999999999999A, at_end},
        {"0.5", 0x3FE0000000000000, at_end},
        // Rounded to Extended before Double: one unit above the nearest Double 4585747AB143E353.
        {"83e25", 0x4585747AB143E354, at_end},
        // Digits after the 18th are dropped, not rounded.
        {"123456789012345678901", 0x441AC53A7E04BCDA, at_end},
        {"1.7976931348623157e308", 0x7FEFFFFFFFFFFFFF, at_end},
        {"-1.7976931348623157e308", 0xFFEFFFFFFFFFFFFF, at_end},
        {"2.2250738585072014e-308", 0x0010000000000000, at_end},
        {"4.9e-324", 0x0000000000000001, at_end},
        {"-4.9e-324", 0x8000000000000001, at_end},
        {"1e-400", zero, at_end},
        {"1E-99999", zero, at_end},
        {"1e-99999999999999999999", zero, at_end},
        // The integer part's digits past the 18th still place the point, and
        // zeros after the point shift it the other way.
        {"1" + std::string(300, '0') + "e-300", bits_of(1), at_end},
        {"." + std::string(300, '0') + "1e300", 0x3FB999999999999A, at_end},
        {"0000000000000000000000.5", bits_of(0.5), at_end},
        // More leading zeros than M has digits take none of its places: the
        // eighteenth significant digit still counts (1e17 + 9 rounds to 1e17 + 16).
        {std::string(25, '0') + "100000000000000009", bits_of(100000000000000016.0), at_end},
        {"." + std::string(25, '0') + "100000000000000009e43", bits_of(100000000000000016.0), at_end},
        {"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0.1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 9e18", bits_of(100000000000000016.0), at_end},
    };
    for (const auto& c : cases) check(c);
}

// Values that are Doubles exactly, on both sides of where the reader
// recognises them without scaling (|k| <= 22, the integer within 2^53, a
// multiple of 5^-k): whichever way they are read, they come out exactly.
TEST(NumericField, ExactValuesAtTheEdgesOfTheExactForm) {
    const field_case cases[] = {
        {"9007199254740992", bits_of(0x1p53), at_end},
        {"-9007199254740992", bits_of(-0x1p53), at_end},
        {"9007199254740993", bits_of(0x1p53), at_end},  // a tie, to even
        {"9007199254740994", bits_of(0x1p53 + 2), at_end},
        {"1e22", bits_of(1e22), at_end},
        {"-1e22", bits_of(-1e22), at_end},
        {"3e22", bits_of(3e22), at_end},
        {"4e22", bits_of(4e22), at_end},  // 4 * 5^22 is past 2^53, yet the value is exact
        {"1e21", bits_of(1e21), at_end},
        {"2384185791015625e-22", bits_of(0x1p-22), at_end},  // 5^22 * 10^-22
        {"-4768371582031250e-22", bits_of(-0x1p-21), at_end},
        {"11920928955078125e-23", bits_of(0x1p-23), at_end},  // one place past the exact form
        {"0.5", bits_of(0.5), at_end},
        {"-2.5e-1", bits_of(-0.25), at_end},
        {"12.5", bits_of(12.5), at_end},
        {"0.3", bits_of(0.3), at_end},  // not a multiple of 5^-1 after all: scaled
        {"-0e5", zero, at_end},
        {"-0.000", zero, at_end},
        {"0e-400", zero, at_end},
        {"-00e99999", zero, at_end},
    };
    for (const auto& c : cases) check(c);
}

TEST(NumericField, OverflowFailsWithError6) {
    for (const char* text : {"1.8e308", "-1.8e308", "1e400", "1e999!", "1e32767", "1e99999999999999", "1.7976931348623159e308"})
        check({text, 0, 0, run_time_error::overflow});
}

TEST(NumericField, RadixNumbers) {
    const field_case cases[] = {
        {"&HFF", bits_of(255), at_end},
        {"&hff", bits_of(255), at_end},
        {"&O17", bits_of(15), at_end},
        {"&o17", bits_of(15), at_end},
        {"&17", bits_of(15), at_end},
        {"&HFFFF", bits_of(-1), at_end},
        {"&H8000", bits_of(-32768), at_end},
        {"&H7FFF", bits_of(32767), at_end},
        {"&H10000", bits_of(65536), at_end},
        {"&HFFFFFFFF", bits_of(-1), at_end},
        {"&H80000000", bits_of(-2147483648.0), at_end},
        {"&H-1", bits_of(-1), at_end},
        {"&H+1F", bits_of(31), at_end},
        {"&H-8000", bits_of(-32768), at_end},
        {"&HFFFF&", bits_of(65535), at_end},
        {"&HFFFF!", bits_of(-1), at_end},
        {"&O37777777777", bits_of(-1), at_end},
        {" &HFF ", bits_of(255), at_end},
        // No blanks inside: a blank ends the number, and the suffix must follow the digits directly.
        {"&H 1", zero, 3},
        {"&H1 2", bits_of(1), 4},
        {"&HF !", bits_of(15), 4},
        {"&H5\r", bits_of(5), 3},
        {"&O8", zero, 2},
        {"&HFG", bits_of(15), 3},
        // Too many digits: the number ends right after the first digit that
        // does not fit, so that any more digits become the terminator.
        {"&H123456789", bits_of(0x23456789), at_end},
        {"&H1234567890", bits_of(0x23456789), 11},
        {"&O40000000000", zero, at_end},
    };
    for (const auto& c : cases) check(c);
}

TEST(NumericField, TypeSuffixes) {
    const field_case accepted[] = {
        {"5%", bits_of(5), at_end},
        {"5 %", bits_of(5), at_end},
        {"5!", bits_of(5), at_end},
        {"5#", bits_of(5), at_end},
        {"5.5!", bits_of(5.5), at_end},
        {"1e3#", bits_of(1000), at_end},
        {"-5!", bits_of(-5), at_end},
        {"40000&", bits_of(40000), at_end},
        {"32767%", bits_of(32767), at_end},
        {"-32768%", bits_of(-32768), at_end},
        {"-0%", zero, at_end},
        {"2147483647&", bits_of(2147483647), at_end},
        {"-2147483648&", bits_of(-2147483648.0), at_end},
        {"00000000000000000000001%", bits_of(1), at_end},
        {"5!x", bits_of(5), 2},
        {"5!!", bits_of(5), 2},
        {"&HFFFF%", bits_of(-1), at_end},
        {"&H8000%", bits_of(-32768), at_end},
        {"&H-8000%", bits_of(-32768), at_end},
        {"&HFFFFFFFF%", bits_of(-1), at_end},
        {"&HFFFFFFFF&", bits_of(-1), at_end},
        {"&H80000000&", bits_of(-2147483648.0), at_end},
        {"&H7FFF%", bits_of(32767), at_end},
    };
    for (const auto& c : accepted) check(c);
    // Not an integer literal, out of range, digitless, or a radix number too long.
    for (const char* text : {"5.0%", "40000%", "1.5&", "1.5%", "5.%", "1e2%", "1E%", "32768%", "-32769%", "2147483648&",
                             "-2147483649&", "99999999999%", "%", "-%", "&&", "-&H10", "..%", "&H%", "&H&", "&H10000%",
                             "&H123456789%", "&H123456789&", "&H80000000%"})
        check({text, 0, 0, run_time_error::type_mismatch});
    // The suffix test comes before the overflow test.
    check({"1e999%", 0, 0, run_time_error::type_mismatch});
    check({"1e999&", 0, 0, run_time_error::type_mismatch});
}

TEST(NumericField, StartsAtTheGivenPosition) {
    numeric_scan second = scan_numeric_field("1, -2.5 ,x", 2);
    EXPECT_EQ(second.value, -2.5);
    EXPECT_EQ(second.terminator, 8u);
    numeric_scan past = scan_numeric_field("1,", 2);
    EXPECT_EQ(bits_of(past.value), zero);
    EXPECT_EQ(past.terminator, 2u);
}

// The input statement's view: failures come back through the error trap.
run_time_error failure_raised(std::string_view text) {
    return test_support::error_raised_by([&] { read_numeric_field(text, 0); });
}

TEST(ReadNumericField, RaisesFailuresThroughTheTrap) {
    EXPECT_EQ(failure_raised("1e400"), run_time_error::overflow);
    EXPECT_EQ(failure_raised("-1.8e308"), run_time_error::overflow);
    EXPECT_EQ(failure_raised("1.5%"), run_time_error::type_mismatch);
    EXPECT_EQ(failure_raised("1e999%"), run_time_error::type_mismatch);
    EXPECT_EQ(failure_raised("1 2"), run_time_error::none);
}

TEST(ReadNumericField, ReturnsValueAndTerminator) {
    field_result r = read_numeric_field("x= 83e25 ,", 2);
    EXPECT_EQ(hex(bits_of(r.value)), "4585747AB143E354");
    EXPECT_EQ(r.terminator, 9u);
}

}  // namespace
