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
std::atomic<crash_restore_hook> restore_hook{nullptr};
int wake_pipe[2] = {-1, -1};
bool installed = false;

constexpr int handled_signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGSEGV,
                                   SIGBUS,  SIGILL,  SIGFPE,  SIGABRT, SIGTRAP, SIGSYS};
struct sigaction saved[std::size(handled_signals)];

// A stack of its own for the crash handler, so that a stack overflow can
// still put the terminal back.
alignas(16) char crash_stack[64 * 1024];

void wake() {
    int saved_errno = errno;
    char byte = 0;
    if (wake_pipe[1] >= 0) {
        // A full pipe already wakes the reader: a lost byte changes nothing.
        [[maybe_unused]] ssize_t n = ::write(wake_pipe[1], &byte, 1);
    }
    errno = saved_errno;
}

void drain() {
    char bytes[64];
    if (wake_pipe[0] < 0) return;
    while (::read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

void on_break(int) {
    break_pending = 1;
    wake();
}

void on_terminate(int signal_number) {
    if (terminate_pending == 0) terminate_pending = signal_number;
    wake();
}

void on_crash(int signal_number) {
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
    on_crash(signal_number);
}

}  // namespace

void install_signal_handlers() {
    if (installed) return;
    if (::pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    // With a standard handle closed at start the pipe would take its
    // number, and the dialogue's bytes would go into it.
    for (int& fd : wake_pipe) {
        if (fd >= 0 && fd <= 2) {
            int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
            ::close(fd);
            fd = moved;
        }
    }

    stack_t stack{};
    stack.ss_sp = crash_stack;
    stack.ss_size = sizeof crash_stack;
    ::sigaltstack(&stack, nullptr);

    // Each disposition found is kept as it is replaced, to be put back at the end.
    for (std::size_t i = 0; i < std::size(handled_signals); ++i) {
        int s = handled_signals[i];
        // A hang-up, interrupt or quit that whoever started us ignores (nohup,
        // a background job) stays ignored, as every well-behaved program keeps it.
        if (s == SIGHUP || s == SIGINT || s == SIGQUIT) {
            ::sigaction(s, nullptr, &saved[i]);
            if (saved[i].sa_handler == SIG_IGN) continue;
        }
        struct sigaction action {};
        sigfillset(&action.sa_mask);
        if (s == SIGINT) {
            action.sa_handler = on_break;
            action.sa_flags = SA_RESTART;
        } else if (s == SIGPIPE) {
            action.sa_handler = SIG_IGN;
        } else if (s == SIGTERM || s == SIGHUP || s == SIGQUIT) {
            action.sa_handler = on_terminate;
            action.sa_flags = SA_RESTART;
        } else if (s == SIGFPE) {
            action.sa_sigaction = on_arithmetic_fault;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        } else {
            // A crash: the default action comes back at once, so that the
            // handler can die of the same signal, on its own stack.
            action.sa_handler = on_crash;
            sigemptyset(&action.sa_mask);
            action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
        }
        ::sigaction(s, &action, &saved[i]);
    }
    installed = true;
}

void remove_signal_handlers() {
    if (!installed) return;
    for (std::size_t i = 0; i < std::size(handled_signals); ++i)
        ::sigaction(handled_signals[i], &saved[i], nullptr);
    installed = false;
}

int signal_wakeup_fd() { return wake_pipe[0]; }

bool take_break_signal() {
    drain();
    bool was = break_pending != 0;
    break_pending = 0;
    // The wake-up stays readable for a terminating signal not yet acted on.
    if (terminate_pending != 0) wake();
    return was;
}

bool break_signal_waiting() { return break_pending != 0; }

int terminating_signal() { return terminate_pending; }

void set_crash_restore_hook(crash_restore_hook hook) { restore_hook.store(hook); }

void set_fault_return(sigjmp_buf* point) { fault_return = point; }

processor_fault taken_fault() { return static_cast<processor_fault>(fault_kind); }

void clear_pending_signals() {
    drain();
    break_pending = 0;
    terminate_pending = 0;
    fault_kind = 0;
}
