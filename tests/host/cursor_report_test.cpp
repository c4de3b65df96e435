// SPDX-License-Identifier: MIT
// The cursor-position report among type-ahead: where it is, what it says,
// and what is not a report.
#include <gtest/gtest.h>

#include <string>

#include "host/cursor_report.h"

namespace {

// Checks the search for a terminal's answers in bytes that may also hold typed keys: the cursor
// position, ESC [ row ; column R, and the device attributes, ESC [ ? numbers c. Two small wrappers
// pass a string's bytes and length to the searches, which report an offset and a length. The last
// table drives take_owed_answers, which cuts answers out of the buffer in place and says which
// ones it took. The tests need no terminal and share no state.
cursor_report find(const std::string& s) {
    return find_cursor_report(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

TEST(CursorReport, FoundAmongKeysTypedAroundIt) {
    struct row {
        std::string bytes;
        std::size_t at, length;
        int line, column;
    } rows[] = {
        {"\x1b[12;40R", 0, 8, 12, 40},
        {"0.5\x1b[3;1R", 3, 6, 3, 1},
        {"\x1b[3;1R\r", 0, 6, 3, 1},
        {"\x1b[A\x1b[50;80R", 3, 8, 50, 80},  // an arrow key typed first
        {"\x1b\x1b[2;3R", 1, 6, 2, 3},         // a lone Esc key first
        {"x\x1b[1;2R\x1b[5;6R", 1, 6, 1, 2},   // the first one counts
        {"\x1b[00025;00001R", 0, 14, 25, 1},
    };
    for (auto& r : rows) {
        // Leaves out the first byte, often the Esc; substr(1) would throw on an empty string, so a
        // row needs at least one byte.
        SCOPED_TRACE(r.bytes.substr(1));
        auto got = find(r.bytes);
        ASSERT_TRUE(got.found);
        EXPECT_EQ(got.at, r.at);
        EXPECT_EQ(got.length, r.length);
        EXPECT_EQ(got.row, r.line);
        EXPECT_EQ(got.column, r.column);
    }
}

TEST(CursorReport, IncompleteOrMalformedIsNoReport) {
    // Refused here are reports cut short, a missing number, one or three numbers instead of two,
    // six digits where five still pass above, another final letter, and a start other than ESC [.
    for (std::string s : {"", "\x1b", "\x1b[", "\x1b[3;1", "\x1b[3;R", "\x1b[;1R", "\x1b[12R", "\x1b[1;2;3R",
                          "\x1b[123456;1R", "\x1b[1;123456R", "\x1b[1;2~", "\x1bO3;1R", "[3;1R"}) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(find(s).found);
    }
}

device_attributes find_da(const std::string& s) {
    return find_device_attributes(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

// An empty parameter after a semicolon is accepted, as in ?62;c, which makes 7 bytes with ESC and
// [.
TEST(DeviceAttributes, FoundAmongKeysAndTheCursorReport) {
    struct row {
        std::string bytes;
        std::size_t at, length;
    } rows[] = {
        {"\x1b[?62;c", 0, 7},
        {"\x1b[?1;2c", 0, 7},
        {"\x1b[?6c", 0, 5},
        {"\x1b[3;1R\x1b[?64;1;2;6;9;15;18;21;22c", 6, 26},  // after the position, as terminals send them
        {"0.5\x1b[?62;c\r", 3, 7},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.bytes.substr(1));
        auto got = find_da(r.bytes);
        ASSERT_TRUE(got.found);
        EXPECT_EQ(got.at, r.at);
        EXPECT_EQ(got.length, r.length);
    }
}

TEST(DeviceAttributes, IncompleteOrOtherAnswersAreNone) {
    // The question mark must be there, with at least one number after it and c at the end; ESC
    // [62c and the form with > are other answers.
    for (std::string s : {"", "\x1b[?", "\x1b[?62;", "\x1b[?c", "\x1b[62c", "\x1b[>0;276;0c", "\x1b[3;1R", "\x1b[?1$y"}) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(find_da(s).found);
    }
}

// Taking the answers still owed out of what came, keys around them kept.
TEST(OwedAnswers, TakesWhatIsOwedAndLeavesTheKeys) {
    struct row {
        const char* name;
        std::string bytes;
        owed_answers owed;
        std::string left;
        bool position, attributes;
        int line, column;
        // True only where both answers were taken and the position came after the attributes; a
        // position taken alone leaves it false.
        bool position_last = false;
    } rows[] = {
        {"both, in order", "\x1b[3;5R\x1b[?62;c", {true, true}, "", true, true, 3, 5},
        {"attributes first", "\x1b[?62;c\x1b[3;5R", {true, true}, "", true, true, 3, 5, true},
        {"keys around them", "12\x1b[3;5R3\x1b[?62;22c\r", {true, true}, "123\r", true, true, 3, 5},
        // The shape of Ctrl-F3: while a position is owed it is the answer.
        {"a report like a modified F3", "\x1b[1;5R", {true, false}, "", true, false, 1, 5},
        {"a position not owed is a key", "\x1b[1;5R", {false, true}, "\x1b[1;5R", false, false, 0, 0},
        {"attributes not owed are left", "\x1b[?62;c", {true, false}, "\x1b[?62;c", false, false, 0, 0},
        {"only the first report", "\x1b[3;5R\x1b[1;5R", {true, false}, "\x1b[1;5R", true, false, 3, 5},
        {"an answer not yet complete", "\x1b[3;5", {true, true}, "\x1b[3;5", false, false, 0, 0},
        {"a lone Esc before the answer", "\x1b\x1b[2;3R", {true, false}, "\x1b", true, false, 2, 3},
        {"nothing owed", "\x1b[3;5R\x1b[?62;c", {false, false}, "\x1b[3;5R\x1b[?62;c", false, false, 0, 0},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.name);
        // A copy, because the answers are cut out in place: the keys 12, 3 and CR close up to
        // "123\r", and count becomes 4.
        std::string b = r.bytes;
        taken_answers t = take_owed_answers(reinterpret_cast<unsigned char*>(b.data()), b.size(), r.owed);
        // Only the first count bytes are the kept keys; what lies behind them is not compared.
        EXPECT_EQ(b.substr(0, t.count), r.left);
        EXPECT_EQ(t.position, r.position);
        EXPECT_EQ(t.attributes, r.attributes);
        // Where no position was taken, the rows expect 0 for both line and column.
        EXPECT_EQ(t.row, r.line);
        EXPECT_EQ(t.column, r.column);
        EXPECT_EQ(t.position_last, r.position_last);
    }
}

}  // namespace
