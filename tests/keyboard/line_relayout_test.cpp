// SPDX-License-Identifier: MIT
// Laying the entry out again after the terminal changed its width, on a
// small model of a terminal's rows: one that wraps its lines again at the
// new width and one that keeps its rows cut at it. Whichever the terminal
// did, the screen must end up showing the prompt's line laid out at the new
// width, with nothing of the old layout left and nothing else touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "keyboard/line_editor.h"

namespace {

const std::string prompt = "Input x? ";
const std::string title = "Above the prompt";

struct terminal {
    int width, height;
    std::vector<std::string> rows;  // rows[0] is row 1, each width cells
    int row = 1, column = 1;        // the cursor; column width + 1 is the pending wrap

    terminal(int w, int h) : width(w), height(h), rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), ' ')) {}

    std::string& at(int r) { return rows[static_cast<std::size_t>(r - 1)]; }
    std::string line(int r) const {
        const std::string& s = rows[static_cast<std::size_t>(r - 1)];
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    void write(int r, int c, const std::string& text) {
        for (char ch : text) {
            if (c > width) {
                c = 1;
                ++r;
            }
            at(r)[static_cast<std::size_t>(c - 1)] = ch;
            ++c;
        }
        row = r;
        column = c;
    }
    void run(const std::vector<screen_step>& steps) {
        for (const screen_step& s : steps) {
            if (s.move) {
                row = s.row;
                column = s.column;
            } else {
                write(row, column, std::string(1, static_cast<char>(s.glyph)));
            }
        }
    }
    void set_width(int w) {
        for (auto& r : rows) r.resize(static_cast<std::size_t>(w), ' ');
        width = w;
    }
};

// The title on row 1, the prompt and text from row 2, as line entry drew them.
struct scene {
    terminal term;
    entry_state state;
    entry_view view;

    scene(int width, const std::string& text, std::size_t cursor) : term(width, 20) {
        term.write(1, 1, title);
        term.write(2, 1, prompt);
        view = make_entry_view(width, 20, term.row, term.column);
        state.text = text;
        state.cursor = cursor;
        std::vector<screen_step> steps;
        update_view(view, state, {}, steps);
        term.run(steps);
    }

    // A terminal that wraps the prompt's line again at the new width, the
    // cursor moving with its character.
    void rewrap(int width) {
        std::string line = prompt + state.text;
        long offset = static_cast<long>((term.row - 2) * term.width + term.column - 1);
        for (int r = 2; r <= term.height; ++r) term.at(r).assign(static_cast<std::size_t>(term.width), ' ');
        term.set_width(width);
        term.write(2, 1, line);
        term.row = 2 + static_cast<int>(offset / width);
        term.column = static_cast<int>(offset % width) + 1;
    }
    // One that keeps its rows, cut at the new width, the cursor in its column.
    void keep_rows(int width) {
        term.set_width(width);
        term.column = std::min(std::min(term.column, view.width), width);
    }

    void relayout() {
        std::vector<screen_step> steps;
        relayout_view(view, state, term.width, term.height, term.row, term.column, steps);
        term.run(steps);
    }

    void expect_laid_out(int width) {
        std::string line = prompt + state.text;
        EXPECT_EQ(term.line(1), title);
        int r = 2;
        for (std::size_t i = 0; i < line.size(); i += static_cast<std::size_t>(width), ++r)
            EXPECT_EQ(term.line(r), line.substr(i, static_cast<std::size_t>(width))) << "row " << r;
        EXPECT_EQ(term.line(r), "") << "row " << r << " after the entry";
        long offset = static_cast<long>(prompt.size() + state.cursor);
        EXPECT_EQ(term.row, 2 + static_cast<int>(offset / width));
        EXPECT_EQ(term.column, static_cast<int>(offset % width) + 1);
    }
};

struct relayout_case {
    const char* name;
    int from, to;
    std::size_t length, cursor;
};

