// SPDX-License-Identifier: MIT
// The screen plan of line entry, carried out on a small model of the
// console's screen (pending wrap, scrolling text region, fixed bottom row):
// after every key the screen must show exactly the text, blanks where a
// longer text was, and the cursor at the text's cursor.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "keyboard/line_editor.h"
#include "support/keys.h"
#include "keyboard/pc_keys.h"

namespace {

// A cell starts as '.', so a later blank proves that it was drawn or scrolled in. The column
// ranges from 1 to width + 1, where width + 1 means the row is full and the wrap is still pending.
struct model_screen {
    int width, height;
    std::vector<std::string> rows;  // rows[0] is row 1
    int row, column;
    int scrolls = 0;
    int glyphs = 0, moves = 0;

    model_screen(int w, int h, int r, int c)
        : width(w), height(h), rows(count(h), std::string(count(w), '.')), row(r), column(c) {}

    static std::size_t count(int n) { return static_cast<std::size_t>(n); }

    // The assertions are fatal, but they only return from this function: the remaining steps are
    // dropped and the calling test goes on.
    void run(const std::vector<screen_step>& steps) {
        for (const screen_step& s : steps) {
            if (s.move) {
                ASSERT_GE(s.row, 1);
                ASSERT_LE(s.row, height - 1) << "line entry never draws on the bottom row";
                ASSERT_GE(s.column, 1);
                // One past the last column is a legal target, since it names the pending wrap.
                ASSERT_LE(s.column, width + 1);
                row = s.row;
                column = s.column;
                ++moves;
            } else {
                glyph(s.glyph);
            }
        }
    }

    void glyph(unsigned char g) {
        // The wrap happens before the next glyph and not after the last one, so filling a row to
        // its end neither changes the row nor scrolls.
        if (column > width) {
            column = 1;
            if (row == height - 1) {
                rows.erase(rows.begin());
                // After the erase the fixed bottom row sits at index height - 2. Inserting there
                // puts the blank row just above it and moves it back to index height - 1, so it
                // never scrolls.
                rows.insert(rows.begin() + (height - 2), std::string(count(width), ' '));
                ++scrolls;
            } else {
                ++row;
            }
        }
        rows[count(row - 1)][count(column - 1)] = static_cast<char>(g);
        ++column;
        ++glyphs;
    }

    char at(int r, int c) const { return rows[count(r - 1)][count(c - 1)]; }
};

struct rig {
    model_screen screen;
    entry_view view;
    entry_state state;
    int start_row, start_column;
    // Cells up to this length may hold old characters, so the check covers them even when the text
    // has become shorter.
    std::size_t longest = 0;  // the longest text shown so far

    rig(int w, int h, int r, int c) : screen(w, h, r, c), view(make_entry_view(w, h, r, c)), start_row(r), start_column(c) {
        std::vector<screen_step> steps;
        update_view(view, state, {}, steps);
        screen.run(steps);
    }

    // With more_waiting set, characters may stay in state.batch undrawn, so the screen can lag
    // behind the text until a later key flushes them. Compare the screen only when the batch is
    // empty.
    void key(key_event k, bool more_waiting = false) {
        edit_outcome o = apply_key(state, k);
        std::vector<screen_step> steps;
        update_view(view, state, o, steps);
        if (!more_waiting && !state.batch.empty()) {
            flush_batch(state);
            update_view(view, state, {}, steps);
        }
        screen.run(steps);
        longest = std::max(longest, state.text.size());
    }

    // The screen place of text index i, following the rows that scrolled away.
    std::pair<int, int> place(std::size_t i) const {
        // In a 20-column screen starting at row 3, column 15, index 6 gives offset 14 + 6 = 20,
        // which is row 4, column 1. A start column of width + 1 lands on the next row in the same
        // way.
        long offset = start_column - 1 + static_cast<long>(i);
        return {start_row - screen.scrolls + static_cast<int>(offset / screen.width),
                static_cast<int>(offset % screen.width) + 1};
    }

