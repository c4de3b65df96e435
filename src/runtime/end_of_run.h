// Every way the run ends goes through the one end-of-run sequence here.
#pragma once

[[noreturn]] void end_of_run();     // the module's end step: end_code 0, status 0
[[noreturn]] void end_of_module();  // the step after the module's last statement
[[noreturn]] void break_run();      // Ctrl-C / break during line entry: "*Break*"
// The sequence itself, with the end code already set; status 0 or 255.
[[noreturn]] void finish_run(int exit_status);
