// SPDX-License-Identifier: MIT
// Cost per call of pow, atan and log (and one inline addition) on each back
// end, beside two peers measured in the same run: the C library's long
// double functions on the same unit, and MPFR at a 64-bit significand.
#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <cmath>
#include <random>
#include <vector>

#include "arith/arith.h"
#include "arith/backend.h"
#include "build_options.h"
#include "calculator/arccosine.h"

namespace {

// Operands like the dialogue's: bases for X^2 across the Double range,
// radicands for q^0.5, arguments of atan in [-1, 1], logarithms of A.
struct operands {
    std::vector<double> base, radicand, tangent, positive;
    operands() {
        std::mt19937_64 random{7};
        std::uniform_real_distribution<double> unit(-1.0, 1.0), exponent(-60.0, 60.0);
        for (int i = 0; i < 1024; ++i) {
            base.push_back(unit(random) * std::exp2(exponent(random)));
            radicand.push_back(std::abs(base.back()) + 1);
            tangent.push_back(unit(random));
            positive.push_back(std::exp2(exponent(random) * 10));
        }
    }
};
const operands& ops() {
    static operands o;
    return o;
}

// Runs call(i) once an iteration with i going round the operands; items
// counts the calls of the measured function each one makes (0: no count).
template <class Call>
void over_operands(benchmark::State& state, int items, Call call) {
    std::size_t i = 0;
    for (auto _ : state) {
        i = (i + 1) & 1023;
        call(i);
    }
    if (items != 0) state.SetItemsProcessed(items * state.iterations());
}

void pow_calls(benchmark::State& state, const arith::backend& b) {
    arith::select_backend(b);
    const operands& o = ops();
    extended two = arith::load(2), half = arith::load(0.5);
    over_operands(state, 2, [&](std::size_t i) {
        benchmark::DoNotOptimize(arith::pow(arith::load(o.base[i]), two));
        benchmark::DoNotOptimize(arith::pow(arith::load(o.radicand[i]), half));
    });
}
void atan_calls(benchmark::State& state, const arith::backend& b) {
    arith::select_backend(b);
    const operands& o = ops();
    over_operands(state, 1, [&](std::size_t i) { benchmark::DoNotOptimize(arith::atan(arith::load(o.tangent[i]))); });
}
void log_calls(benchmark::State& state, const arith::backend& b) {
    arith::select_backend(b);
    const operands& o = ops();
    over_operands(state, 1, [&](std::size_t i) { benchmark::DoNotOptimize(arith::log(arith::load(o.positive[i]))); });
}
void add_calls(benchmark::State& state, const arith::backend& b) {
    arith::select_backend(b);
    const operands& o = ops();
    over_operands(state, 1, [&](std::size_t i) {
        benchmark::DoNotOptimize(arith::store(arith::add(arith::load(o.base[i]), arith::load(o.tangent[i]))));
    });
}

// The dialogue's computing statements for one x, as one run makes them.
void dialogue_real(benchmark::State& state, const arith::backend& b) {
    arith::select_backend(b);
    const operands& o = ops();
    over_operands(state, 0, [&](std::size_t i) {
        module_variables v{o.tangent[i], 0, 0, 0, 0};
        if (!takes_complex_branch(v)) evaluate_real_branch(v);
        benchmark::DoNotOptimize(v);
    });
}
void dialogue_complex(benchmark::State& state, const arith::backend& b) {
    arith::select_backend(b);
    const operands& o = ops();
    over_operands(state, 0, [&](std::size_t i) {
        module_variables v{o.radicand[i] + 1, 0, 0, 0, 0};
        run_state run;
        if (takes_complex_branch(v)) evaluate_complex_branch(v, run);
        benchmark::DoNotOptimize(v);
    });
}

// Peer: the C library's long double functions.
void libm_pow(benchmark::State& state) {
    const operands& o = ops();
    over_operands(state, 2, [&](std::size_t i) {
        benchmark::DoNotOptimize(powl(o.base[i], 2.0L));
        benchmark::DoNotOptimize(powl(o.radicand[i], 0.5L));
    });
}
void libm_atan(benchmark::State& state) {
    const operands& o = ops();
    over_operands(state, 1, [&](std::size_t i) { benchmark::DoNotOptimize(atanl(o.tangent[i])); });
}
void libm_log(benchmark::State& state) {
    const operands& o = ops();
    over_operands(state, 1, [&](std::size_t i) { benchmark::DoNotOptimize(logl(o.positive[i])); });
}

// Peer: MPFR's own correctly rounded functions at a 64-bit significand.
struct mpfr64 {
    mpfr_t x, y, r;
    mpfr64() { mpfr_inits2(64, x, y, r, static_cast<mpfr_ptr>(nullptr)); }
    ~mpfr64() { mpfr_clears(x, y, r, static_cast<mpfr_ptr>(nullptr)); }
};
void mpfr_pow64(benchmark::State& state) {
    const operands& o = ops();
    mpfr64 m;
    over_operands(state, 2, [&](std::size_t i) {
        mpfr_set_d(m.x, o.base[i], MPFR_RNDN);
        mpfr_set_d(m.y, 2.0, MPFR_RNDN);
        mpfr_pow(m.r, m.x, m.y, MPFR_RNDN);
        mpfr_set_d(m.x, o.radicand[i], MPFR_RNDN);
        mpfr_set_d(m.y, 0.5, MPFR_RNDN);
        mpfr_pow(m.r, m.x, m.y, MPFR_RNDN);
        benchmark::DoNotOptimize(m.r);
    });
}
void mpfr_atan64(benchmark::State& state) {
    const operands& o = ops();
    mpfr64 m;
    over_operands(state, 1, [&](std::size_t i) {
        mpfr_set_d(m.x, o.tangent[i], MPFR_RNDN);
        mpfr_atan(m.r, m.x, MPFR_RNDN);
        benchmark::DoNotOptimize(m.r);
    });
}
void mpfr_log64(benchmark::State& state) {
    const operands& o = ops();
    mpfr64 m;
    over_operands(state, 1, [&](std::size_t i) {
        mpfr_set_d(m.x, o.positive[i], MPFR_RNDN);
        mpfr_log(m.r, m.x, MPFR_RNDN);
        benchmark::DoNotOptimize(m.r);
    });
}

#if MERIDOLT_X87
BENCHMARK_CAPTURE(pow_calls, x87, arith::x87_backend);
#endif
BENCHMARK_CAPTURE(pow_calls, software, arith::software_backend);
BENCHMARK(libm_pow);
BENCHMARK(mpfr_pow64);
#if MERIDOLT_X87
BENCHMARK_CAPTURE(atan_calls, x87, arith::x87_backend);
#endif
BENCHMARK_CAPTURE(atan_calls, software, arith::software_backend);
BENCHMARK(libm_atan);
BENCHMARK(mpfr_atan64);
#if MERIDOLT_X87
BENCHMARK_CAPTURE(log_calls, x87, arith::x87_backend);
#endif
BENCHMARK_CAPTURE(log_calls, software, arith::software_backend);
BENCHMARK(libm_log);
BENCHMARK(mpfr_log64);
#if MERIDOLT_X87
BENCHMARK_CAPTURE(add_calls, x87, arith::x87_backend);
#endif
BENCHMARK_CAPTURE(add_calls, software, arith::software_backend);
#if MERIDOLT_X87
BENCHMARK_CAPTURE(dialogue_real, x87, arith::x87_backend);
BENCHMARK_CAPTURE(dialogue_complex, x87, arith::x87_backend);
#endif
BENCHMARK_CAPTURE(dialogue_real, software, arith::software_backend);
BENCHMARK_CAPTURE(dialogue_complex, software, arith::software_backend);

}  // namespace

BENCHMARK_MAIN();
