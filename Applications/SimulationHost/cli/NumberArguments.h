#pragma once
// Numbers on the command lines of the hosts. An argument is a number only when its whole text is
// one: a blank in front, a sign the option cannot take, or any character after the number ("10x")
// make it a wrong command line, as does a value out of the option's range. Raises no numbered
// message; the callers answer a refused number with their usage and status 2.
#include <string>

namespace host {

// A whole number written in decimal digits alone, no greater than max.
bool ParseWholeNumber(const std::string& text, unsigned long max, unsigned long& value);
// A finite number greater than 0 in decimal notation ("10", "2.5", ".5", "1e1").
bool ParsePositiveNumber(const std::string& text, double& value);

}  // namespace host