const relayout_case relayout_cases[] = {
    {"narrower, cursor at the end", 80, 40, 60, 60},
    {"narrower, cursor near the start", 80, 40, 60, 1},
    {"narrower, onto three rows", 80, 25, 60, 33},
    {"wider, from two rows to one", 40, 100, 60, 57},
    {"wider, cursor on the first row", 40, 100, 60, 5},
    {"wider, from three rows to two", 25, 50, 60, 40},
};

TEST(Relayout, WhateverTheTerminalDidWithItsRows) {
    const std::pair<const char*, void (scene::*)(int)> terminals[] = {
        {"wraps its lines again", &scene::rewrap},
        {"keeps its rows", &scene::keep_rows},
    };
    for (auto [kind, resize] : terminals) {
        for (const auto& c : relayout_cases) {
            SCOPED_TRACE(std::string(kind) + ", " + c.name);
            scene s(c.from, std::string(c.length, '7'), c.cursor);
            (s.*resize)(c.to);
            s.relayout();
            s.expect_laid_out(c.to);
        }
    }
}

// --- Narrow widths, the prompt wrapped over several rows ---------------------
//
// A fuller terminal: a text region of rows 1 to height - 1 that scrolls when
// a glyph is written from the pending wrap of its bottom row, and a bottom
// row of its own. It keeps the title line and the prompt's line as lines, so
// that one that wraps its lines again can lay them out at any width (rows
// pushed above row 1 are its history, and come back when it widens); one
// that keeps its rows cuts them at the new width. It notes every glyph the
// run writes into the title and every move or glyph on the bottom row.
struct line_terminal {
    int width, height;
    std::vector<std::string> rows;
    int row = 1, column = 1;  // column width + 1: the pending wrap
    int title_top = 1;        // may lie above row 1
    int title_height = 1;     // rows the title takes: its own wrap, or the one row it kept
    int line_top = 2;         // where the prompt's line begins
    std::string line;         // the prompt's line as the terminal holds it
    std::vector<std::string> faults;

    line_terminal(int w, int h) : width(w), height(h), rows(static_cast<std::size_t>(h), blank(w)) {
        line = prompt;
        lay_out();
        place(prompt.size());
    }

    static std::string blank(int w) { return std::string(static_cast<std::size_t>(w), ' '); }
    static int rows_for(std::size_t length, int w) {
        return std::max(1, static_cast<int>((length + static_cast<std::size_t>(w) - 1) / static_cast<std::size_t>(w)));
    }
    int title_rows() const { return title_height; }
    bool on_screen(int r) const { return r >= 1 && r <= height; }
    std::string& at(int r) { return rows[static_cast<std::size_t>(r - 1)]; }
    std::string text_of(int r) const {
        const std::string& s = rows[static_cast<std::size_t>(r - 1)];
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }

    // Both lines laid out from title_top at the current width.
    void lay_out() {
        for (int r = 1; r < height; ++r) at(r) = blank(width);
        auto put = [this](int top, const std::string& text) {
            for (std::size_t i = 0; i < text.size(); ++i) {
                int r = top + static_cast<int>(i / static_cast<std::size_t>(width));
                if (r >= 1 && r < height) at(r)[i % static_cast<std::size_t>(width)] = text[i];
            }
        };
        title_height = rows_for(title.size(), width);
        line_top = title_top + title_rows();
        put(title_top, title);
        put(line_top, line);
    }
    // The cursor at an offset of the prompt's line.
    void place(std::size_t offset) {
        row = line_top + static_cast<int>(offset / static_cast<std::size_t>(width));
        column = static_cast<int>(offset % static_cast<std::size_t>(width)) + 1;
    }

