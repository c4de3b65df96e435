// SPDX-License-Identifier: MIT
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/sweep.h"

namespace {

// MERIDOLT_SWEEP as a test sets it, put back as found at the end.
class sweep_setting {
public:
    explicit sweep_setting(const char* value) {
        // The value is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* found = std::getenv("MERIDOLT_SWEEP")) found_ = found;
        if (value) ::setenv("MERIDOLT_SWEEP", value, 1);
        else ::unsetenv("MERIDOLT_SWEEP");
    }
    ~sweep_setting() {
        if (found_) ::setenv("MERIDOLT_SWEEP", found_->c_str(), 1);
        else ::unsetenv("MERIDOLT_SWEEP");
    }

private:
    // Empty means the variable was not set, which differs from its being set to an empty string.
    std::optional<std::string> found_;
};

struct size_case {
    const char* setting;  // nullptr: not set
    int full, size;
};

TEST(Sweep, SizeIsThePercentageAskedForOfTheWholeSampleAndAtLeastOne) {
    // The last two cases round down to 0 (1 percent of 10, 5 percent of 1) and test the minimum of
    // one.
    const size_case cases[] = {
        {nullptr, 200000, 10000}, {"", 200000, 10000},  {"5", 200000, 10000}, {"100", 200000, 200000},
        {"1", 200000, 2000},      {"50", 2046, 1023},   {"1", 10, 1},         {"5", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "not set");
        sweep_setting setting(c.setting);
        EXPECT_EQ(sweep_size(c.full), c.size);
    }
}

TEST(Sweep, ASettingThatIsNoPercentageFailsTheSweepThatReadsIt) {
    // "full" has no digits to read, "5%" leaves a character over, and the others are whole numbers
    // out of range.
    for (const char* setting : {"0", "101", "full", "5%", "-5"}) {
        SCOPED_TRACE(setting);
        sweep_setting set(setting);
        int size = 0;
        // The macro wants exactly one failure with this text. Each pass gets one, although the
        // test stays the same, because its setting differs from the one last reported.
        EXPECT_NONFATAL_FAILURE(size = sweep_size(1000), "a whole number from 1 to 100");
        EXPECT_EQ(size, 1000);  // the whole sample, so that nothing is left out unseen
    }
}

}  // namespace
