// SPDX-License-Identifier: MIT
// The program module MERIDOLT: the arccosine dialogue.
#pragma once

#include "console/console.h"
#include "core/run_state.h"
#include "keyboard/input_event.h"

// The dialogue, on the run's console and keyboard; each statement that can
// fail names its failure point in run first.
[[noreturn]] void module_main(run_state& run, console_device& console, keyboard_state& keyboard);

// The module name that error reports give, exactly 8 characters.
constexpr const char module_name[9] = "MERIDOLT";