    void scroll_region() {
        rows.erase(rows.begin());
        rows.insert(rows.begin() + (height - 2), blank(width));
        --title_top;
        --line_top;
    }
    void glyph(char g) {
        if (row < 1) {
            faults.push_back("a glyph above the screen");
            return;
        }
        if (column > width) {
            column = 1;
            if (row == height - 1) scroll_region();
            else ++row;
        }
        if (row == height) faults.push_back("a glyph on the bottom row");
        if (row >= title_top && row < title_top + title_rows()) faults.push_back("a glyph in the title");
        at(row)[static_cast<std::size_t>(column - 1)] = g;
        if (row >= line_top) {
            std::size_t offset = static_cast<std::size_t>((row - line_top) * width + column - 1);
            if (line.size() <= offset) line.resize(offset + 1, ' ');
            line[offset] = g;
        }
        ++column;
    }
    void run(const std::vector<screen_step>& steps) {
        for (const screen_step& s : steps) {
            if (!s.move) {
                glyph(static_cast<char>(s.glyph));
                continue;
            }
            if (s.row < 1 || s.row >= height) faults.push_back(std::string("a move out of the region"));
            row = std::clamp(s.row, 1, height);
            column = std::clamp(s.column, 1, width + 1);
        }
    }

    // Wraps both lines again at the new width, the cursor staying with its
    // character; whatever no longer fits above the bottom row goes up into
    // the history, and comes back down when there is room again.
    // after_the_end_pending: a cursor after the line's last cell that the new
    // width puts at a row's end stays in the pending wrap there, as tmux
    // keeps it, whether or not it stood in one before.
    void rewrap(int w, bool after_the_end_pending = false) {
        long offset = static_cast<long>(row - line_top) * width + column - 1;
        bool pending = column > width || (after_the_end_pending && offset >= static_cast<long>(line.size()));
        width = w;
        for (auto& r : rows) r = blank(w);
        int needed = rows_for(title.size(), w) + rows_for(std::max(line.size(), static_cast<std::size_t>(offset) + 1), w);
        title_top = 1 - std::max(0, needed - (height - 1));
        lay_out();
        place(static_cast<std::size_t>(offset));
        if (pending && offset > 0 && offset % w == 0) {
            --row;
            column = w + 1;
        }
    }
    // Keeps every row, cut at the new width; the cursor stays in its column
    // as far as the new width allows.
    void keep_rows(int w) {
        for (auto& r : rows) r.resize(static_cast<std::size_t>(w), ' ');
        column = std::min(std::min(column, width), w);
        width = w;
    }
    // The cursor as the terminal reports it: the pending wrap shows on the last column.
    int reported_column() const { return std::min(column, width); }
};

enum class terminal_rows { rewrapped, rewrapped_pending_after_the_end, kept };

// 111 digits, every tenth a letter so that the rows do not look alike.
const char* const eleven_times_ten_and_one =
    "123456789a123456789b123456789c123456789d123456789e123456789f123456789g123456789h123456789i123456789j"
    "12345678901";

struct narrow_case {
    const char* name;
    terminal_rows kind;
    std::vector<int> widths;  // one resize after the other, from 80 columns
    const char* text;
    std::size_t cursor;
};

const narrow_case narrow_cases[] = {
    {"one column and back", terminal_rows::rewrapped, {1, 80}, "0.24", 3},
    {"two columns and back", terminal_rows::rewrapped, {2, 80}, "0.24", 3},
    {"six columns and back", terminal_rows::rewrapped, {6, 80}, "0.24", 3},
    {"nine columns and back", terminal_rows::rewrapped, {9, 80}, "0.24", 3},
    {"one, two, six, nine, back", terminal_rows::rewrapped, {1, 2, 6, 9, 80}, "0.24", 3},
    {"nine, six, two, one, back", terminal_rows::rewrapped, {9, 6, 2, 1, 80}, "0.24", 2},
    {"the prompt exactly fills the row", terminal_rows::rewrapped, {9, 3, 80}, "0.24", 1},
    {"a longer text, cursor near the start", terminal_rows::rewrapped, {7, 2, 13, 80}, "12345678901234", 2},
    {"kept: eight columns", terminal_rows::kept, {8, 80}, "12", 2},
    {"kept: nine columns", terminal_rows::kept, {9, 80}, "12", 2},
    {"kept: six columns and back", terminal_rows::kept, {6, 80}, "0.24", 3},
    {"kept: two columns and back", terminal_rows::kept, {2, 80}, "0.24", 3},
    {"kept: two, one, back", terminal_rows::kept, {2, 1, 80}, "0.24", 3},
    {"kept: nine, six, two, one, back", terminal_rows::kept, {9, 6, 2, 1, 80}, "0.24", 3},
    {"kept: six, one, two, back", terminal_rows::kept, {6, 1, 2, 80}, "0.24", 3},
    {"kept: a longer text, cursor near the start", terminal_rows::kept, {7, 2, 13, 80}, "12345678901234", 2},
    // The text ends exactly at a row's end at the new width (prompt and text
    // 120 cells at 40 columns): three rows, nothing on a fourth.
    {"the end at a row's end", terminal_rows::rewrapped, {40, 80}, eleven_times_ten_and_one, 111},
    // Once seen wrapping its lines again (at fifty columns), a terminal that
    // keeps the cursor after the end in the pending wrap at forty is read so.
    {"the end at a row's end, the cursor kept in the pending wrap",
     terminal_rows::rewrapped_pending_after_the_end, {50, 80, 40, 80}, eleven_times_ten_and_one, 111},
    {"kept: the end at a row's end", terminal_rows::kept, {40, 80}, eleven_times_ten_and_one, 111},
};

