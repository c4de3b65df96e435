// SPDX-License-Identifier: MIT
// Line entry's speed goals, each against a simple peer in the same run:
// - a pasted line is drawn with one tail rewrite per batch of 16: the
//   bytes sent to the terminal against the minimum, and the time against
//   fgets of the same bytes;
// - decoding terminal key sequences against fgets of the same bytes;
// - waiting for a key uses no processor time: CPU time of a 2-second wait
//   in read_key against a blocking read() on the same terminal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "keyboard/key_decoder.h"
#include "host/terminal.h"
#include "host/tty_input.h"
#include "keyboard/key_polling.h"
#include "keyboard/keyboard_reading.h"
#include "keyboard/line_editor.h"

namespace {

// Bytes the steps cost on an xterm-like terminal: a glyph of ASCII is one
// byte, a cursor move is CSI row;col H.
std::size_t terminal_bytes(const std::vector<screen_step>& steps) {
    std::size_t bytes = 0;
    for (const screen_step& s : steps) {
        if (s.move) {
            char buffer[32];
            bytes += static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, "\x1b[%d;%dH", s.row, s.column));
        } else {
            bytes += 1;
        }
    }
    return bytes;
}

// Types keys into an entry, with every key but the last already waiting
// when batched (a paste), or each alone.
std::size_t type_keys(const std::string& keys, entry_state state, bool batched, std::vector<screen_step>& steps) {
    entry_view view = make_entry_view(80, 25, 1, 10);
    update_view(view, state, {}, steps);
    view.shown = state.text;  // the starting text is on the screen already
    steps.clear();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        edit_outcome o = apply_key(state, {key_kind::character, static_cast<std::uint8_t>(keys[i])});
        bool waiting = batched && i + 1 < keys.size();
        if (!state.batch.empty() && !waiting) flush_batch(state);
        update_view(view, state, o, steps);
    }
    return state.text.size();
}

void BM_PasteIntoEmptyLine(benchmark::State& st) {
    std::string pasted(255, '7');
    std::vector<screen_step> steps;
    steps.reserve(1024);
    std::size_t bytes = 0;
    for (auto _ : st) {
        steps.clear();
        benchmark::DoNotOptimize(type_keys(pasted, {}, true, steps));
        bytes = terminal_bytes(steps);
    }
    st.counters["terminal_bytes"] = static_cast<double>(bytes);
    st.counters["minimum_bytes"] = 255;
}
BENCHMARK(BM_PasteIntoEmptyLine);

// Pasting 200 characters in insert mode in front of a 50-character line:
// every batch moves the tail, so batching is what keeps the cost down.
void paste_in_front(benchmark::State& st, bool batched) {
    entry_state start;
    start.text = std::string(50, 't');
    start.cursor = 0;
    start.insert_mode = true;
    std::string pasted(200, 'p');
    std::vector<screen_step> steps;
    steps.reserve(1 << 16);
    std::size_t bytes = 0;
    for (auto _ : st) {
        steps.clear();
        benchmark::DoNotOptimize(type_keys(pasted, start, batched, steps));
        bytes = terminal_bytes(steps);
    }
    st.counters["terminal_bytes"] = static_cast<double>(bytes);
    st.counters["minimum_bytes"] = 250;  // each final character once
}
void BM_PasteInFront_Batched(benchmark::State& st) { paste_in_front(st, true); }
void BM_PasteInFront_KeyByKey(benchmark::State& st) { paste_in_front(st, false); }
BENCHMARK(BM_PasteInFront_Batched);
BENCHMARK(BM_PasteInFront_KeyByKey);

// The peer: the C library reading the same 255 bytes as a line.
void BM_Peer_FgetsOfTheSameLine(benchmark::State& st) {
    std::string pasted(255, '7');
    pasted += '\n';
    char line[300];
    for (auto _ : st) {
        FILE* f = fmemopen(pasted.data(), pasted.size(), "r");
        benchmark::DoNotOptimize(std::fgets(line, sizeof line, f));
        std::fclose(f);
    }
}
BENCHMARK(BM_Peer_FgetsOfTheSameLine);

// A mixed stream of keys as terminals send them.
std::string key_stream() {
    const char* keys[] = {"a", "b", "\x1b[D", "\x1b[1;5C", "\x1bOP", "\x1b[15~", "\x7f", "\xc3\xa9", "\x1b[3~", "9"};
    std::string s;
    while (s.size() < 4096)
        for (const char* k : keys) s += k;
    return s;
}

