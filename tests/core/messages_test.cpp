// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>

#include "core/device_errors.h"
#include "core/messages.h"

namespace {

// Checks the message catalogue by key: chosen rows must have their exact text, keys without a row
// must give an empty optional, and no key may occur twice. The later tests follow the path of a
// report, from an errno value through device_error_of and ordinary_error_key to message_text, so
// an error without a text fails here.
TEST(MessageCatalogue, RowsTheRunShows) {
    const std::pair<std::uint16_t, std::string_view> rows[] = {
        {0x1005, "Illegal function call"},
        {0x1006, "Overflow"},
        {0x1007, "Out of memory"},
        {0x100B, "Division by zero"},
        {0x100D, "Type mismatch"},
        {0x103E, "Input past end of file"},
        {0x10FF, "Unprintable error"},
        {0x8000, "Redo from start"},
        {0x8007, "Hit any key to return to system"},
        {0x8008, " in "},
        {0x800B, "module "},
        {0x800C, " at address "},
        {0x800D, "*Break*"},
        {0x9800, "Requires DOS 2.10 or later"},
        {0x9802, "Out of memory"},
        {0x9A02, "R6002\r\n- floating point not loaded\r\n"},
        {0x9A03, "R6003\r\n- integer divide by 0\r\n"},
        {0x9AFF, "\r\nrun-time error "},
        {0x8001, "Bytes free\r"},
    };
    for (auto [key, text] : rows) {
        SCOPED_TRACE(key);
        // Reading an empty optional is undefined, so a missing row has to end the test before the
        // comparison.
        ASSERT_TRUE(message_text(key).has_value());
        EXPECT_EQ(*message_text(key), text);
    }
}

TEST(MessageCatalogue, KeysWithoutARowGiveNothing) {
    // Several of these keys lie right beside real rows, such as 0x1008 after 0x1007 and 0x10FE
    // before 0x10FF, so a lookup that settles for a near key fails.
    for (std::uint16_t key : std::initializer_list<std::uint16_t>{0x0000, 0x1000, 0x1001, 0x1008, 0x100C, 0x10FE, 0x8002,
                                                                   0x9001, 0x9A01, 0xFFFF}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(message_text(key).has_value());
    }
}

TEST(MessageCatalogue, NoKeyIsShadowedByAnEarlierRow) {
    std::set<std::uint16_t> seen;
    // The second member of insert's result is false when the key is already in the set.
    for (const auto& entry : message_catalogue()) EXPECT_TRUE(seen.insert(entry.key).second) << entry.key;
}

TEST(MessageCatalogue, EveryDeviceErrorHasItsText) {
    for (int error : {EIO, EACCES, EPERM, EROFS, ENXIO, ENODEV, ETIMEDOUT, ENOMEDIUM, EMEDIUMTYPE, EBADF}) {
        run_time_error number = device_error_of(error);
        SCOPED_TRACE(error_number(number));
        // The value none stands for no error, so it has no text to look up.
        ASSERT_NE(number, run_time_error::none);
        EXPECT_TRUE(message_text(ordinary_error_key(number)).has_value());
    }
}

// The names the code raises stand for the numbers whose texts the reports show.
TEST(MessageCatalogue, EachNamedErrorIsItsNumber) {
    using enum run_time_error;
    const std::pair<run_time_error, std::string_view> rows[] = {
        {illegal_function_call, "Illegal function call"}, {overflow, "Overflow"},
        {out_of_memory, "Out of memory"},                 {division_by_zero, "Division by zero"},
        {type_mismatch, "Type mismatch"},                 {device_timeout, "Device timeout"},
        {device_fault, "Device fault"},                   {out_of_paper, "Out of paper"},
        {device_io_error, "Device I/O error"},            {input_past_end_of_file, "Input past end of file"},
        {device_unavailable, "Device unavailable"},       {permission_denied, "Permission denied"},
        {disk_not_ready, "Disk not ready"},               {disk_media_error, "Disk-media error"},
    };
    for (auto [error, text] : rows) {
        SCOPED_TRACE(text);
        // An empty optional is unequal to any text, so a missing row fails here without being
        // read.
        EXPECT_EQ(message_text(ordinary_error_key(error)), text);
    }
    // The key is 0x1000 plus the error's number: 6 gives 0x1006, and 62, which is 0x3E, gives
    // 0x103E.
    EXPECT_EQ(ordinary_error_key(overflow), 0x1006);
    EXPECT_EQ(ordinary_error_key(input_past_end_of_file), 0x103E);
}

}  // namespace
