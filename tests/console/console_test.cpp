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
#include "core/run_state.h"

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
void start_run(run_output output) {
    input_redirected = true;
    output_redirected = true;
    if (output == run_output::screen) reset_console(console_route::full_screen_without_terminal);
    record_display_state();
}

TEST(ConsoleScreen, ColumnIsZeroAtALineStartAndWInThePendingWrap) {
    start_run(run_output::screen);
    EXPECT_EQ(console_width(), 80);
    console_write_text("abc");
    console_end_line();
    EXPECT_EQ(console_column(), 0);
    console_write_text(std::string(80, 'x'));
    EXPECT_EQ(console_column(), 80);
    console_write_char('y');
    EXPECT_EQ(console_column(), 1);
}

TEST(ConsoleScreen, FitCheckLetsATextEndAtColumnWAndTheNextItemStartsANewLine) {
    start_run(run_output::screen);
    console_write_text(std::string(70, '-'));
    print_text("0123456789", item_ending::stay_on_line);
    EXPECT_EQ(console_column(), 80);
    print_text("z", item_ending::stay_on_line);
    EXPECT_EQ(console_column(), 1);
}

TEST(ConsoleRedirected, FitCheckStartsANumberThatDoesNotFitOnANewLine) {
    start_run(run_output::redirected);
    captured_stdout out;
    console_write_text(std::string(70, '-'));
    print_double(-0.1047197551196598, item_ending::stay_on_line);  // "-.1047197551196598 ": 19 characters
    console_flush();
    std::string text = out.text();
    ASSERT_EQ(text.substr(0, 72), std::string(70, '-') + "\r\n");
    EXPECT_EQ(console_column(), static_cast<int>(text.size() - 72));
    EXPECT_EQ(text[72], '-');
}

TEST(ConsoleRedirected, AnItemWiderThanTheLineAtALineStartGetsNoEmptyLineBeforeIt) {
    start_run(run_output::redirected);
    std::string wide(static_cast<std::size_t>(console_width()) + 20, 'w');
    std::string written;
    {
        captured_stdout out;  // closed before the checks, so that a failure shows
        print_text(wide, item_ending::stay_on_line);
        console_flush();
        written = out.text();
    }
    EXPECT_EQ(written, wide);
    EXPECT_EQ(console_column(), static_cast<int>(wide.size()));
}

TEST(ConsoleScreen, NotedLineEndsStartTheRecordAtColumnOne) {
    start_run(run_output::screen);
    console_write_text("Overflow");
    console_note_line_end();
    EXPECT_EQ(console_column(), 0);
}

TEST(ConsoleRedirected, BytesGoOutAsWrittenWithCrLfForEitherLineEnd) {
    start_run(run_output::redirected);
    captured_stdout out;
    console_write_text("The arccosine( .5 )= 1.047197551196598 ");
    console_end_line();
    console_write_char(10);
    console_write_char('a');
    EXPECT_EQ(console_column(), 1);
    console_flush();
    EXPECT_EQ(out.text(), "The arccosine( .5 )= 1.047197551196598 \r\n\r\na");
}

TEST(ConsoleRedirected, ALineLongerThanWIsNotBrokenAndTheStreamColumnCountsOn) {
    start_run(run_output::redirected);
    captured_stdout out;
    std::string line(100, 'q');
    console_write_text(line);
    EXPECT_EQ(console_column(), 100);
    // The fit check still ends such a line before any further item, even an
    // empty one.
    print_text("", item_ending::stay_on_line);
    EXPECT_EQ(out.text(), line + "\r\n");
    EXPECT_EQ(console_column(), 0);
    EXPECT_EQ(console_width(), 80);
}

TEST(ConsoleRedirected, BothEndsOfLineWithRedirectedInputWriteOnlyToTheStream) {
    start_run(run_output::redirected);
    captured_stdout out;
    console_write_text("Input x? 1");
    console_end_line_both();
    console_note_line_end();
    EXPECT_EQ(console_column(), 0);
    EXPECT_EQ(out.text(), "Input x? 1\r\n");
    restore_display_state();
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
    start_run(run_output::redirected);
    std::vector<std::string> before_end, at_end, before_flush, at_flush;
    {
        write_boundaries out;  // closed before the checks, so that a failure shows
        print_text("The arccosine(", item_ending::stay_on_line);
        print_double(0.5, item_ending::stay_on_line);
        print_text(")=", item_ending::stay_on_line);
        before_end = out.writes();
        print_double(1.0471975511965979, item_ending::end_line);
        at_end = out.writes();
        console_write_text("Input x");
        console_write_text("? ");
        before_flush = out.writes();
        console_flush();
        console_flush();  // nothing left: writes nothing
        at_flush = out.writes();
    }
    EXPECT_TRUE(before_end.empty());
    EXPECT_EQ(at_end, std::vector<std::string>{"The arccosine( .5 )= 1.047197551196598 \r\n"});
    EXPECT_TRUE(before_flush.empty());
    EXPECT_EQ(at_flush, std::vector<std::string>{"Input x? "});
}
