#include "runtime/run_program.h"

int main() { return run_program(); }
