// SPDX-License-Identifier: MIT
// Signal handling. The handlers only note what came and wake whoever waits;
// the run reacts on its own thread at its next wait, so that every end of
// the run goes through the one end-of-run sequence. A divide or overflow
// fault leaves the failed instruction for start-up's fault point, which
// raises it as a run-time error; only a crash, where the thread cannot go
// on, puts the terminal back from inside the handler.
#include "host/signals.h"

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "host/terminal.h"

namespace {

volatile std::sig_atomic_t break_pending = 0;
volatile std::sig_atomic_t terminate_pending = 0;
volatile std::sig_atomic_t continued_pending = 0;
volatile std::sig_atomic_t resized_pending = 0;
// Set before a byte goes into the wake-up: the pipe may hold one.
volatile std::sig_atomic_t wake_written = 0;
std::atomic<crash_restore_hook> restore_hook{nullptr};
// Made at the first wait that needs it: a run that never waits for a
// descriptor never pays for it.
volatile int wake_pipe[2] = {-1, -1};
bool installed = false;

// Roles whose only work is the terminal: putting it back before the process
// dies or stops, taking it again after a continue, following its size. A run
// with no terminal leaves these signals as it found them.
bool only_for_a_terminal(signal_role r) {
    return r == signal_role::fatal || r == signal_role::stop || r == signal_role::continued ||
           r == signal_role::resized;
}

constexpr int signal_limit = _NSIG;
struct sigaction saved[signal_limit];
bool replaced[signal_limit];

// A stack of its own for the crash handler, so that a stack overflow can
// still put the terminal back.
alignas(16) char crash_stack[64 * 1024];

void wake() {
    int saved_errno = errno;
    char byte = 0;
    if (wake_pipe[1] >= 0) {
        wake_written = 1;
        // A full pipe already wakes the reader: a lost byte changes nothing.
        [[maybe_unused]] ssize_t n = ::write(wake_pipe[1], &byte, 1);
    }
    errno = saved_errno;
}

// Empties the wake-up, reading it only when a byte may be in it. The mark
// is cleared before the reading, so that a byte a handler writes meanwhile
// is either read now or marked again.
void drain() {
    if (!wake_written || wake_pipe[0] < 0) return;
    wake_written = 0;
    char bytes[64];
    while (::read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

bool any_pending() { return break_pending || terminate_pending || continued_pending || resized_pending; }

// The wake-up stays readable while a signal waits to be acted on: taking one
// kind empties it, and it is filled again for the others.
void wake_for_the_rest() {
    if (any_pending()) wake();
}

void make_wake_pipe() {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
    // With a standard handle closed at start the pipe would take its
    // number, and the dialogue's bytes would go into it.
    for (int& fd : fds) {
        if (fd <= 2) {
            int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
            ::close(fd);
            fd = moved;
        }
    }
    if (fds[0] < 0 || fds[1] < 0) {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
        return;
    }
    wake_pipe[0] = fds[0];
    std::atomic_signal_fence(std::memory_order_seq_cst);
    wake_pipe[1] = fds[1];
    std::atomic_signal_fence(std::memory_order_seq_cst);
    // A signal that came before the pipe was there found nowhere to write.
    wake_for_the_rest();
}

void on_break(int) {
    break_pending = 1;
    wake();
}

void on_terminate(int signal_number) {
    if (terminate_pending == 0) terminate_pending = signal_number;
    wake();
}

void on_continued(int) {
    continued_pending = 1;
    wake();
}

void on_resized(int) {
    resized_pending = 1;
    wake();
}

struct sigaction stop_action;  // the handler below, as installed

// A stop from job control: the terminal goes back to the shell as at the end
// of the run, and the process stops as the signal's default action would.
// When it is continued it carries on here, and the run takes the terminal
// again at its next wait.
void on_stop(int signal_number) {
    int saved_errno = errno;
    terminal_give_back();
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(signal_number, &default_action, nullptr);
    sigset_t just_this, before;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &just_this, &before);
    ::raise(signal_number);  // stops here
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::sigaction(signal_number, &stop_action, nullptr);
    continued_pending = 1;
    wake();
    errno = saved_errno;
}

void on_fatal(int signal_number) {
    if (auto hook = restore_hook.load()) hook();
    else terminal_restore_now();
    // SA_RESETHAND has put the default action back: die of the same signal.
    ::raise(signal_number);
}

sigjmp_buf* fault_return = nullptr;
volatile std::sig_atomic_t fault_kind = 0;  // a processor_fault

// A divide or overflow fault of the processor, raised by the instruction
// itself, is a run-time error like any other: the handler leaves the failed
// instruction for the point that run_program set, which raises it. Any
// other SIGFPE (one sent from outside, say) is a crash.
void on_arithmetic_fault(int signal_number, siginfo_t* info, void*) {
    processor_fault fault = processor_fault::none;
    switch (info->si_code) {
        case FPE_INTDIV:
        case FPE_FLTDIV: fault = processor_fault::divide; break;
        case FPE_INTOVF:
        case FPE_FLTOVF: fault = processor_fault::overflow; break;
        default: break;
    }
    if (fault != processor_fault::none && fault_return != nullptr) {
        fault_kind = static_cast<std::sig_atomic_t>(fault);
        siglongjmp(*fault_return, 1);
    }
    ::signal(signal_number, SIG_DFL);
    on_fatal(signal_number);
}

}  // namespace

void install_signal_handlers(signal_rules rules, signal_scope scope) {
    if (installed) return;
    const bool with_terminal = scope == signal_scope::with_terminal;
    if (with_terminal) {
        stack_t stack{};
        stack.ss_sp = crash_stack;
        stack.ss_size = sizeof crash_stack;
        ::sigaltstack(&stack, nullptr);
    }

    // Each signal is taken over with one call, which also hands back the
    // disposition found, to be put back at the end; one that was ignored
    // and stays so is given its ignore back at once. Everything is blocked
    // meanwhile, so that no signal meets a handler it was never meant for:
    // a signal that came to a disposition ignored again is dropped with it.
    sigset_t all, before;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    for (int s = 1; s < signal_limit; ++s) {
        signal_rule rule = rules(s);
        signal_role r = rule.role;
        if (r == signal_role::none || (!with_terminal && only_for_a_terminal(r))) continue;
        struct sigaction action {};
        sigfillset(&action.sa_mask);
        // The handlers that only note what came, for the run's next wait.
        auto noting = [&action](void (*handler)(int)) {
            action.sa_handler = handler;
            action.sa_flags = SA_RESTART;
        };
        switch (r) {
            case signal_role::break_key: noting(on_break); break;
            case signal_role::terminate: noting(on_terminate); break;
            case signal_role::ignore: action.sa_handler = SIG_IGN; break;
            case signal_role::fault:
                action.sa_sigaction = on_arithmetic_fault;
                sigemptyset(&action.sa_mask);
                action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
                break;
            case signal_role::fatal:
                // The default action comes back at once, so that the handler
                // can die of the same signal, on its own stack.
                action.sa_handler = on_fatal;
                sigemptyset(&action.sa_mask);
                action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
                break;
            case signal_role::stop:
                // Without SA_RESTART: a wait that the stop broke off comes back
                // to look at the continue, rather than blocking in the shell's
                // line mode.
                action.sa_handler = on_stop;
                stop_action = action;
                break;
            case signal_role::continued: noting(on_continued); break;
            case signal_role::resized: noting(on_resized); break;
            case signal_role::none: break;
        }
        struct sigaction found {};
        if (::sigaction(s, &action, &found) != 0) continue;
        if (found.sa_handler == SIG_IGN && rule.when_ignored == inherited_ignore::kept) {
            ::sigaction(s, &found, nullptr);
            continue;
        }
        saved[s] = found;
        replaced[s] = true;
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    installed = true;
}

void remove_signal_handlers() {
    if (!installed) return;
    for (int s = 1; s < signal_limit; ++s) {
        if (replaced[s]) ::sigaction(s, &saved[s], nullptr);
        replaced[s] = false;
    }
    installed = false;
}

int signal_wakeup_fd() {
    if (wake_pipe[0] < 0) make_wake_pipe();
    return wake_pipe[0];
}

bool signal_waiting() { return any_pending(); }


bool take_break_signal() {
    drain();
    bool was = break_pending != 0;
    break_pending = 0;
    wake_for_the_rest();
    return was;
}

bool break_signal_waiting() { return break_pending != 0; }

int terminating_signal() { return terminate_pending; }

void set_crash_restore_hook(crash_restore_hook hook) { restore_hook.store(hook); }

void set_fault_return(sigjmp_buf* point) { fault_return = point; }

processor_fault taken_fault() { return static_cast<processor_fault>(fault_kind); }

void stop_for_the_terminal() { ::raise(SIGTTIN); }

void stop_as_by_the_suspend_character() { ::raise(SIGTSTP); }

void clear_pending_signals() {
    // No wake-up either, as before the first wait.
    int fds[2] = {wake_pipe[0], wake_pipe[1]};
    wake_pipe[1] = -1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    wake_pipe[0] = -1;
    for (int fd : fds)
        if (fd >= 0) ::close(fd);
    wake_written = 0;
    break_pending = 0;
    terminate_pending = 0;
    continued_pending = 0;
    resized_pending = 0;
    fault_kind = 0;
}

bool take_continued_signal() {
    drain();
    bool was = continued_pending != 0;
    continued_pending = 0;
    wake_for_the_rest();
    return was;
}

bool take_resized_signal() {
    drain();
    bool was = resized_pending != 0;
    resized_pending = 0;
    wake_for_the_rest();
    return was;
}
