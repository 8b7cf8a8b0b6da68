/*
 * Reads a sign sentence from XML into a list of sign entries and measures its natural length. load
 * walks the lemma elements and readLemma fills one entry from each, using the number, trim and
 * non-manual parsers, which keep no state. Signs are appended as they are read, so those before a
 * failing lemma stay in the list. getDuration depends on the process-wide catalogue, so it gives
 * the full length only once the catalogue knows the durations of the sentence's signs.
 */
#include "ORVELT.h"

#include <tinyxml.h>

#include <iostream>
#include <sstream>

#include "DataBaseManager.h"
#include "KIVENException.h"
#include "ProgressLog.h"
#include "core/PelmoException.h"
#include "core/XmlFile.h"

namespace KIVEN {

namespace {

// Reads the longest leading number: "12abc" gives 12, and "1.5" read as int gives 1. Empty text
// and a value out of the type's range make the extraction fail and throw.
template <typename Number>
Number parseNumber(const std::string& text) {
  std::istringstream in(text);
  Number value{};
  if (!(in >> value)) throw Pelmo::PelmoException("Exception parsing string '" + text + "'");
  return value;
}

// The text of the element's first child of that name; null when there is no such child.
const TiXmlElement* firstChild(const TiXmlElement& parent, const char* name) {
  return parent.FirstChildElement(name);
}

std::string textOf(const TiXmlElement& element) {
  // GetText returns null for an element without leading text, which must not reach std::string.
  const char* text = element.GetText();
  return text != nullptr ? text : "";
}

void replaceAll(std::string& text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
}

}  // namespace

// One coordinate left at NOT_SET is enough to make the location count as absent.
bool SignEntry::hasSpatialLocation() const {
  return spatialLocation.x != NOT_SET && spatialLocation.y != NOT_SET &&
         spatialLocation.z != NOT_SET;
}

int ORVELT::parseInt(const std::string& text) { return parseNumber<int>(text); }

float ORVELT::parseFloat(const std::string& text) { return parseNumber<float>(text); }

std::string ORVELT::trim(const std::string& text) {
  const char* blanks = " \r\n\t";
  const std::string::size_type first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  // With "  ab " first is 2 and the last non-blank is 3, so 3 - 2 + 1 = 2 characters are kept.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Example: "hm:cont(nod+rapid)" becomes "hm:cont(nod rapid)", then "hm:nod rapid " once the
// wrapper is gone, and yields the key "hm" with the value "nod rapid".
std::vector<NonManualItem> ORVELT::parseNonManuals(const std::string& text) {
  std::vector<NonManualItem> items;
  std::string::size_type start = 0;
  // The last piece sets start to size + 1, which ends the loop; empty text gives one empty piece
  // and so no items.
  while (start <= text.size()) {
    std::string::size_type end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    start = end + 1;
    // Only a piece of zero length is skipped, as after a trailing ';'; one made of blanks goes on
    // to the colon check and throws.
    if (piece.empty()) continue;
    replaceAll(piece, '*', ' ');
    replaceAll(piece, '+', ' ');
    const std::string::size_type cont = piece.find("cont(");
    if (cont != std::string::npos) {
      piece.erase(cont, 5);
      // Closing brackets are blanked only in a piece that had "cont("; trim removes the blank left
      // at the end.
      replaceAll(piece, ')', ' ');
    }
    const std::string::size_type colon = piece.find(':');
    if (colon == std::string::npos) throw KIVENException("No ':' separator in " + piece);
    // The split is at the first colon, so later colons stay in the value.
    items.push_back({trim(piece.substr(0, colon)), trim(piece.substr(colon + 1))});
  }
  return items;
}

void ORVELT::load(const std::string& path) {
  KIVEN::ProgressLine() << "Parsing file '" << path << "'" << std::endl;
  TiXmlDocument document(path);
  // Read by the engine's reader: no regular file, or no whole read, is "Failed to open file".
  if (!Pelmo::loadXmlDocument(path, document))
    throw KIVENException("Exception loading '" + path + "' at line " +
                         std::to_string(document.ErrorRow()) + ": " + document.ErrorDesc());
  const TiXmlElement* root = document.FirstChildElement();
  const TiXmlElement* sentence = root != nullptr ? root->FirstChildElement("newSentence") : nullptr;
  if (sentence == nullptr) return;  // a document without a sentence holds no signs
  // Only the first element is looked up by name; each later sibling is read as a lemma whatever it
  // is called, and so must carry an id.
  for (const TiXmlElement* element = sentence->FirstChildElement("newLemma"); element != nullptr;
       element = element->NextSiblingElement()) {
    SignEntry entry;
    if (readLemma(*element, path, entry)) signs.push_back(entry);
  }
}

bool ORVELT::readLemma(const TiXmlElement& element, const std::string& path, SignEntry& entry) {
  const char* lemma = element.Attribute("lemma");
  entry.lemma = lemma != nullptr ? lemma : "";
  const char* id = element.Attribute("idKivenSign");
  if (id == nullptr)
    throw KIVENException("Missing attribute 'idKivenSign' for lemma '" + entry.lemma +
                         "' in file '" + path + "'");
  // A missing id ends the load, while an unreadable one drops just this lemma.
  try {
    entry.id = parseInt(id);
  } catch (const Pelmo::PelmoException& e) {
    std::cerr << "WARNING!!! Exception converting ID '" << id << "' for lemma '" << entry.lemma
              << "': " << e.getReason() << std::endl;
    return false;
  }
  if (const TiXmlElement* location = firstChild(element, "signSpatialLocation")) {
    const std::string text = trim(textOf(*location));
    try {
      entry.spatialLocation.fromTripletString(text);
    } catch (const Pelmo::PelmoException& e) {
      throw KIVENException("Exception parsing signSpatialLocation string '" + text +
                           "': " + e.getReason());
    }
  }
  const TiXmlElement* hands = firstChild(element, "handsNumber");
  // An absent element means one hand; an empty one reaches parseInt as "" and throws.
  entry.handsNumber = hands != nullptr ? parseInt(textOf(*hands)) : 1;
  if (const TiXmlElement* speed = firstChild(element, "signSpeed"))
    entry.signSpeed = textOf(*speed);
  // Items are collected in this fixed order of names, not in file order, and one list holds them
  // all.
  for (const char* name : {"torso", "shoulder", "head", "facial", "labial", "gaze"}) {
    if (const TiXmlElement* part = firstChild(element, name)) {
      const std::vector<NonManualItem> items = parseNonManuals(textOf(*part));
      entry.nonManuals.insert(entry.nonManuals.end(), items.begin(), items.end());
    }
  }
  return true;
}

// The sentence's speed is left unchanged.
void ORVELT::setSingleSign(int id) {
  SignEntry entry;
  entry.id = id;
  signs.assign(1, entry);
}

float ORVELT::getDuration() const {
  const DataBaseManager* catalogue = DataBaseManager::current();
  float total = 0.0f;
  for (const SignEntry& sign : signs) {
    // -1 marks an unknown duration, also used for each sign when there is no current catalogue.
    // Durations 1.2, unknown and 0.8 add up to 2.0.
    const float duration = catalogue != nullptr ? catalogue->getDuration(sign.id) : -1.0f;
    if (duration == -1.0f) {
      std::cerr << "ERROR: duration not defined for sign '" << sign.id << "-" << sign.lemma
                << "'\n";
      continue;
    }
    total += duration;
  }
  return total;
}

}  // namespace KIVEN
