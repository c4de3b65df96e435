// SPDX-License-Identifier: MIT
// The editor's key rules, as key sequences and the text, cursor and bells
// they leave.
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

// Plays key events and redirected bytes into an entry_state and checks the text, cursor, insert
// mode, bells and ending that result. Typed characters first gather in the state's batch, so a
// test must call flush_batch, or apply a key that does it, before it reads the text; type_alone
// flushes after each key, while the Batch tests leave it out on purpose. Redirected bytes go
// through apply_input_byte, whose input_line_ends outlives the single entry. The two + operators
// join key lists, so that a case reads in the order of typing.
std::vector<key_event> operator+(std::vector<key_event> a, const std::vector<key_event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The left side must already be a list, so a mixed sequence starts with chars(...) and grows from
// left to right.
std::vector<key_event> operator+(std::vector<key_event> a, key_event k) {
    a.push_back(k);
    return a;
}

// Each key typed on its own: the batch goes into the text after every key,
// as when no further key is waiting.
typed type_alone(const std::vector<key_event>& keys, entry_state start = {}) {
    typed t{std::move(start)};
    for (key_event k : keys) {
        // The outcome covers this key alone, so bells and label toggles are added up here for the
        // whole sequence.
        edit_outcome o = apply_key(t.state, k);
        t.bells += o.bells;
        t.label_toggles += o.toggle_labels;
        // Keys after the one that ends the entry are never applied. The flush below is skipped as
        // well, because the ending key has already put the batch in.
        if (o.end != entry_end::none) {
            t.end = o.end;
            break;
        }
        // A false result means that the batch did not fit in the line; it counts as one bell.
        if (!flush_batch(t.state)) ++t.bells;
    }
    return t;
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique. The cursor is an index into the text and may equal its length: 255 in a full
// line.
struct key_case {
    const char* name;
    entry_state start;
    std::vector<key_event> keys;
    std::string text;
    std::size_t cursor;
    int bells;
};

class KeySequences : public ::testing::TestWithParam<key_case> {};

TEST_P(KeySequences, LeaveTextCursorAndBells) {
    const key_case& c = GetParam();
    typed t = type_alone(c.keys, c.start);
    EXPECT_EQ(t.state.text, c.text);
    EXPECT_EQ(t.state.cursor, c.cursor);
    EXPECT_EQ(t.bells, c.bells);
    // Characters still waiting here would be missing from the text compared above.
    EXPECT_TRUE(t.state.batch.empty());
}

// One character short of the 255 a line holds, so a single insertion fits and a second must ring.
const std::string one_short(254, 'x');
// 100 + 1 + 154 characters: exactly a full line, with the y where the cursor stood.
const std::string one_short_y_at_100 = std::string(100, 'x') + "y" + std::string(154, 'x');
const std::string full_from_y = [] {
    std::string s = full;
    s.front() = 'y';
    return s;
}();
const std::string full_to_y = [] {
    std::string s = full;
    s.back() = 'y';
    return s;
}();

// Tab goes to the next multiple of 8 and writes blanks on the way: from 3 it puts five and stops
// at 8, from 1 it overwrites seven characters and leaves the length alone. From 248 or 250 the
// stop would be 256, past the 255 limit, so it rings and nothing changes. The limit is on length,
// not on typing: a full line still takes an overwrite at 254, but no insertion. In
// insert_256th_rings the y fills the line, and the z is refused with the cursor left at 1.
INSTANTIATE_TEST_SUITE_P(
    Editing, KeySequences,
    ::testing::Values(
        key_case{"typing", {}, chars("0.5"), "0.5", 3, 0},
        key_case{"full_line_fits", {}, chars(full), full, 255, 0},
        key_case{"one_past_full_rings", line(full, 255), chars("y"), full, 255, 1},
        key_case{"insert_into_full_line_rings", line(full, 0, true), chars("y"), full, 0, 1},
        key_case{"insert_places_the_255th", line(one_short, 100, true), chars("y"), one_short_y_at_100, 101, 0},
        key_case{"insert_256th_rings", line(one_short, 0, true), chars("yz"), "y" + one_short, 1, 1},
        key_case{"overwrite_in_full_line_is_allowed", line(full, 0), chars("y"), full_from_y, 1, 0},
        key_case{"overwrite_at_254_of_full_line", line(full, 254), chars("y"), full_to_y, 255, 0},
        key_case{"backspace_at_0_deletes_first", line("abc", 0), {backspace}, "bc", 0, 0},
        key_case{"backspace_on_empty_line_is_silent", {}, {backspace, backspace}, "", 0, 0},
        key_case{"backspace_in_middle", line("abc", 2), {backspace}, "ac", 1, 0},
        key_case{"ctrl_h_is_backspace", line("abc", 3), {ch(pc_char::backspace)}, "ab", 2, 0},
        key_case{"del_under_cursor", line("abc", 1), {del}, "ac", 1, 0},
        key_case{"del_at_end_does_nothing", line("abc", 3), {del}, "abc", 3, 0},
        key_case{"right_at_end_types_blank", line("12", 2), {right}, "12 ", 3, 0},
        key_case{"ctrl_backslash_is_right", line("12", 2), {ch(pc_char::ctrl_backslash)}, "12 ", 3, 0},
        key_case{"right_at_end_of_full_line_rings", line(full, 255), {right}, full, 255, 1},
        key_case{"right_inside", line("abc", 0), {right, right}, "abc", 2, 0},
        key_case{"left_at_0_stays", line("abc", 0), {left}, "abc", 0, 0},
        key_case{"ctrl_close_bracket_is_left", line("abc", 3), {ch(pc_char::ctrl_bracket)}, "abc", 2, 0},
        key_case{"home_and_end", line("abc", 1), {end}, "abc", 3, 0},
        key_case{"ctrl_k_home", line("abc", 2), {ch(pc_char::ctrl_k)}, "abc", 0, 0},
        key_case{"ctrl_n_end", line("abc", 0), {ch(pc_char::ctrl_n)}, "abc", 3, 0},
        key_case{"tab_at_3_puts_5", line("abc", 3), {tab}, "abc     ", 8, 0},
        key_case{"tab_at_8_puts_8", line("abcdefgh", 8), {tab}, "abcdefgh        ", 16, 0},
        key_case{"tab_overwrites", line("abcdefghij", 1), {tab}, "a       ij", 8, 0},
        key_case{"tab_that_passes_255_rings", line(std::string(250, 'x'), 250), {tab}, std::string(250, 'x'), 250, 1},
        key_case{"tab_to_exactly_255_not_possible", line(std::string(248, 'x'), 248), {tab}, std::string(248, 'x'), 248, 1},
        key_case{"ctrl_e_deletes_to_end", line("abcdef", 2), {ctrl_end}, "ab", 2, 0},
        key_case{"ctrl_e_char", line("abcdef", 4), {ch(pc_char::ctrl_e)}, "abcd", 4, 0},
        key_case{"esc_erases", line("abcdef", 2), {esc}, "", 0, 0},
        key_case{"ctrl_u_erases", line("abcdef", 2), {ch(pc_char::ctrl_u)}, "", 0, 0},
        key_case{"home_clears_insert", {}, chars("123") + home + chars("9"), "923", 1, 0},
        key_case{"ins_after_home_inserts", {}, chars("123") + home + ins + chars("9"), "9123", 1, 0},
        key_case{"ctrl_r_is_ins", {}, chars("123") + home + ch(pc_char::ctrl_r) + chars("9"), "9123", 1, 0},
        key_case{"ctrl_a_is_a_character", {}, {ch(1)}, "\x01", 1, 0},
        key_case{"typed_254_and_255", {}, {ch(254), ch(255)}, "\xfe\xff", 2, 0},
        key_case{"ctrl_j_does_nothing", line("ab", 1), {ch(pc_char::line_feed)}, "ab", 1, 0}),
    [](const ::testing::TestParamInfo<key_case>& param) { return std::string(param.param.name); });

// The words start at 0 and 4. From the end, word left gives 4 and 0 and then stays at 0; word
// right gives 4, then the end of the text at 7, and stays there.
TEST(WordMoves, StopOnWordStarts) {
    entry_state s = line("abc def", 7);
    std::vector<std::size_t> seen;
    for (key_event k : {ctrl_left, ctrl_left, ctrl_left, ctrl_right, ctrl_right, ctrl_right}) {
        apply_key(s, k);
        seen.push_back(s.cursor);
    }
    EXPECT_EQ(seen, (std::vector<std::size_t>{4, 0, 0, 4, 7, 7}));
    EXPECT_EQ(s.text, "abc def");  // word right never types a blank at the end
}

TEST(WordMoves, CountOnlyLettersAndDigitsAsWordCharacters) {
    // "x.y_z 9": '.', '_' and ' ' separate words.
    entry_state s = line("x.y_z 9", 0);
    // The word characters stand at 0, 2, 4 and 6. With no further word after 6, the fourth move
    // goes to the end, 7, and the way back visits the same starts down to 0.
    std::vector<std::size_t> seen;
    for (int i = 0; i < 4; ++i) {
        apply_key(s, ch(pc_char::ctrl_f));
        seen.push_back(s.cursor);
    }
    EXPECT_EQ(seen, (std::vector<std::size_t>{2, 4, 6, 7}));
    for (std::size_t expected : {6u, 4u, 2u, 0u}) {
        apply_key(s, ch(pc_char::ctrl_b));
        EXPECT_EQ(s.cursor, expected);
    }
}

// The cursor starts in mid-line with insert mode on, so that moves, deletions and insertions all
// have something to act on. A key's bell does not decide the matter: Up rings and F1 is silent,
// and both leave the mode on.
TEST(InsertMode, IsClearedByTheMovesEraseAndEnterOnly) {
    struct {
        key_event key;
        bool stays;
    } cases[] = {
        {left, false}, {right, false}, {home, false}, {end, false}, {ctrl_left, false}, {ctrl_right, false},
        {ctrl_end, false}, {esc, false}, {ch(pc_char::ctrl_u), false}, {ch(pc_char::line_feed), false}, {enter, false},
        {backspace, true}, {del, true}, {tab, true}, {ch('z'), true}, {ext(pc_scan::up), true}, {ext(pc_scan::f1), true},
    };
    for (auto c : cases) {
        entry_state s = line("abcd", 2, true);
        apply_key(s, c.key);
        // The z is still waiting in the batch at this point; putting it in must not clear the mode
        // either.
        flush_batch(s);
        EXPECT_EQ(s.insert_mode, c.stays) << "key " << int(c.key.kind) << "/" << int(c.key.code);
    }
}

TEST(BellKeys, RingAndChangeNothing) {
    std::vector<key_event> keys = {ch(pc_char::bell), ch(pc_char::ctrl_l), ch(pc_char::ctrl_caret),
                                   ch(pc_char::ctrl_underscore)};
    using namespace pc_scan;
    // These codes lie outside the runs added by the loops below and are listed one by one.
    for (std::uint8_t scan : {up, down, ctrl_home, ctrl_page_down, page_up, page_down, back_tab, ctrl_2})
        keys.push_back(ext(scan));
    // The runs of Shift, Ctrl and Alt with the function keys and Alt with the digits.
    for (unsigned scan = shift_f1; scan <= ctrl_print_screen; ++scan) keys.push_back(ext(static_cast<std::uint8_t>(scan)));
    // This run and the next are separate because F11 and F12, 0x85 and 0x86 in the decoder's
    // table, lie between Ctrl-PgUp at 0x84 and Shift-F11 at 0x87, and those two must stay silent.
    for (unsigned scan = alt_1; scan <= ctrl_page_up; ++scan) keys.push_back(ext(static_cast<std::uint8_t>(scan)));
    for (unsigned scan = shift_f11; scan <= alt_f12; ++scan) keys.push_back(ext(static_cast<std::uint8_t>(scan)));
    for (std::uint8_t scan : std::initializer_list<std::uint8_t>{0x10, 0x19, 0x1E, 0x26, 0x2C, 0x32})  // Alt with letters
        keys.push_back(ext(scan));
    for (key_event k : keys) {
        // A cursor in mid-line and insert mode on make a stray move, insertion or mode change show
        // up in the checks.
        entry_state s = line("ab", 1, true);
        edit_outcome o = apply_key(s, k);
        EXPECT_EQ(o.bells, 1) << int(k.code);
        EXPECT_EQ(s.text, "ab");
        EXPECT_EQ(s.cursor, 1u);
        EXPECT_TRUE(s.insert_mode);
        EXPECT_EQ(o.end, entry_end::none);
    }
}

// Without Shift, Ctrl or Alt a function key does not even ring, unlike the combinations in the
// test above.
TEST(FunctionKeys, DoNothingAtAll) {
    for (std::uint8_t scan : {pc_scan::f1, std::uint8_t{0x3C}, std::uint8_t{0x40}, pc_scan::f10, pc_scan::f11, pc_scan::f12}) {
        entry_state s = line("ab", 1, true);
        edit_outcome o = apply_key(s, ext(scan));
        EXPECT_EQ(o.bells, 0);
        EXPECT_EQ(s.text, "ab");
        EXPECT_EQ(s.cursor, 1u);
        EXPECT_TRUE(s.insert_mode);
    }
}

// Two moves left put the cursor at 1. Enter must neither cut the line there nor leave the cursor
// behind, and the zz after it must not arrive.
TEST(Ending, EnterInMidLineReturnsTheWholeLineWithCursorAtItsEnd) {
    typed t = type_alone(chars("abc") + left + left + enter + chars("zz"));
    EXPECT_EQ(t.end, entry_end::finished);
    EXPECT_EQ(t.state.text, "abc");
    EXPECT_EQ(t.state.cursor, 3u);
    EXPECT_FALSE(t.state.insert_mode);
}

// The two come as different kinds of event, a character with a code and break_key with 0, but must
// end the entry alike. Home has put the cursor at 0 first, so the 3 shows that the break moved it.
TEST(Ending, CtrlCAndBreakKeyBreakWithTheCursorAtTheEnd) {
    for (key_event k : {ch(pc_char::ctrl_c), key_event{key_kind::break_key, 0}}) {
        typed t = type_alone(chars("abc") + home + k);
        EXPECT_EQ(t.end, entry_end::broken);
        EXPECT_EQ(t.state.cursor, 3u);
    }
}

// The editor only reports the wish to toggle, through the outcome; three presses give three
// reports, and the ab typed before them is kept.
TEST(LabelRow, CtrlTTogglesItWithoutTouchingTheEntry) {
    typed t = type_alone(chars("ab") + ch(pc_char::ctrl_t) + ch(pc_char::ctrl_t) + ch(pc_char::ctrl_t));
    EXPECT_EQ(t.label_toggles, 3);
    EXPECT_EQ(t.state.text, "ab");
    EXPECT_EQ(t.bells, 0);
}

// A width gives width / 8 slots, with the key's number at the left of each: 80 columns hold ten,
// 40 hold five and 7 hold none. At 132 there would be room for sixteen, but the row stops after
// ten.
TEST(LabelRow, HasOneEightColumnSlotPerKeyThatFits) {
    std::string row80 = label_row_text(80);
    EXPECT_EQ(row80.size(), 80u);
    EXPECT_EQ(row80.substr(0, 16), "1       2       ");
    EXPECT_EQ(row80.substr(72), "10      ");
    EXPECT_EQ(label_row_text(40), "1       2       3       4       5       ");
    EXPECT_EQ(label_row_text(7), "");
    // Ten function keys at most, however wide the screen: the row is padded
    // to the width when it is shown.
    EXPECT_EQ(label_row_text(132), row80);
}

TEST(Batch, GathersSixteenThenGoesInWhole) {
    entry_state s;
    for (int i = 0; i < 16; ++i) apply_key(s, ch('a'));
    EXPECT_EQ(s.batch.size(), 16u);
    EXPECT_EQ(s.text, "");
    apply_key(s, ch('b'));  // the 17th puts the first 16 in
    EXPECT_EQ(s.text, std::string(16, 'a'));
    EXPECT_EQ(s.batch, "b");
    // The order matters. With b put in first, the cursor goes from 16 to 17 and back to 16; moving
    // first would take it to 15, and b would then overwrite the last a.
    apply_key(s, left);  // any other key puts the batch in first, then acts
    EXPECT_EQ(s.text, std::string(16, 'a') + "b");
    EXPECT_EQ(s.cursor, 16u);
}

// The line has room for 10 more characters and 16 are waiting. None of them goes in, not even the
// ten that would fit, and the one bell comes with the Enter that puts the batch in. The entry
// still finishes.
TEST(Batch, ThatDoesNotFitIsDroppedWholeWithOneBell) {
    entry_state s = line(std::string(245, 'x'), 245);
    for (int i = 0; i < 16; ++i) apply_key(s, ch('y'));
    edit_outcome o = apply_key(s, enter);
    EXPECT_EQ(o.bells, 1);
    EXPECT_EQ(s.text, std::string(245, 'x'));
    EXPECT_EQ(o.end, entry_end::finished);
}

// Byte 0 enters the text as character 254, whereas a byte 254 in the input is refused with a bell.
// Escape and Ctrl-C act as they do from the keyboard, so abc is erased before d, and the c after
// Ctrl-C is never read. The row with the zero byte gives its length, 4, because the literal would
// otherwise end at that byte.
TEST(RedirectedBytes, FollowTheByteRules) {
    struct {
        std::string bytes;
        std::string text;
        int bells;
        entry_end end;
    } cases[] = {
        {"0.5\r", "0.5", 0, entry_end::finished},
        {std::string("a\0b\r", 4), "a\xfe" "b", 0, entry_end::finished},
        {"a\xfe" "b\r", "ab", 1, entry_end::finished},
        {"ab\b\r", "a", 0, entry_end::finished},
        {"abc\x1b" "d\r", "d", 0, entry_end::finished},
        {"ab\x03" "c", "ab", 0, entry_end::broken},
        {"\xfd\r", "\xfd", 0, entry_end::finished},  // 253 is ordinary from a file
    };
    for (const auto& c : cases) {
        entry_state s;
        input_line_ends ends;
        int bells = 0;
        entry_end ending = entry_end::none;
        // char may be signed, so the cast is what makes the byte 0xFD arrive as 253.
        for (char b : c.bytes) {
            edit_outcome o = apply_input_byte(s, ends, static_cast<std::uint8_t>(b));
            bells += o.bells;
            if ((ending = o.end) != entry_end::none) break;
        }
        // An entry that ended has already taken in its batch; one still open would have characters
        // waiting.
        if (ending == entry_end::none) flush_batch(s);
        EXPECT_EQ(s.text, c.text) << c.bytes;
        EXPECT_EQ(bells, c.bells) << c.bytes;
        EXPECT_EQ(ending, c.end) << c.bytes;
    }
}

// Redirected bytes through one entry after another, as the input statement
// asks again after "Redo from start": the lines they end, and the text of
// the entry still open when they run out.
struct line_ends_case {
    std::string bytes;
    // An entry appears here only once a line end has come for it; an empty line is an empty
    // string, not a missing one.
    std::vector<std::string> lines;
    std::string open;
};

// In a, CR, CR, LF the first carriage return ends "a", the second ends an empty line, and the line
// feed belongs to that second one: two lines. A byte in between breaks the pair, so after CR and
// 0x01 the line feed ends a line holding just 0x01.
const line_ends_case line_ends_cases[] = {
    {"0.5\r", {"0.5"}, ""},
    {"0.5\n", {"0.5"}, ""},                 // a line feed alone ends the line
    {"0.5\r\n", {"0.5"}, ""},               // the line feed of the pair belongs to its end
    {"abc\n0.5\n", {"abc", "0.5"}, ""},
    {"abc\r\n0.5\r\n", {"abc", "0.5"}, ""},  // across entries: the next one starts after the pair
    {"\n", {""}, ""},                       // an empty line
    {"\n0.5\r", {"", "0.5"}, ""},           // no carriage return before the first entry
    {"\r\n\n", {"", ""}, ""},               // the second line feed is a line of its own
    {"\r\n\n\n", {"", "", ""}, ""},
    {"a\r\n\nb\r", {"a", "", "b"}, ""},
    {"a\r\r\n", {"a", ""}, ""},             // the pair is the second carriage return's
    {"a\n\r", {"a", ""}, ""},               // LF CR is no pair: two line ends
    {"a\n\n", {"a", ""}, ""},
    {"a\rb\nc\r\nd", {"a", "b", "c"}, "d"},
    {"a\r\x01\n", {"a", "\x01"}, ""},         // only directly after the carriage return
    {"0.5", {}, "0.5"},
    {"0.5\r\n1", {"0.5"}, "1"},
};

TEST(RedirectedBytes, LineFeedEndsALineUnlessItFollowsTheCarriageReturnThatEndedOne) {
    for (const auto& c : line_ends_cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        // Kept outside the entry, which is replaced after each line. Were it renewed along with
        // the entry, the line feed in "abc\r\n0.5\r\n" would no longer be known as part of a pair
        // and would end an extra, empty line.
        input_line_ends ends;
        std::vector<std::string> lines;
        entry_state s;
        for (char b : c.bytes) {
            edit_outcome o = apply_input_byte(s, ends, static_cast<std::uint8_t>(b));
            ASSERT_NE(o.end, entry_end::broken);
            if (o.end == entry_end::finished) {
                lines.push_back(s.text);
                s = entry_state{};
            }
        }
        // The last characters may still be in the batch: without this, the open text of the row
        // "0.5" would be empty.
        flush_batch(s);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(s.text, c.open);
    }
}

TEST(RedirectedBytes, LineFeedThatEndsNoLineDoesWhatCtrlJDoes) {
    // Directly after the carriage return that ended the entry before, the
    // line feed is the key Ctrl-J: insert mode off, nothing else.
    input_line_ends ends;
    entry_state s;
    apply_input_byte(s, ends, '\r');
    // A new entry begins but ends is kept, so the line feed below still counts as following the
    // carriage return.
    s = entry_state{};
    // Turned on by hand, so that the line feed has a visible effect; a byte simply skipped would
    // leave it on.
    s.insert_mode = true;
    edit_outcome o = apply_input_byte(s, ends, '\n');
    EXPECT_EQ(o.end, entry_end::none);
    EXPECT_EQ(o.bells, 0);
    EXPECT_FALSE(s.insert_mode);
    EXPECT_EQ(s.text, "");
}

}  // namespace
