// SPDX-License-Identifier: MIT
// Result lines whose last shown digits hold only when the primitives carry
// their whole internal precision: a base-2 logarithm rounded to the width of
// its result before the product with y moves them. Each row runs on every
// back end the build has.
#include <gtest/gtest.h>

#include <string>

#include "arith_support.h"
#include "calculator/arccosine.h"

using namespace arith;
using namespace arith_test;

namespace {

struct complex_case {
    double x;
    const char* real_part;       // as the result line shows it
    const char* imaginary_part;
};

// Values of x where the last bits of y * log2 x decide the sixteenth digit
// of the imaginary part: one of moderate size, and one just below -1,
// where X^2 - 1 is a small difference.
const complex_case complex_cases[] = {
    {89.35058520800784, " 0 ", " 5.185683655806774 "},
    {-1.000000113680734, " 3.141592653589793 ", "-4.768243529510101D-04 "},
};

struct PrimitivePrecision : testing::TestWithParam<const backend*> {
    void SetUp() override { select_backend(*GetParam()); }
    void TearDown() override { select_backend(default_backend()); }
};

TEST_P(PrimitivePrecision, ComplexResultsShowTheirLastDigits) {
    for (const auto& c : complex_cases) {
        SCOPED_TRACE(shown(c.x));
        module_variables v{c.x, 0, 0, 0, 0};
        run_state run;
        ASSERT_TRUE(takes_complex_branch(v));
        std::string real, imaginary;
        ASSERT_EQ(error_of([&] {
                      evaluate_complex_branch(v, run);
                      real = shown(v.c);
                      imaginary = shown(shown_imaginary_part(v));
                  }),
                  run_time_error::none);
        EXPECT_EQ(real, c.real_part);
        EXPECT_EQ(imaginary, c.imaginary_part);
    }
}

INSTANTIATE_TEST_SUITE_P(EachBackEnd, PrimitivePrecision, testing::ValuesIn(all_backends()),
                         [](const testing::TestParamInfo<const backend*>& p) { return backend_name(p.param); });

}  // namespace
