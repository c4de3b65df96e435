// SPDX-License-Identifier: MIT
// Key polling, the waits for a key, and the Text comparison the key wait
// uses.
#pragma once
#include <string>
#include <string_view>

#include "keyboard/input_event.h"

// Empty (no key), one character, or character 0 and a scan code. Never
// waits for the keyboard; redirected input waits for its writer's next
// byte, and when it has none left the run ends as the dialogue's end does.
std::string poll_key(keyboard_state& keyboard);

// Sleeps, without using the processor, until poll_key has something to
// look at; what came is kept for it.
void wait_for_key(keyboard_state& keyboard);

// The end of the run's wait for one key: what was typed before is dropped
// first, a break and the suspend character are no key, and what is left of
// a longer key sequence is dropped after it. Ends the run in no case: it
// hands back the key (kind key), or the terminal gone, or the signal that
// ends the run, which came instead.
input_event wait_for_any_key(keyboard_state& keyboard);

// Byte-wise unsigned comparison: negative, 0 or positive.
int text_compare(std::string_view a, std::string_view b);
