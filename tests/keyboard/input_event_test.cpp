// SPDX-License-Identifier: MIT
// The readers report what came instead of a key (the end of the input, a
// terminal gone, a signal that ends the run) and end nothing themselves;
// the tops of the waits decide what it means for the run.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <termios.h>
#include <unistd.h>

#include "frame/signal_rules.h"
#include "host/signals.h"
#include "keyboard/input_event.h"
#include "keyboard/key_polling.h"
#include "keyboard/keyboard_reading.h"
#include "keyboard/redirected_input.h"
#include "support/child_signals.h"
#include "support/keyboard_terminal.h"
#include "support/run_in_child.h"

namespace {

// Where the reader's input comes from, set up in the child.
enum class source {
    typed_a,            // the keyboard: a pty on which "a" was typed
    hung_up,            // the keyboard: a pty whose terminal side has closed
    typed_a_and_sigterm,  // the keyboard: "a" typed, and a SIGTERM noted
    typed_a_and_sigint,   // the keyboard: "a" typed, and a SIGINT noted
    bytes_x,            // redirected input: a pipe holding "x", then its end
    no_bytes,           // redirected input: a pipe at its end
    bytes_x_and_sigterm,  // redirected input: "x", and a SIGTERM noted
    bytes_x_and_sigint,   // redirected input: "x", and a SIGINT noted
};

bool from_keyboard(source s) {
    return s == source::typed_a || s == source::hung_up || s == source::typed_a_and_sigterm ||
           s == source::typed_a_and_sigint;
}

int queued_at(int fd) {
    int queued = 0;
    return ::ioctl(fd, FIONREAD, &queued) == 0 ? queued : -1;
}

// Waits, a bounded while, until the terminal's input holds count bytes.
void wait_until_queued(int fd, int count) {
    for (int tries = 0; tries < 1000 && queued_at(fd) != count; ++tries) ::usleep(10'000);
}

struct keyboard_ends {
    int master = -1, slave = -1;
};

// Sets up the input in the child: standard input, the keyboard, the noted
// signals. The key is typed after the keyboard queue is open, so that it
// waits in the terminal, not in the queue, as a key typed during a wait.
keyboard_ends set_up(source s, test_run& run) {
    install_signal_handlers(signal_rule_of, signal_scope::redirected_run);
    run.run.input_redirected = !from_keyboard(s);
    keyboard_ends k;
    if (from_keyboard(s)) {
        if (::openpty(&k.master, &k.slave, nullptr, nullptr, nullptr) != 0) ::_exit(90);
        termios t;
        ::tcgetattr(k.slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(k.slave, TCSANOW, &t);
        // The child's keyboard for the rest of its life.
        static keyboard_taken keyboard(k.slave, run.keys);
        if (s == source::hung_up) {
            ::close(k.master);
            k.master = -1;
        } else {
            if (::write(k.master, "a", 1) != 1) ::_exit(91);
            wait_until_queued(k.slave, 1);
        }
    } else {
        int ends[2];
        if (::pipe(ends) != 0) ::_exit(92);
        if (s != source::no_bytes && ::write(ends[1], "x", 1) != 1) ::_exit(93);
        ::close(ends[1]);
        ::dup2(ends[0], 0);
        ::close(ends[0]);
    }
    if (s == source::typed_a_and_sigterm || s == source::bytes_x_and_sigterm) ::raise(SIGTERM);
    if (s == source::typed_a_and_sigint || s == source::bytes_x_and_sigint) ::raise(SIGINT);
    return k;
}

// What one read hands back, as a number a child's exit status can carry:
// the key's code, 200 + the kind of event, or 250 for no event.
int code_of(const std::optional<input_event>& e) {
    if (!e) return 250;
    if (e->kind == input_kind::key && e->key.kind == key_kind::character) return e->key.code;
    if (e->kind == input_kind::key && e->key.kind == key_kind::break_key) return 201;
    if (e->kind == input_kind::input_ended) return 202;
    if (e->kind == input_kind::terminal_gone) return 203;
    if (e->kind == input_kind::ending_signal) return e->signal_number == SIGTERM ? 204 : 205;
    return 206;
}
constexpr int break_key_read = 201, input_ended = 202, terminal_gone = 203, ending_sigterm = 204;

// Runs read in a child set up from s; its exit status: what the read
// handed back, 99 when the run ended instead (a reader that ends the run
// itself), or 100 + the signal the child died of.
constexpr int run_ended = 99;
int child_reads(source s, const std::function<std::optional<input_event>(keyboard_ends, keyboard_state&)>& read) {
    pid_t pid = ::fork();
    if (pid == 0) {
        start_from_default_signals();
        try {
            test_run run(redirected_run);
            keyboard_ends k = set_up(s, run);
            ::_exit(code_of(read(k, run.keyboard)));
        } catch (...) {
            ::_exit(run_ended);
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

struct report_case {
    const char* name;
    source from;
    int reported;
};

TEST(Readers, ReportWhatCameAndEndNothingThemselves) {
    const report_case cases[] = {
        {"a typed key", source::typed_a, 'a'},
        {"the terminal gone", source::hung_up, terminal_gone},
        {"a signal that ends the run, before the key", source::typed_a_and_sigterm, ending_sigterm},
        {"a SIGINT: the break key, before the key", source::typed_a_and_sigint, break_key_read},
        {"a redirected byte", source::bytes_x, 'x'},
        {"redirected input at its end", source::no_bytes, input_ended},
        {"a signal that ends the run, before the byte", source::bytes_x_and_sigterm, ending_sigterm},
        {"a SIGINT: the break key, before the byte", source::bytes_x_and_sigint, break_key_read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(child_reads(c.from, [](keyboard_ends, keyboard_state& keyboard) { return next_input(keyboard, input_wait::until_input); }), c.reported);
    }
}

TEST(Readers, TheEndsKeyWaitHandsBackWhatEndedItAndEndsNothing) {
    const report_case cases[] = {
        // The "a" typed before the wait is dropped: the key is the "b" typed
        // once the terminal's input is empty.
        {"a key typed during the wait", source::typed_a, 'b'},
        {"the terminal gone", source::hung_up, terminal_gone},
        {"a signal that ends the run", source::typed_a_and_sigterm, ending_sigterm},
        {"a break, dropped: the key after it", source::typed_a_and_sigint, 'b'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int got = child_reads(c.from, [](keyboard_ends k, keyboard_state& keyboard) {
            std::thread typist;
            if (k.master >= 0) {
                typist = std::thread([k] {
                    wait_until_queued(k.slave, 0);
                    if (::write(k.master, "b", 1) != 1) ::_exit(95);
                });
            }
            input_event e = wait_for_any_key(keyboard);
            if (typist.joinable()) typist.join();
            return std::optional<input_event>(e);
        });
        EXPECT_EQ(got, c.reported);
    }
}

struct top_case {
    const char* name;
    source from;
    int exit_status;  // how the run ended: the key wait's top decides
    std::string output;
};

// Key polling is the top of the dialogue's key wait: it ends the run on
// what its reader reports.
TEST(KeyPolling, EndsTheRunAsWhatCameInsteadOfAKeyAsks) {
    const top_case cases[] = {
        {"the terminal gone: as its hang-up", source::hung_up, 128 + SIGHUP, ""},
        {"redirected input at its end: silently, as the dialogue's end", source::no_bytes, 0, ""},
        {"a SIGTERM: 128 + its number", source::bytes_x_and_sigterm, 128 + SIGTERM, ""},
        {"a key: the run goes on", source::typed_a, 100, "a"},
        {"a byte: the run goes on", source::bytes_x, 100, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        child_run run = run_in_child([from = c.from](test_run& child) {
            set_up(from, child);
            std::string key = poll_key(child.keyboard);
            if (::write(1, key.data(), key.size()) < 0) ::_exit(94);
        });
        EXPECT_EQ(run.exit_status, c.exit_status);
        EXPECT_EQ(run.output, c.output);
    }
}

}  // namespace
