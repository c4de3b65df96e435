// SPDX-License-Identifier: MIT
// The terminal the program runs on: raw mode for the keyboard, the size and
// cursor position of the screen, and writing the screen's bytes. Holds no
// policy: console output decides what to write.
#pragma once
#include <cstddef>

// Opens the terminals for the run. Keys: standard input, put into raw mode
// (no echo, no line editing, no signals from Ctrl-C or Ctrl-Z, no flow
// control), unless input is redirected. Screen: standard output when it is
// a terminal, else the controlling terminal when keys come from a terminal,
// else none. Whether there is a screen.
bool terminal_open(bool output_redirected, bool input_redirected);

// The character that the keyboard's settings as found (at start, or as the
// shell left them after a stop) make the suspend character: the one that
// stops the job in the shell's line mode. -1 when they make none (it is
// disabled, or those settings raise no signals from keys), or when keys do
// not come from a terminal.
int terminal_suspend_character();

// Columns and rows of the screen; false when it does not say.
bool terminal_size(int& columns, int& rows);

// Asks the screen where its cursor is (1-based), waiting a short while for
// the answer. Keys typed before the answer stay queued for line entry.
// False when there is no answer in time.
bool terminal_cursor_position(int& row, int& column);

// Writes bytes to the screen, all of them or until the terminal fails.
void terminal_write(const char* bytes, std::size_t count);

// The bytes that put the screen back, for terminal_restore_now; copied.
void terminal_set_restore_bytes(const char* bytes, std::size_t count);

// Puts the terminal back as found: writes the restore bytes and restores
// the keyboard's terminal settings. Async-signal-safe, and does its work
// only once, so a signal after the normal end does nothing more.
void terminal_restore_now();

// A stop of the run: the terminal goes back as terminal_restore_now puts it
// (the restore bytes, the keyboard's settings as found) but stays the run's
// to take back. Async-signal-safe; nothing when already given back.
void terminal_give_back();
bool terminal_given_back();

// Takes the terminal again after a stop: the keyboard's settings as the
// shell left them become the ones found, and the keyboard goes raw again.
// False, and nothing touched, while the run is not in the terminal's
// foreground (continued in the background) or has nothing to take back.
bool terminal_take_back();
// The run is not in its terminal's foreground (it was continued as a
// background job).
bool terminal_in_background();

// Forgets the terminals without touching them: the state before
// terminal_open, for a test that starts over.
void terminal_reset();
