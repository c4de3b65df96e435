// SPDX-License-Identifier: MIT
// A terminal for the fuzz targets to show the run's screen bytes on, written
// from the terminals' own rules rather than from the screen model's: cells,
// a cursor with the pending wrap, a scroll region, the few sequences the
// full screen is shown with (anything else is a fault), and what a terminal
// does with its rows when its size changes. It is told who writes (the
// shell, the console, line entry, the label row), so that it can hold line
// entry to its rules as each byte lands: no glyph and no cursor on the
// bottom row, no glyph above the entry's line.
//
// Two kinds of terminal: one that keeps its rows on a new width, cut or
// padded there (as xterm does), and one that wraps its lines again (as tmux
// does), bottom rows first: what no longer fits goes up into the history,
// and comes back when there is room. The entry's rows are one line to it,
// as line entry's relayout takes them, and the bottom row is a row of its
// own (the label row is cut or padded, not wrapped again).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace terminal_model {

// What a failing drive shows of itself before it stops.
inline void (*describe_failure)() = nullptr;

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "terminal model: %s\n", what);
    if (describe_failure) describe_failure();
    __builtin_trap();
}

inline void check(bool holds, const char* what) {
    if (!holds) fail(what);
}

// The glyphs of a UTF-8 byte stream, a byte at a time: a printable ASCII byte
// is a glyph, a lead byte begins one and continuation bytes complete it.
class utf8_reader {
public:
    enum class taken { no, part, whole };

    // Whether b belongs to a glyph, and whether it completes one; inside a
    // glyph only a continuation byte may come.
    taken take(unsigned char b) {
        if (left_ > 0) {
            check((b & 0xC0) == 0x80, "a UTF-8 sequence broken off");
            code_point_ = (code_point_ << 6) | (b & 0x3F);
            return --left_ == 0 ? taken::whole : taken::part;
        }
        if (b >= 0x20 && b < 0x7F) return begin(b, 0);
        if (b >= 0xC2 && b <= 0xDF) return begin(b & 0x1F, 1);
        if (b >= 0xE0 && b <= 0xEF) return begin(b & 0x0F, 2);
        if (b >= 0xF0 && b <= 0xF4) return begin(b & 0x07, 3);
        return taken::no;
    }
    std::uint32_t code_point() const { return code_point_; }
    bool inside_a_glyph() const { return left_ > 0; }

private:
    std::uint32_t code_point_ = 0;
    int left_ = 0;

    taken begin(std::uint32_t bits, int left) {
        code_point_ = bits;
        left_ = left;
        return left == 0 ? taken::whole : taken::part;
    }
};

constexpr std::uint32_t blank = ' ';

