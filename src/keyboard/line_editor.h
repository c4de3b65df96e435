// SPDX-License-Identifier: MIT
// The one-line editor as a state of values and pure functions: what one
// key does to the entry, and which glyphs and cursor moves bring the screen
// up to date (or, on a screen that takes text alone, which glyphs to take
// back and add). Line entry feeds it keys and carries out what it reports.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keyboard/key_event.h"

inline constexpr std::size_t max_line_length = 255;
inline constexpr std::size_t max_batch_length = 16;
inline constexpr std::size_t tab_width = 8;         // tab stops from the start of the entry
inline constexpr std::size_t label_slot_width = 8;  // one slot of the label row per function key
inline constexpr int function_key_labels = 10;      // F1 to F10

struct entry_state {
    std::string text;  // never holds the code 0
    std::size_t cursor = 0;
    bool insert_mode = false;
    std::string batch;  // typed characters not yet in text
};

enum class entry_end { none, finished, broken };

// What one key did beyond changing the state.
struct edit_outcome {
    entry_end end = entry_end::none;
    int bells = 0;
    bool toggle_labels = false;
    // The cursor moved right over unchanged text from here; the screen
    // writes the characters passed over again.
    bool rewrite_passed = false;
    std::size_t passed_from = 0;
    // The key only joined the batch: text and cursor are as they were.
    bool only_gathered = false;
};

// Applies one key press. Keys that are not batch characters first put the
// batch into the text.
edit_outcome apply_key(entry_state& state, key_event key);

// How redirected input's lines end, carried from one entry to the next: a
// carriage return ends a line, so does a line feed alone (a Unix text), and
// the line feed of a CR LF pair belongs to the end that the carriage return
// made, so that it does not end the next entry as an empty line.
struct input_line_ends {
    bool after_carriage_return = false;  // the byte before was the 13 that ended an entry
};

// Applies one byte of redirected input: byte 0 stands for the character
// 254, and the byte 254 is refused with the bell. A line feed ends the
// entry as a carriage return does, but directly after the carriage return
// that ended the entry before, where it is the key Ctrl-J (nothing).
edit_outcome apply_input_byte(entry_state& state, input_line_ends& ends, std::uint8_t byte);

// Puts the batch into the text at the cursor, all or none; false (bell)
// when it did not fit.
bool flush_batch(entry_state& state);

// Part of a word for the word moves.
bool is_word_character(unsigned char c);

// The text of the function-key label row for a screen width: one 8-column
// slot per key F1 to F10 that fits, the key number followed by blanks.
std::string label_row_text(int width);

// --- Showing the entry -----------------------------------------------------

// One step for the screen: a glyph at the cursor, or a cursor move.
struct screen_step {
    bool move;
    unsigned char glyph;
    int row, column;
};

// What a terminal does with its rows when its width changes, as far as a
// relayout has seen it: wraps its lines again (as tmux does) or keeps its
// rows cut at the new width (as xterm does).
enum class terminal_rewrap { not_seen, rewraps, keeps };

// The screen as line entry sees it. Rows and columns count from 1; column
// width + 1 is the pending wrap after the last column; rows 1 to height - 1
// scroll, and a glyph written from the pending wrap on row height - 1
// scrolls them up by one. The entry's line (the prompt, then the text)
// begins at column 1 of line_row, which lies above row 1 once it has
// scrolled away; text[0] stands entry_offset cells after that.
struct entry_view {
    int width = 80;
    int height = 25;
    int line_row = 1;
    long entry_offset = 0;
    std::string prompt;  // what stands in the cells just before text[0], as far as it is known
    int cursor_row = 1, cursor_column = 1;  // the screen cursor
    std::string shown;                      // what the screen shows of the entry
    terminal_rewrap rewrap = terminal_rewrap::not_seen;
    // The cells of the line written while they stood above the screen, from
    // hidden_from up to hidden_to (-1: none): the screen does not show them,
    // and a terminal that brings its history back shows them as they were.
    long hidden_from = -1, hidden_to = -1;
};

// The entry begins at (row, column) of a width x height screen, after the
// prompt that the line holds so far: the prompt may be wrapped over rows
// above. Without a prompt the entry's line is taken to begin at column 1 of
// the entry's row, with column - 1 cells of unknown text before it.
entry_view make_entry_view(int width, int height, int row, int column, std::string_view prompt = {});

// Brings the screen from view.shown to state.text with the cursor at
// state.cursor: rewrites from the first changed place, blanks what the old
// text used beyond the new end, and moves the cursor. Appends the steps.
void update_view(entry_view& view, const entry_state& state, const edit_outcome& outcome,
                 std::vector<screen_step>& steps);

// Moves the cursor to the end of the text for the end of the entry; a text
// that ends in the last column leaves the cursor in the pending wrap so
// that the line break that follows moves down one row only.
void finish_view(entry_view& view, std::vector<screen_step>& steps);

// The entry drawn afresh at (row, column) of a width x height screen, as
// after the terminal was taken back from a stop, the prompt just written
// before it: the whole text, and the cursor at its place. Appends the steps
// and returns the new view.
entry_view redraw_view(int width, int height, int row, int column, const entry_state& state,
                       std::vector<screen_step>& steps, std::string_view prompt = {});

// The terminal changed to width x height under the entry, and its cursor is
// now at (row, column). Finds where the entry's line stands now: a terminal
// that wraps its lines again has moved the prompt and the text with them,
// and the cursor is where the new width puts it; one that keeps its rows has
// cut them at the new width and moved them all as far as the cursor moved.
// Where the cursor fits both, the terminal is taken as it was seen before,
// or as wrapping again (what most terminals do). On a terminal that wrapped
// again nothing needs writing; on one that kept its rows the prompt and the
// text are written again from where the cut rows part from the new layout,
// and what the old layout left outside the new one is blanked. Nothing is
// written above the line's first row, and neither the cursor nor a glyph
// goes onto the bottom row. Appends the steps.
void relayout_view(entry_view& view, const entry_state& state, int width, int height, int row, int column,
                   std::vector<screen_step>& steps);

// --- On a plain screen -----------------------------------------------------
// A terminal that takes no control sequences can add glyphs at its cursor
// and take the last ones back, nothing else: the entry's cursor stays at
// the end of the text, in overwrite mode (insert mode would make no
// difference there, and has no cursor shape to show it by).

// Whether a key's effect, from before to after, can be shown there: it
// ends the entry, or it leaves the cursor at the end of the text in
// overwrite mode, without the label row, having added characters at the
// end, taken the last one away, or changed nothing.
bool fits_plain_screen(const entry_state& before, const entry_state& after, const edit_outcome& outcome);

// apply_key for a plain screen: a key that does not join the batch first
// puts the batch into the text, and is then taken only when its effect
// fits_plain_screen; otherwise it rings the bell and changes nothing.
edit_outcome apply_key_plain(entry_state& state, key_event key);

// What a plain screen that shows `shown` needs to show `text` instead:
// the number of glyphs to take back from the end, then the glyphs to add.
struct plain_change {
    std::size_t erase = 0;
    std::string add;
};
plain_change plain_view_change(const std::string& shown, const std::string& text);