struct narrow_scene {
    line_terminal term;
    entry_state state;
    entry_view view;

    bool rewraps;
    terminal_rows kind = terminal_rows::rewrapped;

    narrow_scene(const narrow_case& c) : term(80, 20), rewraps(c.kind != terminal_rows::kept), kind(c.kind) {
        view = make_entry_view(80, 20, term.row, term.column, prompt);
        state.text = c.text;
        state.cursor = c.cursor;
        std::vector<screen_step> steps;
        update_view(view, state, {}, steps);
        term.run(steps);
    }

    // The terminal takes a new width, and the entry follows it.
    void resize(int width) {
        if (rewraps) term.rewrap(width, kind == terminal_rows::rewrapped_pending_after_the_end);
        else term.keep_rows(width);
        std::vector<screen_step> steps;
        relayout_view(view, state, term.width, term.height, term.row, term.reported_column(), steps);
        term.run(steps);
    }

    void edit(key_event key) {
        edit_outcome out = apply_key(state, key);
        flush_batch(state);
        std::vector<screen_step> steps;
        update_view(view, state, out, steps);
        term.run(steps);
    }

    // The prompt's line laid out at the terminal's width from where the
    // terminal has it, nothing after it, the cursor at its place, and the
    // run never in the title or on the bottom row.
    void expect_shown(const std::string& step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(term.faults, std::vector<std::string>{});
        std::string line = prompt + state.text;
        const auto w = static_cast<std::size_t>(term.width);
        int r = term.line_top;
        for (std::size_t i = 0; i < line.size(); i += w, ++r)
            if (term.on_screen(r)) {
                std::string want = line.substr(i, w);
                want.erase(want.find_last_not_of(' ') + 1);
                EXPECT_EQ(term.text_of(r), want) << "row " << r;
            }
        if (r < term.height) {
            EXPECT_EQ(term.text_of(r), "") << "row " << r << " after the entry";
        }
        // A terminal that keeps its rows has cut the title for good.
        if (rewraps && term.title_top >= 1 && term.width >= static_cast<int>(title.size())) {
            EXPECT_EQ(term.text_of(term.title_top), title);
        }
        std::size_t offset = prompt.size() + state.cursor;
        int want_row = term.line_top + static_cast<int>(offset / w);
        int want_column = static_cast<int>(offset % w) + 1;
        bool pending_before = want_column == 1 && term.row == want_row - 1 && term.column == term.width + 1;
        if (want_row >= 1) {
            EXPECT_TRUE((term.row == want_row && term.column == want_column) || pending_before)
                << "cursor at " << term.row << "," << term.column << ", wanted " << want_row << "," << want_column;
        }
    }
};

