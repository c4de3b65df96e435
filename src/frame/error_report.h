// SPDX-License-Identifier: MIT
// The report of a run-time error, as the run's frame writes it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/errors.h"

// The catalogue key of a raised number's message: 1000h + n for an ordinary
// error n, the number itself for 9000h-99FFh; nothing for other numbers.
std::optional<std::uint16_t> error_message_key(std::uint16_t number);

// The report as it is written: CR LF, the message (or "Unprintable error"),
// then by the number's range " in ", "module " and the module name, and
// " at address " with 4 + 4 hex digits; CR LF.
std::string error_report(std::uint16_t number, failure_address at);
