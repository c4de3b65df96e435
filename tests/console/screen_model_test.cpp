// SPDX-License-Identifier: MIT
// The screen model's bytes played on a small terminal of cells, so that a
// wrong move, a missing scroll region or a scroll that reaches the bottom
// row shows as wrong text in the wrong place.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <vector>

#include "console/cp437_glyphs.h"
#include "console/screen_model.h"

namespace {

// Understands the sequences a terminal of the xterm family gives meaning to
// and the model uses; anything else fails the test.
struct cell_terminal {
    int width, rows;
    // Each cell holds one glyph as its UTF-8 bytes, so a glyph of several bytes still takes one
    // column. The colours grid has the same shape and keeps the sgr in force when play wrote or
    // blanked the cell.
    std::vector<std::vector<std::string>> cells;
    std::vector<std::vector<std::string>> colours;
    int row = 1, column = 1;  // 1-based; column width+1 is the pending wrap
    // Scrolling moves the rows from top to bottom, both included. The constructor sets bottom to
    // the full height, and CSI r narrows it.
    int top = 1, bottom;
    std::string sgr;
    // ESC 7 fills these and ESC 8 reads them back. A saved column of width+1 brings the pending
    // wrap back as well.
    int saved_row = 1, saved_column = 1;
    std::string saved_sgr;
    bool cursor_visible = true;
    int cursor_style = 0;
    bool keypad_application = false;

    // Rows and columns count from 1; the cells from 0.
    static std::size_t at(int one_based) { return static_cast<std::size_t>(one_based - 1); }
    // Used as an index, count(r) means the row below r, because at(r) is r - 1; scroll_up relies
    // on this.
    static std::size_t count(int n) { return static_cast<std::size_t>(n); }

    cell_terminal(int w, int r)
        : width(w), rows(r), cells(count(r), std::vector<std::string>(count(w), " ")),
          colours(count(r), std::vector<std::string>(count(w), "")), bottom(r) {}

    const std::string& cell(int r, int c) const { return cells[at(r)][at(c)]; }

