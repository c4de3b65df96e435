// SPDX-License-Identifier: MIT
// How each back end's comparison relates two Extended values, unordered
// included, and what the program's compare makes of it.
#include <gtest/gtest.h>

#include "arith_support.h"

using namespace arith;
using namespace arith_test;

namespace {

struct relation_case {
    const char* name;
    extended a, b;
    relation expected;
    bool invalid;  // the comparison signals an invalid operation
};

const relation_case relation_cases[] = {
    {"1 < 2", load(1.0), load(2.0), relation::less, false},
    {"2 > 1", load(2.0), load(1.0), relation::greater, false},
    {"-2 < -1", load(-2.0), load(-1.0), relation::less, false},
    {"-1 > -2", load(-1.0), load(-2.0), relation::greater, false},
    {"-1 < 1", load(-1.0), load(1.0), relation::less, false},
    {"+0 = -0", load(0.0), load(-0.0), relation::equal, false},
    {"1.5 = 1.5", load(1.5), load(1.5), relation::equal, false},
    {"denormal > 0", denormal, load(0.0), relation::greater, false},
    {"-inf < -max", minus_inf, load(-1.7976931348623157e308), relation::less, false},
    {"inf = inf", ext_plus_infinity, ext_plus_infinity, relation::equal, false},
    {"nan ? 1", qnan, load(1.0), relation::unordered, true},
    {"1 ? nan", load(1.0), qnan, relation::unordered, true},
};

struct BackEndCompare : testing::TestWithParam<const backend*> {};

TEST_P(BackEndCompare, NamesEachRelation) {
    for (const auto& c : relation_cases) {
        unsigned st = 0;
        EXPECT_EQ(GetParam()->compare(c.a, c.b, st), c.expected) << c.name;
        EXPECT_EQ((st & status::invalid) != 0, c.invalid) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(EachBackEnd, BackEndCompare, testing::ValuesIn(all_backends()),
                         [](const testing::TestParamInfo<const backend*>& p) { return backend_name(p.param); });

// Where the settings word masks the invalid operation, an unordered pair
// reaches the program's compare, which answers greater rather than pass
// the relation on.
TEST(Compare, UnorderedWithInvalidMaskedIsGreater) {
    for (const backend* b : all_backends()) {
        select_backend(*b);
        set_settings_word(run_settings | status::invalid);
        ordering o = ordering::less;
        EXPECT_EQ(error_of([&] { o = compare(qnan, load(1.0)); }), run_time_error::none) << b->name;
        EXPECT_EQ(o, ordering::greater) << b->name;
        set_settings_word(run_settings);
        EXPECT_EQ(error_of([&] { compare(qnan, load(1.0)); }), run_time_error::overflow) << b->name;
    }
    select_backend(default_backend());
}

}  // namespace
