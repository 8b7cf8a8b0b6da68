#include "results/ReportColumns.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace host {

namespace {

// The line that opens the samples of a joint, and what opens each sample's line.
const char* const kData = "\t\t\t\t\t<Data>\n";
const char* const kSampleIndent = "\t\t\t\t\t\t";
const std::size_t kIndent = 6;

// A number of a sample as the columns can hold it: not empty, without blanks, commas or line ends,
// and not starting as a reference does.
bool isToken(const std::string& text, std::size_t from, std::size_t to) {
  if (from == to || text[from] == '=' || text[from] == '^') return false;
  for (std::size_t i = from; i < to; ++i)
    if (std::strchr(" ,\t\r\n", text[i]) != nullptr || text[i] == '\0') return false;
  return true;
}

// The numbers of the sample's line that starts at `at` (six tabs, numbers joined by ", ", then
// ",\n"), in `tokens`; the position after the line, or npos for a line of another form.
std::size_t sampleLine(const std::string& text, std::size_t at, std::vector<std::string>& tokens) {
  tokens.clear();
  if (text.compare(at, kIndent, kSampleIndent) != 0) return std::string::npos;
  const std::size_t end = text.find('\n', at);
  if (end == std::string::npos || end < at + kIndent + 2 || text[end - 1] != ',')
    return std::string::npos;
  for (std::size_t from = at + kIndent; from < end;) {
    std::size_t to = text.find(", ", from);
    if (to == std::string::npos || to > end - 1) to = end - 1;
    if (!isToken(text, from, to)) return std::string::npos;
    tokens.push_back(text.substr(from, to - from));
    from = to == end - 1 ? end : to + 2;
  }
  return end + 1;
}

// The samples of one <Data> element, a column at a time (each column its numbers joined by ' ').
struct Block {
  std::size_t rows = 0;
  std::vector<std::string> columns;
};

}  // namespace

std::string ReportColumns(const std::string& reportXml) {
  std::string skeleton;
  std::vector<Block> blocks;
  std::size_t at = 0;
  const std::size_t marker = std::strlen(kData);
  for (std::size_t found; (found = reportXml.find(kData, at)) != std::string::npos;) {
    skeleton.append(reportXml, at, found + marker - at);
    at = found + marker;
    Block block;
    std::vector<std::string> tokens;
    for (std::size_t next; (next = sampleLine(reportXml, at, tokens)) != std::string::npos;) {
      if (block.rows == 0) block.columns.resize(tokens.size());
      if (tokens.size() != block.columns.size()) break;
      for (std::size_t k = 0; k < tokens.size(); ++k)
        block.columns[k].append(block.rows == 0 ? "" : " ").append(tokens[k]);
      ++block.rows;
      at = next;
    }
    blocks.push_back(std::move(block));
  }
  skeleton.append(reportXml, at, std::string::npos);

  std::string out = "columns " + std::to_string(blocks.size()) + "\n";
  std::size_t widest = 0;
  for (const Block& block : blocks) {
    out += std::to_string(block.rows) + " " + std::to_string(block.columns.size()) + "\n";
    widest = std::max(widest, block.columns.size());
  }
  for (std::size_t k = 0; k < widest; ++k)
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      const Block& block = blocks[b];
      if (k >= block.columns.size()) continue;
      const std::string& column = block.columns[k];
      std::size_t same = 0;
      while (same < k && block.columns[same] != column) ++same;
      if (same < k) {
        out += "=" + std::to_string(same) + "\n";
      } else if (b > 0 && blocks[b - 1].rows == block.rows && k < blocks[b - 1].columns.size() &&
                 blocks[b - 1].columns[k] == column) {
        out += "^\n";
      } else {
        out += column + "\n";
      }
    }
  return out + "skeleton\n" + skeleton;
}

namespace {

// Reads the columns' text a line at a time; the first fault stays.
class Lines {
 public:
  // Reads the text from byte `at` on.
  Lines(const std::string& text, std::size_t at) : m_text(text), m_at(at) {}
  bool ok() const { return m_why.empty(); }
  const std::string& why() const { return m_why; }
  std::size_t at() const { return m_at; }
  void fail(const std::string& why) {
    if (m_why.empty()) m_why = why;
  }
  // The next line, without its line end: [from, to).
  bool line(std::size_t& from, std::size_t& to) {
    const std::size_t end = m_text.find('\n', m_at);
    if (end == std::string::npos) {
      fail("cut short");
      return false;
    }
    from = m_at;
    to = end;
    m_at = end + 1;
    return true;
  }
  // A line of whole numbers separated by blanks, as many as `values` holds.
  void wholes(std::vector<std::size_t>& values) {
    std::size_t from = 0, to = 0;
    if (!ok() || !line(from, to)) return;
    for (std::size_t& value : values) {
      value = 0;
      std::size_t digits = 0;
      while (from < to && m_text[from] >= '0' && m_text[from] <= '9' && digits < 12) {
        value = value * 10 + static_cast<std::size_t>(m_text[from++] - '0');
        ++digits;
      }
      if (digits == 0 || (from < to && m_text[from++] != ' ')) {
        fail("a count expected");
        return;
      }
    }
    if (from != to) fail("more than a count's numbers on its line");
  }

