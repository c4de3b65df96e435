// SPDX-License-Identifier: MIT
// The console device's routing and column: the screen model's column on the
// screen, the stream column on redirected output, and how the print
// statement's fit check meets them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "console/print_statement.h"
#include "support/test_run.h"

namespace {

// Standard output into a temporary file for the length of a test.
struct captured_stdout {
    int saved = ::dup(1);
    std::FILE* file = std::tmpfile();
    captured_stdout() { ::dup2(::fileno(file), 1); }
    std::string text() {
        std::string s;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;) s += static_cast<char>(c);
        return s;
    }
    ~captured_stdout() {
        ::dup2(saved, 1);
        ::close(saved);
        std::fclose(file);
    }
};

// A run with no terminal at all (both streams redirected); for the screen
// cases the device is routed to the full screen all the same: the model runs
// and its bytes go nowhere.
enum class run_output { screen, redirected };
struct console_run : test_run {
    explicit console_run(run_output output)
        : test_run(redirected_run, output == run_output::screen ? console_route::full_screen_without_terminal
                                                                : console_route::by_the_run) {
        record_display_state(console);
    }
};

TEST(ConsoleScreen, ColumnIsZeroAtALineStartAndWInThePendingWrap) {
    console_run run(run_output::screen);
    console_device& device = run.console;
    EXPECT_EQ(console_width(device), 80);
    console_write_text(device, "abc");
    console_end_line(device);
    EXPECT_EQ(console_column(device), 0);
    console_write_text(device, std::string(80, 'x'));
    EXPECT_EQ(console_column(device), 80);
    console_write_char(device, 'y');
    EXPECT_EQ(console_column(device), 1);
}

TEST(ConsoleScreen, FitCheckLetsATextEndAtColumnWAndTheNextItemStartsANewLine) {
    console_run run(run_output::screen);
    console_device& device = run.console;
    console_write_text(device, std::string(70, '-'));
    print_text(device, "0123456789", item_ending::stay_on_line);
    EXPECT_EQ(console_column(device), 80);
    print_text(device, "z", item_ending::stay_on_line);
    EXPECT_EQ(console_column(device), 1);
}

// Line entry asks for the cursor for a key wait only when no key is waiting. Bytes that came since need not make
// a key (a terminal's late answer, a key the keyboard drops), and the entry then waits on: with the cursor held
// back for them it waited with none.
TEST(ConsoleScreen, TheCursorForAKeyWaitShowsWhateverBytesHaveCome) {
    for (cursor_shape shape : {cursor_shape::overwrite, cursor_shape::insert}) {
        console_run run(run_output::screen);
        const std::string late_answer = "\x1b[?62;c";
        run.keys.bytes.assign(late_answer.begin(), late_answer.end());
        screen_cursor_shape(run.console, cursor_shape::hidden);
        screen_cursor_shape(run.console, shape);
        EXPECT_TRUE(run.console.model.term_cursor_visible) << static_cast<int>(shape);
    }
}

TEST(ConsoleRedirected, FitCheckStartsANumberThatDoesNotFitOnANewLine) {
    console_run run(run_output::redirected);
    console_device& device = run.console;
    captured_stdout out;
    console_write_text(device, std::string(70, '-'));
    print_double(device, -0.1047197551196598, item_ending::stay_on_line);  // "-.1047197551196598 ": 19 characters
    console_flush(device);
    std::string text = out.text();
    ASSERT_EQ(text.substr(0, 72), std::string(70, '-') + "\r\n");
    EXPECT_EQ(console_column(device), static_cast<int>(text.size() - 72));
    EXPECT_EQ(text[72], '-');
}

TEST(ConsoleRedirected, AnItemWiderThanTheLineAtALineStartGetsNoEmptyLineBeforeIt) {
    console_run run(run_output::redirected);
    console_device& device = run.console;
    std::string wide(static_cast<std::size_t>(console_width(device)) + 20, 'w');
    std::string written;
    {
        captured_stdout out;  // closed before the checks, so that a failure shows
        print_text(device, wide, item_ending::stay_on_line);
        console_flush(device);
        written = out.text();
    }
    EXPECT_EQ(written, wide);
    EXPECT_EQ(console_column(device), static_cast<int>(wide.size()));
}

