// SPDX-License-Identifier: MIT
// The terminal the program runs on: raw mode for the keyboard, the size and
// cursor position of the screen, and writing the screen's bytes. Holds no
// policy: console output decides what to write.
#pragma once
#include <cstddef>

#include "host/tty_input.h"

// Whether the standard handles are terminals, as the run found them.
struct standard_handles {
    bool input_redirected;
    bool output_redirected;
};

// Opens the terminals for the run, changing nothing yet. Keys: standard
// input, when input is not redirected and it is a terminal. Screen:
// standard output when it is a terminal, else the controlling terminal
// when keys come from a terminal, else none. Whether there is a screen.
bool terminal_open(standard_handles handles);

// The descriptor keys are read from: standard input when keys come from a
// terminal, from terminal_open on (raw from terminal_take on, unless the
// terminal refused it); -1 otherwise.
int terminal_keyboard_fd();

// The character that the keyboard's settings as found (at start, or as the
// shell left them after a stop) make the suspend character: the one that
// stops the job in the shell's line mode. -1 when they make none (it is
// disabled, or those settings raise no signals from keys), or when keys do
// not come from a terminal.
int terminal_suspend_character();

// Whether the screen will be asked where its cursor is.
enum class screen_question { asked, not_asked };

// Takes the terminals: first, when keys come from a terminal or the screen
// is to be asked where its cursor is, waits until the run is in its
// terminal's foreground (stopped, as the kernel stops a background job that
// touches its terminal); then puts the keyboard into raw mode (no echo, no
// line editing, no signals from Ctrl-C or Ctrl-Z, no flow control).
// What was typed before goes into the keyboard byte queue.
void terminal_take(screen_question question, key_queue& keys);
// Columns and rows of the screen; false when it does not say.
bool terminal_size(int& columns, int& rows);

// Asks the screen where its cursor is (1-based), waiting a short while for
// the answer. Keys typed before the answer stay queued for line entry. When
// keys do not come from the screen's terminal, the answer is read from the
// controlling terminal, made quiet (no echo, no line editing) for it, and
// only when nothing is queued there: keys typed ahead at it are the next
// reader's. False when there is no answer in time.
bool terminal_cursor_position(int& row, int& column, key_queue& keys);

// The answers of the last query that have not come in its wait are still
// waited for, a while: until then a position report is that answer and no
// key, and the quiet terminal stays quiet.
// Takes such answers out of bytes read from the keyboard; the new count.
std::size_t terminal_drop_answers(unsigned char* bytes, std::size_t count);
// The quiet terminal while an answer is owed there, for a wait for input to
// watch beside its own descriptor, and how long (ms) that may still last;
// -1 when nothing is owed there.
int terminal_answer_fd(int& time_left_ms);
// What has come of those answers, taken without waiting; the quiet mode
// ends once nothing is owed or the time for the answers is over.
void terminal_take_answers();
// For the end of the run: waits for what is still owed, until the time for
// the answers is over, and ends the quiet mode.
void terminal_settle_answers();

// Writes bytes to the screen, all of them or until the terminal fails.
void terminal_write(const char* bytes, std::size_t count);

// The bytes that put the screen back, for terminal_restore_now; copied.
void terminal_set_restore_bytes(const char* bytes, std::size_t count);

// Puts the terminal back as found: writes the restore bytes and restores
// the keyboard's terminal settings and the quiet terminal's. Async-signal-safe, and does its work
// only once, so a signal after the normal end does nothing more.
void terminal_restore_now();

// A stop of the run: the terminal goes back as terminal_restore_now puts it
// (the restore bytes, the settings as found) but stays the run's to take
// back; an answer still owed is no longer waited for. Async-signal-safe;
// nothing when already given back, or when nothing has been taken or
// written yet.
void terminal_give_back();
bool terminal_given_back();

// Takes the terminal again after a stop: the keyboard's settings as the
// shell left them become the ones found, and the keyboard goes raw again.
// False, and nothing touched, while the run is not in the terminal's
// foreground (continued in the background, or keys from a terminal that is
// not its controlling terminal) or has nothing to take back.
bool terminal_take_back();
// The run is not in its controlling terminal's foreground (it was continued
// as a background job), where job control stops it for touching it.
bool terminal_in_background();

// Forgets the terminals without touching them: the state before
// terminal_open, for a test that starts over.
void terminal_reset();
