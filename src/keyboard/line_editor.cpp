// SPDX-License-Identifier: MIT
// The one-line editor's key actions and its screen plan. Everything here
// is a function of its arguments, so that every key rule can be checked
// without a terminal.
#include "keyboard/line_editor.h"

#include <algorithm>

#include "keyboard/pc_keys.h"

namespace {

// Character codes that have an action of their own; every other code from
// 1 to 255 is typed into the line.
bool is_batch_character(std::uint8_t code) {
    using namespace pc_char;
    switch (code) {
        case 0:
        case ctrl_b: case ctrl_c: case ctrl_e: case ctrl_f: case bell: case backspace: case tab: case line_feed:
        case ctrl_k: case ctrl_l: case enter: case ctrl_n: case ctrl_r: case ctrl_t: case ctrl_u: case escape:
        case ctrl_backslash: case ctrl_bracket: case ctrl_caret: case ctrl_underscore:
            return false;
        default:
            return true;
    }
}

bool joins_batch(key_event key) { return key.kind == key_kind::character && is_batch_character(key.code); }

bool is_function_key(std::uint8_t scan) {
    return (scan >= pc_scan::f1 && scan <= pc_scan::f10) || scan == pc_scan::f11 || scan == pc_scan::f12;
}

// Puts chars into the text at the cursor: all of them or, when the line
// would pass 255 characters, none.
bool place(entry_state& s, const std::string& chars) {
    std::size_t n = chars.size();
    if (n == 0) return true;
    if (s.insert_mode) {
        if (s.text.size() + n > max_line_length) return false;
        s.text.insert(s.cursor, chars);
    } else {
        if (s.cursor + n > max_line_length) return false;
        s.text.replace(s.cursor, std::min(n, s.text.size() - s.cursor), chars);
    }
    s.cursor += n;
    return true;
}

void move_right(entry_state& s, std::size_t to, edit_outcome& out) {
    if (to <= s.cursor) return;
    out.rewrite_passed = true;
    out.passed_from = s.cursor;
    s.cursor = to;
}

void word_left(entry_state& s) {
    std::size_t c = s.cursor;
    while (c > 0 && !is_word_character(static_cast<unsigned char>(s.text[c - 1]))) --c;
    while (c > 0 && is_word_character(static_cast<unsigned char>(s.text[c - 1]))) --c;
    s.cursor = c;
}

std::size_t word_right_target(const entry_state& s) {
    std::size_t c = s.cursor, n = s.text.size();
    while (c < n && is_word_character(static_cast<unsigned char>(s.text[c]))) ++c;
    while (c < n && !is_word_character(static_cast<unsigned char>(s.text[c]))) ++c;
    return c;
}

// Keys outside the batch: the action of a character code; a code without
// one of its own rings the bell.
void apply_character_action(entry_state& s, std::uint8_t code, edit_outcome& out) {
    using namespace pc_char;
    switch (code) {
        case enter: s.insert_mode = false; s.cursor = s.text.size(); out.end = entry_end::finished; return;
        case ctrl_c: s.cursor = s.text.size(); out.end = entry_end::broken; return;
        case backspace:
            if (s.cursor > 0) s.text.erase(--s.cursor, 1);
            else if (!s.text.empty()) s.text.erase(0, 1);
            return;
        case ctrl_bracket: s.insert_mode = false; if (s.cursor > 0) --s.cursor; return;
        case ctrl_backslash:
            s.insert_mode = false;
            if (s.cursor < s.text.size()) move_right(s, s.cursor + 1, out);
            else s.batch.push_back(' ');  // Right at the end types a blank
            return;
        case ctrl_k: s.insert_mode = false; s.cursor = 0; return;
        case ctrl_n: s.insert_mode = false; s.cursor = s.text.size(); return;
        case ctrl_b: s.insert_mode = false; word_left(s); return;
        case ctrl_f: s.insert_mode = false; move_right(s, word_right_target(s), out); return;
        case ctrl_e: s.insert_mode = false; s.text.resize(s.cursor); return;
        case escape: case ctrl_u: s.insert_mode = false; s.text.clear(); s.cursor = 0; return;
        case tab:
            // Tab stops count from the start of the entry.
            if (!place(s, std::string(tab_width - s.cursor % tab_width, ' '))) ++out.bells;
            return;
        case ctrl_r: s.insert_mode = !s.insert_mode; return;
        case ctrl_t: out.toggle_labels = true; return;
        case line_feed: s.insert_mode = false; return;
        default: ++out.bells; return;  // bell, Ctrl-L, Ctrl-6, Ctrl-minus and anything without an action
    }
}

void apply_extended_action(entry_state& s, std::uint8_t scan, edit_outcome& out) {
    // The extended keys that share an action with a Ctrl character.
    switch (scan) {
        case pc_scan::left: apply_character_action(s, pc_char::ctrl_bracket, out); return;
        case pc_scan::right: apply_character_action(s, pc_char::ctrl_backslash, out); return;
        case pc_scan::home: apply_character_action(s, pc_char::ctrl_k, out); return;
        case pc_scan::end: apply_character_action(s, pc_char::ctrl_n, out); return;
        case pc_scan::ctrl_left: apply_character_action(s, pc_char::ctrl_b, out); return;
        case pc_scan::ctrl_right: apply_character_action(s, pc_char::ctrl_f, out); return;
        case pc_scan::ctrl_end: apply_character_action(s, pc_char::ctrl_e, out); return;
        case pc_scan::ins: apply_character_action(s, pc_char::ctrl_r, out); return;
        case pc_scan::del:
            if (s.cursor < s.text.size()) s.text.erase(s.cursor, 1);
            return;
        default:
            if (!is_function_key(scan)) ++out.bells;  // F1 to F12 do nothing
            return;
    }
}

}  // namespace

