// SPDX-License-Identifier: MIT
// The dialogue's result lines computed on both back ends for a large sample
// of x over every range the input can reach.
#include <gtest/gtest.h>

#include "build_options.h"

#if MERIDOLT_X87

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "arith_support.h"
#include "calculator/arccosine.h"
#include "support/sweep.h"

using namespace arith;
using namespace arith_test;

namespace {

// The result line, or the run-time error that ends the run instead.
struct result {
    run_time_error error = run_time_error::none;
    std::string line;
    double item = 0;  // the last number on the line
};

result dialogue(const backend& b, double x) {
    select_backend(b);
    result r;
    module_variables v{x, 0, 0, 0, 0};
    run_state run;
    r.error = error_of([&] {
        if (takes_complex_branch(v)) {
            evaluate_complex_branch(v, run);
            r.item = shown_imaginary_part(v);
            r.line = "The arccosine(" + shown(v.x) + ")=(" + shown(v.c) + "," + shown(r.item) + ")";
        } else {
            evaluate_real_branch(v);
            r.item = v.y;
            r.line = "The arccosine(" + shown(v.x) + ")=" + shown(v.y);
        }
    });
    return r;
}

// x from every range: inside [-1, 1], Doubles next to 1 and -1, log-uniform
// magnitudes up to the largest Double on both sides, denormals, integers,
// and the region around -16 where the negative branch changes its way.
// Each range gives the same share of its whole sweep.
std::vector<double> sample_of_x() {
    std::mt19937_64 random{1};
    std::uniform_real_distribution<double> unit(-1.0, 1.0), exponent(0.0, 1024.0);
    std::vector<double> xs;
    for (int i = 0, n = sweep_size(40000); i < n; ++i) xs.push_back(unit(random));
    for (int i = 0, n = sweep_size(100000); i < n; ++i) xs.push_back((i % 2 ? -1 : 1) * std::exp2(exponent(random)));
    for (int k = 1, n = sweep_size(5000); k <= n; ++k) {
        for (double one : {1.0, -1.0}) {
            xs.push_back(one * (1 + k * 0x1p-52));  // just outside: the complex branch
            xs.push_back(one * (1 - k * 0x1p-53));  // just inside: the real branch
        }
    }
    for (int i = 0, n = sweep_size(5000); i < n; ++i)
        xs.push_back(std::ldexp(unit(random), -static_cast<int>(random() % 1074)));
    for (int i = -sweep_size(3000), n = -i; i <= n; ++i) xs.push_back(i);
    for (int i = 0, n = sweep_size(10000); i < n; ++i) xs.push_back(-16.0 + unit(random) * 4);
    std::uniform_real_distribution<double> top(0x1p1022, 0x1p1023);
    for (int i = 0, n = sweep_size(5000); i < n; ++i) xs.push_back((i % 2 ? -1 : 1) * top(random));
    return xs;
}

TEST(DialogueOnBothBackEnds, ResultLinesAgree) {
    std::vector<double> xs = sample_of_x();
    int same = 0, differing = 0, errors_same = 0;
    std::string differing_lines;
    sweep_report report([&] {
        return differing_lines + formatted("%zu values of x: %d lines identical, %d differ, %d end in the same run-time error\n",
                                           xs.size(), same, differing, errors_same);
    });
    for (double x : xs) {
        result s = dialogue(software_backend, x), h = dialogue(x87_backend, x);
        ASSERT_EQ(s.error, h.error) << x;
        if (s.error != run_time_error::none) {
            ++errors_same;
            continue;
        }
        if (s.line == h.line) {
            ++same;
            continue;
        }
        // The back ends may part only where the library functions' free last
        // bits decide a Double's rounding: the last number of the line is then
        // one Double apart, and nothing before it differs.
        ++differing;
        EXPECT_TRUE(std::nextafter(s.item, h.item) == h.item) << x;
        std::size_t cut = s.line.rfind(s.item < 0 ? '-' : ' ', s.line.size() - 3);
        EXPECT_EQ(s.line.substr(0, cut), h.line.substr(0, cut)) << x;
        if (differing <= 40)
            differing_lines += formatted("x = %.17g\n  software %s\n  x87      %s\n", x, s.line.c_str(), h.line.c_str());
    }
    select_backend(default_backend());
    // Such lines are rare: far fewer than one in a thousand.
    EXPECT_LT(differing * 1000, same);
}

}  // namespace

#endif
