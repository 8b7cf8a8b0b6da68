#pragma once
// A user's text in the simulation report laid out in columns, as a partial packs it: deflate packs
// the samples' numbers far better a column at a time (a joint's times, then its torques, ...) than
// row by row, where each number stands between numbers of other kinds. The text is split into its
// skeleton (every line but the samples') and the samples of each <Data> element, column after
// column: first the first column of every element, then the second, and so on. A column the same
// as an earlier column of its element (the mechanical energy where the kinetic one is 0) or as the
// same column of the element before (every joint's times) is written as a reference to it. The
// columns rebuild the text byte for byte: a sample's line is six tabs, its numbers joined by ", ",
// then ",\n"; lines of any other form stay in the skeleton as they are. Raises no numbered message.
#include <cstddef>
#include <string>

namespace host {

// The text in columns.
std::string ReportColumns(const std::string& reportXml);
// Rebuilds the text from its columns; false, with what is wrong, for columns that are not of
// ReportColumns' form, and for a text that would be longer than `maxSize` bytes (which is not
// made room for).
bool ReportFromColumns(const std::string& columns, std::size_t maxSize, std::string& reportXml,
                       std::string& why);

}  // namespace host
