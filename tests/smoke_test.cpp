// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "keyboard/key_polling.h"

TEST(TextCompare, OrdersByUnsignedBytesThenLength) {
    EXPECT_EQ(text_compare("", ""), 0);
    EXPECT_LT(text_compare("", "a"), 0);
    // Where plain char is signed, 0xff is -1 there and a signed comparison would put it before
    // 'a'.
    EXPECT_GT(text_compare("\xff", "a"), 0);
    EXPECT_LT(text_compare("ab", "abc"), 0);
    EXPECT_EQ(text_compare(std::string_view("\0;", 2), std::string_view("\0;", 2)), 0);
}
