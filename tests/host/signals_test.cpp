// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <csetjmp>
#include <csignal>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "frame/signal_rules.h"
#include "host/signals.h"
#include "support/child_signals.h"

namespace {

bool wakeup_readable() {
    pollfd fd{signal_wakeup_fd(), POLLIN, 0};
    return ::poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN);
}

// Runs the checks in a child, since a terminating signal stays noted for
// the rest of the process; the child starts from a plain start's signals.
// The child's exit status is the first check that failed, or 0.
int in_child(int (*checks)()) {
    pid_t pid = ::fork();
    if (pid == 0) {
        start_from_default_signals();
        ::_exit(checks());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// The checks a child runs; each returns the first check that failed, or 0.
int sigint_wakes_the_wait_and_is_taken_once() {
    install_signal_handlers(signal_rule_of, signal_scope::with_terminal);
    if (signal_wakeup_fd() < 0) return 1;
    if (wakeup_readable() || take_break_signal()) return 2;
    ::raise(SIGINT);
    if (!wakeup_readable() || !break_signal_waiting()) return 3;
    if (!take_break_signal()) return 4;
    if (take_break_signal() || wakeup_readable()) return 5;  // taken, and the wake-up emptied
    if (terminating_signal() != 0) return 6;
    return 0;
}

int terminating_signal_stays_and_keeps_the_wait_awake() {
    install_signal_handlers(signal_rule_of, signal_scope::with_terminal);
    ::raise(SIGHUP);
    ::raise(SIGTERM);
    if (terminating_signal() != SIGHUP) return 1;  // the first one counts
    ::raise(SIGINT);
    if (!take_break_signal()) return 2;
    // Taking the break must not hide the terminating signal from a wait.
    if (!wakeup_readable() || terminating_signal() != SIGHUP) return 3;
    return 0;
}

TEST(Signals, SigintWakesTheWaitAndIsTakenOnce) { EXPECT_EQ(in_child(sigint_wakes_the_wait_and_is_taken_once), 0); }

TEST(Signals, TerminatingSignalStaysAndKeepsTheWaitAwake) {
    EXPECT_EQ(in_child(terminating_signal_stays_and_keeps_the_wait_awake), 0);
}

int sigpipe_is_ignored_and_removal_puts_the_dispositions_back() {
    ::signal(SIGTERM, SIG_IGN);
    install_signal_handlers(signal_rule_of, signal_scope::with_terminal);
    ::raise(SIGPIPE);  // would end the process if not ignored
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    if (now.sa_handler == SIG_IGN) return 1;
    remove_signal_handlers();
    ::sigaction(SIGTERM, nullptr, &now);
    if (now.sa_handler != SIG_IGN) return 2;
    ::sigaction(SIGPIPE, nullptr, &now);
    if (now.sa_handler != SIG_DFL) return 3;
    return 0;
}

TEST(Signals, SigpipeIsIgnoredAndRemovalPutsTheDispositionsBack) {
    EXPECT_EQ(in_child(sigpipe_is_ignored_and_removal_puts_the_dispositions_back), 0);
}

// The signal and the disposition the child starts with, for the table below.
int started_signal = 0;
bool started_ignored = false;

TEST(Signals, StopsIgnoredAtStartStayIgnoredAndOthersAreTakenOver) {
    struct start_case {
        int signal_number;
        bool ignored;
    };
    const start_case cases[] = {
        {SIGTSTP, true}, {SIGTTIN, true}, {SIGTTOU, true},
        {SIGTSTP, false}, {SIGTTIN, false}, {SIGTTOU, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal_number << (c.ignored ? " ignored" : " default"));
        started_signal = c.signal_number;
        started_ignored = c.ignored;
        EXPECT_EQ(in_child([] {
                      ::signal(started_signal, started_ignored ? SIG_IGN : SIG_DFL);
                      install_signal_handlers(signal_rule_of, signal_scope::with_terminal);
                      struct sigaction now {};
                      ::sigaction(started_signal, nullptr, &now);
                      if (started_ignored) {
                          if (now.sa_handler != SIG_IGN) return 1;
                          ::raise(started_signal);  // would stop the child if it were taken over
                          if (take_continued_signal()) return 2;
                      } else if (now.sa_handler == SIG_IGN || now.sa_handler == SIG_DFL) {
                          return 3;
                      }
                      remove_signal_handlers();
                      ::sigaction(started_signal, nullptr, &now);
                      if (now.sa_handler != (started_ignored ? SIG_IGN : SIG_DFL)) return 4;
                      return 0;
                  }),
                  0);
    }
}

int crash_hook_calls_pipe = -1;
void crash_hook() {
    char byte = 'r';
    [[maybe_unused]] ssize_t n = ::write(crash_hook_calls_pipe, &byte, 1);
}

TEST(Signals, CrashPutsTheTerminalBackThenDiesOfTheSignal) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        start_from_default_signals();
        ::close(fds[0]);
        crash_hook_calls_pipe = fds[1];
        rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        install_signal_handlers(signal_rule_of, signal_scope::with_terminal);
        set_crash_restore_hook(crash_hook);
        ::raise(SIGBUS);
        ::_exit(0);
    }
    ::close(fds[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    char byte = 0;
    EXPECT_EQ(::read(fds[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'r');
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGBUS);
}

sigjmp_buf fault_point;

#if defined(__x86_64__) || defined(__i386__)
// An integer division by zero that the compiler cannot see or fold.
unsigned divide_by_zero() {
    unsigned quotient, remainder, divisor = 0;
    asm volatile("divl %2" : "=a"(quotient), "=d"(remainder) : "r"(divisor), "a"(1u), "d"(0u));
    return quotient + remainder;
}

TEST(Signals, DivideFaultComesBackAsDivisionByZero) {
    EXPECT_EQ(in_child([] {
                  install_signal_handlers(signal_rule_of, signal_scope::with_terminal);
                  if (sigsetjmp(fault_point, 1) != 0) return taken_fault() == processor_fault::divide ? 0 : 1;
                  set_fault_return(&fault_point);
                  divide_by_zero();
                  return 2;
              }),
              0);
}
#endif

int sigfpe_from_outside_is_a_crash() {
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    install_signal_handlers(signal_rule_of, signal_scope::with_terminal);
    set_fault_return(&fault_point);
    ::raise(SIGFPE);
    return 1;
}

TEST(Signals, SigfpeFromOutsideIsACrash) { EXPECT_EQ(in_child(sigfpe_from_outside_is_a_crash), 100 + SIGFPE); }

// What whoever started the tests may leave behind: nohup ignores SIGHUP, a
// shell without job control starts a background job with SIGINT and SIGQUIT
// ignored, and a parent may pass on a blocked signal. The checks above see
// the signals as a plain start gives them, however the tests were started.
struct inherited_signal_state {
    const char* name;
    int signal;
    bool ignored;  // else blocked
};

const inherited_signal_state inherited_states[] = {
    {"SIGINT ignored", SIGINT, true},   {"SIGHUP ignored", SIGHUP, true},   {"SIGQUIT ignored", SIGQUIT, true},
    {"SIGTERM ignored", SIGTERM, true}, {"SIGPIPE ignored", SIGPIPE, true}, {"SIGINT blocked", SIGINT, false},
    {"SIGHUP blocked", SIGHUP, false},  {"SIGTERM blocked", SIGTERM, false}, {"SIGFPE blocked", SIGFPE, false},
};

struct forked_check {
    const char* name;
    int (*checks)();
    int status;  // what in_child gives
};

const forked_check forked_checks[] = {
    {"SIGINT wakes the wait", sigint_wakes_the_wait_and_is_taken_once, 0},
    {"a terminating signal stays", terminating_signal_stays_and_keeps_the_wait_awake, 0},
    {"SIGPIPE ignored, then put back", sigpipe_is_ignored_and_removal_puts_the_dispositions_back, 0},
    {"SIGFPE from outside", sigfpe_from_outside_is_a_crash, 100 + SIGFPE},
};

TEST(Signals, ForkedChecksHoldWhateverSignalStateTheTestsInherit) {
    for (const auto& state : inherited_states) {
        for (const auto& check : forked_checks) {
            SCOPED_TRACE(std::string(check.name) + ", started with " + state.name);
            // A process of its own plays the one that started the tests, so
            // that this one's signals stay as they are.
            pid_t starter = ::fork();
            ASSERT_GE(starter, 0);
            if (starter == 0) {
                if (state.ignored) {
                    ::signal(state.signal, SIG_IGN);
                } else {
                    sigset_t one;
                    sigemptyset(&one);
                    sigaddset(&one, state.signal);
                    ::sigprocmask(SIG_BLOCK, &one, nullptr);
                }
                ::_exit(in_child(check.checks));
            }
            int status = 0;
            ASSERT_EQ(::waitpid(starter, &status, 0), starter);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), check.status);
        }
    }
}

}  // namespace

