// SPDX-License-Identifier: MIT
// The command line: the dialogue reads none, but the one argument --help or
// --version asks for a text instead, as of every Linux tool.
#pragma once
#include <optional>
#include <string_view>

// The text to write to standard output instead of running the dialogue:
// the usage for exactly the one argument --help, the version line for
// exactly --version. Nothing (the dialogue) for any other command line.
std::optional<std::string_view> command_line_text(int argc, const char* const* argv);

// The two texts, lines ended by LF.
std::string_view help_text();
std::string_view version_text();
