// SPDX-License-Identifier: MIT
// Line entry under arbitrary keys, resizes and stops, on a terminal model.
//
// The first byte picks one of three drives:
//  - the editor on a full screen: every key of the editor's table (the
//    extended keys, Ins, Ctrl-T's label row, the Ctrl forms, the break),
//    typed or as redirected bytes, with the batch put in when no key waits,
//    and between keys the terminal resized (keeping its rows or wrapping its
//    lines again) or the run stopped and continued after the shell wrote.
//    Each screen step goes through the console's screen model into the
//    terminal model (fuzz/terminal_model.h), as line entry carries them out,
//    and after every key the terminal must show the prompt and the text where
//    the view says, the cursor where the view says and at the entry's cursor,
//    nothing after the text, the label row when shown; the bottom row is
//    never written and the cursor never put there;
//  - the editor on a plain screen (glyphs, backspaces and line ends only):
//    after every key the line shows the prompt and the text, the cursor at
//    its end;
//  - the entry loop itself, on a pseudo-terminal of the run's own that
//    answers the cursor query: keys typed there or redirected input, the
//    screen full or plain, standard output shown there or thrown away, the
//    terminal resized, stopped and continued or a break sent between
//    entries: nothing may crash, each line keeps the line rules, and the
//    input or a break ends the run.
//
// MERIDOLT_FUZZ_TRACE=1 in the environment prints each step of a full-screen
// drive, =2 the screen before each step as well.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "console/cp437_glyphs.h"
#include "console/plain_screen.h"
#include "console/screen_model.h"
#include "core/errors.h"
#include "core/run_end.h"
#include "core/run_state.h"
#include "frame/end_of_run.h"
#include "frame/run_exit.h"
#include "frame/signal_rules.h"
#include "host/signals.h"
#include "host/terminal.h"
#include "host/tty_input.h"
#include "keyboard/keyboard_reading.h"
#include "keyboard/line_editor.h"
#include "keyboard/line_entry.h"
#include "keyboard/pc_keys.h"
#include "keyboard/redirected_input.h"
#include "terminal_model.h"

