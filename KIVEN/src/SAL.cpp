/*
 * Builds sentence lists keyed by start time, from a list file, one sentence file or one sign, and
 * generates list files. Reading and generating share one line filter, so the '#' lines that
 * generate writes are skipped when its output is loaded. Both prepare a sentence's signs before
 * asking for its duration, which comes from the catalogue.
 */
#include "SAL.h"

#include <fstream>

#include "KIVENException.h"

namespace KIVEN {

namespace {

std::string cannotOpen(const std::string& path) { return "Cannot open SAL file '" + path + "'"; }

// Calls `use` with every line of the stream that is neither empty nor a comment, trimmed.
template <typename Use>
void forEachEntryLine(std::istream& in, Use use) {
  std::string line;
  while (std::getline(in, line)) {
    line = ORVELT::trim(line);
    if (line.empty() || line[0] == '#') continue;
    use(line);
  }
}

}  // namespace

void SAL::load(const std::string& path, const SignPreparer& prepare) {
  // Cleared before the file is opened, so a failed load leaves no old sentences behind.
  sentences.clear();
  std::ifstream in(path);
  if (!in) throw KIVENException(cannotOpen(path));
  forEachEntryLine(in, [&](const std::string& line) {
    // Only the first two spaces split the line, so the path may contain spaces: "0 2.5 my
    // file.xml" names "my file.xml".
    const std::string::size_type first = line.find(' ');
    const std::string::size_type second =
        first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos)
      throw KIVENException("Invalid line format in SAL file '" + path + "': '" + line + "'");
    const float start = ORVELT::parseFloat(line.substr(0, first));
    const float requested = ORVELT::parseFloat(line.substr(first + 1, second - first - 1));
    ORVELT sentence;
    sentence.load(line.substr(second + 1));
    if (prepare) prepare(sentence);
    const float natural = sentence.getDuration();
    // A natural length of 3 seconds requested as 2 gives speed 1.5; a zero or negative length on
    // either side gives normal speed.
    sentence.speed = requested > 0.0f && natural > 0.0f ? natural / requested : 1.0f;
    sentences.emplace(start, sentence);
  });
}

void SAL::loadSingleSentence(const std::string& path) {
  ORVELT sentence;
  // Read before the list is cleared, so a failing file leaves the previous sentences in place.
  sentence.load(path);
  sentences.clear();
  sentences.emplace(0.0f, sentence);
}

void SAL::loadSingleSign(int id) {
  ORVELT sentence;
  sentence.setSingleSign(id);
  sentences.clear();
  sentences.emplace(0.0f, sentence);
}

void SAL::generate(const std::string& input, const std::string& output, float pause,
                   const SignPreparer& prepare) {
  std::ifstream in(input);
  if (!in) throw KIVENException(cannotOpen(input));
  std::ofstream out(output, std::ios::trunc);
  if (!out) throw KIVENException(cannotOpen(output));
  out << "# SAL file automatically generated from '" << input << "'\n";
  out << "# pause duration (secs) = " << pause << "\n";
  float start = 0.0f;
  forEachEntryLine(in, [&](const std::string& path) {
    ORVELT sentence;
    sentence.load(path);
    // Unlike in load, prepare is called without a check and must be callable.
    prepare(sentence);
    const float duration = sentence.getDuration();
    out << start << " " << duration << " " << path << "\n";
    out.flush();
    // Durations 2 and 3 with a pause of 0.5 give the starts 0, 2.5 and 6.
    start += duration + pause;
  });
  out.flush();
}

}  // namespace KIVEN