TEST(ConsoleScreen, NotedLineEndsStartTheRecordAtColumnOne) {
    console_run run(run_output::screen);
    console_device& device = run.console;
    console_write_text(device, "Overflow");
    console_note_line_end(device);
    EXPECT_EQ(console_column(device), 0);
}

TEST(ConsoleRedirected, BytesGoOutAsWrittenWithCrLfForEitherLineEnd) {
    console_run run(run_output::redirected);
    console_device& device = run.console;
    captured_stdout out;
    console_write_text(device, "The arccosine( .5 )= 1.047197551196598 ");
    console_end_line(device);
    console_write_char(device, 10);
    console_write_char(device, 'a');
    EXPECT_EQ(console_column(device), 1);
    console_flush(device);
    EXPECT_EQ(out.text(), "The arccosine( .5 )= 1.047197551196598 \r\n\r\na");
}

TEST(ConsoleRedirected, ALineLongerThanWIsNotBrokenAndTheStreamColumnCountsOn) {
    console_run run(run_output::redirected);
    console_device& device = run.console;
    captured_stdout out;
    std::string line(100, 'q');
    console_write_text(device, line);
    EXPECT_EQ(console_column(device), 100);
    // The fit check still ends such a line before any further item, even an
    // empty one.
    print_text(device, "", item_ending::stay_on_line);
    EXPECT_EQ(out.text(), line + "\r\n");
    EXPECT_EQ(console_column(device), 0);
    EXPECT_EQ(console_width(device), 80);
}

TEST(ConsoleRedirected, BothEndsOfLineWithRedirectedInputWriteOnlyToTheStream) {
    console_run run(run_output::redirected);
    console_device& device = run.console;
    captured_stdout out;
    console_write_text(device, "Input x? 1");
    console_end_line_both(device);
    console_note_line_end(device);
    EXPECT_EQ(console_column(device), 0);
    EXPECT_EQ(out.text(), "Input x? 1\r\n");
    restore_display_state(device);
    EXPECT_EQ(out.text(), "Input x? 1\r\n");
}

}  // namespace

// Standard output into a packet socket for the length of a test: each write
// arrives as a packet of its own, so the test sees how the bytes were cut.
struct write_boundaries {
    int saved = ::dup(1);
    int ends[2] = {-1, -1};
    write_boundaries() {
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) == 0) ::dup2(ends[0], 1);
    }
    std::vector<std::string> writes() {
        std::vector<std::string> got;
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(ends[1], buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            got.emplace_back(buffer, static_cast<std::size_t>(n));
        return got;
    }
    ~write_boundaries() {
        ::dup2(saved, 1);
        ::close(saved);
        for (int fd : ends) ::close(fd);
    }
};

TEST(ConsoleRedirected, ALineGoesOutWholeAtItsEndAndAnUnendedOneWhenFlushed) {
    console_run run(run_output::redirected);
    console_device& device = run.console;
    std::vector<std::string> before_end, at_end, before_flush, at_flush;
    {
        write_boundaries out;  // closed before the checks, so that a failure shows
        print_text(device, "The arccosine(", item_ending::stay_on_line);
        print_double(device, 0.5, item_ending::stay_on_line);
        print_text(device, ")=", item_ending::stay_on_line);
        before_end = out.writes();
        print_double(device, 1.0471975511965979, item_ending::end_line);
        at_end = out.writes();
        console_write_text(device, "Input x");
        console_write_text(device, "? ");
        before_flush = out.writes();
        console_flush(device);
        console_flush(device);  // nothing left: writes nothing
        at_flush = out.writes();
    }
    EXPECT_TRUE(before_end.empty());
    EXPECT_EQ(at_end, std::vector<std::string>{"The arccosine( .5 )= 1.047197551196598 \r\n"});
    EXPECT_TRUE(before_flush.empty());
    EXPECT_EQ(at_flush, std::vector<std::string>{"Input x? "});
}