namespace {

using terminal_model::check;

// The code point each character code shows as.
std::uint32_t glyph_of[256];

void take_glyphs() {
    for (int c = 0; c < 256; ++c) glyph_of[c] = terminal_model::code_point_of(cp437_glyph_utf8[c]);
}

std::uint32_t glyph(char c) { return glyph_of[static_cast<unsigned char>(c)]; }

void check_state(const entry_state& s) {
    check(s.text.size() <= max_line_length, "the line longer than its limit");
    check(s.text.find('\0') == std::string::npos, "code 0 in the line");
    check(s.cursor <= s.text.size(), "the cursor past the end of the line");
    check(s.batch.size() <= max_batch_length, "the batch longer than its limit");
}

struct input_reader {
    const std::uint8_t* data;
    std::size_t size, at = 0;
    bool more() const { return at < size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

// The editor's keys by name, so that a byte reaches each of them often.
constexpr std::uint8_t editor_scan_codes[16] = {
    pc_scan::left, pc_scan::right, pc_scan::home,     pc_scan::end,     pc_scan::ctrl_left, pc_scan::ctrl_right,
    pc_scan::ctrl_end, pc_scan::ins, pc_scan::del,   pc_scan::up,      pc_scan::down,      pc_scan::f1,
    pc_scan::f12,  pc_scan::back_tab, pc_scan::page_up, pc_scan::alt_f12,
};

// One step of a drive.
struct step {
    enum kind { key, flush, resize, stop, none } what = none;
    key_event event{key_kind::character, 0};
    int width = 0, height = 0;
};

// Reads the next step; keys the PC keyboard would not hand over are none.
step next_step(input_reader& in) {
    step s;
    std::uint8_t b = in.next();
    std::optional<key_event> key;
    if (b < 0x80) {
        key = key_event_of(b, 0);  // code 0 is the break key, Ctrl-Break
    } else if (b < 0x90) {
        key = key_event_of(0, editor_scan_codes[b & 15]);
    } else if (b < 0xA0) {
        key = key_event_of(0, in.next());
    } else if (b < 0xB0) {
        key = key_event_of(static_cast<std::uint8_t>(0x80 | in.next()), 0);
    } else if (b < 0xC0) {
        key = key_event{key_kind::character, static_cast<std::uint8_t>('0' + (b & 15) % 10)};
    } else if (b < 0xD0) {
        s.what = step::flush;
        return s;
    } else if (b < 0xE0) {
        s.what = step::resize;
        s.width = 1 + in.next() % 100;
        s.height = 3 + in.next() % 40;
        return s;
    } else if (b < 0xE8) {
        s.what = step::stop;
        return s;
    } else {
        key = key_event{key_kind::break_key, 0};  // a SIGINT from outside
    }
    if (key) {
        s.what = step::key;
        s.event = *key;
    }
    return s;
}

// A prompt of up to 23 glyphs: any code but the two that end a line.
std::string read_prompt(input_reader& in) {
    std::string prompt;
    for (int n = in.next() % 24; n > 0; --n) {
        std::uint8_t c = in.next();
        prompt.push_back(static_cast<char>(c == 13 || c == 10 ? '?' : c));
    }
    return prompt;
}

// --- The editor on a full screen --------------------------------------------
//
// Screens of three rows and more: a text region of one row is a scroll
// region of one row, which xterm ignores.

// How a full-screen drive starts: the terminal, how keys come, what the
// relayout has seen, the prompt, and where the shell left the cursor.
struct full_screen_setup {
    int width, height;
    terminal_model::resize_kind kind;
    terminal_model::pending_reflow reflow;
    bool typed;  // keys from the keyboard; else bytes of redirected input
    terminal_rewrap seen;
    std::string prompt;
    int row, column;
};

full_screen_setup read_setup(input_reader& in) {
    full_screen_setup s;
    s.width = 1 + in.next() % 100;
    s.height = 3 + in.next() % 40;
    std::uint8_t b = in.next();
    s.kind = (b & 1) ? terminal_model::resize_kind::rewraps : terminal_model::resize_kind::keeps_rows;
    s.reflow = static_cast<terminal_model::pending_reflow>((b >> 1) % 3);
    s.typed = (b & 0x18) != 0;
    // A terminal that keeps its rows has been seen doing so: where the cursor
    // cannot tell the two kinds apart, the relayout goes by what it saw.
    // A cursor after the line's end in a pending wrap reads as on a terminal
    // that keeps its rows until the other kind has been seen: such a terminal
    // has been.
    if (s.kind == terminal_model::resize_kind::keeps_rows) s.seen = terminal_rewrap::keeps;
    else if (s.reflow == terminal_model::pending_reflow::stays_pending) s.seen = terminal_rewrap::rewraps;
    else s.seen = (b & 0x20) ? terminal_rewrap::rewraps : terminal_rewrap::not_seen;
    s.prompt = read_prompt(in);
    s.row = 1 + in.next() % s.height;
    s.column = 1 + in.next() % s.width;
    return s;
}

class full_screen_drive {
public:
    explicit full_screen_drive(input_reader& in)
        : full_screen_drive(in, read_setup(in)) {}

    full_screen_drive(input_reader& in, const full_screen_setup& s)
        : in_(in), term_(s.width, s.height, s.kind, s.reflow), kind_(s.kind), typed_(s.typed),
          rewrap_seen_(s.seen), prompt_(s.prompt) {
        // The shell's text before its cursor.
        term_.place_cursor(s.row, 1);
        feed(terminal_model::writer::shell, std::string(static_cast<std::size_t>(s.column - 1), '$'));
        model_ = screen_model_start(term_.width(), term_.height(), term_.row(), term_.reported_column());
        std::string out;
        screen_first_access(model_, out);
        feed(terminal_model::writer::console, out);
        // The title, then the prompt on a line of its own.
        print("Above the prompt");
        print_new_line();
        start_entry();
    }

    void run() {
        current = this;
        terminal_model::describe_failure = [] { current->describe(); };
        while (in_.more()) {
            step s = next_step(in_);
            if (std::getenv("MERIDOLT_FUZZ_TRACE")) {
                trace(s);
                if (std::getenv("MERIDOLT_FUZZ_TRACE")[0] == '2') describe();
            }
            switch (s.what) {
                case step::key: key(s.event); break;
                case step::flush: flush(); break;
                case step::resize: resize(s.width, s.height); break;
                case step::stop: stop_and_continue(); break;
                case step::none: break;
            }
        }
    }

private:
    static inline full_screen_drive* current = nullptr;

    void describe() const {
        std::fprintf(stderr, "entry %zu chars, cursor %zu, batch %zu, prompt %zu, insert %d, labels %d\n",
                     state_.text.size(), state_.cursor, state_.batch.size(), prompt_.size(), state_.insert_mode,
                     labels_shown_);
        std::fprintf(stderr, "view: line row %d, entry offset %ld, cursor %d,%d, %dx%d, rewrap %d\n", view_.line_row,
                     view_.entry_offset, view_.cursor_row, view_.cursor_column, view_.width, view_.height,
                     static_cast<int>(view_.rewrap));
        term_.describe();
    }

    static void trace(const step& s) {
        switch (s.what) {
            case step::key:
                std::fprintf(stderr, "key %d/%d\n", static_cast<int>(s.event.kind), s.event.code);
                break;
            case step::flush: std::fprintf(stderr, "flush\n"); break;
            case step::resize: std::fprintf(stderr, "resize %dx%d\n", s.width, s.height); break;
            case step::stop: std::fprintf(stderr, "stop\n"); break;
            case step::none: break;
        }
    }

    input_reader& in_;
    terminal_model::terminal term_;
    terminal_model::resize_kind kind_;
    screen_model model_;
    bool typed_;
    terminal_rewrap rewrap_seen_;
    bool labels_shown_ = false;
    std::string prompt_;
    entry_state state_;
    entry_view view_;
    input_line_ends ends_;
    std::vector<screen_step> steps_;

    void feed(terminal_model::writer who, const std::string& bytes) {
        term_.set_writer(who);
        term_.feed(bytes);
    }

    // The print statement's text and line ends, as the console writes them.
    void print(const std::string& text) {
        std::string out;
        screen_put_glyphs(model_, text, out);
        feed(terminal_model::writer::shell, out);
    }
    void print_new_line() {
        std::string out;
        screen_put_new_line(model_, out);
        feed(terminal_model::writer::shell, out);
    }

    void show_labels() {
        std::string out;
        screen_put_label_row(model_, labels_shown_ ? label_row_text(view_.width) : std::string(), out);
        feed(terminal_model::writer::labels, out);
    }

    // As line entry carries its steps out: runs of glyphs in one write, moves
    // of the cursor through the console.
    void carry_out() {
        std::string out, run;
        for (const screen_step& s : steps_) {
            if (!s.move) {
                run.push_back(static_cast<char>(s.glyph));
                continue;
            }
            check(s.row >= 1 && s.row <= model_.rows - 1 && s.column >= 1 && s.column <= model_.width + 1,
                  "a move outside the text region");
            if (!run.empty()) screen_put_glyphs(model_, run, out);
            run.clear();
            screen_move_cursor(model_, s.row, s.column, out);
        }
        if (!run.empty()) screen_put_glyphs(model_, run, out);
        steps_.clear();
        feed(terminal_model::writer::entry, out);
    }

    void show(const edit_outcome& outcome) {
        if (outcome.bells > 0) feed(terminal_model::writer::entry, "\a");
        if (outcome.toggle_labels) {
            labels_shown_ = !labels_shown_;
            show_labels();
        }
        update_view(view_, state_, outcome, steps_);
        carry_out();
    }

    void start_entry() {
        term_.begin_line();
        print(prompt_);
        view_ = make_entry_view(model_.width, model_.rows, model_.row, model_.column, prompt_);
        view_.rewrap = rewrap_seen_;
        state_ = entry_state{};
        show({});
        check_screen();
    }

    void key(key_event k) {
        edit_outcome outcome;
        if (typed_) {
            outcome = apply_key(state_, k);
        } else {
            // Redirected input gives bytes: a key's character code is one.
            if (k.kind != key_kind::character) return;
            outcome = apply_input_byte(state_, ends_, k.code);
        }
        check_state(state_);
        show(outcome);
        check_screen();
        if (outcome.end != entry_end::none) {
            finish_view(view_, steps_);
            carry_out();
            check_finished();
            // What the dialogue writes after the entry, then the next prompt.
            print_new_line();
            print("Redo from start");
            print_new_line();
            start_entry();
        }
    }

    // No key waits: a gathered batch goes into the line.
    void flush() {
        if (!typed_ || state_.batch.empty()) return;
        edit_outcome flushed;
        if (!flush_batch(state_)) ++flushed.bells;
        check_state(state_);
        show(flushed);
        check_screen();
    }

    void resize(int width, int height) {
        // At one column a cursor at a row's end reads the same on a terminal
        // that wraps its lines again whether it stood on the last cell or
        // after it, but for its row: such a terminal gets two columns at least.
        if (kind_ == terminal_model::resize_kind::rewraps) width = std::max(width, 2);
        if (width == term_.width() && height == term_.height()) return;  // no change the run sees
        if (kind_ == terminal_model::resize_kind::rewraps && labels_shown_ && width != term_.width() &&
            height != term_.height()) {
            // Where a terminal that wraps its lines again puts the old label
            // row when both change at once is its own: the console takes it
            // to have moved with the cursor, which holds for one at a time.
            resize(width, term_.height());
            resize(width, height);
            return;
        }
        // The label row where it is: a terminal that wraps its lines again
        // would wrap it too, and leave what no longer fits on the bottom row
        // in the text region, which the run does not take away.
        term_.resize(width, height, labels_shown_);
        if (const char* t = std::getenv("MERIDOLT_FUZZ_TRACE"); t && t[0] == '2') term_.describe();
        follow_resize();
    }

    // As the console and line entry follow a resize: the screen model takes
    // the size and the cursor the terminal reports, then the entry is laid
    // out again and the label row drawn again.
    void follow_resize() {
        std::string out;
        screen_resize(model_, term_.width(), term_.height(), term_.row(), term_.reported_column(), out);
        feed(terminal_model::writer::console, out);
        relayout_view(view_, state_, model_.width, model_.rows, model_.row, model_.column, steps_);
        rewrap_seen_ = view_.rewrap;
        carry_out();
        if (labels_shown_) show_labels();
        check_screen();
    }

    void stop_and_continue() {
        // The stop gives the terminal back as the end of the run would.
        std::string out;
        screen_restore_bytes(model_, out);
        feed(terminal_model::writer::console, out);
        term_.end_line();
        // The shell says so, and perhaps more; the last line may end before
        // the cursor's row does (the job's name after fg, say).
        term_.set_writer(terminal_model::writer::shell);
        std::string said = "\r\n";
        for (int lines = in_.next() % 4; lines > 0; --lines) said += std::string(in_.next() % 120, 'S') + "\r\n";
        said += std::string(in_.next() % std::max(1, term_.width()), 'f');
        term_.feed(said);
        term_.erase_below();
        if (in_.next() & 1) {
            // A resize while the shell had the terminal: nothing of the run follows it.
            int width = 1 + in_.next() % 100, height = 3 + in_.next() % 40;
            if (kind_ == terminal_model::resize_kind::rewraps) width = std::max(width, 2);
            term_.resize(width, height);
        }
        // The continue: the console starts again where the cursor is now, and
        // line entry writes the prompt and the text afresh.
        const bool labels = model_.label_row_shown;
        model_ = screen_model_start(term_.width(), term_.height(), term_.row(), term_.reported_column());
        model_.label_row_shown = labels;
        out.clear();
        screen_first_access(model_, out);
        feed(terminal_model::writer::console, out);
        term_.begin_line();
        print(prompt_);
        const terminal_rewrap seen = view_.rewrap;
        view_ = redraw_view(model_.width, model_.rows, model_.row, model_.column, state_, steps_, prompt_);
        view_.rewrap = seen;
        carry_out();
        if (labels_shown_) show_labels();
        check_screen();
    }

    // The terminal shows what the view says, and the view the entry.
    void check_screen() {
        const int width = term_.width(), height = term_.height();
        check(model_.width == width && model_.rows == height, "the console's size is not the terminal's");
        check(view_.width == width && view_.height == height, "the view's size is not the terminal's");
        check(view_.shown == state_.text, "the view shows another text");
        check(model_.row == view_.cursor_row && model_.column == view_.cursor_column,
              "the console's cursor is not the view's");
        check(view_.cursor_row >= 1 && view_.cursor_row <= height - 1, "the cursor outside the text region");
        check(term_.row() == view_.cursor_row, "the terminal's cursor on another row than the view's");
        if (view_.cursor_column == width + 1)
            check(term_.column() == width, "the terminal's cursor not at the pending wrap");
        else
            check(term_.column() == view_.cursor_column && !term_.pending(),
                  "the terminal's cursor in another column than the view's");

        const int top = term_.line_top();
        check(top == view_.line_row, "the view's line not where the terminal has it");
        const long start = view_.entry_offset - static_cast<long>(prompt_.size());
        check(start == term_.line_start_offset(), "the view's prompt not where the terminal has it");
        const std::string line = prompt_ + state_.text;
        for (std::size_t k = 0; k < line.size(); ++k) {
            const long offset = start + static_cast<long>(k);
            const int row = top + static_cast<int>(offset / width);
            if (row >= 1 && row <= height - 1)
                check(term_.cell(row, static_cast<int>(offset % width) + 1) == glyph(line[k]),
                      "the terminal does not show the prompt and the text");
        }
        for (long offset = start + static_cast<long>(line.size());; ++offset) {
            const int row = top + static_cast<int>(offset / width);
            if (row > height - 1) break;
            const int column = static_cast<int>(offset % width) + 1;
            if (row >= 1 && term_.written_by_run(row, column))
                check(term_.cell(row, column) == terminal_model::blank, "something of the run left after the text");
        }
        if (labels_shown_) {
            std::string labels = label_row_text(width).substr(0, static_cast<std::size_t>(width));
            labels.resize(static_cast<std::size_t>(width), ' ');
            for (int c = 1; c <= width; ++c)
                check(term_.cell(height, c) == glyph(labels[static_cast<std::size_t>(c - 1)]),
                      "the label row not shown on the bottom row");
        }

        // The view's cursor at the entry's cursor, or in the pending wrap
        // just before it; above the screen at the first cell.
        const long offset = view_.entry_offset + static_cast<long>(std::min(state_.cursor, state_.text.size()));
        const int row = view_.line_row + static_cast<int>(offset / width);
        const int column = static_cast<int>(offset % width) + 1;
        const bool at = view_.cursor_row == row && view_.cursor_column == column;
        const bool before =
            column == 1 && offset > 0 && view_.cursor_row == row - 1 && view_.cursor_column == width + 1;
        if (row < 1)
            check(view_.cursor_row == 1 && view_.cursor_column == 1, "a cursor above the screen not at its top");
        else if (row <= height - 1)
            check(at || before, "the cursor not at the entry's cursor");
        else
            check(before, "the entry's cursor below the text region");
    }

    // At the end of the entry the cursor stands after the text, in the
    // pending wrap of its last row when the text ends at a row's end.
    void check_finished() {
        const int width = term_.width();
        const long offset = view_.entry_offset + static_cast<long>(state_.text.size());
        int row = view_.line_row + static_cast<int>(offset / width);
        int column = static_cast<int>(offset % width) + 1;
        if (column == 1 && offset > 0) {
            --row;
            column = width + 1;
        }
        if (row >= 1) check(view_.cursor_row == row && view_.cursor_column == column, "the finished cursor not after the text");
        check(model_.row == view_.cursor_row && model_.column == view_.cursor_column,
              "the console's cursor is not the view's");
    }
};

void run_full_screen(input_reader& in) { full_screen_drive(in).run(); }

// --- The editor on a plain screen -------------------------------------------

void run_plain_screen(input_reader& in) {
    terminal_model::plain_terminal term;
    plain_screen screen;
    const bool typed = (in.next() & 3) != 0;
    const std::string prompt = read_prompt(in);
    std::string out;
    auto feed = [&] {
        term.feed(out);
        out.clear();
    };
    plain_put_text(screen, "Above the prompt\r", out);
    feed();

    entry_state state;
    input_line_ends ends;
    std::string shown;
    int line_start = 1;
    auto start_entry = [&] {
        line_start = term.column();
        plain_put_text(screen, prompt, out);
        feed();
        state = entry_state{};
        shown.clear();
    };
    auto show = [&](const edit_outcome& outcome) {
        if (outcome.bells > 0) out += '\a';
        plain_change change = plain_view_change(shown, state.text);
        plain_erase_back(screen, static_cast<int>(change.erase), out);
        plain_put_glyphs(screen, change.add, out);
        shown = state.text;
        feed();
    };
    auto check_shown = [&] {
        const std::string line = prompt + state.text;
        const auto& cells = term.line();
        for (std::size_t k = 0; k < line.size(); ++k) {
            std::size_t at = static_cast<std::size_t>(line_start - 1) + k;
            check(at < cells.size() && cells[at] == glyph(line[k]), "the plain line does not show the text");
        }
        for (std::size_t at = static_cast<std::size_t>(line_start - 1) + line.size(); at < cells.size(); ++at)
            check(cells[at] == terminal_model::blank, "something left after the plain line");
        check(term.column() == line_start + static_cast<int>(line.size()), "the plain cursor not at the end");
    };
    start_entry();
    while (in.more()) {
        step s = next_step(in);
        edit_outcome outcome;
        switch (s.what) {
            case step::key:
                if (typed) {
                    entry_state before = state;
                    outcome = apply_key_plain(state, s.event);
                    if (outcome.end == entry_end::none && !outcome.only_gathered)
                        check(fits_plain_screen(before, state, outcome) || state.text == before.text,
                              "a key a plain screen cannot show was taken");
                } else {
                    if (s.event.kind != key_kind::character) continue;
                    outcome = apply_input_byte(state, ends, s.event.code);
                }
                break;
            case step::flush:
                if (!typed || state.batch.empty()) continue;
                if (!flush_batch(state)) ++outcome.bells;
                break;
            case step::resize: continue;  // the terminal's own business: nothing is written
            case step::stop:
                // After a stop, the prompt and the text again on the shell's
                // new line; the console's column is not told of the shell's.
                term.feed("\r\n[stopped]\r\n$ fg\r\n");
                line_start = term.column();
                plain_put_glyphs(screen, prompt, out);
                plain_put_glyphs(screen, shown, out);
                feed();
                check_shown();
                continue;
            case step::none: continue;
        }
        check_state(state);
        show(outcome);
        check_shown();
        if (outcome.end != entry_end::none) {
            plain_put_text(screen, "\rRedo from start\r", out);
            feed();
            start_entry();
            check_shown();
        }
    }
}

// --- The entry loop itself ---------------------------------------------------
//
// The run has a session of its own, whose terminal is a pseudo-terminal: a
// thread reads the screen's bytes from it and answers the cursor query as a
// terminal does, a resize reaches the run as a resize does, and a stop
// (which the kernel drops for a session like this one) gives the terminal
// back and takes it again. Keys are typed there, or come from a memory file
// as redirected input; standard output is the terminal or is thrown away.

int pty_master = -1, pty_slave = -1, null_output = -1, typed_input = -1;
// Where the terminal says its cursor is, for this input.
std::atomic<int> answer_row{24}, answer_column{1};
// Keys typed once the run shows its cursor, waiting for a key.
std::mutex later_lock;
std::string later_keys;

void type(const std::string& keys) {
    for (std::size_t at = 0; at < keys.size();) {
        ssize_t n = ::write(pty_master, keys.data() + at, keys.size() - at);
        if (n <= 0) std::abort();
        at += static_cast<std::size_t>(n);
    }
}

// Watches the screen's bytes for a sequence, across reads.
struct watch {
    std::string_view wanted;
    std::size_t matched = 0;
    bool saw(char c) {
        matched = c == wanted[matched] ? matched + 1 : c == wanted[0] ? 1 : 0;
        if (matched < wanted.size()) return false;
        matched = 0;
        return true;
    }
};

// The screen's bytes of every run before are read: a mark is written,
// and each one the thread sees is counted.
constexpr char caught_up_mark[] = "\x1b]fuzz\x07";
std::atomic<int> caught_up{0};

void* serve_screen(void*) {
    char buffer[4096];
    watch query{"\x1b[6n"}, shown_cursor{"\x1b[?25h"}, mark{caught_up_mark};
    for (;;) {
        ssize_t n = ::read(pty_master, buffer, sizeof buffer);
        if (n < 0 && errno != EINTR && errno != EAGAIN) return nullptr;
        for (ssize_t i = 0; i < n; ++i) {
            if (mark.saw(buffer[i])) ++caught_up;
            if (query.saw(buffer[i])) {
                char answer[48];
                int length = std::snprintf(answer, sizeof answer, "\x1b[%d;%dR\x1b[?62;c", answer_row.load(),
                                           answer_column.load());
                type(std::string(answer, static_cast<std::size_t>(length)));
            }
            if (shown_cursor.saw(buffer[i])) {
                std::lock_guard<std::mutex> hold(later_lock);
                type(later_keys);
                later_keys.clear();
            }
        }
    }
}

volatile pid_t session_child = 0;

// In a session of its own, so that the pseudo-terminal can be the
// controlling terminal: the fuzzer goes on in a child that the first
// process waits for and ends as.
void start_session() {
    pid_t child = ::fork();
    if (child < 0) std::abort();
    if (child > 0) {
        // What would end the fuzzer ends it.
        session_child = child;
        for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, [](int n) { ::kill(session_child, n); });
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(status)) {
            ::signal(WTERMSIG(status), SIG_DFL);
            ::raise(WTERMSIG(status));
        }
        std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    if (::setsid() < 0) std::abort();
}

void open_screen() {
    if (pty_master >= 0) return;
    start_session();
    char name[64];
    int slave = -1;
    if (::openpty(&pty_master, &slave, name, nullptr, nullptr) != 0) std::abort();
    ::close(slave);
    // Opened again without O_NOCTTY: the controlling terminal of the session.
    pty_slave = ::open(name, O_RDWR);
    if (pty_slave < 0 || ::ioctl(pty_slave, TIOCSCTTY, 0) != 0) std::abort();
    null_output = ::open("/dev/null", O_WRONLY);
    typed_input = ::memfd_create("typed", 0);
    if (null_output < 0 || typed_input < 0) std::abort();
    pthread_t server;
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    if (pthread_create(&server, nullptr, serve_screen, nullptr) != 0) std::abort();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void set_size(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(pty_master, TIOCSWINSZ, &size);
}

// Each input is a run of its own: what outlives a run in the process (the
// signals' state, the terminal's) starts over; the run's own state is made
// anew (entry_loop_run).
void reset_run() {
    remove_signal_handlers();
    clear_pending_signals();
    clear_error_trap();
    terminal_reset();
}

// The state that run_program owns for a run, and its end, which comes back
// as run_exit.
struct entry_loop_run {
    run_state run;
    key_queue keys;
    console_device console{run, keys};
    keyboard_state keyboard{console};
    run_ending ending{run, console, keyboard, run_leaves::by_throwing_run_exit};

    explicit entry_loop_run(run_state handles) : run(handles) { set_run_end_handler(&ending); }
    ~entry_loop_run() { set_run_end_handler(nullptr); }
    entry_loop_run(const entry_loop_run&) = delete;
    entry_loop_run& operator=(const entry_loop_run&) = delete;
};

// What happens between two entries: a resize (0xD0 to 0xDF, then the width
// and the height), a stop (0xE0 to 0xE7) or a break from outside (0xE8 to
// 0xEF); with keys from the terminal all keys are there from the start.
struct between_entries {
    enum { resize, stop, break_signal } what;
    int width, height;
};

void run_entry_loop(input_reader& in) {
    open_screen();
    const std::uint8_t how = in.next();
    // Keys typed at the terminal show the entry there with standard output
    // thrown away: a run with both standard handles at the terminal would
    // end in a key wait that no key typed ahead reaches.
    const bool typed = how & 4;
    const bool shown = (how & 1) && !typed;
    ::setenv("TERM", (how & 2) ? "dumb" : "xterm", 1);
    answer_row = 1 + in.next() % 25;
    answer_column = 1 + in.next() % 80;
    std::vector<between_entries> between;
    std::string keys;
    while (in.more()) {
        std::uint8_t b = in.next();
        if (b >= 0xD0 && b < 0xF0) {
            between_entries e{b < 0xE0 ? between_entries::resize : b < 0xE8 ? between_entries::stop
                                                                              : between_entries::break_signal,
                              1 + in.next() % 100, 3 + in.next() % 40};
            if (keys.empty() || keys.back() == '\r') between.push_back(e);
            continue;
        }
        keys.push_back(static_cast<char>(b));
    }
    // The terminal's line mode as a shell leaves it, but for the characters
    // of the break and the quit: keys typed ahead that the line mode takes in
    // after the run has put it back would signal every process of the
    // session (the sanitizers' symbolizer among them). The suspend character
    // stays: its stops are dropped for a session like this one. Nor does the
    // terminal take Ctrl-S as a stop of its output: typed while the run had
    // given the terminal back (a stop and its continue, before the next wait
    // takes it again), it would hold the run's next write for good, where a
    // person at the terminal would type Ctrl-Q.
    termios found{};
    if (::tcgetattr(pty_slave, &found) == 0) {
        found.c_lflag |= ISIG | ICANON | ECHO;
        found.c_iflag &= ~static_cast<tcflag_t>(IXON);
        found.c_cc[VINTR] = found.c_cc[VQUIT] = _POSIX_VDISABLE;
        found.c_cc[VSUSP] = 26;
        ::tcsetattr(pty_slave, TCSANOW, &found);
    }
    // Nothing of the run before comes late: what it wrote has all been read
    // (and answered) before its keys are thrown away.
    {
        std::lock_guard<std::mutex> hold(later_lock);
        later_keys.clear();
    }
    const int marks = caught_up.load();
    if (::write(pty_slave, caught_up_mark, sizeof caught_up_mark - 1) != sizeof caught_up_mark - 1) std::abort();
    while (caught_up.load() == marks) ::usleep(20);
    ::tcflush(pty_slave, TCIOFLUSH);
    if (typed) {
        ::dup2(pty_slave, 0);
    } else {
        if (::ftruncate(typed_input, 0) != 0 ||
            ::pwrite(typed_input, keys.data(), keys.size(), 0) != static_cast<ssize_t>(keys.size()))
            std::abort();
        ::lseek(typed_input, 0, SEEK_SET);
        ::dup2(typed_input, 0);
    }
    ::dup2(shown ? pty_slave : null_output, 1);
    set_size(80, 25);
    reset_run();
    entry_loop_run run({.input_redirected = !typed, .output_redirected = !shown});
    const bool terminal = shown || typed;
    install_signal_handlers(signal_rule_of, terminal ? signal_scope::with_terminal : signal_scope::redirected_run);
    try {
        console_take_terminal(run.console);
        record_display_state(run.console);
        if (typed) {
            // Typed once the keyboard is raw; the breaks at the end end the run
            // whatever sequence the keys leave unfinished. On the full screen
            // the keys after the split come once the run waits for a key and
            // shows its cursor for it.
            keys += "\x03\x03\x03\x03";
            std::size_t split = (how & 2) ? keys.size() : keys.size() * (how >> 4) / 16;
            {
                std::lock_guard<std::mutex> hold(later_lock);
                later_keys = keys.substr(split);
            }
            type(keys.substr(0, split));
        }
        std::size_t next = 0;
        for (std::size_t lines = 0; lines <= keys.size(); ++lines) {
            if (terminal && next < between.size()) {
                const between_entries& e = between[next++];
                switch (e.what) {
                    case between_entries::resize: set_size(e.width, e.height); break;
                    case between_entries::stop: ::raise(SIGTSTP); break;
                    case between_entries::break_signal: ::raise(SIGINT); break;
                }
                // As a key wait would after the terminal changed.
                show_label_row_again(run.keyboard);
            }
            std::string line = enter_line(run.keyboard);
            check(line.size() <= max_line_length && line.find('\0') == std::string::npos,
                  "an entered line outside the line rules");
        }
        check(false, "more lines than keys");
    } catch (const run_exit&) {
        // The end of input (error 62) or a break: the run's ordinary ends.
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    take_glyphs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    input_reader in{data + 1, size - 1};
    switch (data[0] % 4) {
        case 0:
        case 1: run_full_screen(in); break;
        case 2: run_plain_screen(in); break;
        case 3: run_entry_loop(in); break;
    }
    return 0;
}
