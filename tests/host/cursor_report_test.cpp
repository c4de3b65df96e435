// SPDX-License-Identifier: MIT
// The cursor-position report among type-ahead: where it is, what it says,
// and what is not a report.
#include <gtest/gtest.h>

#include <string>

#include "host/cursor_report.h"

namespace {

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
    for (std::string s : {"", "\x1b", "\x1b[", "\x1b[3;1", "\x1b[3;R", "\x1b[;1R", "\x1b[12R", "\x1b[1;2;3R",
                          "\x1b[123456;1R", "\x1b[1;123456R", "\x1b[1;2~", "\x1bO3;1R", "[3;1R"}) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(find(s).found);
    }
}

device_attributes find_da(const std::string& s) {
    return find_device_attributes(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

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
    for (std::string s : {"", "\x1b[?", "\x1b[?62;", "\x1b[?c", "\x1b[62c", "\x1b[>0;276;0c", "\x1b[3;1R", "\x1b[?1$y"}) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(find_da(s).found);
    }
}

}  // namespace
