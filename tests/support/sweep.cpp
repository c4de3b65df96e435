// SPDX-License-Identifier: MIT
#include "support/sweep.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

constexpr int default_percent = 5;

// The percentage asked for, or 0 when MERIDOLT_SWEEP holds anything but a whole number from 1 to 100.
int asked_percent() {
    const char* value = std::getenv("MERIDOLT_SWEEP");
    if (value == nullptr || *value == '\0') return default_percent;
    char* end = nullptr;
    long percent = std::strtol(value, &end, 10);
    // The number must reach the end of the string, so "5%" gives 0. A value too large for long
    // comes back as LONG_MAX and fails the upper bound.
    return *end == '\0' && percent >= 1 && percent <= 100 ? static_cast<int>(percent) : 0;
}

// A setting that is no percentage fails each test that reads it, once.
int percent() {
    // These remember the last failure reported, so a test that calls sweep_size repeatedly fails
    // once per setting, while a new test or a changed setting is reported again.
    static const testing::TestInfo* told_test = nullptr;
    static std::string told_setting;
    int p = asked_percent();
    if (p == 0) {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        // getenv cannot give null here, since an unset variable has already taken the default.
        const std::string setting = std::getenv("MERIDOLT_SWEEP");
        if (test == nullptr || test != told_test || setting != told_setting)
            ADD_FAILURE() << "MERIDOLT_SWEEP=" << setting
                          << ": the percentage of each sweep's sample, a whole number from 1 to 100";
        told_test = test;
        told_setting = setting;
        return 100;
    }
    return p;
}

}  // namespace

int sweep_size(int full) {
    // The product is taken in long long because full * 100 passes a 32-bit int from 21474837 up.
    // 50 percent of 2046 gives 1023; 1 percent of 10 gives 0, raised to 1.
    long long n = static_cast<long long>(full) * percent() / 100;
    return n < 1 ? 1 : static_cast<int>(n);
}

std::string formatted(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the writing pass needs its own copy.
    std::va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

sweep_report::sweep_report(std::function<std::string()> summary) : summary_(std::move(summary)) {}

// The summary is called here, so whatever it captures by reference must be declared before the
// report.
sweep_report::~sweep_report() {
    if (testing::Test::HasFailure()) std::fputs(summary_().c_str(), stdout);
}