// The one code point of a glyph's UTF-8 form.
inline std::uint32_t code_point_of(std::string_view utf8) {
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[i])); };
    if (utf8.size() == 1) return b(0);
    if (utf8.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    if (utf8.size() == 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

struct screen_row {
    std::vector<std::uint32_t> cells;
    // Cells the run wrote in the entry's line or the label row: what the run
    // has to take away again where they are no longer its.
    std::vector<bool> by_run;
    int used = 0;          // cells written from the left: the row's length as a line
    bool wrapped = false;  // the terminal wrapped from this row into the next itself
    bool entry = false;    // a row of the entry's line

    explicit screen_row(int width)
        : cells(static_cast<std::size_t>(width), blank), by_run(static_cast<std::size_t>(width), false) {}
    void set_width(int width) {
        cells.resize(static_cast<std::size_t>(width), blank);
        by_run.resize(static_cast<std::size_t>(width), false);
        used = std::min(used, width);
    }
};

enum class resize_kind { keeps_rows, rewraps };

// Where a terminal that wraps its lines again puts a cursor that stood in
// the pending wrap: after the row's last cell (in a pending wrap again when
// the new width ends a row there, as it does with a cursor after the line's
// end, as tmux does; or at the start of the next row), or on that last cell.
enum class pending_reflow { stays_pending, next_row, on_last_cell };

// Who writes: what each may do differs.
enum class writer {
    shell,    // anything outside the run, and the run's own text (title, prompt)
    console,  // the console's set-up, resize and restore bytes
    entry,    // line entry's glyphs and moves
    labels,   // the label row
};

class terminal {
public:
    terminal(int width, int height, resize_kind kind, pending_reflow reflow)
        : width_(width), height_(height), kind_(kind), reflow_(reflow), bottom_(height) {
        for (int r = 0; r < height; ++r) rows_.emplace_back(width);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    int row() const { return row_; }
    int column() const { return column_; }
    bool pending() const { return pending_; }
    // The cursor as the terminal reports it: the pending wrap shows on the last column.
    int reported_column() const { return pending_ ? width_ : column_; }
    std::uint32_t cell(int row, int column) const {
        return rows_[static_cast<std::size_t>(row - 1)].cells[static_cast<std::size_t>(column - 1)];
    }
    bool written_by_run(int row, int column) const {
        return rows_[static_cast<std::size_t>(row - 1)].by_run[static_cast<std::size_t>(column - 1)];
    }

    void set_writer(writer w) { writer_ = w; }

    // The screen as text, for a failure's report: each row, '~' for a glyph
    // outside ASCII, '*' on rows of the entry's line.
    void describe() const {
        std::fprintf(stderr, "%dx%d, cursor %d,%d%s, region %d-%d, %zu rows of history, the line from row %d\n",
                     width_, height_, row_, column_, pending_ ? " (pending wrap)" : "", top_, bottom_,
                     history_.size(), line_top());
        for (int r = 1; r <= height_; ++r) {
            const screen_row& x = rows_[static_cast<std::size_t>(r - 1)];
            std::string text;
            for (std::uint32_t cp : x.cells) text.push_back(cp >= 0x20 && cp < 0x7F ? static_cast<char>(cp) : '~');
            std::fprintf(stderr, "%3d%c|%s|%s\n", r, x.entry ? '*' : ' ', text.c_str(), x.wrapped ? " wraps" : "");
        }
    }

    // Puts the cursor somewhere without writing (how the screen stood before the run).
    void place_cursor(int row, int column) {
        row_ = std::clamp(row, 1, height_);
        column_ = std::clamp(column, 1, width_);
        pending_ = false;
    }

    void feed(std::string_view bytes) {
        for (char c : bytes) byte(static_cast<unsigned char>(c));
        check(state_ == parse::ground && !utf8_.inside_a_glyph(), "a sequence broken off at the end of a write");
    }

    // The entry's line begins on the cursor's row: its rows are one line from
    // here on, and the cells before the cursor on this row are its first ones.
    void begin_line() {
        end_line();
        rows_[static_cast<std::size_t>(row_ - 1)].entry = true;
        in_line_ = true;
        line_top_ = row_;
        line_start_column_ = column_ + (pending_ ? 1 : 0);
    }
    // The rows go back to being rows of their own.
    void end_line() {
        in_line_ = false;
        for (auto& r : history_) r.entry = false;
        for (auto& r : rows_) r.entry = false;
    }
    // The row the entry's line begins on, above row 1 once scrolled off, and
    // the cells before the first that the line began with.
    int line_top() const { return line_top_; }
    int line_start_offset() const { return line_start_column_ - 1; }

    // A shell writes below the cursor from its own start: nothing is left there.
    void erase_below() {
        auto& here = rows_[static_cast<std::size_t>(row_ - 1)];
        for (int c = column_ + (pending_ ? 1 : 0); c <= width_; ++c) {
            here.cells[static_cast<std::size_t>(c - 1)] = blank;
            here.by_run[static_cast<std::size_t>(c - 1)] = false;
        }
        here.used = std::min(here.used, column_ - 1 + (pending_ ? 1 : 0));
        here.wrapped = false;
        for (int r = row_ + 1; r <= height_; ++r) rows_[static_cast<std::size_t>(r - 1)] = screen_row(width_);
    }

    // The terminal takes a new size. With bottom_row_in_place a terminal that
    // wraps its lines again leaves the bottom row where it is (the label row),
    // and lays the rest out above it.
    void resize(int width, int height, bool bottom_row_in_place = false) {
        if (width != width_ && kind_ == resize_kind::rewraps) {
            // The lines laid out again at once at the new height.
            rewrap(width, height, row_ < height_, bottom_row_in_place && row_ < height_);
            height_ = height;
        } else {
            if (width != width_) keep_rows(width);
            set_height(height);
        }
        top_ = 1;
        bottom_ = height_;
        saved_ = {1, 1, false};
    }

private:
    enum class parse { ground, escape, csi };

    int width_, height_;
    resize_kind kind_;
    pending_reflow reflow_;
    std::deque<screen_row> history_;  // oldest first
    std::deque<screen_row> rows_;
    int row_ = 1, column_ = 1;
    bool pending_ = false;
    int top_ = 1, bottom_;
    struct saved_cursor {
        int row, column;
        bool pending;
    } saved_{1, 1, false};
    writer writer_ = writer::shell;
    bool in_line_ = false;
    int line_top_ = 1;
    int line_start_column_ = 1;

    parse state_ = parse::ground;
    std::string sequence_;
    utf8_reader utf8_;

    static constexpr std::size_t history_limit = 400;

    screen_row& current() { return rows_[static_cast<std::size_t>(row_ - 1)]; }

    void byte(unsigned char b) {
        if (utf8_.inside_a_glyph()) {
            if (utf8_.take(b) == utf8_reader::taken::whole) glyph(utf8_.code_point());
            return;
        }
        switch (state_) {
            case parse::ground: ground(b); return;
            case parse::escape: escape(b); return;
            case parse::csi: csi(b); return;
        }
    }

    void ground(unsigned char b) {
        switch (utf8_.take(b)) {
            case utf8_reader::taken::whole: return glyph(utf8_.code_point());
            case utf8_reader::taken::part: return;
            case utf8_reader::taken::no: break;
        }
        switch (b) {
            case 0x07: return;  // the bell
            case 0x08:
                check(!pending_, "a backspace from the pending wrap");
                if (column_ > 1) --column_;
                return;
            case 0x0A: pending_ = false; return line_down();
            case 0x0D: column_ = 1; pending_ = false; return;
            case 0x1B: state_ = parse::escape; return;
            default: fail("a byte the screen is never shown with");
        }
    }

    void escape(unsigned char b) {
        state_ = parse::ground;
        switch (b) {
            case '[': state_ = parse::csi; sequence_.clear(); return;
            case '7': saved_ = {row_, column_, pending_}; return;
            case '8': row_ = saved_.row; column_ = saved_.column; pending_ = saved_.pending; return;
            case 'D': pending_ = false; return line_down();  // index
            case '=': case '>': return;  // the keypad's modes
            default: fail("an escape sequence the screen is never shown with");
        }
    }

    // The numbers of a parameter string "a;b", missing ones 0.
    static void numbers(std::string_view p, int& a, int& b) {
        a = b = 0;
        int* n = &a;
        for (char c : p) {
            if (c == ';') {
                check(n == &a, "more than two parameters");
                n = &b;
            } else {
                check(c >= '0' && c <= '9', "a parameter that is no number");
                if (*n < 100000) *n = *n * 10 + (c - '0');
            }
        }
    }

    void csi(unsigned char b) {
        if (b >= 0x20 && b <= 0x3F) {
            check(sequence_.size() < 16, "a control sequence too long");
            sequence_.push_back(static_cast<char>(b));
            return;
        }
        check(b >= 0x40 && b <= 0x7E, "a control sequence broken off");
        state_ = parse::ground;
        const std::string& p = sequence_;
        int a, c;
        switch (b) {
            case 'H':
                numbers(p, a, c);
                return move_to(std::max(a, 1), std::max(c, 1));
            case 'G':
                numbers(p, a, c);
                return move_to(row_, std::max(a, 1));
            case 'r':
                numbers(p, a, c);
                if (p.empty()) {
                    top_ = 1;
                    bottom_ = height_;
                } else {
                    check(a >= 1 && a < c && c <= height_, "a scroll region outside the screen");
                    top_ = a;
                    bottom_ = c;
                }
                row_ = column_ = 1;  // setting the region homes the cursor
                pending_ = false;
                return;
            case 'K':
                check(p == "2", "an erase other than of the whole row");
                check(writer_ != writer::entry, "line entry erased a row");
                check(row_ < height_ || writer_ == writer::labels || writer_ == writer::console,
                      "the bottom row erased");
                current() = screen_row(width_);
                return;
            case 'm': return;  // colours: light grey on black or the terminal's own
            case 'q': check(p.size() == 2 && p[1] == ' ', "a cursor shape without its space"); return;
            case 'h': case 'l': check(p == "?25", "a mode other than the cursor's visibility"); return;
            case 'c': check(p.size() == 2 && p[0] == '?', "a Linux console cursor size of another form"); return;
            default: fail("a control sequence the screen is never shown with");
        }
    }

    void move_to(int row, int column) {
        row_ = std::clamp(row, 1, height_);
        column_ = std::clamp(column, 1, width_);
        pending_ = false;
        if (writer_ == writer::entry) check(row_ < height_, "line entry put the cursor on the bottom row");
    }

    void push_history(screen_row r) {
        history_.push_back(std::move(r));
        if (history_.size() > history_limit) history_.pop_front();
    }

    void scroll_region_up() {
        if (line_top_ <= bottom_ && (top_ == 1 || line_top_ >= top_)) --line_top_;
        if (top_ == 1) push_history(std::move(rows_[0]));
        rows_.erase(rows_.begin() + (top_ - 1));
        rows_.insert(rows_.begin() + (bottom_ - 1), screen_row(width_));
    }

    void line_down() {
        if (row_ == bottom_) scroll_region_up();
        else if (row_ < height_) ++row_;
    }

    void glyph(std::uint32_t code_point) {
        if (pending_) {
            // The terminal wraps itself: the row goes on in the next.
            current().wrapped = true;
            pending_ = false;
            column_ = 1;
            line_down();
        }
        if (writer_ == writer::entry) {
            check(row_ < height_, "line entry wrote on the bottom row");
            check(row_ >= line_top_, "line entry wrote above its line");
        }
        if (writer_ == writer::console) fail("a glyph among the console's own bytes");
        screen_row& here = current();
        here.cells[static_cast<std::size_t>(column_ - 1)] = code_point;
        here.by_run[static_cast<std::size_t>(column_ - 1)] = in_line_ || writer_ == writer::labels;
        here.used = std::max(here.used, column_);
        if (in_line_ && writer_ != writer::labels && row_ < height_) {
            // The line reaches this row, and every row between.
            for (int r = row_; r >= 1 && !rows_[static_cast<std::size_t>(r - 1)].entry; --r)
                rows_[static_cast<std::size_t>(r - 1)].entry = true;
        }
        if (column_ == width_) pending_ = true;
        else ++column_;
    }

    // --- A new size ---------------------------------------------------------

    void keep_rows(int width) {
        for (auto& r : history_) r.set_width(width);
        for (auto& r : rows_) {
            r.set_width(width);
            r.wrapped = false;
        }
        column_ = std::min(column_, width);
        pending_ = false;
        width_ = width;
    }

    // A line of the rows as a terminal that wraps lines again sees it.
    struct line {
        std::vector<std::uint32_t> cells;
        std::vector<bool> by_run;
        bool entry = false;
        bool has_cursor = false;
        long cursor_offset = 0;
        bool cursor_pending = false;
        bool one_row = false;  // laid out on one row whatever its length
    };

    // bottom_pinned: the bottom row stays one row, cut or padded; in_place:
    // on the bottom row.
    void rewrap(int width, int height, bool bottom_pinned, bool in_place) {
        std::vector<screen_row> all(std::make_move_iterator(history_.begin()), std::make_move_iterator(history_.end()));
        const std::size_t cursor_index = all.size() + static_cast<std::size_t>(row_ - 1);
        all.insert(all.end(), std::make_move_iterator(rows_.begin()), std::make_move_iterator(rows_.end()));
        if (in_line_) {
            // The entry's line: from its first row to its last written one, or
            // to the cursor's, which stands in it.
            const long first = static_cast<long>(history_.size()) + line_top_ - 1;
            long last = in_line_ ? static_cast<long>(cursor_index) : -1;
            for (std::size_t k = 0; k < all.size(); ++k)
                if (all[k].entry && static_cast<long>(k) > last) last = static_cast<long>(k);
            for (long k = std::max(first, 0L); k <= last && k < static_cast<long>(all.size()); ++k)
                all[static_cast<std::size_t>(k)].entry = true;
        }
        std::vector<screen_row> bottom_row;
        if (in_place) {
            bottom_row.push_back(std::move(all.back()));
            all.pop_back();
            bottom_pinned = false;
        }
        std::vector<line> lines;
        for (std::size_t i = 0; i < all.size();) {
            std::size_t j = i;
            if (bottom_pinned && i + 1 == all.size()) {
                // The bottom row: a line of one row, cut or padded.
            } else if (all[i].entry) {
                while (j + 1 < all.size() && all[j + 1].entry) ++j;
            } else {
                // The entry's line begins a line of its own, as line entry takes it.
                while (j + 1 < all.size() && all[j].wrapped && !all[j + 1].entry) ++j;
            }
            line l;
            l.entry = all[i].entry;
            for (std::size_t k = i; k <= j; ++k) {
                const screen_row& r = all[k];
                std::size_t take = k < j ? r.cells.size() : static_cast<std::size_t>(r.used);
                l.cells.insert(l.cells.end(), r.cells.begin(), r.cells.begin() + static_cast<long>(take));
                l.by_run.insert(l.by_run.end(), r.by_run.begin(), r.by_run.begin() + static_cast<long>(take));
            }
            l.one_row = bottom_pinned && i + 1 == all.size();
            if (cursor_index >= i && cursor_index <= j) {
                l.has_cursor = true;
                l.cursor_pending = pending_;
                l.cursor_offset = static_cast<long>(cursor_index - i) * width_ + (column_ - 1) + (pending_ ? 1 : 0);
            }
            lines.push_back(std::move(l));
            i = j + 1;
        }

        std::vector<screen_row> laid;
        std::size_t entry_first = 0;
        bool entry_laid = false;
        std::size_t new_cursor_index = 0;
        int new_column = 1;
        bool new_pending = false;
        const long w = width;
        for (const line& l : lines) {
            const long length = l.one_row ? std::min(static_cast<long>(l.cells.size()), w)
                                          : static_cast<long>(l.cells.size());
            long rows_needed = std::max(1L, (length + w - 1) / w);
            long cursor_row = 0;
            if (l.has_cursor) {
                long offset = l.cursor_offset;
                new_pending = false;
                if (l.cursor_pending && reflow_ == pending_reflow::on_last_cell) offset -= 1;
                // One that keeps a pending wrap keeps one after the line's end too.
                const bool after_the_end = offset >= static_cast<long>(l.cells.size());
                if ((l.cursor_pending || after_the_end) && reflow_ == pending_reflow::stays_pending && offset > 0 &&
                    offset % w == 0) {
                    cursor_row = offset / w - 1;
                    new_column = width;
                    new_pending = true;
                } else {
                    cursor_row = offset / w;
                    new_column = static_cast<int>(offset % w) + 1;
                }
                rows_needed = std::max(rows_needed, cursor_row + 1);
            }
            const std::size_t first = laid.size();
            if (l.entry && !entry_laid) {
                entry_first = first;
                entry_laid = true;
            }
            for (long r = 0; r < rows_needed; ++r) {
                screen_row out(width);
                const long from = r * w;
                for (long k = from; k < std::min(length, from + w); ++k) {
                    out.cells[static_cast<std::size_t>(k - from)] = l.cells[static_cast<std::size_t>(k)];
                    out.by_run[static_cast<std::size_t>(k - from)] = l.by_run[static_cast<std::size_t>(k)];
                }
                out.used = static_cast<int>(std::clamp(length - from, 0L, w));
                out.wrapped = r + 1 < rows_needed;
                out.entry = l.entry;
                laid.push_back(std::move(out));
            }
            if (l.has_cursor) new_cursor_index = first + static_cast<std::size_t>(cursor_row);
        }

        // The rows at the bottom show; the cursor's row at least. Where that
        // leaves no room for all below it, what does not fit is cut, but the
        // bottom row stays the bottom row.
        const std::size_t shown = static_cast<std::size_t>(height) - bottom_row.size();
        std::size_t start = laid.size() > shown ? laid.size() - shown : 0;
        start = std::min(start, new_cursor_index);
        history_.assign(std::make_move_iterator(laid.begin()), std::make_move_iterator(laid.begin() + static_cast<long>(start)));
        std::vector<screen_row> bottom;
        if (bottom_pinned && laid.size() - start > shown) {
            bottom.push_back(std::move(laid.back()));
            laid.pop_back();
        }
        rows_.assign(std::make_move_iterator(laid.begin() + static_cast<long>(start)), std::make_move_iterator(laid.end()));
        while (rows_.size() + bottom.size() > shown) rows_.pop_back();
        for (auto& b : bottom) rows_.push_back(std::move(b));
        while (rows_.size() < shown) rows_.emplace_back(width);
        for (auto& b : bottom_row) {
            b.set_width(width);
            b.wrapped = false;
            rows_.push_back(std::move(b));
        }
        while (history_.size() > history_limit) history_.pop_front();
        row_ = static_cast<int>(new_cursor_index - start) + 1;
        if (entry_laid) line_top_ = static_cast<int>(entry_first) - static_cast<int>(start) + 1;
        column_ = new_column;
        pending_ = new_pending;
        width_ = width;
    }

    // Fewer rows: the empty rows below the cursor go first, then the top ones
    // into the history as far as the cursor can move up, then whatever is
    // still below the cursor; more rows: the history comes back first on a
    // terminal that has one, then blank rows.
    static bool empty(const screen_row& r) {
        return std::all_of(r.cells.begin(), r.cells.end(), [](std::uint32_t c) { return c == blank; });
    }
    void set_height(int height) {
        while (static_cast<int>(rows_.size()) > height && static_cast<int>(rows_.size()) > row_ && empty(rows_.back()))
            rows_.pop_back();
        while (static_cast<int>(rows_.size()) > height && row_ > 1) {
            push_history(std::move(rows_.front()));
            rows_.pop_front();
            --row_;
            --line_top_;
        }
        while (static_cast<int>(rows_.size()) > height) rows_.pop_back();
        while (static_cast<int>(rows_.size()) < height && !history_.empty() && kind_ == resize_kind::rewraps) {
            rows_.push_front(std::move(history_.back()));
            history_.pop_back();
            ++row_;
            ++line_top_;
        }
        while (static_cast<int>(rows_.size()) < height) rows_.emplace_back(width_);
        height_ = height;
    }
};

// A terminal that takes text alone: one line after another, as wide as
// they come (an editor's shell buffer), the cursor moved back only by a
// backspace. Any escape is a fault.
class plain_terminal {
public:
    void feed(std::string_view bytes) {
        for (char c : bytes) byte(static_cast<unsigned char>(c));
        check(!utf8_.inside_a_glyph(), "a UTF-8 sequence broken off at the end of a write");
    }
    // The line the cursor is on, and its column.
    const std::vector<std::uint32_t>& line() const { return lines_.back(); }
    int column() const { return column_; }

private:
    std::vector<std::vector<std::uint32_t>> lines_{{}};
    int column_ = 1;
    utf8_reader utf8_;

    void byte(unsigned char b) {
        switch (utf8_.take(b)) {
            case utf8_reader::taken::whole: return glyph(utf8_.code_point());
            case utf8_reader::taken::part: return;
            case utf8_reader::taken::no: break;
        }
        switch (b) {
            case 0x07: return;
            case 0x08: if (column_ > 1) --column_; return;
            case 0x0D: column_ = 1; return;
            case 0x0A: lines_.emplace_back(); if (lines_.size() > 64) lines_.erase(lines_.begin()); return;
            default: fail("a control a plain screen is never sent");
        }
    }
    void glyph(std::uint32_t cp) {
        auto& l = lines_.back();
        if (l.size() < static_cast<std::size_t>(column_)) l.resize(static_cast<std::size_t>(column_), blank);
        l[static_cast<std::size_t>(column_ - 1)] = cp;
        ++column_;
    }
};

}  // namespace terminal_model
