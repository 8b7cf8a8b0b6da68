#pragma once
// Text as valid UTF-8 that shows every character as text, the same on a terminal and in XML,
// HTML and CSV: the names of files (a user model's, a scene's) as the reports, pages, tables and
// the host's terminal give them. Each byte that is not part of a UTF-8 character and each control
// character but the line end and the tab is written as "\x" and two hexadecimal digits ("\xe9",
// "\x1b"); a control character of U+0080 to U+009F, a character that turns the direction of the
// text (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) and U+FFFE and U+FFFF as "\u"
// and four ("\u009b", "\u202e"). The rest, backslashes too, stays as it is, so that text shown so
// already shows the same again. Raises no numbered message.
#include <string>

// The text shown as text, as above.
std::string PrintableText(const std::string& text);
