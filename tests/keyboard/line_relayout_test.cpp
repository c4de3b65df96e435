// SPDX-License-Identifier: MIT
// Laying the entry out again after the terminal changed its width, on a
// small model of a terminal's rows: one that wraps its lines again at the
// new width and one that keeps its rows cut at it. Whichever the terminal
// did, the screen must end up showing the prompt's line laid out at the new
// width, with nothing of the old layout left and nothing else touched.
#include <gtest/gtest.h>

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

const relayout_case cases[] = {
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
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind) + ", " + c.name);
            scene s(c.from, std::string(c.length, '7'), c.cursor);
            (s.*resize)(c.to);
            s.relayout();
            s.expect_laid_out(c.to);
        }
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