void BM_DecodeKeyStream(benchmark::State& st) {
    std::string s = key_stream();
    auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
    for (auto _ : st) {
        std::size_t at = 0, keys = 0;
        while (at < s.size()) {
            decoded d = decode_key(bytes + at, std::min(s.size() - at, longest_key_sequence), more_bytes::none_coming);
            at += d.length;
            ++keys;
        }
        benchmark::DoNotOptimize(keys);
    }
    st.SetBytesProcessed(st.iterations() * static_cast<std::int64_t>(s.size()));
}
BENCHMARK(BM_DecodeKeyStream);

void BM_Peer_FgetsOfTheSameBytes(benchmark::State& st) {
    std::string s = key_stream();
    for (char& c : s)
        if (c == '\n') c = ' ';
    s += '\n';
    std::vector<char> line(s.size() + 1);
    for (auto _ : st) {
        FILE* f = fmemopen(s.data(), s.size(), "r");
        benchmark::DoNotOptimize(std::fgets(line.data(), static_cast<int>(line.size()), f));
        std::fclose(f);
    }
    st.SetBytesProcessed(st.iterations() * static_cast<std::int64_t>(s.size() - 1));
}
BENCHMARK(BM_Peer_FgetsOfTheSameBytes);

double thread_cpu_seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

enum class waiter { read_key, key_wait_loop, blocking_read };

// A run whose keys come from the terminal given, taken as start-up takes
// the keyboard; standard input is put back after it.
struct keyboard_run {
    run_state run{.input_redirected = false, .output_redirected = true};
    key_queue keys;
    console_device console{run, keys};
    keyboard_state keyboard{console};
    int saved_input = ::dup(0);

    explicit keyboard_run(int terminal) {
        ::dup2(terminal, 0);
        terminal_open({.input_redirected = false, .output_redirected = true});
        terminal_take(screen_question::not_asked, keys);
    }
    ~keyboard_run() {
        terminal_reset();
        ::dup2(saved_input, 0);
        ::close(saved_input);
    }
};

// A key typed after 2 seconds into a pseudo-terminal; the wait is timed in
// processor time.
void wait_two_seconds(benchmark::State& st, waiter how) {
    int master, slave;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        st.SkipWithError("no pseudo-terminal");
        return;
    }
    double cpu = 0, wall = 0;
    for (auto _ : st) {
        std::thread typist([master] {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            if (::write(master, "k\r", 2) != 2) std::perror("write");
        });
        auto w0 = std::chrono::steady_clock::now();
        double c0 = thread_cpu_seconds();
        if (how == waiter::read_key) {
            // Line entry's wait.
            keyboard_run run(slave);
            benchmark::DoNotOptimize(read_key(run.keyboard, input_wait::until_input));
            while (key_waiting(run.keyboard)) read_key(run.keyboard, input_wait::at_once);
        } else if (how == waiter::key_wait_loop) {
            // The dialogue's key wait: polling, with the sleep in between.
            keyboard_run run(slave);
            while (poll_key(run.keyboard).empty()) wait_for_key(run.keyboard);
            while (key_waiting(run.keyboard)) read_key(run.keyboard, input_wait::at_once);
        } else {
            char b[8];
            benchmark::DoNotOptimize(::read(slave, b, sizeof b));
        }
        cpu += thread_cpu_seconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        typist.join();
    }
    st.counters["cpu_ms"] = cpu * 1e3 / static_cast<double>(st.iterations());
    st.counters["wall_ms"] = wall * 1e3 / static_cast<double>(st.iterations());
    close(master);
    close(slave);
}
void BM_WaitForKey_ReadKey(benchmark::State& st) { wait_two_seconds(st, waiter::read_key); }
void BM_WaitForKey_PollKeyLoop(benchmark::State& st) { wait_two_seconds(st, waiter::key_wait_loop); }
void BM_Peer_WaitForKey_BlockingRead(benchmark::State& st) { wait_two_seconds(st, waiter::blocking_read); }
BENCHMARK(BM_WaitForKey_ReadKey)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaitForKey_PollKeyLoop)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_WaitForKey_BlockingRead)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