TEST(Relayout, NarrowWidthsWithThePromptWrappedOverSeveralRows) {
    for (const auto& c : narrow_cases) {
        SCOPED_TRACE(c.name);
        narrow_scene s(c);
        for (int w : c.widths) {
            if (c.kind == terminal_rows::kept) s.term.keep_rows(w);
            else s.term.rewrap(w, c.kind == terminal_rows::rewrapped_pending_after_the_end);
            std::vector<screen_step> steps;
            relayout_view(s.view, s.state, s.term.width, s.term.height, s.term.row, s.term.reported_column(), steps);
            s.term.run(steps);
            std::string step = std::to_string(w);
            step.append(" columns");
            s.expect_shown(step);
        }
        s.edit({key_kind::extended, 0x47});  // Home
        s.expect_shown("Home");
        s.edit({key_kind::extended, 0x4F});  // End
        s.expect_shown("End");
        s.edit({key_kind::character, '5'});
        s.expect_shown("a digit typed");
    }
}

// At one column the line is longer than the region: its first cells go up
// above the screen, where an edit cannot be shown. A terminal that wraps
// its lines again brings them back from its history when it widens, as they
// were: the entry writes them again then.
TEST(Relayout, AnEditAboveTheScreenIsShownWhenTheTerminalBringsItBack) {
    const narrow_case c = {"a long text at one column", terminal_rows::rewrapped, {}, "123456789012345678901234567890", 30};
    const struct {
        const char* name;
        std::vector<key_event> keys;
    } edits[] = {
        {"Home, a digit over the first", {{key_kind::extended, 0x47}, {key_kind::character, '9'}}},
        {"the line erased", {{key_kind::character, 27}}},
        {"Home, Ctrl-End", {{key_kind::extended, 0x47}, {key_kind::extended, 0x75}}},
    };
    for (const auto& e : edits) {
        for (int width : {1, 2}) {
            SCOPED_TRACE(std::string(e.name) + " at " + std::to_string(width) + " columns");
            narrow_scene s(c);
            s.resize(width);
            for (key_event k : e.keys) s.edit(k);
            s.resize(80);
            s.expect_shown("back at 80 columns");
        }
    }
}

// The entry's start on row height - 1 and the terminal narrowed so that the
// prompt exactly fills that row: the entry begins in the pending wrap there,
// and neither the cursor nor anything else goes onto the bottom row.
TEST(Relayout, NothingGoesOntoTheBottomRow) {
    struct bottom_case {
        const char* name;
        int width, row, column;  // after the resize
        const char* text;
    } bottom_cases[] = {
        {"the prompt fills the last row of the region", 9, 24, 9, ""},
        {"three rows of three", 3, 24, 3, ""},
        {"a digit typed, one column", 1, 24, 1, ""},
    };
    for (const auto& c : bottom_cases) {
        SCOPED_TRACE(c.name);
        entry_view v = make_entry_view(80, 25, 24, 10);
        entry_state s;
        s.text = c.text;
        std::vector<screen_step> steps;
        relayout_view(v, s, c.width, 25, c.row, c.column, steps);
        for (const screen_step& step : steps) {
            if (step.move) {
                EXPECT_LT(step.row, 25) << "a move to " << step.row << "," << step.column;
            }
        }
        EXPECT_LT(v.cursor_row, 25);
        // A digit typed there scrolls the region and stays above the bottom row.
        s.text.assign(1, '5');
        s.cursor = 1;
        steps.clear();
        update_view(v, s, {}, steps);
        for (const screen_step& step : steps) {
            if (step.move) {
                EXPECT_LT(step.row, 25) << "a move to " << step.row << "," << step.column;
            }
        }
        EXPECT_LT(v.cursor_row, 25);
    }
}

