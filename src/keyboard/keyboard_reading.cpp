// Placeholder keyboard reading.
#include "keyboard/keyboard_reading.h"

std::optional<key_event> read_key(bool) { return key_event{key_kind::character, 13}; }
bool key_waiting() { return true; }
void wait_for_key() {}
