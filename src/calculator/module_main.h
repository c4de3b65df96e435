// SPDX-License-Identifier: MIT
// The program module MERIDOLT: the arccosine dialogue.
#pragma once

[[noreturn]] void module_main();

// The module name that error reports give, exactly 8 characters.
constexpr const char module_name[9] = "MERIDOLT";
