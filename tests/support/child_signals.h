// SPDX-License-Identifier: MIT
// The signal state of a plain start, for a forked child that looks at
// signals: whoever started the tests (nohup, a background job of a shell
// without job control, a parent with a signal blocked) may have left signals
// ignored or blocked, and a child inherits that.
#pragma once

// Every signal at its default action, none blocked.
void start_from_default_signals();
