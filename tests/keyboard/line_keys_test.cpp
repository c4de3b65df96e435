// SPDX-License-Identifier: MIT
// Keyboard reading over a real pseudo-terminal: bytes as a terminal sends
// them become PC key events, keys without a code are passed over, and
// what was typed before raw mode keeps its Enter.
#include <gtest/gtest.h>

#include <memory>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "host/tty_input.h"
#include "keyboard/keyboard_reading.h"
#include "support/keyboard_terminal.h"
#include "support/test_run.h"

namespace {

class TerminalKeys : public ::testing::Test {
protected:
    int master = -1, slave = -1;
    // Keys from a terminal; output is redirected, so nothing is shown.
    test_run run{{.input_redirected = false, .output_redirected = true}};
    std::unique_ptr<keyboard_taken> keyboard;

    void SetUp() override {
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    }
    void TearDown() override {
        keyboard.reset();
        close(master);
        close(slave);
    }
    void make_raw() {
        termios t;
        ASSERT_EQ(tcgetattr(slave, &t), 0);
        cfmakeraw(&t);
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &t), 0);
    }
    void type(const std::string& bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

    // The next key, waiting for it; -1 for an event that is no key.
    std::pair<key_kind, int> next() {
        auto e = read_key(run.keyboard, input_wait::until_input);
        if (!e || e->kind != input_kind::key) return {key_kind::break_key, -1};
        return {e->key.kind, e->key.code};
    }
};

TEST_F(TerminalKeys, SequencesBecomePcKeysAndKeysWithoutCodesArePassedOver) {
    make_raw();
    keyboard = std::make_unique<keyboard_taken>(slave, run.keys);
    // Ctrl-Up has no PC code here, and code page 437's 253 cannot be typed.
    type("a\x1b[A\x1b[1;5A\xc2\xb2\x1b[1;5D\x7f\x1b[24~\xc3\xa9");
    EXPECT_EQ(next(), std::make_pair(key_kind::character, int('a')));
    EXPECT_EQ(next(), std::make_pair(key_kind::extended, 0x48));
    EXPECT_EQ(next(), std::make_pair(key_kind::extended, 0x73));
    EXPECT_EQ(next(), std::make_pair(key_kind::character, 8));
    EXPECT_EQ(next(), std::make_pair(key_kind::extended, 0x86));
    EXPECT_EQ(next(), std::make_pair(key_kind::character, 0x82));
    EXPECT_FALSE(key_waiting(run.keyboard));
    EXPECT_FALSE(read_key(run.keyboard, input_wait::at_once));
}

TEST_F(TerminalKeys, KeyWaitingTakesNothing) {
    make_raw();
    keyboard = std::make_unique<keyboard_taken>(slave, run.keys);
    type("\x1bOP");
    ASSERT_TRUE(key_waiting(run.keyboard));
    ASSERT_TRUE(key_waiting(run.keyboard));
    EXPECT_EQ(next(), std::make_pair(key_kind::extended, 0x3B));
    EXPECT_FALSE(key_waiting(run.keyboard));
}

TEST_F(TerminalKeys, LoneEscIsTheEscKeyAfterTheShortWait) {
    make_raw();
    keyboard = std::make_unique<keyboard_taken>(slave, run.keys);
    type("\x1b");
    EXPECT_EQ(next(), std::make_pair(key_kind::character, 27));
    type("\x1bx");  // Alt-X arrives in one piece
    EXPECT_EQ(next(), std::make_pair(key_kind::extended, 0x2D));
}

TEST_F(TerminalKeys, TypeAheadFromCookedModeKeepsItsEnter) {
    // Typed while the terminal still cooks its input: ICRNL makes Enter a
    // line feed before the program takes the terminal over.
    type("0.5\r");
    make_raw();
    keyboard = std::make_unique<keyboard_taken>(slave, run.keys);
    for (int c : {int('0'), int('.'), int('5'), 13}) EXPECT_EQ(next(), std::make_pair(key_kind::character, c));
    type("\n");  // in raw mode, a line feed is Ctrl-J
    EXPECT_EQ(next(), std::make_pair(key_kind::character, 10));
}

}  // namespace
