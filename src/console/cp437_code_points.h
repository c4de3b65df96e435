// SPDX-License-Identifier: MIT
// The Unicode code points of the upper half of the PC character set, from a
// generated table: typed characters are looked up here to find their PC code.
#pragma once
#include <cstdint>

extern const std::uint16_t cp437_upper_code_points[128];
