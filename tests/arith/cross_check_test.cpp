// SPDX-License-Identifier: MIT
// The two back ends against each other on random operands: the inline
// operations, the store and the comparison bit for bit (or the same
// run-time error), the library functions to within their rounding.
#include <gtest/gtest.h>

#include "build_options.h"

#if MERIDOLT_X87

#include <cstring>
#include <random>

#include "arith_support.h"
#include "support/sweep.h"

using namespace arith;
using namespace arith_test;

namespace {

// Operands in the whole sweep.
constexpr int samples = 200000;

// Operands from every region: loaded Doubles, Extended values of any
// exponent, the edges of the range and denormals, and pairs close enough
// in exponent for a sum to cancel or round.
struct operand_source {
    std::mt19937_64 random{20261223};

    extended any() {
        switch (random() % 8) {
            case 0: {
                double d;
                std::uint64_t bits = random();
                std::memcpy(&d, &bits, 8);
                if (std::isnan(d)) d = 1.5;
                return load(d);
            }
            case 1: return ext(static_cast<std::uint16_t>((random() & 0x8000) | (random() % 64)), random() >> (random() % 64));
            case 2: return ext(static_cast<std::uint16_t>((random() & 0x8000) | (0x7FFE - random() % 64)), random() | (1ull << 63));
            default: {
                auto e = static_cast<std::uint16_t>(0x3FFF - 200 + random() % 400);
                return ext(static_cast<std::uint16_t>((random() & 0x8000) | e), random() | (1ull << 63));
            }
        }
    }
    extended near(extended a) {
        int e = ext_biased_exponent(a) + static_cast<int>(random() % 130) - 65;
        if (e < 1 || e > 0x7FFE) return any();
        std::uint64_t sig = random() | (1ull << 63);
        if (random() % 4 == 0) sig = a.significand ^ (random() >> (random() % 64));  // share leading bits
        return ext(static_cast<std::uint16_t>((random() & 0x8000) | static_cast<unsigned>(e)), sig | (1ull << 63));
    }
};

template <class Op>
std::pair<run_time_error, Op> on(const backend& b, auto&& body) {
    select_backend(b);
    Op result{};
    run_time_error error = error_of([&] { result = body(); });
    return {error, result};
}

struct CrossCheck : testing::Test {
    void TearDown() override { select_backend(default_backend()); }
    operand_source source;
};

TEST_F(CrossCheck, InlineOperationsStoreAndCompareAreBitIdentical) {
    using binary = extended (*)(extended, extended);
    const std::pair<const char*, binary> ops[] = {
        {"add", add}, {"subtract", subtract}, {"multiply", multiply}, {"divide", divide}};
    int differing = 0;
    const int n = sweep_size(samples);
    sweep_report report([&] { return formatted("%d operand pairs, %d results differ\n", n, differing); });
    for (int i = 0; i < n; ++i) {
        extended a = source.any();
        extended b = i % 2 ? source.near(a) : source.any();
        for (const auto& [name, op] : ops) {
            binary fn = op;  // clang before 16 cannot capture a structured binding in a lambda
            auto s = on<extended>(software_backend, [&] { return fn(a, b); });
            auto h = on<extended>(x87_backend, [&] { return fn(a, b); });
            if (s.first != h.first || (s.first == run_time_error::none && !(s.second == h.second))) {
                if (++differing < 10)
                    ADD_FAILURE() << name << " " << std::hex << a.sign_exponent << ":" << a.significand << " , "
                                  << b.sign_exponent << ":" << b.significand << " -> software " << s.first << " "
                                  << s.second.sign_exponent << ":" << s.second.significand << ", x87 " << h.first << " "
                                  << h.second.sign_exponent << ":" << h.second.significand;
            }
        }
        auto ss = on<double>(software_backend, [&] { return store(a); });
        auto hs = on<double>(x87_backend, [&] { return store(a); });
        std::uint64_t sbits, hbits;
        std::memcpy(&sbits, &ss.second, 8);
        std::memcpy(&hbits, &hs.second, 8);
        EXPECT_TRUE(ss.first == hs.first && (ss.first != run_time_error::none || sbits == hbits))
            << "store " << std::hex << a.sign_exponent << ":" << a.significand;
        auto sc = on<ordering>(software_backend, [&] { return compare(a, b); });
        auto hc = on<ordering>(x87_backend, [&] { return compare(a, b); });
        EXPECT_TRUE(sc.first == hc.first && sc.second == hc.second)
            << "compare " << std::hex << a.sign_exponent << ":" << a.significand;
    }
    EXPECT_EQ(differing, 0);
}

// The load is shared; check it against the unit's own conversion.
TEST_F(CrossCheck, LoadMatchesTheUnit) {
    for (int i = 0, n = sweep_size(samples); i < n; ++i) {
        std::uint64_t bits = source.random();
        if (i % 4 == 0) bits &= 0x800FFFFFFFFFFFFFu;  // denormal Doubles
        double d;
        std::memcpy(&d, &bits, 8);
        if (std::isnan(d)) continue;
        long double unit = d;
        extended mine = load(d);
        ASSERT_EQ(std::memcmp(&unit, &mine, 10), 0) << std::hex << bits;
    }
}

volatile long double foreign_result;

// Long double code elsewhere in the process leaves its masked invalid flag
// in the unit's status word; the next operation must not take it for its own.
TEST_F(CrossCheck, FlagsLeftByOtherCodeAreNotReported) {
    select_backend(x87_backend);
    volatile long double zero = 0;
    auto leave_invalid_flag = [&] { foreign_result = zero / zero; };
    leave_invalid_flag();
    EXPECT_EQ(error_of([] { add(load(1.0), load(1.0)); }), run_time_error::none);
    leave_invalid_flag();
    EXPECT_EQ(error_of([] { pow(load(3.0), load(2.0)); }), run_time_error::none);
    EXPECT_EQ(error_of([] { divide(load(1.0), load(0.0)); }), run_time_error::division_by_zero);
    EXPECT_EQ(error_of([] { divide(load(1.0), load(2.0)); }), run_time_error::none);  // and its own flags do not linger
}

struct ulp_stats {
    int compared = 0, identical = 0, one_ulp = 0, more = 0;
    unsigned __int128 worst = 0;
    void add(extended s, extended h) {
        ++compared;
        unsigned __int128 d = ulp_distance(s, h);
        if (d == 0) ++identical;
        else if (d == 1) ++one_ulp;
        else ++more;
        if (d > worst) worst = d;
    }
};

// Runs one primitive on both back ends and records how far apart they land.
template <class Prim>
void compare_primitive(ulp_stats& stats, Prim prim) {
    unsigned st = 0;
    extended s = prim(software_backend, st), h = prim(x87_backend, st);
    stats.add(s, h);
}

TEST_F(CrossCheck, PrimitivesAgreeToOneUnit) {
    ulp_stats fy, f2, fp;
    sweep_report report([&] {
        std::string summary;
        for (auto [name, s] : {std::pair{"FYL2X", fy}, {"F2XM1", f2}, {"FPATAN", fp}})
            summary += formatted("%-7s %d operands: %d identical, %d one unit apart, %d further\n", name, s.compared,
                                 s.identical, s.one_ulp, s.more);
        return summary;
    });
    for (int i = 0, n = sweep_size(samples / 2); i < n; ++i) {
        extended x = ext_with_sign(source.any(), false), y = source.any();
        if (ext_classify(x) != ext_class::finite || ext_classify(y) != ext_class::finite) continue;
        compare_primitive(fy, [&](const backend& b, unsigned& st) { return b.fyl2x(x, y, st); });
        // F2XM1 is defined on [-1, 1]: scale a random significand into it.
        extended f = ext(static_cast<std::uint16_t>((y.sign_exponent & 0x8000) | (0x3FFE - source.random() % 70)),
                         y.significand);
        compare_primitive(f2, [&](const backend& b, unsigned& st) { return b.f2xm1(f, st); });
        compare_primitive(fp, [&](const backend& b, unsigned& st) { return b.fpatan(y, x, st); });
    }
    for (auto [name, s] : {std::pair{"FYL2X", fy}, {"F2XM1", f2}, {"FPATAN", fp}}) EXPECT_EQ(s.more, 0) << name;
}

// atan and log are one primitive (and for atan above 1 one subtraction from
// pi/2): they agree to one unit. pow multiplies the last-bit freedom of
// FYL2X by |t| (2^t moves by t * ln 2 * 2^-63 relative when t moves by its
// last bit), so it is held to one unit where both back ends form the same t
// and to that propagated error otherwise.
TEST_F(CrossCheck, LibraryFunctionsAgree) {
    ulp_stats p_same_t, p_other_t, a, l;
    const int n = sweep_size(samples / 2);
    sweep_report report([&] {
        auto line = [](const char* name, const ulp_stats& s) {
            return formatted("%-16s %d compared: %d identical, %d one unit apart, %d further (worst %llu)\n", name,
                             s.compared, s.identical, s.one_ulp, s.more, static_cast<unsigned long long>(s.worst));
        };
        return line("atan", a) + line("log", l) + line("pow, same t", p_same_t) + line("pow, t differs", p_other_t);
    });
    for (int i = 0; i < n; ++i) {
        extended x = source.any();
        auto sa = on<extended>(software_backend, [&] { return atan(x); });
        auto ha = on<extended>(x87_backend, [&] { return atan(x); });
        ASSERT_EQ(sa.first, ha.first);
        if (sa.first == run_time_error::none) a.add(sa.second, ha.second);

        extended ax = ext_with_sign(x, false);
        auto sl = on<extended>(software_backend, [&] { return log(ax); });
        auto hl = on<extended>(x87_backend, [&] { return log(ax); });
        ASSERT_EQ(sl.first, hl.first);
        if (sl.first == run_time_error::none) l.add(sl.second, hl.second);

        // Bases of every size; exponents the dialogue uses and random ones
        // small enough to keep 2^t inside the Extended range.
        extended base = i % 3 ? load(std::ldexp(1.0 + static_cast<double>(source.random() >> 11) * 0x1p-53,
                                                static_cast<int>(source.random() % 2000) - 1000))
                              : source.any();
        extended y = i % 4 == 0 ? load(2.0) : i % 4 == 1 ? load(0.5) : source.any();
        if (i % 5 == 0) base = ext_with_sign(base, true), y = load(static_cast<double>(source.random() % 64) - 32);
        auto sp = on<extended>(software_backend, [&] { return pow(base, y); });
        auto hp = on<extended>(x87_backend, [&] { return pow(base, y); });
        ASSERT_EQ(sp.first, hp.first);
        if (sp.first != run_time_error::none || ext_classify(sp.second) != ext_class::finite || ext_classify(base) != ext_class::finite ||
            ext_classify(y) != ext_class::finite)
            continue;
        unsigned st = 0;
        extended ts = software_backend.fyl2x(ext_with_sign(base, false), y, st);
        extended th = x87_backend.fyl2x(ext_with_sign(base, false), y, st);
        if (ts == th) {
            // With the same t only F2XM1's last bit is free; for f < 0 the
            // reciprocal 1 / 2^|f| maps one unit of [1, 2) onto up to two
            // units of [0.5, 1).
            extended f = software_backend.subtract(ts, software_backend.frndint(ts, st), st);
            unsigned long bound = ext_is_negative(f) && !ext_is_zero(f) ? 2 : 1;
            p_same_t.add(sp.second, hp.second);
            EXPECT_LE(static_cast<unsigned long>(ulp_distance(sp.second, hp.second)), bound);
        } else {
            p_other_t.add(sp.second, hp.second);
            ASSERT_LE(static_cast<unsigned long>(ulp_distance(ts, th)), 1u);
            // One unit of t is 2^(e-63) with e the exponent of t; 2^t moves by
            // ln 2 times that, relative, which is at most 2^(e+1) units of r.
            int e = ext_biased_exponent(ts) - extended_bias;
            unsigned long bound = 2 + (e >= 0 ? 2ul << e : 1ul);
            EXPECT_LE(static_cast<unsigned long>(ulp_distance(sp.second, hp.second)), bound);
        }
    }
    EXPECT_EQ(a.more, 0);
    EXPECT_EQ(l.more, 0);
    EXPECT_GT(p_same_t.compared, n / 4);  // the sample reaches the main path
}

}  // namespace

#endif
