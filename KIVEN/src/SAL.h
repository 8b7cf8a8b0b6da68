#pragma once
#include <functional>
#include <map>
#include <string>

#include "ORVELT.h"
#include "Support/CopyPolicy.h"

namespace KIVEN {

// A sentence list: sign sentences by start time (seconds), each with the speed that makes it last
// the time the list asks for. Start times are unique: a later entry with a start already present
// is dropped. A value type (the sequencer keeps its own copy).
//
// The file: 8-bit text, one entry per line, "<start> <duration> <sign-sentence file>"; lines are
// trimmed; empty lines and lines starting with '#' are skipped. load throws KIVENException
// "Cannot open SAL file '<path>'" and "Invalid line format in SAL file '<path>': '<line>'",
// Pelmo::PelmoException "Exception parsing string '...'" for a number that cannot be read, and
// what reading a sentence or preparing its signs throws.
class SAL {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(SAL);
  using Sentences = std::map<float, ORVELT>;
  // Makes a sentence's signs known (their durations) before its natural length is measured.
  using SignPreparer = std::function<void(const ORVELT&)>;

  SAL() = default;
  virtual ~SAL() = default;

  // Replaces the list by the file's entries. A sentence's speed is its natural duration over the
  // requested one; a requested (or natural) duration of 0 plays it at its natural speed, 1.
  void load(const std::string& path, const SignPreparer& prepare = SignPreparer());
  // Replaces the list by one sentence read from a sign-sentence file, start 0, speed 1.
  void loadSingleSentence(const std::string& path);
  // Replaces the list by one sentence of one sign, start 0, speed 1.
  void loadSingleSign(int id);

  // Writes a list of the sentence files named by the input (one path a line; '#' comments), one
  // after another with `pause` seconds between them. Every sentence is prepared before its
  // length is measured. Throws KIVENException "Cannot open SAL file '...'" when the input or the
  // output cannot be opened, and what reading a sentence throws (the lines written so far stay).
  static void generate(const std::string& input, const std::string& output, float pause,
                       const SignPreparer& prepare);

  Sentences sentences;
};

}  // namespace KIVEN