// A new height alone wraps nothing again, on either kind of terminal: the
// rows move as far as the cursor did, the line with them. At one column the
// pending wrap is reported on the row's only column, which is also where the
// next row begins. A taller terminal needs nothing written; a shorter one
// may have taken away rows below the cursor: the line is written again from
// the cursor's row on.
TEST(Relayout, ANewHeightAloneMovesTheLineWithTheCursor) {
    struct height_case {
        const char* name;
        int width, height;
        int prompt_row;            // where the prompt starts, at column 1
        std::size_t prompt_length;
        int new_height, row, column;  // the cursor as the console has it after the resize
        std::size_t text_length = 0, cursor = 0;
    } height_cases[] = {
        {"one column, the cursor in the pending wrap", 1, 22, 19, 3, 3, 2, 1},
        {"one column, lower by ten rows", 1, 22, 19, 3, 12, 11, 1},
        {"five columns, the cursor in the pending wrap", 5, 22, 20, 10, 6, 5, 5},
        {"eighty columns, taller", 80, 25, 10, 9, 40, 10, 10},
        {"twenty columns, the text on two rows below the cursor's", 20, 10, 6, 9, 7, 5, 15, 40, 25},
        {"twenty columns, taller, the text on rows below the cursor's", 20, 10, 6, 9, 16, 7, 15, 40, 25},
    };
    const terminal_rewrap seen[] = {terminal_rewrap::not_seen, terminal_rewrap::rewraps, terminal_rewrap::keeps};
    for (const auto& c : height_cases) {
        for (terminal_rewrap kind : seen) {
            SCOPED_TRACE(std::string(c.name) + ", seen as " + std::to_string(static_cast<int>(kind)));
            const std::string shown_prompt(c.prompt_length, 'p');
            const long end = static_cast<long>(c.prompt_length);
            int row = c.prompt_row + static_cast<int>((end - 1) / c.width);
            int column = static_cast<int>((end - 1) % c.width) + 2;  // after the prompt's last cell
            entry_view v = make_entry_view(c.width, c.height, row, column, shown_prompt);
            v.rewrap = kind;
            entry_state s;
            s.text.assign(c.text_length, '7');
            s.cursor = c.cursor;
            std::vector<screen_step> steps;
            update_view(v, s, {}, steps);
            const int line_row = v.line_row + (c.row - v.cursor_row);
            steps.clear();
            relayout_view(v, s, c.width, c.new_height, c.row, c.column, steps);
            EXPECT_EQ(v.line_row, line_row);
            EXPECT_EQ(v.cursor_row, c.row);
            std::string written;
            for (const screen_step& step : steps)
                if (!step.move) written.push_back(static_cast<char>(step.glyph));
            const long cursor_row_start = static_cast<long>(c.row - line_row) * c.width;
            const std::string line = shown_prompt + s.text;
            std::string want;
            if (c.new_height < c.height && cursor_row_start < static_cast<long>(line.size()))
                want = line.substr(static_cast<std::size_t>(cursor_row_start));
            EXPECT_EQ(written, want);
        }
    }
}

// The cells of the line before the entry that line entry does not know (the
// shell's text before the cursor, no prompt) may lie more rows below the
// region after a narrowing than one write from the pending wrap brings in:
// the region scrolls as far as the entry's place needs, and the cursor and
// the typed text stand at their place, never on the bottom row.
TEST(Relayout, UnknownCellsBeforeTheEntryScrollTheRegionAsFarAsNeeded) {
    struct unknown_case {
        const char* name;
        int width, height, row, column;  // where the entry starts, nothing known before it
        int new_width, new_height, new_row, new_column;
    } unknown_cases[] = {
        {"two cells before the entry, one column", 9, 7, 2, 3, 1, 3, 2, 1},
        {"five cells before the entry, two columns", 20, 10, 8, 6, 2, 10, 8, 2},
        {"one cell before the entry, one column, one text row", 9, 7, 5, 2, 1, 3, 2, 1},
    };
    for (const auto& c : unknown_cases) {
        SCOPED_TRACE(c.name);
        entry_view v = make_entry_view(c.width, c.height, c.row, c.column);
        v.rewrap = terminal_rewrap::keeps;
        entry_state s;
        std::vector<screen_step> steps;
        update_view(v, s, {}, steps);
        steps.clear();
        relayout_view(v, s, c.new_width, c.new_height, c.new_row, c.new_column, steps);
        auto expect_at_the_entrys_cursor = [&](const char* when) {
            SCOPED_TRACE(when);
            for (const screen_step& step : steps) {
                if (step.move) {
                    EXPECT_LT(step.row, c.new_height) << "a move to " << step.row << "," << step.column;
                }
            }
            long offset = v.entry_offset + static_cast<long>(s.cursor);
            int row = v.line_row + static_cast<int>(offset / c.new_width);
            int column = static_cast<int>(offset % c.new_width) + 1;
            bool at = v.cursor_row == row && v.cursor_column == column;
            bool before = column == 1 && v.cursor_row == row - 1 && v.cursor_column == c.new_width + 1;
            EXPECT_TRUE(at || before) << "cursor at " << v.cursor_row << "," << v.cursor_column << ", its place "
                                      << row << "," << column;
            EXPECT_LT(v.cursor_row, c.new_height);
        };
        expect_at_the_entrys_cursor("laid out again");
        steps.clear();
        s.text.assign(1, '5');
        s.cursor = 1;
        update_view(v, s, {}, steps);
        expect_at_the_entrys_cursor("a digit typed");
    }
}

