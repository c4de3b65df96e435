// SPDX-License-Identifier: MIT
// The numeric field reader against strtod, std::from_chars and fast_float on
// the same texts: 17-digit round trips of random Doubles, and short numbers
// as people type them. Compare the ns_per_number columns of one run.
#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "numeric/numeric_field.h"

namespace {

// Measures text-to-Double conversion over whole sets: one iteration reads all 4096 texts of a set,
// and per_number turns the iteration time into time per text. The argument picks the set through
// texts_of, 0 for long texts and 1 for short ones, and each reader gets the same strings, so their
// columns compare directly. The last benchmark measures no speed; it counts the results whose bits
// differ from fast_float's.
std::vector<std::string> long_texts() {
    std::mt19937_64 rng(17);
    std::vector<std::string> texts;
    while (texts.size() < 4096) {
        double d = std::bit_cast<double>(rng());
        if (!std::isfinite(d)) continue;
        // The longest text, such as -1.2345678901234567e-308, has 24 characters plus the
        // terminator.
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.16e", d);  // 17 significant digits
        texts.emplace_back(buffer);
    }
    return texts;
}

std::vector<std::string> short_texts() {
    const char* typed[] = {"0.5", "-2", "1e200", "2", "-1", "0", "1", "3.14", "-0.25", "100", "1e-3", "42",
                           "-0.5", "0.75", "12.5", "-3", "1e10", "0.1", "-16", "7", "2.5e-3", "-1e10", "8e307", ".5"};
    std::vector<std::string> texts;
    // Repeats the 24 texts to reach the long set's size: 170 full rounds make 4080, and the first
    // 16 texts come once more.
    for (std::size_t i = 0; i < 4096; ++i) texts.emplace_back(typed[i % std::size(typed)]);
    return texts;
}

const std::vector<std::string>& texts_of(int set) {
    // Built once, on the first call, which each benchmark makes ahead of its timed loop. set must
    // be 0 or 1, as nothing checks the index.
    static const std::vector<std::string> sets[2] = {long_texts(), short_texts()};
    return sets[set];
}

void per_number(benchmark::State& state, std::size_t count) {
    // The rate flag multiplies count by the iterations and divides by the time; kInvert then turns
    // numbers per second into seconds per number. With 4096 texts in 81.92 microseconds the
    // counter is 2e-8, which the console shows with an SI suffix as 20n.
    state.counters["ns_per_number"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    state.SetLabel(state.range(0) == 0 ? "17 digits" : "short");
}

void BM_read_numeric_field(benchmark::State& state) {
    const auto& texts = texts_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const auto& t : texts) {
            field_result r = read_numeric_field(t, 0);
            benchmark::DoNotOptimize(r);
        }
    }
    per_number(state, texts.size());
}

void BM_strtod(benchmark::State& state) {
    const auto& texts = texts_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const auto& t : texts) {
            char* end;
            // strtod stops at the terminator, so it takes c_str(); the two from_chars readers are
            // given the end of the text instead.
            double d = std::strtod(t.c_str(), &end);
            benchmark::DoNotOptimize(d);
            benchmark::DoNotOptimize(end);
        }
    }
    per_number(state, texts.size());
}

void BM_std_from_chars(benchmark::State& state) {
    const auto& texts = texts_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const auto& t : texts) {
            double d;
            // No text in either set starts with a plus sign. std::from_chars rejects one, so such
            // a text would time an error return and leave d unset.
            auto r = std::from_chars(t.data(), t.data() + t.size(), d);
            benchmark::DoNotOptimize(d);
            benchmark::DoNotOptimize(r);
        }
    }
    per_number(state, texts.size());
}

void BM_fast_float(benchmark::State& state) {
    const auto& texts = texts_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const auto& t : texts) {
            double d;
            auto r = fast_float::from_chars(t.data(), t.data() + t.size(), d);
            benchmark::DoNotOptimize(d);
            benchmark::DoNotOptimize(r);
        }
    }
    per_number(state, texts.size());
}

// How many texts the reader's two roundings put one unit away from the
// nearest Double (which the peers give); the bits themselves are checked by
// the unit tests.
void BM_bits_differing_from_nearest(benchmark::State& state) {
    const auto& texts = texts_of(static_cast<int>(state.range(0)));
    std::size_t differing = 0;
    for (auto _ : state) {
        // Starts again on each pass, so the count is for one pass over the set however many
        // iterations run.
        differing = 0;
        for (const auto& t : texts) {
            double nearest;
            fast_float::from_chars(t.data(), t.data() + t.size(), nearest);
            double ours = read_numeric_field(t, 0).value;
            // Adds 1 for a difference in the bits, whatever its size. Comparing bits also tells -0
            // from 0, which == on Doubles would treat as equal.
            differing += std::bit_cast<std::uint64_t>(ours) != std::bit_cast<std::uint64_t>(nearest);
        }
    }
    state.counters["differing"] = static_cast<double>(differing);
    state.counters["of"] = static_cast<double>(texts.size());
    state.SetLabel(state.range(0) == 0 ? "17 digits" : "short");
}

}  // namespace

BENCHMARK(BM_read_numeric_field)->Arg(0)->Arg(1);
BENCHMARK(BM_strtod)->Arg(0)->Arg(1);
BENCHMARK(BM_std_from_chars)->Arg(0)->Arg(1);
BENCHMARK(BM_fast_float)->Arg(0)->Arg(1);
// One pass is enough, since the same texts give the same count each time.
BENCHMARK(BM_bits_differing_from_nearest)->Arg(0)->Arg(1)->Iterations(1);

BENCHMARK_MAIN();