    // Gives every row a text of its own, so a test can tell where a row went after a scroll. A
    // glyph written at column 1 replaces just the "r": "y" on row 4 reads "y4".
    void label_rows() {
        for (int r = 1; r <= rows; ++r) {
            std::string label = "r";
            label += std::to_string(r);
            for (std::size_t i = 0; i < label.size(); ++i) cells[at(r)][i] = label.substr(i, 1);
        }
    }
    // Trailing blanks are dropped. On a blank row find_last_not_of gives npos, and npos + 1 wraps
    // to 0, so the result is an empty string.
    std::string line(int r) const {
        std::string s;
        for (auto& c : cells[at(r)]) s += c;
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    // Rows outside top to bottom stay put, which is what lets the tests see whether row 25 was
    // disturbed. The old top row is lost, and the freed bottom row takes the current sgr as its
    // colour.
    void scroll_up() {
        for (int r = top; r < bottom; ++r) {
            cells[at(r)] = cells[count(r)];
            colours[at(r)] = colours[count(r)];
        }
        cells[at(bottom)].assign(count(width), " ");
        colours[at(bottom)].assign(count(width), sgr);
    }
    // Only the region's bottom row scrolls. On the last row below the region, such as row 25 with
    // bottom 24, neither branch applies and the line feed does nothing.
    void line_feed() {
        if (row == bottom)
            scroll_up();
        else if (row < rows)
            ++row;
    }
    // The wrap is put off until the next glyph. At width 80 the 80th glyph leaves column at 81 on
    // the same row, and the 81st first goes to column 1 of the next row, scrolling if it stood on
    // the region's bottom.
    void put(const std::string& glyph) {
        if (column > width) {
            column = 1;
            line_feed();
        }
        cells[at(row)][at(column)] = glyph;
        colours[at(row)][at(column)] = sgr;
        ++column;
    }
    // Splits at semicolons and skips anything that is no digit: "5;10" gives 5 and 10, "?25" gives
    // 25.
    static std::vector<int> numbers(const std::string& params) {
        std::vector<int> v;
        std::size_t i = 0;
        // The <= lets an empty string through once, so the result has at least one element (0) and
        // csi can read n[0] without a check.
        while (i <= params.size()) {
            std::size_t j = params.find(';', i);
            if (j == std::string::npos) j = params.size();
            int value = 0;
            for (std::size_t k = i; k < j; ++k)
                if (params[k] >= '0' && params[k] <= '9') value = value * 10 + (params[k] - '0');
            v.push_back(value);
            i = j + 1;
        }
        return v;
    }
    // The ASSERT macros leave just the function they stand in: one that fails here ends the
    // playing, while one that fails in csi returns here and the next bytes are still played.
    void play(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            auto c = static_cast<unsigned char>(bytes[i]);
            if (c == '\r') {
                column = 1, ++i;
            } else if (c == '\n') {
                // A line feed gives up the pending wrap, so the glyph after it does not move down
                // a second row.
                if (column > width) column = width;
                line_feed(), ++i;
            } else if (c == '\b') {
                // Backspace counts from the last real column: out of the pending wrap at width 80,
                // one step goes from 81 to 80 and then to 79.
                if (column > width) column = width;
                if (column > 1) --column;
                ++i;
            } else if (c == 0x1b) {
                ASSERT_LT(i + 1, bytes.size());
                char k = bytes[i + 1];
                // ESC D moves down like a line feed and keeps the column.
                if (k == 'D') {
                    if (column > width) column = width;
                    line_feed(), i += 2;
                } else if (k == '7') {
                    saved_row = row, saved_column = column, saved_sgr = sgr, i += 2;
                } else if (k == '8') {
                    row = saved_row, column = saved_column, sgr = saved_sgr, i += 2;
                } else if (k == '=' || k == '>') {
                    keypad_application = k == '=', i += 2;
                } else {
                    ASSERT_EQ(k, '[') << "unknown escape at " << i;
                    // The parameters run up to the first byte from 0x40 to 0x7e, which is the
                    // final one. For ESC [5;10H starting at i = 0, j stops at 6 and the four bytes
                    // "5;10" go to csi.
                    std::size_t j = i + 2;
                    while (j < bytes.size() && (bytes[j] < 0x40 || bytes[j] > 0x7e)) ++j;
                    ASSERT_LT(j, bytes.size());
                    csi(bytes.substr(i + 2, j - i - 2), bytes[j]);
                    i = j + 1;
                }
            } else {
                ASSERT_GE(c, 0x20) << "control byte " << int(c) << " at " << i;
                // The lead byte tells the length of a UTF-8 character. U+2302 starts with 0xe2, so
                // its three bytes go to put as one glyph and fill one cell.
                std::size_t n = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
                put(bytes.substr(i, n));
                i += n;
            }
        }
    }
    void csi(const std::string& params, char final) {
        auto n = numbers(params);
        switch (final) {
        case 'H':
            // A missing or zero number means 1, so a bare CSI H goes to the top left corner.
            row = std::max(n[0], 1);
            column = n.size() > 1 ? std::max(n[1], 1) : 1;
            break;
        case 'G': column = std::max(n[0], 1); break;
        case 'r':
            top = params.empty() ? 1 : n[0];
            bottom = params.empty() ? rows : n[1];
            // Setting the region also sends the cursor home, so bytes that change the region must
            // put the cursor back themselves afterwards.
            row = 1, column = 1;
            break;
        // Only the exact string "0" counts as a reset and leaves sgr empty. Other parameters are
        // kept as written and replace the earlier ones, so the tests compare them as text.
        case 'm': sgr = params == "0" ? "" : params; break;
        case 'K':
            ASSERT_EQ(params, "2");
            // The row is blanked in the current colours, and the cursor stays where it is.
            cells[at(row)].assign(count(width), " ");
            colours[at(row)].assign(count(width), sgr);
            break;
        case 'h':
        case 'l':
            ASSERT_EQ(params, "?25");
            cursor_visible = final == 'h';
            break;
        case 'q':
            // The space belongs to the sequence: "3 " before the q loses its last character and
            // gives style 3.
            ASSERT_EQ(params.back(), ' ');
            cursor_style = numbers(params.substr(0, params.size() - 1))[0];
            break;
        default: FAIL() << "unknown CSI " << params << final;
        }
    }
};

// Must match the sequence character for character, as csi stores the parameters unparsed.
constexpr const char* grey_on_black = "0;37;40";

// Holds the model and the terminal side by side. The model's functions append to out, play feeds
// those bytes to the terminal, and the two are then compared.
struct ScreenModel : ::testing::Test {
    cell_terminal term{80, 25};
    std::string out;
    screen_model m;

