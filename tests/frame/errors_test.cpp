// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "console/console.h"
#include "core/errors.h"
#include "core/run_end.h"
#include "frame/error_report.h"
#include "frame/run_exit.h"
#include "support/raised.h"
#include "support/run_in_child.h"

namespace {

// Checks the text of an error report and the ways a run can end. The report is first compared as a
// returned string, without ending anything. Then raise_error is called in this process with
// descriptor 1 turned into a pipe, once under the trap and once outside it. Last, each way out
// runs through run_in_child, which hands back the exit status and the output. The cases set the
// run's failure_point before they raise an error whose report shows an address, because the report
// takes its offset from there.
constexpr failure_address at_store{0x1000, 0x00A7};

// The number is 16 bits wide because the rows go past 255, up to 0x99FF.
struct report_case {
    std::uint16_t number;
    const char* line;  // the report between its two line breaks
};

// The pieces each range shows, with the fallback for a number without a row.
const report_case report_cases[] = {
    {6, "Overflow in module MERIDOLT at address 1000:00A7"},
    {5, "Illegal function call in module MERIDOLT at address 1000:00A7"},
    {62, "Input past end of file in module MERIDOLT at address 1000:00A7"},
    {57, "Device I/O error in module MERIDOLT at address 1000:00A7"},
    {1, "Unprintable error in module MERIDOLT at address 1000:00A7"},
    {8, "Unprintable error in module MERIDOLT at address 1000:00A7"},
    {12, "Unprintable error in module MERIDOLT at address 1000:00A7"},
    {100, "Unprintable error in module MERIDOLT at address 1000:00A7"},
    {255, "Unprintable error in module MERIDOLT at address 1000:00A7"},
    {0x9000, "String space corrupt in module MERIDOLT at address 1000:00A7"},
    {0x93FF, "Unprintable error in module MERIDOLT at address 1000:00A7"},
    {0x9400, "No line number in module MERIDOLT at address 1000:00A7"},
    {0x9800, "Requires DOS 2.10 or later"},
    {0x9802, "Out of memory"},
    {0x99FF, "Unprintable error"},
};

TEST(ErrorReport, EachRangeShowsItsPieces) {
    for (const auto& c : report_cases) {
        SCOPED_TRACE(c.number);
        // The same address is passed for each row, yet the rows from 0x9800 on expect neither
        // module nor address: there the message stands alone.
        EXPECT_EQ(error_report(c.number, at_store), std::string("\r\n") + c.line + "\r\n");
    }
}

// Leading zeros must stay: 0x00F0 prints as 00F0, and an address of zero is still printed, as
// 0000:0000.
TEST(ErrorReport, AddressIsFourAndFourUpperCaseHexDigits) {
    EXPECT_EQ(error_report(6, {0xABCD, 0x00F0}),
              "\r\nOverflow in module MERIDOLT at address ABCD:00F0\r\n");
    EXPECT_EQ(error_report(6, {0x0000, 0x0000}),
              "\r\nOverflow in module MERIDOLT at address 0000:0000\r\n");
}

TEST(ErrorReport, FailurePointsAreToldApart) {
    // Only the offset is given here; the 1000 in the expected text comes from failure_address_at.
    std::string first = error_report(6, failure_address_at(0x00A7));
    std::string second = error_report(6, failure_address_at(0x00C1));
    EXPECT_NE(first, second);
    EXPECT_EQ(second, "\r\nOverflow in module MERIDOLT at address 1000:00C1\r\n");
}

// Standard output on a pipe for the length of one check.
class CapturedOutput : public ::testing::Test {
protected:
    void SetUp() override {
        // Non-blocking, because this process keeps the write end open itself: a read of the empty
        // pipe would otherwise wait for ever, and written() could not return.
        ASSERT_EQ(::pipe2(pipe_, O_NONBLOCK), 0);
        saved_ = ::dup(1);
        ::dup2(pipe_[1], 1);
    }
    // Descriptor 1 is put back first, so that what gtest prints next reaches the real output;
    // closing the copy and both pipe ends keeps the tests from piling up descriptors.
    void TearDown() override {
        ::dup2(saved_, 1);
        ::close(saved_);
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    // Drains the pipe until read gives 0 or, with nothing left, -1. What it returns is gone from
    // the pipe, so a second call sees only what was written in between.
    std::string written() {
        std::string out;
        char buffer[256];
        for (ssize_t n; (n = ::read(pipe_[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
        return out;
    }
    // -1 is no descriptor: gtest calls TearDown even when SetUp fails, and its dup2 and close
    // calls then fail without touching descriptor 1.
    int pipe_[2] = {-1, -1};
    int saved_ = -1;
};

TEST_F(CapturedOutput, RaiseUnderTheTrapWritesNothingAndEndsNothing) {
    test_run run(redirected_run);
    console_take_terminal(run.console);
    // The trap hands the error back as a value, so control comes back here and the run can go on.
    EXPECT_EQ(test_support::error_raised_by([] { raise_error(run_time_error::overflow); }), run_time_error::overflow);
    EXPECT_EQ(written(), "");
    // The run has not begun to end: its end, when it comes, is the first,
    // with its own report and status.
    run.run.failure_point = 0x00C1;
    // Stays -1 if raise_error returns without throwing, which the comparison with 57 then shows.
    int status = -1;
    try {
        raise_error(run_time_error::device_io_error);
    } catch (const run_exit& exit) {
        status = exit.status;
    }
    EXPECT_EQ(status, 57);
    EXPECT_EQ(written(), "\r\nDevice I/O error in module MERIDOLT at address 1000:00C1\r\n");
}

struct ending_case {
    const char* name;
    // A plain function pointer, so the lambdas in the table capture nothing and reach the run
    // through their argument.
    void (*end)(test_run& run);
    // Errors 5 and 62 end with their own number; 0x9800 does not fit the one byte of an exit
    // status, and its row expects 255.
    int exit_status;
    const char* output;
};

// Each way out of the run: the bytes it writes and the status it ends with.
const ending_case ending_cases[] = {
    {"the report of a raised error",
     [](test_run& run) {
         run.run.failure_point = 0x00C1;
         raise_error(run_time_error::illegal_function_call);
     },
     5, "\r\nIllegal function call in module MERIDOLT at address 1000:00C1\r\n"},
    {"input past its end",
     [](test_run& run) {
         run.run.failure_point = 0x0037;
         raise_error(run_time_error::input_past_end_of_file);
     },
     62, "\r\nInput past end of file in module MERIDOLT at address 1000:0037\r\n"},
    {"a start-up failure, its message alone", [](test_run&) { raise_error(run_time_error{0x9800}); }, 255,
     "\r\nRequires DOS 2.10 or later\r\n"},
    {"the break, without line break", [](test_run&) { break_run(); }, 130, "*Break*"},
    {"a signal, 128 + its number", [](test_run&) { end_on_signal(15); }, 143, ""},
    {"the module's end, silently", [](test_run&) { end_of_run(); }, 0, ""},
    // A failure while the run already ends has nobody to report to, and the
    // end that began names the status.
    {"an error while a break ends",
     [](test_run&) {
         // Catching the first exit lets the case go on after the end has begun, so the second
         // raise meets a run that is already ending.
         try {
             break_run();
         } catch (const run_exit&) {
         }
         raise_error(run_time_error::overflow);
     },
     130, "*Break*"},
    {"an error while an error ends",
     [](test_run& run) {
         // This offset belongs to the first error; the later device error must add no second
         // report and must not turn status 5 into 57.
         run.run.failure_point = 0x00C1;
         try {
             raise_error(run_time_error::illegal_function_call);
         } catch (const run_exit&) {
         }
         raise_error(run_time_error::device_io_error);
     },
     5, "\r\nIllegal function call in module MERIDOLT at address 1000:00C1\r\n"},
    {"an error while the dialogue ends",
     [](test_run&) {
         try {
             end_of_run();
         } catch (const run_exit&) {
         }
         raise_error(run_time_error::overflow);
     },
     0, ""},
};

TEST(EndOfRun, EachWayOutWritesItsBytesAndEndsWithItsStatus) {
    for (const auto& c : ending_cases) {
        SCOPED_TRACE(c.name);
        // A begun end stays in force, as the last three rows show, so each case gets a child of
        // its own.
        child_run run = run_in_child(c.end);
        EXPECT_EQ(run.exit_status, c.exit_status);
        EXPECT_EQ(run.output, c.output);
    }
}

}  // namespace
