// SPDX-License-Identifier: MIT
// What showing console output costs: the bytes the screen model sends for the
// whole dialogue and for one 60-character Text, against the fewest bytes that
// screen change needs (its characters and CR LF per line end), and the time
// to render and write a Text against stdio alone (fputs and fflush of the
// same characters), both into /dev/null.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "console/screen_model.h"

namespace {

// The dialogue as the device sees it: one operation per print item or line end.
struct operation {
    std::string_view text;  // empty: a line end
};
const std::vector<operation> dialogue = {
    {"Calculate the arccosine(x)"}, {""},
    {"Input x"}, {"? "}, {"0.5"}, {""},
    {"The arccosine("}, {" .5 "}, {")="}, {" 1.047197551196598 "}, {""},
    {""},
    {"PRESS ANY KEY TO CONTINUE"}, {""},
};

std::size_t minimum_bytes(const std::vector<operation>& ops) {
    std::size_t n = 0;
    for (auto& op : ops) n += op.text.empty() ? 2 : op.text.size();
    return n;
}

void render(screen_model& m, const std::vector<operation>& ops, std::string& out) {
    screen_first_access(m, out);
    for (auto& op : ops) {
        if (op.text.empty())
            screen_put_new_line(m, out);
        else
            screen_put_glyphs(m, op.text, out);
    }
}

void BM_dialogue_bytes(benchmark::State& state) {
    int start_row = static_cast<int>(state.range(0));
    std::string out;
    for (auto _ : state) {
        out.clear();
        screen_model m = screen_model_start(80, 25, start_row, 1);
        render(m, dialogue, out);
        screen_restore_bytes(m, out);
        benchmark::DoNotOptimize(out.data());
    }
    std::size_t minimum = minimum_bytes(dialogue);
    state.counters["bytes"] = static_cast<double>(out.size());
    state.counters["minimum"] = static_cast<double>(minimum);
    state.counters["ratio"] = static_cast<double>(out.size()) / static_cast<double>(minimum);
}
BENCHMARK(BM_dialogue_bytes)->Arg(1)->Arg(12)->Arg(25);

const std::string text60 = "The arccosine( .5 )= 1.047197551196598 and twenty more chars";
static_assert(sizeof "The arccosine( .5 )= 1.047197551196598 and twenty more chars" == 61);

// A Text written in the middle of a session, on a row (or rows) of its own.
void text_console(benchmark::State& state, const std::string& text) {
    int fd = ::open("/dev/null", O_WRONLY);
    screen_model m = screen_model_start(80, 25, 5, 1);
    std::string out;
    screen_first_access(m, out);
    std::size_t bytes = 0;
    for (auto _ : state) {
        out.clear();
        screen_put_glyphs(m, text, out);
        screen_put_new_line(m, out);
        [[maybe_unused]] ssize_t n = ::write(fd, out.data(), out.size());
        bytes = out.size();
    }
    ::close(fd);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["minimum"] = static_cast<double>(text.size() + 2);
    state.SetItemsProcessed(state.iterations());
}

// The peer: the same characters and line end through stdio, flushed per Text
// as unbuffered console output must be.
void text_fputs(benchmark::State& state, const std::string& text) {
    std::FILE* f = std::fopen("/dev/null", "w");
    const std::string line = text + "\r\n";
    for (auto _ : state) {
        std::fputs(line.c_str(), f);
        std::fflush(f);
    }
    std::fclose(f);
    state.counters["bytes"] = static_cast<double>(line.size());
    state.SetItemsProcessed(state.iterations());
}

void BM_text60_console(benchmark::State& state) { text_console(state, text60); }
void BM_text60_fputs(benchmark::State& state) { text_fputs(state, text60); }
BENCHMARK(BM_text60_console);
BENCHMARK(BM_text60_fputs);

// A long Text that wraps over several rows (the device breaks it at W).
std::string long_text(const benchmark::State& state) {
    return std::string(static_cast<std::size_t>(state.range(0)), 'x');
}
void BM_long_text_console(benchmark::State& state) { text_console(state, long_text(state)); }
void BM_long_text_fputs(benchmark::State& state) { text_fputs(state, long_text(state)); }
BENCHMARK(BM_long_text_console)->Arg(255);
BENCHMARK(BM_long_text_fputs)->Arg(255);

}  // namespace

BENCHMARK_MAIN();
