// SPDX-License-Identifier: MIT
// The number display form against general-purpose 16-digit formatting of the
// same Doubles: std::to_chars, snprintf and {fmt}, in one run.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "numeric/number_form.h"

namespace {

// Times one number-to-text conversion per iteration, walking a set of Doubles in order and
// starting again at its end. The benchmark's argument picks both the set, through data, and the
// label, through set_label: 0 is 4096 finite nonzero Doubles drawn as random bit patterns from a
// fixed seed, 1 is a short hand-picked list. The set is in place before the timed loop begins, so
// a loop pays only for indexing and formatting. The chained versions also make the next index
// depend on the previous result.
std::vector<double> random_doubles() {
    std::mt19937_64 random(12345);
    std::vector<double> values;
    while (values.size() < 4096) {
        // Random bits spread the binary exponent about evenly over the Double range, so nearly all
        // these values need an exponent in the 16-digit forms.
        double x = std::bit_cast<double>(random());
        if (std::isfinite(x) && x != 0) values.push_back(x);
    }
    return values;
}

// What this program shows: inputs, arccosines, the complex parts.
std::vector<double> typical_doubles() {
    return {0.5,  1.0471975511965979, -1,   3.141592653589793, 0,          1.5707963267948966, 2,
            1.316957896924817, -2,  -1.316957896924817, -3,  1.762747174039086, 1e200, 461.2101657793691,
            8e307, 709.6662122714118, -15.5, 3.432944993774061, 1e10, 23.7189981105004, 0.25, -0.75};
}

const std::vector<double>& data(int set) {
    // Both sets are built on the first call and live until the program ends, so the returned
    // reference stays valid. The index is not checked: set must be 0 or 1.
    static const std::vector<double> sets[2] = {random_doubles(), typical_doubles()};
    return sets[set];
}

void set_label(benchmark::State& state) { state.SetLabel(state.range(0) == 0 ? "random" : "typical"); }

void BM_format_double(benchmark::State& state) {
    const auto& values = data(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        number_text t = format_double(values[i]);
        benchmark::DoNotOptimize(t);
        // Wraps by comparison, not by a mask, because the typical set has 22 values, which is no
        // power of two.
        if (++i == values.size()) i = 0;
    }
    set_label(state);
}

void BM_to_chars_general_16(benchmark::State& state) {
    const auto& values = data(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    // Room for the longest 16-digit result: sign, digit, point, 15 digits and e-308 make 23
    // characters.
    char buffer[32];
    for (auto _ : state) {
        auto r = std::to_chars(buffer, buffer + sizeof buffer, values[i], std::chars_format::general, 16);
        benchmark::DoNotOptimize(r.ptr);
        // The pointer has escaped through DoNotOptimize, so this forces the characters themselves
        // to be stored.
        benchmark::ClobberMemory();
        if (++i == values.size()) i = 0;
    }
    set_label(state);
}

void BM_snprintf_16G(benchmark::State& state) {
    const auto& values = data(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        int n = std::snprintf(buffer, sizeof buffer, "%.16G", values[i]);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
        if (++i == values.size()) i = 0;
    }
    set_label(state);
}

void BM_fmt_16G(benchmark::State& state) {
    const auto& values = data(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        auto r = fmt::format_to_n(buffer, sizeof buffer, "{:.16G}", values[i]);
        benchmark::DoNotOptimize(r.out);
        benchmark::ClobberMemory();
        if (++i == values.size()) i = 0;
    }
    set_label(state);
}

// The same calls with each input waiting for the previous result (through
// an index offset that is always 0 but unknown to the compiler): the time
// of one call on its own, as the program makes it, without the overlap of
// independent calls that the loops above allow.
void BM_format_double_chained(benchmark::State& state) {
    const auto& values = data(static_cast<int>(state.range(0)));
    std::size_t i = 0, zero = 0, offset = 0;
    // Hides the value from the compiler; otherwise it could fold the AND below to 0 and drop the
    // dependency.
    benchmark::DoNotOptimize(zero);
    for (auto _ : state) {
        number_text t = format_double(values[i + offset]);
        benchmark::DoNotOptimize(t);
        // A length of 18 gives 18 & 0 = 0, so the index is unchanged, but the next load must wait
        // for this length.
        offset = t.length & zero;
        if (++i == values.size()) i = 0;
    }
    set_label(state);
}

void BM_to_chars_general_16_chained(benchmark::State& state) {
    const auto& values = data(static_cast<int>(state.range(0)));
    std::size_t i = 0, zero = 0, offset = 0;
    benchmark::DoNotOptimize(zero);
    char buffer[32];
    for (auto _ : state) {
        auto r = std::to_chars(buffer, buffer + sizeof buffer, values[i + offset], std::chars_format::general, 16);
        benchmark::DoNotOptimize(r.ptr);
        benchmark::ClobberMemory();
        offset = static_cast<std::size_t>(r.ptr - buffer) & zero;
        if (++i == values.size()) i = 0;
    }
    set_label(state);
}

}  // namespace

BENCHMARK(BM_format_double)->Arg(0)->Arg(1);
BENCHMARK(BM_to_chars_general_16)->Arg(0)->Arg(1);
BENCHMARK(BM_snprintf_16G)->Arg(0)->Arg(1);
BENCHMARK(BM_fmt_16G)->Arg(0)->Arg(1);
BENCHMARK(BM_format_double_chained)->Arg(0)->Arg(1);
BENCHMARK(BM_to_chars_general_16_chained)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