 private:
  const std::string& m_text;
  std::size_t m_at;
  std::string m_why;
};

// Where a literal column's numbers are: their first and last byte in the columns' text.
struct Span {
  std::size_t from;
  std::size_t to;
};

}  // namespace

bool ReportFromColumns(const std::string& columns, std::size_t maxSize, std::string& reportXml,
                       std::string& why) {
  reportXml.clear();
  if (columns.compare(0, 8, "columns ") != 0) {
    why = "\"columns\" expected";
    return false;
  }
  Lines in(columns, 8);
  std::vector<std::size_t> count(1);
  in.wholes(count);
  // Each element takes a line of at least four bytes, and each of its columns one of two.
  if (in.ok() && count[0] > columns.size() / 4) in.fail("more elements than the text holds");
  std::vector<std::size_t> rows(in.ok() ? count[0] : 0), widths(rows.size());
  std::size_t allColumns = 0;
  for (std::size_t b = 0; b < rows.size() && in.ok(); ++b) {
    std::vector<std::size_t> shape(2);
    in.wholes(shape);
    rows[b] = shape[0];
    widths[b] = shape[1];
    allColumns += widths[b];
    if (in.ok() && (rows[b] == 0) != (widths[b] == 0)) in.fail("an element without columns");
    if (in.ok() && allColumns > columns.size() / 2) in.fail("more columns than the text holds");
  }
  // Each element's columns, as the literal column each is (an index into `literals`); the
  // elements that still have columns at the k-th.
  std::vector<std::vector<std::size_t>> source(in.ok() ? rows.size() : 0);
  std::vector<std::vector<Span>> literals;
  std::vector<std::size_t> wide;
  for (std::size_t b = 0; b < source.size(); ++b) {
    source[b].resize(widths[b]);
    if (widths[b] > 0) wide.push_back(b);
  }
  std::size_t from = 0, to = 0;
  for (std::size_t k = 0; !wide.empty() && in.ok(); ++k) {
    for (std::size_t b : wide) {
      if (!in.line(from, to)) break;
      if (columns[from] == '=') {
        std::size_t j = 0, digits = 0;
        for (std::size_t i = from + 1;
             i < to && digits < 12 && columns[i] >= '0' && columns[i] <= '9'; ++i, ++digits)
          j = j * 10 + static_cast<std::size_t>(columns[i] - '0');
        if (digits == 0 || from + 1 + digits != to || j >= k) {
          in.fail("a reference to no earlier column");
          break;
        }
        source[b][k] = source[b][j];
      } else if (columns[from] == '^' && to == from + 1) {
        if (b == 0 || rows[b - 1] != rows[b] || widths[b - 1] <= k) {
          in.fail("a reference to no column of the element before");
          break;
        }
        source[b][k] = source[b - 1][k];
      } else {
        std::vector<Span> spans;
        for (std::size_t at = from; at <= to && spans.size() <= rows[b];) {
          std::size_t end = columns.find(' ', at);
          if (end == std::string::npos || end > to) end = to;
          if (!isToken(columns, at, end)) break;
          spans.push_back({at, end});
          at = end + 1;
        }
        if (spans.size() != rows[b] || spans.back().to != to) {
          in.fail("a column of other than " + std::to_string(rows[b]) + " numbers");
          break;
        }
        source[b][k] = literals.size();
        literals.push_back(std::move(spans));
      }
    }
    std::vector<std::size_t> wider;
    for (std::size_t b : wide)
      if (widths[b] > k + 1) wider.push_back(b);
    wide.swap(wider);
  }
  if (in.ok() && in.line(from, to) && columns.compare(from, to - from, "skeleton") != 0)
    in.fail("\"skeleton\" expected");
  if (!in.ok()) {
    why = in.why();
    return false;
  }
  // The skeleton, each element's samples after the line that opens it.
  const std::size_t marker = std::strlen(kData);
  std::size_t at = in.at();
  std::size_t b = 0;
  bool fits = true;
  const auto grow = [&](const char* text, std::size_t size) {
    fits = fits && reportXml.size() + size <= maxSize;
    if (fits) reportXml.append(text, size);
    return fits;
  };
  for (std::size_t found; fits && (found = columns.find(kData, at)) != std::string::npos; ++b) {
    if (b == rows.size()) {
      why = "more elements in the skeleton than columns for them";
      return false;
    }
    grow(columns.data() + at, found + marker - at);
    at = found + marker;
    for (std::size_t r = 0; r < rows[b] && fits; ++r) {
      grow(kSampleIndent, kIndent);
      for (std::size_t k = 0; k < widths[b] && fits; ++k) {
        const Span& span = literals[source[b][k]][r];
        grow(columns.data() + span.from, span.to - span.from);
        grow(k + 1 < widths[b] ? ", " : ",\n", 2);
      }
    }
  }
  if (fits && b < rows.size()) {
    why = "fewer elements in the skeleton than columns for them";
    return false;
  }
  if (!grow(columns.data() + at, columns.size() - at)) {
    why = "a text longer than " + std::to_string(maxSize) + " bytes";
    reportXml.clear();
    return false;
  }
  return true;
}

}  // namespace host