bool disposition_is(int s, void (*handler)(int)) {
    struct sigaction now {};
    ::sigaction(s, nullptr, &now);
    return now.sa_handler == handler;
}

// A run with no terminal takes over only what it acts on itself; the
// signals whose handlers would put a terminal back keep their defaults.
TEST(Signals, ARunWithoutATerminalTakesOnlyWhatItActsOn) {
    EXPECT_EQ(in_child([] {
                  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGFPE, SIGUSR1, SIGSEGV, SIGTSTP,
                                SIGCONT, SIGWINCH})
                      ::signal(s, SIG_DFL);
                  stack_t stack_before{};
                  ::sigaltstack(nullptr, &stack_before);
                  install_signal_handlers(signal_rule_of, signal_scope::redirected_run);
                  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGFPE})
                      if (disposition_is(s, SIG_DFL)) return 1;
                  if (!disposition_is(SIGPIPE, SIG_IGN)) return 2;
                  for (int s : {SIGUSR1, SIGSEGV, SIGTSTP, SIGCONT, SIGWINCH})
                      if (!disposition_is(s, SIG_DFL)) return 3;
                  // No crash stack either: whatever stack was there (a sanitizer's) stays.
                  stack_t stack{};
                  ::sigaltstack(nullptr, &stack);
                  if (stack.ss_sp != stack_before.ss_sp || stack.ss_flags != stack_before.ss_flags) return 4;
                  remove_signal_handlers();
                  install_signal_handlers(signal_rule_of, signal_scope::with_terminal);
                  for (int s : {SIGUSR1, SIGSEGV, SIGTSTP, SIGCONT, SIGWINCH})
                      if (disposition_is(s, SIG_DFL)) return 5;
                  return 0;
              }),
              0);
}

