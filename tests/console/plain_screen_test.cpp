// SPDX-License-Identifier: MIT
// The plain screen: which terminals get it, the bytes it writes, and the
// console device routing a whole dialogue to it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "console/plain_screen.h"
#include "console/print_statement.h"
#include "console/screen_kind.h"
#include "support/test_run.h"
#include "support/case_names.h"
#include "host/terminal.h"

namespace {

using test_support::PrintTo;

// --- Which terminals ---------------------------------------------------------

// Look-ups that the choice is tested against: what the database would say
// of every type, and whether it was asked.
terminal_entry answer;
int look_ups = 0;
terminal_entry stub_look_up(const char*, const capability_sample&) {
    ++look_ups;
    return answer;
}

// Entries as a database gives them for the sample the choice asks about
// (row 12, column 34; rows 1 to 23), each differing from an xterm's in one
// place.
const terminal_entry xterm_like{terminal_entry_status::found, "\x1b[12;34H", "\x1b[1;23r", "\x1b[?25l",
                                "\x1b[?12l\x1b[?25h"};
terminal_entry with(terminal_entry e, std::string terminal_entry::*field, const char* value) {
    e.*field = value;
    return e;
}
const terminal_entry no_entry{};
const terminal_entry printer{terminal_entry_status::printing, "", "", "", ""};
const terminal_entry without_addressing{terminal_entry_status::found, "", "", "", ""};

struct kind_case {
    const char* name;
    const char* term;  // null: TERM unset
    terminal_entry database;
    screen_kind kind;
    bool looked_up;
};

class ScreenKind : public ::testing::TestWithParam<kind_case> {};

TEST_P(ScreenKind, FollowsTheNameThenTheTerminfoEntry) {
    const kind_case& c = GetParam();
    answer = c.database;
    look_ups = 0;
    EXPECT_EQ(screen_kind_of(c.term, stub_look_up), c.kind);
    EXPECT_EQ(look_ups > 0, c.looked_up);
}

using te = terminal_entry;
INSTANTIATE_TEST_SUITE_P(
    Terms, ScreenKind,
    ::testing::Values(
        kind_case{"unset", nullptr, xterm_like, screen_kind::plain, false},
        kind_case{"empty", "", xterm_like, screen_kind::plain, false},
        // Without a database entry for it, dumb is still plain.
        kind_case{"dumb_without_an_entry", "dumb", no_entry, screen_kind::plain, false},
        kind_case{"dumb_even_if_an_entry_says_otherwise", "dumb", xterm_like, screen_kind::plain, false},
        kind_case{"an_entry_without_cursor_addressing", "glasstty", without_addressing, screen_kind::plain, true},
        kind_case{"a_printing_terminal", "printer", printer, screen_kind::plain, true},
        kind_case{"an_entry_with_the_full_screens_sequences", "xterm", xterm_like, screen_kind::full, true},
        // A terminal whose entry is not installed loses nothing.
        kind_case{"no_entry", "xterm-kitty", no_entry, screen_kind::full, true},
        kind_case{"a_name_that_only_starts_like_dumb", "dumber", xterm_like, screen_kind::full, true},
        // Cursor addressing of another form: a VT52 shows control sequences as text.
        kind_case{"addressing_of_another_form", "vt52", with(xterm_like, &te::cursor_move, "\x1bY+A"),
                  screen_kind::plain, true},
        kind_case{"addressing_with_the_numbers_elsewhere", "swapped",
                  with(xterm_like, &te::cursor_move, "\x1b[34;12H"), screen_kind::plain, true},
        // Without a scroll region the bottom row would scroll with the text.
        kind_case{"no_scroll_region", "ansi", with(xterm_like, &te::region, ""), screen_kind::plain, true},
        kind_case{"a_scroll_region_of_another_form", "odd", with(xterm_like, &te::region, "\x1b[1;23s"),
                  screen_kind::plain, true},
        // A VT100 cannot hide its cursor, and passes over the sequence.
        kind_case{"no_cursor_hiding", "vt100", with(with(xterm_like, &te::cursor_hide, ""), &te::cursor_show, ""),
                  screen_kind::full, true},
        kind_case{"hiding_with_more_besides", "linux", with(xterm_like, &te::cursor_hide, "\x1b[?25l\x1b[?1c"),
                  screen_kind::full, true},
        kind_case{"hiding_of_another_form", "hider", with(xterm_like, &te::cursor_hide, "\x1b[?1c"),
                  screen_kind::plain, true},
        kind_case{"showing_of_another_form", "shower", with(xterm_like, &te::cursor_show, "\x1b[=0C"),
                  screen_kind::plain, true}),
    [](const ::testing::TestParamInfo<kind_case>& param) { return std::string(param.param.name); });

// The same choice over the system's own database (ncurses-base).
struct database_case {
    const char* type;
    screen_kind kind;
};
void PrintTo(const database_case& c, std::ostream* os) { *os << c.type; }

class ScreenKindOfTheDatabase : public ::testing::TestWithParam<database_case> {};

TEST_P(ScreenKindOfTheDatabase, TakesTheFullScreenWhereTheEntryHasItsSequences) {
    EXPECT_EQ(screen_kind_of(GetParam().type), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ScreenKindOfTheDatabase,
    ::testing::Values(database_case{"xterm", screen_kind::full}, database_case{"xterm-256color", screen_kind::full},
                      database_case{"xterm-color", screen_kind::full}, database_case{"linux", screen_kind::full},
                      database_case{"screen", screen_kind::full}, database_case{"screen-256color", screen_kind::full},
                      database_case{"tmux", screen_kind::full}, database_case{"tmux-256color", screen_kind::full},
                      database_case{"rxvt", screen_kind::full}, database_case{"rxvt-unicode", screen_kind::full},
                      database_case{"vt100", screen_kind::full}, database_case{"vt220", screen_kind::full},
                      database_case{"vt52", screen_kind::plain}, database_case{"ansi", screen_kind::plain},
                      database_case{"sun", screen_kind::plain}, database_case{"cons25", screen_kind::plain},
                      database_case{"dumb", screen_kind::plain},
                      database_case{"no-such-terminal-type", screen_kind::full}),
    [](const ::testing::TestParamInfo<database_case>& param) {
        std::string name;
        for (const char* p = param.param.type; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// --- The bytes ---------------------------------------------------------------

TEST(PlainScreen, TextGoesOutAsGlyphsAndEitherLineEndAsCrLf) {
    plain_screen s;
    std::string out;
    plain_put_text(s, "Input x? ", out);
    EXPECT_EQ(s.column, 10);
    plain_put_text(s, std::string("a\rb\nc", 5), out);
    EXPECT_EQ(out, "Input x? a\r\nb\r\nc");
    EXPECT_EQ(s.column, 2);
}

TEST(PlainScreen, LineEntryGlyphsHaveNoControlMeaning) {
    struct {
        std::string glyphs;
        std::string bytes;
    } cases[] = {
        {"0.5", "0.5"},
        {"\x01", "\xe2\x98\xba"},  // ☺
        {"\r\n", "\xe2\x99\xaa\xe2\x97\x99"},  // ♪ ◙: a line end typed into the line is two glyphs
        {"\x1b\x7f", "\xe2\x86\x90\xe2\x8c\x82"},  // ← ⌂
        {"\x08\x07", "\xe2\x97\x98\xe2\x80\xa2"},  // ◘ •
    };
    for (const auto& c : cases) {
        plain_screen s;
        std::string out;
        plain_put_glyphs(s, c.glyphs, out);
        EXPECT_EQ(out, c.bytes);
        EXPECT_EQ(s.column, 1 + static_cast<int>(c.glyphs.size()));
    }
}

TEST(PlainScreen, ALineLongerThanTheScreenIsNotBroken) {
    plain_screen s;
    std::string out;
    plain_put_text(s, std::string(100, 'q'), out);
    EXPECT_EQ(out, std::string(100, 'q'));
    EXPECT_EQ(s.column, 101);
}

TEST(PlainScreen, ErasingTakesBackGlyphsWithBackspaceBlankBackspace) {
    plain_screen s;
    std::string out;
    plain_put_glyphs(s, "0.5x", out);
    out.clear();
    plain_erase_back(s, 1, out);
    EXPECT_EQ(out, "\b \b");
    EXPECT_EQ(s.column, 4);
    plain_erase_back(s, 2, out);
    EXPECT_EQ(out, "\b \b\b \b\b \b");
    EXPECT_EQ(s.column, 2);
    // Never back past the start of the line.
    plain_erase_back(s, 5, out);
    EXPECT_EQ(out, "\b \b\b \b\b \b\b \b");
    EXPECT_EQ(s.column, 1);
}

TEST(PlainScreen, ANotedLineEndStartsTheColumnAgain) {
    plain_screen s;
    std::string out;
    plain_put_text(s, "12*Break*", out);
    plain_note_new_line(s);
    EXPECT_EQ(s.column, 1);
    plain_put_new_line(s, out);
    EXPECT_EQ(out, "12*Break*\r\n");
}

// --- The device ----------------------------------------------------------------

// Standard output into a temporary file, and TERM as given, for the length
// of a test; both put back after it.
struct plain_terminal_run {
    int saved_stdout = ::dup(1);
    std::FILE* file = std::tmpfile();
    std::optional<std::string> saved_term;

    // Output is the screen; keys come from elsewhere, so nothing is waited
    // for.
    test_run test{{.input_redirected = true, .output_redirected = false}};
    console_device& device = test.console;

    explicit plain_terminal_run(const char* term) {
        if (const char* t = std::getenv("TERM")) saved_term = t;
        if (term)
            ::setenv("TERM", term, 1);
        else
            ::unsetenv("TERM");
        ::dup2(::fileno(file), 1);
        // A run of its own, also for the second of two in one test.
        terminal_reset();
        record_display_state(test.console);
    }
    std::string bytes() {
        std::string s;
        std::fflush(file);
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;) s += static_cast<char>(c);
        return s;
    }
    ~plain_terminal_run() {
        restore_display_state(device);
        ::dup2(saved_stdout, 1);
        ::close(saved_stdout);
        std::fclose(file);
        if (saved_term)
            ::setenv("TERM", saved_term->c_str(), 1);
        else
            ::unsetenv("TERM");
    }
};

TEST(ConsolePlain, ADialogueIsTextAloneFromStartToEnd) {
    for (const char* term : {"dumb", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(term ? term : "TERM unset");
        std::string written;
        {
            plain_terminal_run run(term);
            console_device& device = run.device;
            ASSERT_TRUE(screen_is_plain(device));
            EXPECT_EQ(run.bytes(), "") << "start-up writes nothing";
            print_text(device, "Calculate the arccosine(x)", item_ending::end_line);
            console_write_text(device, "Input x? ");
            // Line entry: the cursor shows and hides, glyphs go in, one is
            // taken back, the bell rings, the label row would be drawn.
            screen_cursor_shape(device, cursor_shape::overwrite);
            screen_write_glyphs(device, "0.5x");
            screen_cursor_shape(device, cursor_shape::hidden);
            screen_erase_back(device, 1);
            screen_bell(device);
            screen_label_row(device, "1       2");
            screen_set_cursor(device, 1, 1);
            EXPECT_EQ(console_column(device), 12);
            console_end_line_both(device);
            print_double(device, 0.5, item_ending::end_line);
            console_write_text(device, "PRESS ANY KEY TO CONTINUE");
            restore_display_state(device);
            written = run.bytes();
        }
        EXPECT_EQ(written, "Calculate the arccosine(x)\r\nInput x? 0.5x\b \b\a\r\n .5 \r\nPRESS ANY KEY TO CONTINUE");
    }
}

TEST(ConsolePlain, TheFitCheckCountsTheStreamColumnAgainstTheWidth) {
    plain_terminal_run run("dumb");
    console_device& device = run.device;
    EXPECT_EQ(console_width(device), 80);  // a file gives no size: 80
    console_write_text(device, std::string(70, '-'));
    print_double(device, -0.1047197551196598, item_ending::stay_on_line);  // 19 characters do not fit
    EXPECT_EQ(console_column(device), 19);
    console_write_text(device, std::string(70, '+'));
    EXPECT_EQ(console_column(device), 89);  // the device never breaks a line
    console_note_line_end(device);
    EXPECT_EQ(console_column(device), 0);
    EXPECT_EQ(run.bytes(), std::string(70, '-') + "\r\n-.1047197551196598 " + std::string(70, '+'));
}

TEST(ConsolePlain, NoPendingWrapOfItsOwnBeforeTheFrameWrites) {
    plain_terminal_run run("dumb");
    console_device& device = run.device;
    console_write_text(device, std::string(80, 'x'));
    console_leave_pending_wrap(device);
    EXPECT_EQ(run.bytes(), std::string(80, 'x'));
}

}  // namespace
