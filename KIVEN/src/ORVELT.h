#pragma once
#include <string>
#include <vector>

#include "SignEntry.h"
#include "Support/CopyPolicy.h"

class TiXmlElement;

namespace KIVEN {

// A sign sentence: its signs in file order and the speed it is played at. Reads the sign-sentence
// XML file (root of any name, its first "newSentence" child, the lemma elements from its first
// "newLemma" child on). A value type: sentence lists copy sentences.
//
// load throws KIVENException: "Exception loading '<path>' at line <n>: <description>",
// "Missing attribute 'idKivenSign' for lemma '<lemma>' in file '<path>'", "Exception parsing
// signSpatialLocation string '<text>': <reason>", "No ':' separator in <piece>"; and the engine's
// PelmoException "Exception parsing string '<text>'" for a handsNumber that is not a number.
// An id that is not a number skips its lemma with a warning on standard error.
class ORVELT {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(ORVELT);
  ORVELT() = default;
  virtual ~ORVELT() = default;

  // Appends the file's signs.
  void load(const std::string& path);
  // Replaces the signs by one sign with that id and the defaults.
  void setSingleSign(int id);
  // The sum of the signs' durations known to the process-wide catalogue; signs without one add
  // nothing (and are reported on standard error).
  float getDuration() const;

  // Number readers shared with the sentence list: stream extraction, stopping at the first
  // character that cannot continue the number; PelmoException "Exception parsing string '...'"
  // when nothing can be read.
  static int parseInt(const std::string& text);
  static float parseFloat(const std::string& text);
  // Items of a non-manual text ("key:value;key:value"); see the file format.
  static std::vector<NonManualItem> parseNonManuals(const std::string& text);
  // The text without the characters space, carriage return, line feed and tab at both ends.
  static std::string trim(const std::string& text);

  float speed = 1.0f;
  std::vector<SignEntry> signs;

 private:
  // False when the lemma is skipped.
  static bool readLemma(const TiXmlElement& element, const std::string& path, SignEntry& entry);
};

}  // namespace KIVEN