    void expect_shows_entry() const {
        for (std::size_t i = 0; i < longest; ++i) {
            auto [r, c] = place(i);
            // This part of the text has scrolled off the top and has no cell to compare.
            if (r < 1) continue;
            char want = i < state.text.size() ? state.text[i] : ' ';
            ASSERT_EQ(screen.at(r, c), want) << "index " << i << " text \"" << state.text << "\"";
        }
        auto [r, c] = place(state.cursor);
        // Column 1 of a row and the pending wrap of the row above are the same text position, so
        // either one is accepted.
        bool pending_equivalent = c == 1 && screen.row == r - 1 && screen.column == screen.width + 1;
        if (r >= 1) {
            ASSERT_TRUE((screen.row == r && screen.column == c) || pending_equivalent)
                << "cursor " << state.cursor << " at " << screen.row << "," << screen.column;
        }
    }
};

using namespace test_keys;

TEST(LineView, ShowsTypingAndEditsInPlace) {
    rig t(80, 25, 5, 10);
    for (char c : std::string("hello world")) t.key(ch(static_cast<unsigned char>(c)));
    t.expect_shows_entry();
    EXPECT_EQ(t.screen.at(5, 10), 'h');
    t.key(ext(pc_scan::home));
    t.key(ext(pc_scan::ins));
    t.key(ch('>'));
    t.expect_shows_entry();
    t.key(ext(pc_scan::end));
    t.key(ch(pc_char::backspace));
    t.key(ch(pc_char::backspace));
    t.expect_shows_entry();
    // Column 20 is index 10, which first held the 'd' of "world".
    EXPECT_EQ(t.screen.at(5, 10 + 10), ' ') << "old tail blanked";
    t.key(ch(pc_char::escape));
    t.expect_shows_entry();
    EXPECT_EQ(t.screen.row, 5);
    EXPECT_EQ(t.screen.column, 10);
}

TEST(LineView, MovesBackAcrossRowStartsAndWrapsOntoTheNextRows) {
    rig t(20, 10, 3, 15);
    for (int i = 0; i < 30; ++i) t.key(ch(static_cast<unsigned char>('a' + i % 26)));
    t.expect_shows_entry();
    // Back over the start of row 4 (index 6 is column 1 of row 4).
    for (int i = 0; i < 25; ++i) t.key(ext(pc_scan::left));
    // 30 characters less 25 steps left is index 5, at offset 14 + 5 = 19: the last column of row
    // 3.
    EXPECT_EQ(t.state.cursor, 5u);
    t.expect_shows_entry();
    EXPECT_EQ(t.screen.row, 3);
    EXPECT_EQ(t.screen.column, 20);
}

TEST(LineView, ScrollsTheRegionWhenTheEntryPassesTheBottomRow) {
    rig t(10, 5, 4, 5);  // text region rows 1 to 4
    // Drawn once each, the characters end at offset 4 + 39 = 43, four rows below the start. That
    // takes four scrolls and puts the first six characters at row 0, where the check skips them.
    for (int i = 0; i < 40; ++i) t.key(ch('x'));
    t.expect_shows_entry();
    EXPECT_GT(t.screen.scrolls, 0);
    // The untouched '.' cells also show that scrolling left this row in place.
    EXPECT_EQ(t.screen.rows[4], std::string(10, '.')) << "the bottom row is never written";
}

TEST(LineView, FinishLeavesThePendingWrapAfterAFullRow) {
    rig t(10, 5, 2, 1);
    for (int i = 0; i < 10; ++i) t.key(ch('x'));
    std::vector<screen_step> steps;
    finish_view(t.view, steps);
    t.screen.run(steps);
    EXPECT_EQ(t.screen.row, 2);
    // Index 10 maps to row 3, column 1, but the finished view must stay at column 11 of row 2.
    EXPECT_EQ(t.screen.column, 11);
}

TEST(LineView, PastedLineCostsOneTailRewritePerBatch) {
    rig t(80, 25, 1, 10);
    std::string pasted(255, 'p');
    // Only the last character reports nothing waiting, which forces out whatever is still batched.
    for (std::size_t i = 0; i < pasted.size(); ++i) t.key(ch(static_cast<unsigned char>(pasted[i])), i + 1 < pasted.size());
    t.expect_shows_entry();
    EXPECT_EQ(t.state.text, pasted);
    EXPECT_EQ(t.screen.glyphs, 255) << "each character drawn once";
    EXPECT_LE(t.screen.moves, 1) << "appending needs no cursor moves";
}

TEST(LineView, RandomEditsKeepTheScreenInStep) {
    // The seed is fixed, so a failing round number can be reproduced.
    std::mt19937 rng(7);
    const key_event keys[] = {ext(pc_scan::left),     ext(pc_scan::right),     ext(pc_scan::home),
                              ext(pc_scan::end),      ext(pc_scan::ctrl_left), ext(pc_scan::ctrl_right),
                              ext(pc_scan::ctrl_end), ext(pc_scan::del),       ext(pc_scan::ins),
                              ch(pc_char::backspace), ch(pc_char::tab),        ch(pc_char::escape),
                              ch(' '),                ch('w')};
    for (int round = 0; round < 40; ++round) {
        int w = 5 + static_cast<int>(rng() % 40), h = 3 + static_cast<int>(rng() % 10);
        int r = 1 + static_cast<int>(rng() % static_cast<unsigned>(h - 1));
        // The range includes w + 1, so some entries start on a pending wrap.
        int c = 1 + static_cast<int>(rng() % static_cast<unsigned>(w + 1));
        rig t(w, h, r, c);
        for (int n = 0; n < 300; ++n) {
            auto pick = static_cast<unsigned>(rng() % 24);
            // Picks 14 to 23 type the letters 'o' to 'x'.
            key_event k = pick < 14 ? keys[pick] : ch(static_cast<unsigned char>('a' + pick));
            t.key(k, rng() % 3 == 0);
            if (t.state.batch.empty()) {
                // Stops at the first mismatch, since a fatal failure inside the helper would not
                // end the test by itself.
                ASSERT_NO_FATAL_FAILURE(t.expect_shows_entry()) << "round " << round;
            }
        }
    }
}

}  // namespace
