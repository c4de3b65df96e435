// SPDX-License-Identifier: MIT
// The editor on a screen that takes text alone: which effects of a key it
// can show, what the keys then do, and what the screen is sent to show a
// change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyboard/line_editor.h"
#include "support/entries.h"
#include "support/keys.h"
#include "support/case_names.h"
#include "keyboard/pc_keys.h"

namespace {

using test_support::PrintTo;

using namespace test_keys;
using namespace test_entries;

// An entry as a plain screen keeps it: the cursor after the last character.
entry_state at_end(const std::string& text) { return line(text, text.size()); }

struct fit_case {
    const char* name;
    entry_state before, after;
    edit_outcome outcome;
    bool fits;
};

edit_outcome ending(entry_end end) {
    edit_outcome o;
    o.end = end;
    return o;
}

edit_outcome toggling_labels() {
    edit_outcome o;
    o.toggle_labels = true;
    return o;
}

class FitsPlainScreen : public ::testing::TestWithParam<fit_case> {};

TEST_P(FitsPlainScreen, TellsTheEffectsItCanShow) {
    const fit_case& c = GetParam();
    EXPECT_EQ(fits_plain_screen(c.before, c.after, c.outcome), c.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, FitsPlainScreen,
    ::testing::Values(
        fit_case{"characters_added_at_the_end", at_end("12"), at_end("12 4"), {}, true},
        fit_case{"nothing_changed", at_end("12"), at_end("12"), {}, true},
        fit_case{"the_last_character_taken", at_end("12"), at_end("1"), {}, true},
        fit_case{"the_only_character_taken", at_end("7"), at_end(""), {}, true},
        fit_case{"two_characters_taken", at_end("123"), at_end("1"), {}, false},
        fit_case{"the_first_character_taken", at_end("12"), line("2", 0), {}, false},
        fit_case{"the_first_taken_cursor_at_the_end", at_end("12"), at_end("2"), {}, false},
        fit_case{"the_last_character_replaced", at_end("12"), at_end("13"), {}, false},
        fit_case{"taken_and_added", at_end("12"), at_end("1xy"), {}, false},
        fit_case{"the_cursor_moved_back", at_end("12"), line("12", 1), {}, false},
        fit_case{"added_with_the_cursor_short_of_the_end", at_end("12"), line("123", 2), {}, false},
        fit_case{"insert_mode_switched_on", at_end("12"), line("12", 2, true), {}, false},
        fit_case{"the_label_row_switched", at_end("12"), at_end("12"), toggling_labels(), false},
        fit_case{"finished", at_end("12"), at_end("12"), ending(entry_end::finished), true},
        fit_case{"broken", at_end("12"), at_end("12"), ending(entry_end::broken), true}),
    [](const ::testing::TestParamInfo<fit_case>& param) { return std::string(param.param.name); });

// Keys on a plain screen; with alone, each key is typed on its own (the
// batch goes in after it), otherwise all arrive at once.
typed type_plain(const std::vector<key_event>& keys, entry_state start = {}, bool alone = true) {
    typed t{std::move(start)};
    for (key_event k : keys) {
        edit_outcome o = apply_key_plain(t.state, k);
        t.bells += o.bells;
        t.label_toggles += o.toggle_labels;
        if (o.end != entry_end::none) {
            t.end = o.end;
            break;
        }
        if (alone && !flush_batch(t.state)) ++t.bells;
    }
    return t;
}

struct plain_key_case {
    const char* name;
    entry_state start;
    std::vector<key_event> keys;
    std::string text;
    int bells;
};

class PlainKeys : public ::testing::TestWithParam<plain_key_case> {};

TEST_P(PlainKeys, AreTakenOrRefusedWithTheBell) {
    const plain_key_case& c = GetParam();
    typed t = type_plain(c.keys, c.start);
    EXPECT_EQ(t.state.text, c.text);
    EXPECT_EQ(t.state.cursor, t.state.text.size());
    EXPECT_FALSE(t.state.insert_mode);
    EXPECT_EQ(t.bells, c.bells);
    EXPECT_EQ(t.label_toggles, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PlainKeys,
    ::testing::Values(
        // Keys whose effect would need the cursor moved, or a cursor shape or the label row shown.
        plain_key_case{"left", at_end("12"), {left}, "12", 1},
        plain_key_case{"ctrl_close_bracket_left", at_end("12"), {ch(pc_char::ctrl_bracket)}, "12", 1},
        plain_key_case{"home", at_end("12"), {home}, "12", 1},
        plain_key_case{"ctrl_k_home", at_end("12"), {ch(pc_char::ctrl_k)}, "12", 1},
        plain_key_case{"word_left", at_end("ab cd"), {ctrl_left}, "ab cd", 1},
        plain_key_case{"ctrl_b_word_left", at_end("ab cd"), {ch(pc_char::ctrl_b)}, "ab cd", 1},
        plain_key_case{"esc_erase", at_end("12"), {esc}, "12", 1},
        plain_key_case{"ctrl_u_erase", at_end("12"), {ch(pc_char::ctrl_u)}, "12", 1},
        plain_key_case{"ins", at_end("12"), {ins}, "12", 1},
        plain_key_case{"ctrl_r_insert_mode", at_end("12"), {ch(pc_char::ctrl_r)}, "12", 1},
        plain_key_case{"ctrl_t_label_row", at_end("12"), {ch(pc_char::ctrl_t)}, "12", 1},
        plain_key_case{"refused_keys_then_typing_adds_at_the_end", at_end("12"), {left, left, home, ch('3')}, "123", 3},
        // Keys whose effect adds at the end or takes the last character back.
        plain_key_case{"typing", {}, chars("0.5"), "0.5", 0},
        plain_key_case{"backspace", at_end("0.5x"), {backspace}, "0.5", 0},
        plain_key_case{"backspace_to_empty", at_end("12"), {backspace, backspace, backspace}, "", 0},
        plain_key_case{"esc_on_one_character_takes_it", at_end("7"), {esc}, "", 0},
        plain_key_case{"right_at_the_end_types_a_blank", at_end("12"), {right}, "12 ", 0},
        plain_key_case{"tab", at_end("123"), {tab}, "123     ", 0},
        plain_key_case{"ctrl_a_is_a_character", at_end("1"), {ch(1)}, "1\x01", 0},
        plain_key_case{"one_past_full_rings", at_end(full), chars("y"), full, 1},
        plain_key_case{"tab_past_full_rings", at_end(std::string(250, 'x')), {tab}, std::string(250, 'x'), 1},
        // Keys that change nothing at the end do what they do on a full terminal: nothing, or the bell.
        plain_key_case{"del_at_the_end", at_end("12"), {del}, "12", 0},
        plain_key_case{"ctrl_end_at_the_end", at_end("12"), {ctrl_end}, "12", 0},
        plain_key_case{"end", at_end("12"), {end}, "12", 0},
        plain_key_case{"word_right_at_the_end", at_end("ab cd"), {ctrl_right}, "ab cd", 0},
        plain_key_case{"ctrl_j", at_end("12"), {ch(pc_char::line_feed)}, "12", 0},
        plain_key_case{"f1", at_end("12"), {ext(pc_scan::f1)}, "12", 0},
        plain_key_case{"left_on_an_empty_line", {}, {left, home, esc}, "", 0},
        plain_key_case{"backspace_on_an_empty_line", {}, {backspace}, "", 0},
        plain_key_case{"up_rings_as_on_a_full_terminal", at_end("12"), {ext(pc_scan::up)}, "12", 1}),
    [](const ::testing::TestParamInfo<plain_key_case>& param) { return std::string(param.param.name); });

TEST(PlainKeysInABatch, TheBatchGoesInBeforeARefusedKey) {
    // "34" is still gathering when Left comes: it goes into the line, and
    // Left is then refused on the line as it stands.
    typed t = type_plain({ch('3'), ch('4'), left}, at_end("12"), false);
    EXPECT_EQ(t.state.text, "1234");
    EXPECT_EQ(t.state.cursor, 4u);
    EXPECT_TRUE(t.state.batch.empty());
    EXPECT_EQ(t.bells, 1);
}

TEST(PlainKeysInABatch, BackspaceTakesTheLastOfTheBatch) {
    typed t = type_plain({ch('3'), ch('4'), backspace}, at_end("12"), false);
    EXPECT_EQ(t.state.text, "123");
    EXPECT_EQ(t.bells, 0);
}

TEST(PlainKeysInABatch, EscTakesABatchOfOneAndIsRefusedOnMore) {
    // Esc on an empty line with "5" gathering: the 5 goes in first, and
    // erasing the line then takes back its last character.
    typed t = type_plain({ch('5'), esc}, {}, false);
    EXPECT_EQ(t.state.text, "");
    EXPECT_EQ(t.bells, 0);
    // With more in the line Esc cannot be shown, and the batch stays in.
    t = type_plain({ch('5'), esc}, at_end("1"), false);
    EXPECT_EQ(t.state.text, "15");
    EXPECT_EQ(t.bells, 1);
}

TEST(PlainKeysInABatch, EnterAndTheBreakEndTheEntryWithTheWholeLine) {
    typed finished = type_plain({ch('3'), ch(pc_char::enter)}, at_end("12"), false);
    EXPECT_EQ(finished.end, entry_end::finished);
    EXPECT_EQ(finished.state.text, "123");
    typed broken = type_plain({ch('3'), ch(pc_char::ctrl_c)}, at_end("12"), false);
    EXPECT_EQ(broken.end, entry_end::broken);
    EXPECT_EQ(broken.state.text, "123");
    typed break_key = type_plain({{key_kind::break_key, 0}}, at_end("12"));
    EXPECT_EQ(break_key.end, entry_end::broken);
}

// Every key there is, from lines that a plain screen can hold: the cursor
// never leaves the end, insert mode and the label row never come on, and a
// key that rings changes nothing.
TEST(PlainKeysAll, KeepTheCursorAtTheEndOfTheLine) {
    std::vector<key_event> keys{{key_kind::break_key, 0}};
    for (unsigned code = 1; code <= 255; ++code) keys.push_back(ch(static_cast<unsigned char>(code)));
    for (unsigned scan = 0; scan <= 255; ++scan) keys.push_back(ext(static_cast<unsigned char>(scan)));
    for (const std::string& text : {std::string(), std::string("1"), std::string("ab cd"), full}) {
        for (key_event k : keys) {
            entry_state s = at_end(text);
            entry_state before = s;
            edit_outcome o = apply_key_plain(s, k);
            bool flushed = flush_batch(s);
            SCOPED_TRACE(testing::Message() << "text of " << text.size() << ", key " << int(k.kind) << "/" << int(k.code));
            if (o.end != entry_end::none) continue;
            EXPECT_EQ(s.cursor, s.text.size());
            EXPECT_FALSE(s.insert_mode);
            EXPECT_FALSE(o.toggle_labels);
            // The bell means no change, whether the key was refused or did not fit.
            if (o.bells > 0 || !flushed) {
                EXPECT_EQ(s.text, before.text);
            }
        }
    }
}

struct view_case {
    const char* name;
    std::string shown, text;
    std::size_t erase;
    std::string add;
};

class PlainViewChange : public ::testing::TestWithParam<view_case> {};

TEST_P(PlainViewChange, TakesBackToTheFirstDifferenceAndAddsTheRest) {
    const view_case& c = GetParam();
    plain_change change = plain_view_change(c.shown, c.text);
    EXPECT_EQ(change.erase, c.erase);
    EXPECT_EQ(change.add, c.add);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PlainViewChange,
    ::testing::Values(view_case{"typed", "", "0.5", 0, "0.5"}, view_case{"added", "0.5", "0.5x", 0, "x"},
                      view_case{"last_taken", "0.5x", "0.5", 1, ""}, view_case{"same", "12", "12", 0, ""},
                      view_case{"erased", "12", "", 2, ""},
                      // Redirected input is the line whatever the screen: any change shows from its first place.
                      view_case{"changed_in_the_middle", "123", "193", 2, "93"},
                      view_case{"changed_at_the_start", "123", "923", 3, "923"},
                      view_case{"shortened_and_changed", "12345", "129", 3, "9"}),
    [](const ::testing::TestParamInfo<view_case>& param) { return std::string(param.param.name); });

}  // namespace
