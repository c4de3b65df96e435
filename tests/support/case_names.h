// SPDX-License-Identifier: MIT
// A table test's case is shown by its name. For a parameter type it has no printer for, GoogleTest prints the
// object's bytes, and it prints every case of every table as the program starts, whichever tests run: that
// was most of the start of each test's process, many times over under an emulator or a sanitizer. A test file
// takes this in with `using test_support::PrintTo;` in the namespace of its cases.
#pragma once
#include <ostream>

namespace test_support {

template <class Case>
    requires requires(std::ostream& os, const Case& c) { os << c.name; }
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace test_support
