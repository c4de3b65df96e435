// SPDX-License-Identifier: MIT
// The texts of --help and --version. The version is the build's one
// version, the project's own (the package and the manual carry the same).
#include "frame/command_line.h"

#ifndef MERIDOLT_VERSION
#error "MERIDOLT_VERSION comes from the build: the project's version"
#endif

namespace {

// The statuses quoted here are worked out in end_of_run.cpp, so a change there has to be made in
// this text too: 130 is 128 plus SIGINT, which is 2.
constexpr std::string_view usage =
    "Usage: meridolt [--help | --version]\n"
    "Computes the arccosine of one number x: the real value for -1 <= x <= 1, and\n"
    "the complex value (real part, imaginary part) for x outside that interval.\n"
    "x is typed at the keyboard, or read from standard input when that is not a\n"
    "terminal, as a line ended by CR, LF or CR LF.\n"
    "\n"
    "With the environment variable NO87 set, the arithmetic is done in software\n"
    "instead of on the x87 unit (on x86-64; elsewhere it is always in software).\n"
    "\n"
    "Exit status: 0 after the result; after a run-time error report, the error's\n"
    "number (6 Overflow, 62 Input past end of file, ...); 130 after a break\n"
    "(Ctrl-C); 128+n when ended by signal n.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Any other command line is ignored. The manual: man meridolt\n";

// Adjacent literals are joined at compile time, so the build must define MERIDOLT_VERSION as a
// quoted string.
constexpr std::string_view version = "meridolt " MERIDOLT_VERSION "\n";

}  // namespace

std::string_view help_text() { return usage; }
std::string_view version_text() { return version; }

std::optional<std::string_view> command_line_text(int argc, const char* const* argv) {
    // argc counts the program name, so 2 means one argument. The test also guards the next line:
    // with argc 1, argv[1] is null and cannot make a string_view.
    if (argc != 2) return std::nullopt;
    std::string_view argument = argv[1];
    if (argument == "--help") return usage;
    if (argument == "--version") return version;
    return std::nullopt;
}
