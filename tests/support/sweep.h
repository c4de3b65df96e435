// SPDX-License-Identifier: MIT
// Sweeps: the tests that check a large sample of cases (random operands,
// every class of a range). Their sample is cut to a percentage of its whole
// size, MERIDOLT_SWEEP in the environment (1 to 100, default 5), so that
// the unit tests stay quick in the edit loop; the whole test run sets 100.
// A cut sample is the first cases of the whole one, in the same order, or
// every so many of them.
#pragma once
#include <functional>
#include <string>

// How many cases of a sweep whose whole sample is full to check: at least one.
int sweep_size(int full);

// printf's formatting into a string, for a summary.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What a sweep found (counts, the cases that differed), shown when the test
// has failed by the end of the scope; a sweep that passes says nothing.
class sweep_report {
public:
    explicit sweep_report(std::function<std::string()> summary);
    ~sweep_report();
    sweep_report(const sweep_report&) = delete;
    sweep_report& operator=(const sweep_report&) = delete;

private:
    std::function<std::string()> summary_;
};