bool is_word_character(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool flush_batch(entry_state& state) {
    bool fitted = place(state, state.batch);
    state.batch.clear();
    return fitted;
}

edit_outcome apply_key(entry_state& state, key_event key) {
    edit_outcome out;
    if (joins_batch(key)) {
        if (state.batch.size() >= max_batch_length) {
            if (!flush_batch(state)) ++out.bells;
        } else {
            out.only_gathered = true;
        }
        state.batch.push_back(static_cast<char>(key.code));
        return out;
    }
    if (!flush_batch(state)) ++out.bells;
    switch (key.kind) {
        case key_kind::character: apply_character_action(state, key.code, out); break;
        case key_kind::extended: apply_extended_action(state, key.code, out); break;
        case key_kind::break_key: apply_character_action(state, pc_char::ctrl_c, out); break;
    }
    return out;
}

edit_outcome apply_input_byte(entry_state& state, input_line_ends& ends, std::uint8_t byte) {
    bool pair_ends = ends.after_carriage_return;
    // A carriage return always ends the entry it comes in.
    ends.after_carriage_return = byte == pc_char::enter;
    if (byte == pc_char::line_feed && !pair_ends) return apply_key(state, {key_kind::character, pc_char::enter});
    if (byte == 0) return apply_key(state, {key_kind::character, pc_char::nul_stand_in});
    // 254 stands for byte 0, so the byte itself is refused like a key
    // without an action (Up gives the bell the same way).
    if (byte == pc_char::nul_stand_in) return apply_key(state, {key_kind::extended, pc_scan::up});
    return apply_key(state, {key_kind::character, byte});
}

bool fits_plain_screen(const entry_state& before, const entry_state& after, const edit_outcome& outcome) {
    if (outcome.end != entry_end::none) return true;  // Enter and the break leave the cursor at the end
    if (outcome.toggle_labels || after.insert_mode || after.cursor != after.text.size()) return false;
    const std::string& was = before.text;
    const std::string& now = after.text;
    bool added_or_same = now.size() >= was.size() && now.compare(0, was.size(), was) == 0;
    bool last_taken = now.size() + 1 == was.size() && was.compare(0, now.size(), now) == 0;
    return added_or_same || last_taken;
}

edit_outcome apply_key_plain(entry_state& state, key_event key) {
    // With the cursor at the end in overwrite mode a batch only ever adds
    // characters there (or none, with the bell, at the length limit).
    if (joins_batch(key)) return apply_key(state, key);
    edit_outcome flushed;
    if (!flush_batch(state)) ++flushed.bells;
    entry_state before = state;
    edit_outcome out = apply_key(state, key);
    if (!fits_plain_screen(before, state, out)) {
        state = before;
        out = edit_outcome{};
        ++out.bells;
    }
    out.bells += flushed.bells;
    return out;
}

plain_change plain_view_change(const std::string& shown, const std::string& text) {
    std::size_t common = 0;
    while (common < shown.size() && common < text.size() && shown[common] == text[common]) ++common;
    return {shown.size() - common, text.substr(common)};
}

std::string label_row_text(int width) {
    std::string row;
    // One slot per function key, as many as the width holds.
    for (int key = 1; key <= function_key_labels && key * static_cast<int>(label_slot_width) <= width; ++key) {
        std::string slot = std::to_string(key);
        slot.resize(label_slot_width, ' ');
        row += slot;
    }
    return row;
}

// --- Showing the entry -----------------------------------------------------

namespace {

struct place_on_screen {
    int row, column;
};

// The screen place of a cell of the entry's line, counted from its first cell.
place_on_screen place_of(const entry_view& v, long offset) {
    return {v.line_row + static_cast<int>(offset / v.width), static_cast<int>(offset % v.width) + 1};
}

void move_to(entry_view& v, int row, int column, std::vector<screen_step>& steps) {
    if (v.cursor_row == row && v.cursor_column == column) return;
    steps.push_back({true, 0, row, column});
    v.cursor_row = row;
    v.cursor_column = column;
}

// What the console does with a glyph: leave the pending wrap first (the
// text region scrolls at its bottom row), then advance one column.
void note_glyph(entry_view& v) {
    if (v.cursor_column > v.width) {
        v.cursor_column = 1;
        if (v.cursor_row >= v.height) v.cursor_row = v.height - 1;
        if (v.cursor_row == v.height - 1) --v.line_row;  // the entry scrolls up with the region
        else ++v.cursor_row;
    }
    ++v.cursor_column;
}

// A cell of the line below the region is reached through the pending wrap
// of its bottom row when it begins the next row. One further down (the
// line's cells before the entry that line entry does not know, laid out at
// a narrower width) needs the region scrolled up to it first: a blank from
// the pending wrap brings in each row, over a cell that was never shown.
void bring_into_region(entry_view& v, long offset, std::vector<screen_step>& steps) {
    for (place_on_screen p = place_of(v, offset); p.row > v.height - 1 && !(p.row == v.height && p.column == 1);
         p = place_of(v, offset)) {
        move_to(v, v.height - 1, v.width + 1, steps);
        steps.push_back({false, ' ', 0, 0});
        note_glyph(v);
    }
}

// Writes a glyph into a cell of the entry's line.
void write_cell(entry_view& v, long offset, unsigned char glyph, std::vector<screen_step>& steps) {
    bring_into_region(v, offset, steps);
    place_on_screen p = place_of(v, offset);
    if (p.row < 1) {
        // Scrolled off the top of the screen.
        if (v.hidden_from < 0 || offset < v.hidden_from) v.hidden_from = offset;
        v.hidden_to = std::max(v.hidden_to, offset + 1);
        return;
    }
    bool in_pending_wrap_before =
        p.column == 1 && v.cursor_row == p.row - 1 && v.cursor_column == v.width + 1;
    if (!in_pending_wrap_before) {
        // The place below the bottom row is reached through the pending
        // wrap, whose glyph scrolls the region.
        if (p.row > v.height - 1) move_to(v, v.height - 1, v.width + 1, steps);
        else move_to(v, p.row, p.column, steps);
    }
    steps.push_back({false, glyph, 0, 0});
    note_glyph(v);
}

void write_at(entry_view& v, std::size_t index, unsigned char glyph, std::vector<screen_step>& steps) {
    write_cell(v, v.entry_offset + static_cast<long>(index), glyph, steps);
}

// Whether the entry goes on, or ends with the cursor after its text.
enum class entry_moment { editing, finishing };

void place_cursor(entry_view& v, std::size_t index, entry_moment moment, std::vector<screen_step>& steps) {
    long offset = v.entry_offset + static_cast<long>(index);
    bring_into_region(v, offset, steps);
    place_on_screen p = place_of(v, offset);
    // The place after a full row is the pending wrap of that row: at the end
    // of the entry (the line break that follows moves down once), and below
    // the region, which the cursor never enters.
    if (p.column == 1 && offset > 0 && (moment == entry_moment::finishing || p.row > v.height - 1)) {
        p.row -= 1;
        p.column = v.width + 1;
    }
    if (p.row > v.height - 1) p = {v.height - 1, v.width + 1};
    if (p.row < 1) p = {1, 1};
    move_to(v, p.row, p.column, steps);
}

}  // namespace

entry_view make_entry_view(int width, int height, int row, int column, std::string_view prompt) {
    entry_view v;
    v.width = std::max(width, 1);
    v.height = std::max(height, 2);
    const int start_row = std::clamp(row, 1, v.height - 1);
    const int start_column = std::clamp(column, 1, v.width + 1);
    // The prompt ends where the entry begins; the rows it needs before the
    // entry's row are the fewest that hold it, so that its first cell lies
    // on a row of its own line.
    const long before = static_cast<long>(prompt.size()) - (start_column - 1);
    const long rows_back = before > 0 ? (before + v.width - 1) / v.width : 0;
    v.line_row = start_row - static_cast<int>(rows_back);
    v.entry_offset = rows_back * v.width + (start_column - 1);
    v.prompt = prompt;
    v.cursor_row = start_row;
    v.cursor_column = start_column;
    return v;
}

void update_view(entry_view& view, const entry_state& state, const edit_outcome& outcome,
                 std::vector<screen_step>& steps) {
    // A key that only joined the batch changes nothing on the screen (until
    // the batch goes in).
    if (outcome.only_gathered && !state.batch.empty()) return;
    const std::string& old = view.shown;
    const std::string& now = state.text;
    std::size_t common = std::min(old.size(), now.size());
    std::size_t first = 0;
    while (first < common && old[first] == now[first]) ++first;
    if (first < std::max(old.size(), now.size())) {
        for (std::size_t i = first; i < now.size(); ++i)
            write_at(view, i, static_cast<unsigned char>(now[i]), steps);
        for (std::size_t i = std::max(first, now.size()); i < old.size(); ++i) write_at(view, i, ' ', steps);
        view.shown = now;
    } else if (outcome.rewrite_passed) {
        for (std::size_t i = outcome.passed_from; i < state.cursor && i < now.size(); ++i)
            write_at(view, i, static_cast<unsigned char>(now[i]), steps);
    }
    place_cursor(view, std::min(state.cursor, now.size()), entry_moment::editing, steps);
}

void finish_view(entry_view& view, std::vector<screen_step>& steps) {
    place_cursor(view, view.shown.size(), entry_moment::finishing, steps);
}

namespace {

// Writes a blank at (row, column) of the text region, if it is on the screen.
void blank_at(entry_view& v, int row, int column, std::vector<screen_step>& steps) {
    if (row < 1 || row > v.height - 1 || column < 1 || column > v.width) return;
    move_to(v, row, column, steps);
    steps.push_back({false, ' ', 0, 0});
    note_glyph(v);
}

// Writes the entry's line from a cell on: the prompt as far as it is known,
// then the text.
void write_line_from(entry_view& v, long from, const std::string& text, std::vector<screen_step>& steps) {
    const long prompt_start = v.entry_offset - static_cast<long>(v.prompt.size());
    const long end = v.entry_offset + static_cast<long>(text.size());
    for (long offset = std::max(from, prompt_start); offset < end; ++offset) {
        char c = offset < v.entry_offset ? v.prompt[static_cast<std::size_t>(offset - prompt_start)]
                                         : text[static_cast<std::size_t>(offset - v.entry_offset)];
        write_cell(v, offset, static_cast<unsigned char>(c), steps);
    }
    v.shown = text;
}

// Which way a relayout read the terminal.
enum class read_as { rewrapped, kept, neither };

}  // namespace

entry_view redraw_view(int width, int height, int row, int column, const entry_state& state,
                       std::vector<screen_step>& steps, std::string_view prompt) {
    entry_view v = make_entry_view(width, height, row, column, prompt);
    write_line_from(v, v.entry_offset, state.text, steps);
    place_cursor(v, std::min(state.cursor, state.text.size()), entry_moment::editing, steps);
    return v;
}

void relayout_view(entry_view& view, const entry_state& state, int width, int height, int row, int column,
                   std::vector<screen_step>& steps) {
    const entry_view old = view;
    const int new_width = std::max(width, 1), new_height = std::max(height, 2);
    // Where the screen cursor stood in the entry's line, counted in cells from
    // its first one; in the pending wrap, the cell after the row's last.
    const long cursor_offset =
        static_cast<long>(old.cursor_row - old.line_row) * old.width + (old.cursor_column - 1);

    // A terminal that wraps its lines again puts the cursor's cell at the new
    // width. A cursor in the pending wrap may stay in a pending wrap at a
    // row's end (reported on the last column), or have stood on the row's
    // last cell; so may one after the line's last cell, which no cell holds,
    // where the new width ends a row (tmux keeps such a cursor there).
    const bool was_pending = old.cursor_column > old.width;
    const bool after_the_end = cursor_offset >= old.entry_offset + static_cast<long>(old.shown.size());
    long rows_before = 0;
    bool pending_after_the_end = false;
    auto rewrapped_at = [&](long offset) {
        if (offset < 0) return false;
        if (column == static_cast<int>(offset % new_width) + 1) {
            rows_before = offset / new_width;
            return true;
        }
        if ((was_pending || after_the_end) && offset > 0 && offset % new_width == 0 && column == new_width) {
            rows_before = offset / new_width - 1;
            pending_after_the_end = !was_pending;
            return true;
        }
        return false;
    };
    const bool fits_rewrapped =
        rewrapped_at(cursor_offset) || (was_pending && rewrapped_at(cursor_offset - 1));
    const int rewrapped_line_row = row - static_cast<int>(rows_before);
    // One that keeps its rows leaves the cursor in its column, cut at the new
    // width, and moves all rows alike.
    const int kept_column = std::min(std::min(old.cursor_column, old.width), new_width);
    const bool fits_kept = column == kept_column;
    const int kept_line_row = old.line_row + (row - old.cursor_row);

    // A new height alone leaves every row as it was on either kind of
    // terminal, moved as far as the cursor did: nothing was wrapped again or
    // cut, and nothing tells the kinds apart. (At one column the cursor in
    // the pending wrap is reported where the next row would begin.)
    const bool same_width = new_width == old.width && fits_kept;
    read_as took = read_as::neither;
    if (same_width) {
        took = read_as::kept;
    } else if (fits_rewrapped && !fits_kept) {
        took = read_as::rewrapped;
        view.rewrap = terminal_rewrap::rewraps;
    } else if (fits_kept && !fits_rewrapped) {
        took = read_as::kept;
        view.rewrap = terminal_rewrap::keeps;
    } else if (fits_kept && fits_rewrapped) {
        // The cursor cannot tell: as the terminal was seen before, else as
        // wrapping again. Where both put the line on the same row, writing it
        // again as for kept rows shows the same either way. A cursor after the
        // line's end in a pending wrap is only what some terminals that wrap
        // their lines again do, while every one that keeps its rows reports
        // it so when the new width cuts the row there: unseen, it is that one.
        if (old.rewrap == terminal_rewrap::keeps ||
            (old.rewrap != terminal_rewrap::rewraps &&
             (rewrapped_line_row == kept_line_row || pending_after_the_end)))
            took = read_as::kept;
        else
            took = read_as::rewrapped;
    }

    view.width = new_width;
    view.height = new_height;
    view.cursor_row = row;
    view.cursor_column = column;
    view.line_row = took == read_as::rewrapped ? rewrapped_line_row : kept_line_row;

    const std::size_t common = std::min(old.shown.size(), state.text.size());
    std::size_t first_change = 0;
    while (first_change < common && old.shown[first_change] == state.text[first_change]) ++first_change;
    const bool text_changed = first_change < std::max(old.shown.size(), state.text.size());
    long from = old.entry_offset + static_cast<long>(first_change);
    // What was written above the screen is written again, for what of it is
    // on the screen now.
    if (old.hidden_from >= 0) from = std::min(from, old.hidden_from);
    view.hidden_from = view.hidden_to = -1;
    // With fewer rows a terminal may take away the rows below the cursor, the
    // line's among them: they are written again, from the cursor's row on.
    const bool shorter = new_height < old.height;
    if (shorter) from = std::min(from, static_cast<long>(row - view.line_row) * new_width);
    // A line that now reaches below the region (laid out longer below the
    // cursor's row than there are rows) has its cells there written, which
    // scrolls the region up to them.
    const long below_region = static_cast<long>(new_height - view.line_row) * new_width;
    const bool reaches_below = view.entry_offset + static_cast<long>(state.text.size()) > below_region;
    if (reaches_below) from = std::min(from, below_region);
    if (took == read_as::rewrapped || same_width) {
        // The terminal has laid the line out itself, or kept it as it was.
        if (text_changed || old.hidden_from >= 0 || shorter || reaches_below)
            write_line_from(view, from, state.text, steps);
        // The blanks among them, after the text (those still above the screen
        // stay owed).
        const long end = view.entry_offset + static_cast<long>(state.text.size());
        for (long offset = std::max(end, old.hidden_from); offset < old.hidden_to; ++offset)
            if (place_of(view, offset).row <= view.height - 1) write_cell(view, offset, ' ', steps);
    } else {
        // Kept rows: the line's first row stands as it was up to the narrower
        // of the two widths; the rest is cut or was never there. The old cells
        // that the new layout does not cover are blanked first, before any
        // row can scroll.
        const int shift = row - old.cursor_row;
        const long new_end = view.entry_offset + static_cast<long>(state.text.size());
        const long old_end = old.entry_offset + static_cast<long>(old.shown.size());
        for (long offset = 0; offset < old_end; ++offset) {
            place_on_screen was = place_of(old, offset);
            was.row += shift;
            if (was.column > new_width) continue;  // cut off by the terminal
            long now = static_cast<long>(was.row - view.line_row) * new_width + (was.column - 1);
            if (now < 0 || now >= new_end) blank_at(view, was.row, was.column, steps);
        }
        if (took == read_as::kept) from = std::min(from, static_cast<long>(std::min(old.width, new_width)));
        else from = 0;  // nothing known of the rows: the whole line again
        write_line_from(view, from, state.text, steps);
    }
    view.shown = state.text;
    place_cursor(view, std::min(state.cursor, state.text.size()), entry_moment::editing, steps);
}
