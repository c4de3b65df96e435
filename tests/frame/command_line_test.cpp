// SPDX-License-Identifier: MIT
// What the command line asks for: the dialogue, or one of the two texts.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frame/command_line.h"

namespace {

enum class asked { dialogue, help, version };

struct argv_case {
    std::vector<const char*> args;  // after the program's name
    asked answer;
};

const argv_case argv_cases[] = {
    {{}, asked::dialogue},
    {{"--help"}, asked::help},
    {{"--version"}, asked::version},
    // Only the one argument, exactly the word: anything else is ignored, as
    // the dialogue reads no command line.
    {{"--help", "--version"}, asked::dialogue},
    {{"--version", "--help"}, asked::dialogue},
    {{"--help", "x"}, asked::dialogue},
    {{"x", "--version"}, asked::dialogue},
    {{"-h"}, asked::dialogue},
    {{"-V"}, asked::dialogue},
    {{"--HELP"}, asked::dialogue},
    {{"--versio"}, asked::dialogue},
    {{"--version="}, asked::dialogue},
    {{"--help "}, asked::dialogue},
    {{"help"}, asked::dialogue},
    {{"-help"}, asked::dialogue},
    {{""}, asked::dialogue},
    {{"0.5"}, asked::dialogue},
};

TEST(CommandLine, OnlyTheOneExactArgumentAsksForAText) {
    for (const auto& c : argv_cases) {
        std::vector<const char*> argv{"meridolt"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(argv.begin(), argv.end())));
        argv.push_back(nullptr);
        std::optional<std::string_view> text = command_line_text(static_cast<int>(argv.size() - 1), argv.data());
        switch (c.answer) {
            case asked::dialogue: EXPECT_FALSE(text.has_value()); break;
            case asked::help: EXPECT_EQ(text, help_text()); break;
            case asked::version: EXPECT_EQ(text, version_text()); break;
        }
    }
}

TEST(CommandLine, NoArgumentsAtAllIsTheDialogue) {
    const char* argv[] = {nullptr};
    EXPECT_FALSE(command_line_text(0, argv).has_value());
}

// The name, a space, three numbers joined by dots and the line end. Read by hand: std::regex would cost this
// file seconds of compile in every configuration.
bool is_name_and_three_numbers(std::string_view text) {
    constexpr std::string_view name = "meridolt ";
    if (!text.starts_with(name) || !text.ends_with('\n')) return false;
    text = text.substr(name.size(), text.size() - name.size() - 1);
    for (int number = 0; number < 3; ++number) {
        if (number > 0) {
            if (!text.starts_with('.')) return false;
            text.remove_prefix(1);
        }
        std::size_t digits = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
        if (digits == 0) return false;
        text.remove_prefix(digits);
    }
    return text.empty();
}

TEST(CommandLine, VersionIsTheNameAndThreeNumbersOnOneLine) {
    EXPECT_TRUE(is_name_and_three_numbers(version_text())) << version_text();
    for (std::string_view near_miss : {"meridolt 1.2\n", "meridolt 1.2.3", "meridolt 1.2.3.4\n", "meridolt 1..3\n",
                                       "meridolt v1.2.3\n", "meridolt  1.2.3\n", "meridolt 1.2.3 \n", "Meridolt 1.2.3\n"})
        EXPECT_FALSE(is_name_and_three_numbers(near_miss)) << near_miss;
    EXPECT_TRUE(is_name_and_three_numbers("meridolt 10.0.12\n"));
}

TEST(CommandLine, HelpIsPlainLinesOfText) {
    std::string help(help_text());
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.back(), '\n');
    std::size_t start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = help.substr(start, end - start);
        SCOPED_TRACE(line);
        EXPECT_LE(line.size(), 79u);
        for (char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << static_cast<int>(c);
    }
    EXPECT_EQ(start, help.size());
}

TEST(CommandLine, HelpSaysWhatAUserNeedsFirst) {
    const char* pieces[] = {
        "Usage: meridolt",  // how to start it
        "arccosine",        // what it does
        "standard input",   // where x comes from
        "NO87",             // its one setting
        "--version",        // the other option
        "Exit status",      // what a script sees
        "130",
        "man meridolt",     // where the manual is
    };
    for (const char* piece : pieces) EXPECT_NE(help_text().find(piece), std::string_view::npos) << piece;
}

}  // namespace
