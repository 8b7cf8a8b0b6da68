#include "DesignDimension.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <tinyxml.h>

namespace populations {

namespace {

const char* const kExample = "wallShelf@posAbs.z=1.8,2.0,2.2";

// The text as a plain decimal number (no blanks, no junk); false when it is not one.
bool number(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const std::from_chars_result read = std::from_chars(text.data(), end, value);
  return read.ec == std::errc() && read.ptr == end && std::isfinite(value);
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos;
       at = text.find(separator, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  parts.push_back(text.substr(from));
  return parts;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Every element of the document in document order.
void collect(TiXmlElement* element, std::vector<TiXmlElement*>& elements) {
  for (; element; element = element->NextSiblingElement()) {
    elements.push_back(element);
    collect(element->FirstChildElement(), elements);
  }
}

bool below(const TiXmlNode* element, const TiXmlNode* ancestor) {
  for (const TiXmlNode* up = element->Parent(); up; up = up->Parent())
    if (up == ancestor) return true;
  return false;
}

std::string quote(const std::string& text) { return "\"" + text + "\""; }

// Why the text of the file is no scene, or empty when it is one.
std::string notScene(const std::string& text, const std::string& file) {
  TiXmlDocument document;
  document.Parse(text.c_str());
  const TiXmlElement* root = document.RootElement();
  if (!document.Error() && root && std::string(root->Value()) == "scene") return std::string();
  std::string why = document.Error() ? std::string(document.ErrorDesc())
                                     : std::string("its root element is not \"scene\"");
  if (!why.empty() && why.back() == '.') why.pop_back();
  return "The scene file " + file + " is not a scene: " + why + ".";
}

// The regular file's text (a FIFO is not waited on, a device not read); false when it is none.
bool readText(const std::string& file, std::string& text) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The elements the path names: every element of each name below a match of the name before it.
// Empty, with the name that matched nothing, when there is none.
std::vector<TiXmlElement*> matching(TiXmlDocument& document, const std::string& path,
                                    std::string& missing) {
  std::vector<TiXmlElement*> elements;
  collect(document.RootElement(), elements);
  std::vector<TiXmlElement*> matches;
  bool first = true;
  for (const std::string& name : split(path, '/')) {
    std::vector<TiXmlElement*> next;
    for (TiXmlElement* element : elements) {
      const char* own = element->Attribute("name");
      if (!own || name != own) continue;
      bool under = first;
      for (const TiXmlElement* above : matches) under = under || below(element, above);
      if (under) next.push_back(element);
    }
    if (next.empty()) {
      missing = name;
      return next;
    }
    matches.swap(next);
    first = false;
  }
  return matches;
}

// The number of digits after the decimal point of a number's text (0 without one).
int decimals(const std::string& text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) return 0;
  std::size_t end = dot + 1;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return static_cast<int>(end - dot - 1);
}

// The number written with that many decimals.
std::string fixed(double value, int places) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.*f", std::min(places, 15), value);
  return text;
}

// Whether the path names one element that holds the attribute with a number at the part; its
// number and text when it does, the refusal's end (after the option) when it does not.
bool followerNumber(TiXmlDocument& document, const std::string& path, const std::string& where,
                    const std::string& attribute, std::size_t part, const std::string& partName,
                    TiXmlElement*& element, double& value, std::string& label, std::string& why) {
  std::string missing;
  const std::vector<TiXmlElement*> found = matching(document, path, missing);
  if (found.size() != 1) {
    why = found.empty()
              ? "no element of the " + where + " is named " + quote(path) + "."
              : std::to_string(found.size()) + " elements of the " + where + " are named " +
                    quote(path) + ": name the one meant with the names above it, joined by \"/\".";
    return false;
  }
  element = found.front();
  const char* text = element->Attribute(attribute.c_str());
  if (!text) {
    why = "the element " + quote(path) + " of the " + where + " has no attribute " +
          quote(attribute) + ".";
    return false;
  }
  const std::vector<std::string> numbers = split(text, ',');
  if (part >= numbers.size()) {
    why = "the attribute " + quote(attribute) + " of " + quote(path) + " holds " +
          std::to_string(numbers.size()) + " part" + (numbers.size() == 1 ? "" : "s") + " (" +
          quote(text) + "): there is no part " + quote(partName) + ".";
    return false;
  }
  label = trimmed(numbers[part]);
  if (!number(label, value)) {
    why = "the attribute " + quote(attribute) + " of " + quote(path) + " holds " + quote(text) +
          ", whose part meant is not a number.";
    return false;
  }
  return true;
}

}  // namespace

bool DesignDimension::readSceneList(const std::string& variation, std::string& refusal) {
  const std::string option = "--vary " + quote(variation);
  m_sceneList = true;
  m_name = "scene";
  m_values.clear();
  m_labels.clear();
  m_files.clear();
  m_current = 0.0;
  m_currentLabel.clear();
  m_sceneText.clear();
  const std::string files = variation.substr(variation.find('=') + 1);
  if (trimmed(files).empty()) {
    refusal = option + " gives no scene files: give them after \"=\", separated by commas, as in " +
              "scene=Kitchen.xml,KitchenLow.xml.";
    return false;
  }
  std::set<std::string> seen;
  for (const std::string& part : split(files, ',')) {
    const std::string file = trimmed(part);
    if (file.empty()) {
      refusal = option + " names an empty file between two commas.";
      return false;
    }
    if (!seen.insert(file).second) {
      refusal = option + ": the scene file " + file + " is given twice.";
      return false;
    }
    const std::string path =
        m_listFolder.empty() || file.front() == '/' ? file : m_listFolder + "/" + file;
    std::string text;
    if (!readText(path, text)) {
      refusal = option + ": the scene file " + file + " cannot be read.";
      return false;
    }
    refusal = notScene(text, file);
    if (!refusal.empty()) {
      refusal = option + ": " + refusal;
      return false;
    }
    m_labels.push_back(file);
    m_files.push_back(path);
    m_values.push_back(static_cast<double>(m_labels.size()));
  }
  return true;
}

bool DesignDimension::Read(const std::string& variation, const std::string& sceneFile,
                           std::string& refusal) {
  return Read(variation, sceneFile, "", refusal);
}

bool DesignDimension::Read(const std::string& variation, const std::string& sceneFile,
                           const std::string& scenarioFile, std::string& refusal) {
  if (variation.compare(0, 6, "scene=") == 0) return readSceneList(variation, refusal);
  std::ifstream in(sceneFile, std::ios::binary);
  if (!in) {
    refusal = "The scene file " + sceneFile + " cannot be read.";
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string scenario;
  if (!scenarioFile.empty()) readText(scenarioFile, scenario);
  return Parse(variation, text, sceneFile, scenario, scenarioFile, refusal);
}

bool DesignDimension::Parse(const std::string& variation, const std::string& sceneText,
                            const std::string& sceneFile, std::string& refusal) {
  return Parse(variation, sceneText, sceneFile, "", "", refusal);
}

bool DesignDimension::Parse(const std::string& variation, const std::string& sceneText,
                            const std::string& sceneFile, const std::string& scenarioText,
                            const std::string& scenarioFile, std::string& refusal) {
  m_sceneList = false;
  m_inScenario = false;
  const std::string option = "--vary " + quote(variation);
  const std::size_t equals = variation.find('=');
  const std::size_t at = variation.find('@');
  if (equals == std::string::npos || at == std::string::npos || at > equals) {
    refusal = option +
              " is not an element's name, \"@\", its attribute and \"=\" with the values, as in " +
              kExample + ".";
    return false;
  }
  m_name = variation.substr(0, equals);
  // The values, each a number, none twice.
  const std::string values = variation.substr(equals + 1);
  if (trimmed(values).empty()) {
    refusal = option + " gives no values: give them after \"=\", separated by commas, as in " +
              kExample + ".";
    return false;
  }
  m_values.clear();
  m_labels.clear();
  std::set<double> seen;
  for (const std::string& part : split(values, ',')) {
    const std::string label = trimmed(part);
    double value = 0.0;
    if (!number(label, value)) {
      refusal = option + ": the value " + quote(label) + " is not a number.";
      return false;
    }
    if (!seen.insert(value).second) {
      refusal = option + ": the value " + label + " is given twice.";
      return false;
    }
    m_values.push_back(value);
    m_labels.push_back(label);
  }
  // The elements that move together: the first takes the values.
  const std::vector<std::string> members = split(variation.substr(0, at), '+');
  std::set<std::string> named;
  for (const std::string& member : members) {
    if (member.empty()) {
      refusal = option + " names an empty element beside a \"+\": join the names of the " +
                "elements that move together by \"+\", as in wallShelf+jar@posAbs.z=2.2,2.0.";
      return false;
    }
    if (!named.insert(member).second) {
      refusal = option + ": the element " + quote(member) + " is named twice.";
      return false;
    }
  }
  // The scene file's document and its root.
  refusal = notScene(sceneText, sceneFile);
  if (!refusal.empty()) return false;
  TiXmlDocument scene;
  scene.Parse(sceneText.c_str());
  const std::string path = members.front();
  std::string missing;
  std::vector<TiXmlElement*> matches = matching(scene, path, missing);
  // The scenario's, searched too where it is given (one that is no XML holds no element).
  TiXmlDocument scenario;
  std::vector<TiXmlElement*> inScenario;
  if (!scenarioFile.empty()) {
    scenario.Parse(scenarioText.c_str());
    std::string missingThere;
    if (!scenario.Error()) inScenario = matching(scenario, path, missingThere);
  }
  const std::size_t found = matches.size() + inScenario.size();
  const std::string files = scenarioFile.empty() ? "the scene file " + sceneFile
                                                 : "the scene file " + sceneFile +
                                                       " and the scenario file " + scenarioFile;
  if (found == 0) {
    refusal =
        scenarioFile.empty()
            ? option + ": no element of the scene file " + sceneFile + " is named " +
                  quote(missing) +
                  (missing == path.substr(0, path.find('/')) ? "" : " below the names before it") +
                  "."
            : option + ": no element of the scene file " + sceneFile + " or the scenario file " +
                  scenarioFile + " is named " + quote(path) + ".";
    return false;
  }
  if (found > 1) {
    refusal = option + ": " + std::to_string(found) + " elements of " + files + " are named " +
              quote(path) + ": name the one meant with the names above it, joined by \"/\".";
    return false;
  }
  m_inScenario = matches.empty();
  if (m_inScenario) matches = inScenario;
  std::vector<TiXmlElement*> elements;
  collect((m_inScenario ? scenario : scene).RootElement(), elements);
  TiXmlElement* element = matches.front();
  for (std::size_t e = 0; e < elements.size(); ++e)
    if (elements[e] == element) m_element = e;
  // The attribute and the number in it.
  const std::vector<std::string> attribute = split(variation.substr(at + 1, equals - at - 1), '.');
  m_attribute = attribute.front();
  const char* text = element->Attribute(m_attribute.c_str());
  if (m_attribute.empty() || !text) {
    refusal = option + ": the element " + quote(path) + " of the " +
              (m_inScenario ? "scenario file " + scenarioFile : "scene file " + sceneFile) +
              " has no attribute " + quote(m_attribute) + ".";
    return false;
  }
  const std::vector<std::string> numbers = split(text, ',');
  m_part = 0;
  if (attribute.size() > 2) {
    refusal = option + ": name one part of the attribute " + quote(m_attribute) +
              " after it, as in posAbs.z.";
    return false;
  }
  if (attribute.size() == 2) {
    const std::string& part = attribute.back();
    double place = 0.0;
    if (part == "x" || part == "y" || part == "z")
      m_part = static_cast<std::size_t>(part[0] - 'x');
    else if (number(part, place) && place >= 1.0 && place == std::floor(place) && place <= 1e6)
      m_part = static_cast<std::size_t>(place) - 1;
    else
      m_part = numbers.size();
    if (m_part >= numbers.size()) {
      refusal = option + ": the attribute " + quote(m_attribute) + " of " + quote(path) +
                " holds " + std::to_string(numbers.size()) + " part" +
                (numbers.size() == 1 ? "" : "s") + " (" + quote(text) + "): there is no part " +
                quote(part) + ".";
      return false;
    }
  } else if (numbers.size() > 1) {
    refusal = option + ": the attribute " + quote(m_attribute) + " of " + quote(path) + " holds " +
              std::to_string(numbers.size()) + " numbers (" + quote(text) +
              "): name the one meant, as in " + m_attribute + ".z.";
    return false;
  }
  m_currentLabel = trimmed(numbers[m_part]);
  if (!number(m_currentLabel, m_current)) {
    refusal = option + ": the attribute " + quote(m_attribute) + " of " + quote(path) + " holds " +
              quote(text) + ", whose part meant is not a number.";
    return false;
  }
  // The others, in the same file, at the same attribute and part.
  m_followers.clear();
  const std::string where =
      m_inScenario ? "scenario file " + scenarioFile : "scene file " + sceneFile;
  for (std::size_t k = 1; k < members.size(); ++k) {
    Follower follower;
    TiXmlElement* other = nullptr;
    std::string why;
    if (!followerNumber(m_inScenario ? scenario : scene, members[k], where, m_attribute, m_part,
                        attribute.size() == 2 ? attribute.back() : std::string("1"), other,
                        follower.current, follower.label, why)) {
      refusal = option + ": " + why;
      return false;
    }
    for (std::size_t e = 0; e < elements.size(); ++e)
      if (elements[e] == other) follower.element = e;
    m_followers.push_back(follower);
  }
  m_sceneText = m_inScenario ? scenarioText : sceneText;
  return true;
}

std::string DesignDimension::VariantText(std::size_t index, const std::string& toOriginal) const {
  TiXmlDocument document;
  document.Parse(m_sceneText.c_str());
  if (TiXmlElement* root = toOriginal.empty() ? nullptr : document.RootElement()) {
    // The scene's loader puts the scene's folder in front of its graphics file whatever it holds;
    // the scenario's uses an absolute task model, or one with a drive's colon, as it stands.
    const bool scene = std::string(root->Value()) == "scene";
    const char* const reference = scene ? "osgSceneFile" : "taskModelUsi";
    const char* const file = root->Attribute(reference);
    if (file && *file &&
        (scene || (file[0] != '/' && std::string(file).find(':') == std::string::npos)))
      root->SetAttribute(reference, (toOriginal + file).c_str());
  }
  std::vector<TiXmlElement*> elements;
  collect(document.RootElement(), elements);
  // The number of one element replaced by the text, its leading blanks kept.
  auto replace = [&](std::size_t at, const std::string& text) {
    TiXmlElement* element = elements.at(at);
    std::vector<std::string> numbers = split(element->Attribute(m_attribute.c_str()), ',');
    const std::string& old = numbers[m_part];
    numbers[m_part] = old.substr(0, old.find_first_not_of(" \t\r\n")) + text;
    std::string value = numbers.front();
    for (std::size_t n = 1; n < numbers.size(); ++n) value += "," + numbers[n];
    element->SetAttribute(m_attribute.c_str(), value.c_str());
  };
  replace(m_element, m_labels.at(index));
  // The others moved by the first's change, with as many decimals as the numbers it comes from.
  const double change = m_values.at(index) - m_current;
  for (const Follower& follower : m_followers) {
    const int places = std::max(
        {decimals(follower.label), decimals(m_labels.at(index)), decimals(m_currentLabel)});
    replace(follower.element, fixed(follower.current + change, places));
  }
  TiXmlPrinter printer;
  printer.SetIndent("\t");
  document.Accept(&printer);
  return printer.Str();
}

}  // namespace populations
