// Line entry: the one-line editor of the input statement.
#pragma once
#include <string>

// The entered line, 0 to 255 characters, without the carriage return.
std::string enter_line();