    // Puts the model and a freshly labelled terminal at the same position, and may be called again
    // within a test. It leaves out alone, so bytes still waiting there would be played on the new
    // terminal.
    void start(int row, int column, int width = 80, int rows = 25) {
        term = cell_terminal(width, rows);
        term.label_rows();
        term.row = row, term.column = column;
        m = screen_model_start(width, rows, row, column);
    }
    void play() {
        term.play(out);
        out.clear();
    }
    // Asks for the first access each time, as that writes nothing once done. An empty string
    // therefore makes the first access alone, and bytes already waiting in out are played first.
    void text(const std::string& s) {
        screen_first_access(m, out);
        screen_put_glyphs(m, s, out);
        play();
    }
    void new_line() {
        screen_first_access(m, out);
        screen_put_new_line(m, out);
        play();
    }
    // Checks the record and the terminal separately: a model that counts wrongly and bytes that
    // move wrongly are different failures.
    void expect_cursor(int row, int column) {
        EXPECT_EQ(m.row, row);
        EXPECT_EQ(m.column, column);
        // The terminal shows the pending wrap on the last column as well.
        EXPECT_EQ(term.row, row);
        EXPECT_EQ(term.column, column);
    }
};

TEST_F(ScreenModel, StartWritesNothingAndTheFirstAccessHidesTheCursorInTheRegion) {
    start(10, 5);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(m.touched);
    text("Hi");
    EXPECT_TRUE(m.touched);
    EXPECT_FALSE(term.cursor_visible);
    EXPECT_EQ(term.top, 1);
    EXPECT_EQ(term.bottom, 24);
    // The label fills columns 1 to 3 and column 4 stays blank, so "Hi" from column 5 gives "r10
    // Hi".
    EXPECT_EQ(term.line(10), "r10 Hi");
    EXPECT_EQ(term.colours[9][4], grey_on_black);
    EXPECT_EQ(term.colours[9][5], grey_on_black);
    EXPECT_TRUE(term.keypad_application);
    expect_cursor(10, 7);
    // Nothing the first access does is repeated.
    screen_first_access(m, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(ScreenModel, AFullRowLeavesThePendingWrapAndALineEndMovesDownOnce) {
    start(3, 1);
    text(std::string(80, 'x'));
    expect_cursor(3, 81);
    new_line();
    // If the line end counted the pending wrap as a row of its own, the cursor would stand on row
    // 5.
    expect_cursor(4, 1);
    text("y");
    EXPECT_EQ(term.line(3), std::string(80, 'x'));
    EXPECT_EQ(term.line(4), "y4");
    EXPECT_EQ(term.line(5), "r5");
}

TEST_F(ScreenModel, AGlyphInThePendingWrapGoesToColumnOneOfTheNextRow) {
    start(3, 1);
    text(std::string(80, 'x') + "y");
    expect_cursor(4, 2);
    EXPECT_EQ(term.line(4), "y4");
}

TEST_F(ScreenModel, ALineEndAtTheRegionBottomScrollsRowsOneToRMinusOneOnly) {
    start(24, 5);
    text("A");
    new_line();
    expect_cursor(24, 1);
    EXPECT_EQ(term.line(1), "r2");
    EXPECT_EQ(term.line(23), "r24 A");
    EXPECT_EQ(term.line(24), "");
    EXPECT_EQ(term.line(25), "r25");
    // Writing on at the bottom never reaches row R.
    for (int i = 0; i < 30; ++i) text(std::string(80, 'z'));
    new_line();
    EXPECT_EQ(term.line(25), "r25");
    EXPECT_EQ(term.line(23), std::string(80, 'z'));
}

TEST_F(ScreenModel, StartOnTheBottomRowScrollsOnceBeforeTheFirstCharacter) {
    start(25, 4);
    // The bottom row is kept for the labels, so the model starts one row higher and remembers that
    // the screen still has to scroll.
    EXPECT_EQ(m.row, 24);
    EXPECT_TRUE(m.initial_scroll_pending);
    text("Hi");
    EXPECT_FALSE(m.initial_scroll_pending);
    EXPECT_EQ(term.line(1), "r2");
    EXPECT_EQ(term.line(23), "r24");
    EXPECT_EQ(term.line(24), "   Hi");
    EXPECT_EQ(term.line(25), "r25");
    expect_cursor(24, 6);
}

TEST_F(ScreenModel, ALineEndFromTheBottomRowScrollsTheRegionAndLeavesTheRow) {
    start(5, 1);
    text("top");
    screen_move_cursor(m, 25, 1, out);
    screen_put_glyphs(m, "label", out);
    play();
    new_line();
    expect_cursor(24, 1);
    EXPECT_EQ(term.line(25), "label");
    EXPECT_EQ(term.line(23), "r24");
    EXPECT_EQ(term.line(4), "top");  // row 5 moved up by one
}

TEST_F(ScreenModel, CursorMovesLandWhereAskedFromAnyWhere) {
    struct move {
        int from_row, from_column, to_row, to_column;
    } moves[] = {
        {5, 10, 5, 9},   // one left
        {5, 10, 5, 8},   // two left
        {5, 10, 5, 11},  // one right
        {5, 10, 5, 12},  // two right
        {5, 10, 5, 1},   // line start
        {5, 10, 5, 40},  // along the row
        {5, 10, 7, 3},   // another row
        {5, 10, 25, 1},  // the label row
        {5, 81, 5, 79},  // out of the pending wrap
        {5, 81, 6, 1},
        {5, 10, 5, 10},  // nowhere
    };
    for (auto mv : moves) {
        SCOPED_TRACE(testing::Message() << mv.from_row << "," << mv.from_column << " -> " << mv.to_row << ","
                                        << mv.to_column);
        start(1, 1);
        text("");
        // Column 81 is reached by filling the row, as the pending wrap comes from a glyph in the
        // last column.
        if (mv.from_column == 81) {
            screen_move_cursor(m, mv.from_row, 1, out);
            screen_put_glyphs(m, std::string(80, 'x'), out);
        } else {
            screen_move_cursor(m, mv.from_row, mv.from_column, out);
        }
        play();
        screen_move_cursor(m, mv.to_row, mv.to_column, out);
        play();
        expect_cursor(mv.to_row, mv.to_column);
        // The glyph shows where the terminal really writes, beyond what the two cursor records
        // say.
        text("#");
        EXPECT_EQ(term.cell(mv.to_row, mv.to_column), "#");
    }
}

TEST_F(ScreenModel, CursorShapesForLineEntryAndTheStartShape) {
    start(5, 1);
    text("x");
    // Hiding keeps the last style, so each hidden step expects the number of the step before it.
    struct step {
        cursor_shape shape;
        bool visible;
        int style;
    } steps[] = {
        {cursor_shape::overwrite, true, 3}, {cursor_shape::hidden, false, 3}, {cursor_shape::insert, true, 1},
        {cursor_shape::overwrite, true, 3}, {cursor_shape::start, true, 0},   {cursor_shape::hidden, false, 0},
    };
    for (auto s : steps) {
        screen_set_shape(m, s.shape, out);
        play();
        EXPECT_EQ(term.cursor_visible, s.visible);
        EXPECT_EQ(term.cursor_style, s.style);
    }
    // Asking again for the shape the cursor has writes nothing.
    screen_set_shape(m, cursor_shape::hidden, out);
    EXPECT_TRUE(out.empty());
}

TEST(ScreenModelLinuxConsole, ShapesUseTheConsolesOwnSequenceAndNeverTheXtermOne) {
    // The console would show the final "q" of the xterm sequence as text.
    screen_model m = screen_model_start(80, 25, 5, 1, shape_sequences::linux_console);
    std::string out;
    screen_first_access(m, out);
    out.clear();
    struct step {
        cursor_shape shape;
        const char* bytes;
    } steps[] = {
        {cursor_shape::overwrite, "\x1b[?2c\x1b[?25h"},
        {cursor_shape::insert, "\x1b[?4c"},
        {cursor_shape::hidden, "\x1b[?25l"},
        {cursor_shape::start, "\x1b[?0c\x1b[?25h"},
    };
    for (auto s : steps) {
        screen_set_shape(m, s.shape, out);
        EXPECT_EQ(out, s.bytes);
        out.clear();
    }
    // Leaves a shape other than the start one, so that the restore has something to put back.
    screen_set_shape(m, cursor_shape::insert, out);
    out.clear();
    screen_restore_bytes(m, out);
    EXPECT_NE(out.find("\x1b[?0c"), std::string::npos);
    EXPECT_EQ(out.find(" q"), std::string::npos);
}

TEST_F(ScreenModel, RestorePutsBackRegionColoursCursorAndClearsTheLabelRow) {
    start(5, 1);
    text("x");
    screen_move_cursor(m, 5, 2, out);
    screen_put_label_row(m, "1       2", out);
    screen_set_shape(m, cursor_shape::insert, out);
    play();
    screen_restore_bytes(m, out);
    play();
    EXPECT_EQ(term.line(25), "");
    EXPECT_EQ(term.top, 1);
    EXPECT_EQ(term.bottom, 25);
    EXPECT_EQ(term.sgr, "");
    EXPECT_TRUE(term.cursor_visible);
    EXPECT_EQ(term.cursor_style, 0);
    EXPECT_FALSE(term.keypad_application);
    // Resetting the region sends the terminal's cursor home, so row 5 and column 2 prove that the
    // position is restored after that.
    EXPECT_EQ(term.row, 5);
    EXPECT_EQ(term.column, 2);
    EXPECT_EQ(term.line(5), "x5");
}

TEST_F(ScreenModel, TheLabelRowShowsOnRowRAndLeavesTheCursorWhereItWas) {
    start(5, 3);
    text("ab");
    screen_put_label_row(m, std::string("1       2       ") + std::string(80, '3'), out);
    play();
    // The text before the 3s takes 16 columns, so 64 of the 80 3s fit into the row and the rest is
    // cut off.
    EXPECT_EQ(term.line(25), "1       2       " + std::string(64, '3'));
    EXPECT_EQ(term.colours[24][0], grey_on_black);
    expect_cursor(5, 5);
    text("c");
    EXPECT_EQ(term.line(5), "r5abc");
    screen_put_label_row(m, "", out);
    play();
    EXPECT_EQ(term.line(25), "");
    expect_cursor(5, 6);

    // From the pending wrap the next glyph still starts the next row.
    start(5, 1);
    text(std::string(80, 'x'));
    screen_put_label_row(m, "1", out);
    // The label bytes are still in out and are played together with the "y". Without the pending
    // wrap kept, it would land in column 80 of row 5.
    text("y");
    EXPECT_EQ(term.line(6), "y6");
    EXPECT_EQ(term.line(25), "1");
}

// A terminal that grows keeps its rows where they are and adds blank ones
// below; the labels belong on the new bottom row only, and the old bottom
// row, now in the text region, must not keep them.
TEST_F(ScreenModel, TheLabelRowLeavesTheOldBottomRowWhenTheTerminalGrows) {
    struct grow_case {
        int rows;
    } cases[] = {{26}, {30}, {50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        start(5, 3);
        text("ab");
        screen_put_label_row(m, "1       2", out);
        play();
        // Makes sure the labels were on row 25 before growing; otherwise finding it blank later
        // would prove nothing.
        ASSERT_EQ(term.line(25), "1       2");
        cell_terminal grown(80, c.rows);
        for (int r = 1; r <= 25; ++r) grown.cells[cell_terminal::at(r)] = term.cells[cell_terminal::at(r)];
        grown.row = term.row, grown.column = term.column;
        term = grown;
        // The last two numbers are the cursor's row and column after the resize, here unchanged.
        screen_resize(m, 80, c.rows, 5, 5, out);
        screen_put_label_row(m, "1       2", out);
        play();
        EXPECT_EQ(term.line(25), "") << "the old bottom row";
        EXPECT_EQ(term.line(c.rows), "1       2");
        EXPECT_EQ(term.line(5), "r5ab");
        expect_cursor(5, 5);
    }
}

// A terminal that shrinks takes away the empty rows at its bottom first (as
// tmux does): rows the run wrote below the cursor, an entry's last one, can
// end on the new bottom row, outside the text region, where nothing of the
// run may stay. It is cleared; the rows above it are left alone.
TEST_F(ScreenModel, TheNewBottomRowIsClearedWhenTheTerminalShrinks) {
    for (int rows : {3, 6}) {
        SCOPED_TRACE(rows);
        start(rows - 2, 1);
        // Replaces the labelled terminal by a blank one, so the rows below "c" are empty. With 3
        // rows, "a" fills row 1, "b" is on row 2 and "c" on row 3, the new bottom row.
        term = cell_terminal(80, 25);
        term.row = rows - 2;
        text(std::string(80, 'a'));
        new_line();
        text("b");
        new_line();
        text("c");
        screen_move_cursor(m, rows - 1, 2, out);
        play();
        // Every row below "c" was empty: the terminal took them away.
        cell_terminal shrunk(80, rows);
        for (int r = 1; r <= rows; ++r) shrunk.cells[cell_terminal::at(r)] = term.cells[cell_terminal::at(r)];
        shrunk.row = term.row, shrunk.column = term.column;
        term = shrunk;
        screen_resize(m, 80, rows, rows - 1, 2, out);
        play();
        EXPECT_EQ(term.line(rows), "") << "the bottom row";
        EXPECT_EQ(term.line(rows - 2), std::string(80, 'a'));
        EXPECT_EQ(term.line(rows - 1), "b");
        expect_cursor(rows - 1, 2);
    }
}

// A change of width alone leaves the bottom row where it is: nothing else is blanked.
TEST_F(ScreenModel, ANewWidthLeavesTheRowsAboveTheLabelsAlone) {
    start(24, 1);
    text("ab");
    screen_put_label_row(m, "1       2", out);
    play();
    screen_resize(m, 40, 25, 24, 3, out);
    play();
    EXPECT_EQ(term.line(24), "ab4");
    EXPECT_EQ(term.line(25), "1       2");
}

TEST_F(ScreenModel, AnUntouchedScreenIsLeftAlone) {
    // Even with the initial scroll still pending, a run that showed nothing must not write on its
    // way out.
    start(25, 1);
    screen_restore_bytes(m, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(ScreenModel, NotedLineEndsMoveTheRecordLikeANewLineWithoutWriting) {
    start(23, 7);
    text("");
    screen_note_new_line(m);
    EXPECT_EQ(m.row, 24);
    EXPECT_EQ(m.column, 1);
    screen_note_new_line(m);
    EXPECT_EQ(m.row, 24);  // the bottom of the region: no scroll
    EXPECT_TRUE(out.empty());
    // The terminal may stand elsewhere after someone else's write: the next
    // glyph goes where the record says.
    term.row = 3, term.column = 9;
    text("k");
    EXPECT_EQ(term.cells[23][0], "k");
}

TEST_F(ScreenModel, Code127ShowsItsGlyphInOneCellAloneOrAmongPlainText) {
    // 127 is no printable character to the terminal: it must never go out
    // as itself with the plain text around it.
    const std::string house = "\u2302";
    // The literals are split because a hex escape takes in every hex digit that follows, and "cd"
    // would become part of it.
    for (std::string glyphs : {"\x7f", "ab\x7f" "cd", "\x7f" "cd", "ab\x7f"}) {
        SCOPED_TRACE(glyphs);
        start(5, 1);
        text(glyphs);
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            std::string shown = glyphs[i] == '\x7f' ? house : std::string(1, glyphs[i]);
            EXPECT_EQ(term.cell(5, 1 + static_cast<int>(i)), shown) << "column " << 1 + i;
        }
        expect_cursor(5, 1 + static_cast<int>(glyphs.size()));
    }
}

TEST_F(ScreenModel, FortyColumnsWrapAtForty) {
    start(1, 1, 40, 25);
    text(std::string(41, 'w'));
    EXPECT_EQ(term.line(1), std::string(40, 'w'));
    EXPECT_EQ(term.line(2), "w2");
}

TEST(Cp437Glyphs, EveryCodeIsOneVisibleGlyph) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        std::string g = cp437_glyph_utf8[code];
        ASSERT_FALSE(g.empty());
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and
        // count as below 0x20.
        for (char c : g) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f);
        // 127 is left out of the plain range because its glyph is U+2302.
        if (code >= 32 && code < 127) {
            EXPECT_EQ(g, std::string(1, static_cast<char>(code)));
        }
    }
    EXPECT_EQ(std::string(cp437_glyph_utf8[1]), "\u263a");
    EXPECT_EQ(std::string(cp437_glyph_utf8[127]), "\u2302");
}

TEST(Cp437Glyphs, UpperHalfAgreesWithTheSystemsCodePageConverter) {
    iconv_t cd = iconv_open("UTF-8", "CP437");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int code = 128; code < 256; ++code) {
        char in = static_cast<char>(code);
        char buffer[8];
        char* inp = &in;
        char* outp = buffer;
        // iconv moves the pointers and lowers the counts, so all four are set anew for each code;
        // afterwards outp marks the end of the converted bytes.
        std::size_t in_left = 1, out_left = sizeof buffer;
        ASSERT_NE(iconv(cd, &inp, &in_left, &outp, &out_left), static_cast<std::size_t>(-1));
        EXPECT_EQ(std::string(buffer, outp), cp437_glyph_utf8[code]) << code;
    }
    iconv_close(cd);
}

TEST(ScreenModelStart, SizesAndPositionsAreBroughtIntoRange) {
    // Two rows are the least, one for text and one for the labels. Row 99 is brought to the bottom
    // row 2, which then means row 1 with a scroll pending.
    auto m = screen_model_start(0, 0, 99, 0);
    EXPECT_EQ(m.width, 1);
    EXPECT_EQ(m.rows, 2);
    EXPECT_EQ(m.row, 1);
    EXPECT_TRUE(m.initial_scroll_pending);
    m = screen_model_start(80, 50, 0, 200);
    EXPECT_EQ(m.row, 1);
    EXPECT_EQ(m.column, 80);
    EXPECT_FALSE(m.initial_scroll_pending);
}

}  // namespace
