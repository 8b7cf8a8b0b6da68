#include "cli/NumberArguments.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace host {

bool ParseWholeNumber(const std::string& text, unsigned long max, unsigned long& value) {
  // from_chars takes no blank and no sign in front of an unsigned number.
  const char* end = text.data() + text.size();
  unsigned long number = 0;
  const std::from_chars_result read = std::from_chars(text.data(), end, number, 10);
  if (text.empty() || read.ec != std::errc() || read.ptr != end || number > max) return false;
  value = number;
  return true;
}

bool ParsePositiveNumber(const std::string& text, double& value) {
  // from_chars reads decimal notation only: no blank, no "+", no hexadecimal.
  const char* end = text.data() + text.size();
  double number = 0.0;
  const std::from_chars_result read =
      std::from_chars(text.data(), end, number, std::chars_format::general);
  if (text.empty() || read.ec != std::errc() || read.ptr != end || !std::isfinite(number) ||
      !(number > 0.0))
    return false;
  value = number;
  return true;
}

}  // namespace host