// A terminal that wraps its lines again keeps the cursor's row on the
// screen; when the line then runs on below the region (the cursor near its
// start, few rows), what of it lies below is written, scrolling the region
// up to it, so that the text ends inside the region.
TEST(Relayout, ALineThatRunsOnBelowTheRegionIsWrittenThere) {
    struct below_case {
        const char* name;
        int width, height, new_width;
        std::size_t length, cursor;
    } below_cases[] = {
        {"eighty to twenty columns, five rows", 80, 5, 20, 100, 0},
        {"eighty to twenty columns, four rows", 80, 4, 20, 70, 3},
    };
    for (const auto& c : below_cases) {
        SCOPED_TRACE(c.name);
        entry_view v = make_entry_view(c.width, c.height, 1, 1 + static_cast<int>(prompt.size()), prompt);
        v.rewrap = terminal_rewrap::rewraps;
        entry_state s;
        s.text.assign(c.length, '4');
        s.cursor = c.cursor;
        std::vector<screen_step> steps;
        update_view(v, s, {}, steps);
        steps.clear();
        // The cursor's cell at the new width, on the row it stood on.
        const long offset = static_cast<long>(prompt.size() + c.cursor);
        const int row = v.cursor_row;
        relayout_view(v, s, c.new_width, c.height, row, static_cast<int>(offset % c.new_width) + 1, steps);
        std::string written;
        for (const screen_step& step : steps) {
            if (step.move) {
                EXPECT_LT(step.row, c.height) << "a move onto the bottom row";
            } else {
                written.push_back(static_cast<char>(step.glyph));
            }
        }
        const long end = static_cast<long>(prompt.size() + c.length);
        const long first_below = static_cast<long>(c.height - (row - static_cast<int>(offset / c.new_width))) * c.new_width;
        EXPECT_EQ(written, (prompt + s.text).substr(static_cast<std::size_t>(first_below)));
        const int end_row = v.line_row + static_cast<int>((end - 1) / c.new_width);
        EXPECT_LT(end_row, c.height) << "the text's end below the region";
        EXPECT_LT(v.cursor_row, c.height);
    }
}

// After a stop the entry is drawn afresh where the cursor now is.
TEST(Relayout, RedrawPutsTheWholeTextAndTheCursor) {
    terminal term(40, 10);
    term.write(5, 1, prompt);
    entry_state state;
    state.text = std::string(35, '3');
    state.cursor = 2;
    std::vector<screen_step> steps;
    entry_view v = redraw_view(40, 10, term.row, term.column, state, steps);
    term.run(steps);
    EXPECT_EQ(term.line(5), (prompt + state.text).substr(0, 40));
    EXPECT_EQ(term.line(6), std::string(4, '3'));
    EXPECT_EQ(term.row, 5);
    EXPECT_EQ(term.column, 12);
    EXPECT_EQ(v.shown, state.text);
}

}  // namespace