// An ignore found at start stays, the signal taken over and given back in
// one go; a signal sent while it is taken over is dropped with the ignore.
TEST(Signals, AnInheritedIgnoreOfAHangUpStaysAndTheSignalDoesNothing) {
    EXPECT_EQ(in_child([] {
                  ::signal(SIGHUP, SIG_IGN);
                  ::signal(SIGTERM, SIG_DFL);
                  install_signal_handlers(signal_rule_of, signal_scope::redirected_run);
                  if (!disposition_is(SIGHUP, SIG_IGN)) return 1;
                  ::raise(SIGHUP);
                  if (terminating_signal() != 0) return 2;
                  remove_signal_handlers();
                  if (!disposition_is(SIGHUP, SIG_IGN)) return 3;
                  return 0;
              }),
              0);
}

// The wake-up is made at the first wait; a signal that came before it is
// still there to wake that wait.
TEST(Signals, ASignalBeforeTheFirstWaitWakesIt) {
    EXPECT_EQ(in_child([] {
                  clear_pending_signals();  // no wake-up made yet, as at the start of a run
                  install_signal_handlers(signal_rule_of, signal_scope::redirected_run);
                  ::raise(SIGINT);
                  if (!signal_waiting()) return 1;
                  if (!wakeup_readable()) return 2;
                  if (!take_break_signal() || signal_waiting() || wakeup_readable()) return 3;
                  return 0;
              }),
              0);
}
