#include "DesignDimension.h"

#include <charconv>
#include <cmath>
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

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

bool DesignDimension::Read(const std::string& specification, const std::string& sceneFile,
                           std::string& refusal) {
  std::ifstream in(sceneFile, std::ios::binary);
  if (!in) {
    refusal = "The scene file " + sceneFile + " cannot be read.";
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(specification, text, sceneFile, refusal);
}

bool DesignDimension::Parse(const std::string& specification, const std::string& sceneText,
                            const std::string& sceneFile, std::string& refusal) {
  const std::string spec = "--vary " + quoted(specification);
  const std::size_t equals = specification.find('=');
  const std::size_t at = specification.find('@');
  if (equals == std::string::npos || at == std::string::npos || at > equals) {
    refusal = spec +
              " is not an element's name, \"@\", its attribute and \"=\" with the values, as in " +
              kExample + ".";
    return false;
  }
  m_name = specification.substr(0, equals);
  // The values, each a number, none twice.
  const std::string values = specification.substr(equals + 1);
  if (trimmed(values).empty()) {
    refusal = spec + " gives no values: give them after \"=\", separated by commas, as in " +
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
      refusal = spec + ": the value " + quoted(label) + " is not a number.";
      return false;
    }
    if (!seen.insert(value).second) {
      refusal = spec + ": the value " + label + " is given twice.";
      return false;
    }
    m_values.push_back(value);
    m_labels.push_back(label);
  }
  // The scene file's document and its root.
  TiXmlDocument document;
  document.Parse(sceneText.c_str());
  const TiXmlElement* root = document.RootElement();
  if (document.Error() || !root || std::string(root->Value()) != "scene") {
    refusal = "The scene file " + sceneFile + " is not a scene: " +
              (document.Error() ? std::string(document.ErrorDesc())
                                : std::string("its root element is not \"scene\"")) +
              ".";
    return false;
  }
  // The element: every element of each name below a match of the name before it.
  const std::string path = specification.substr(0, at);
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
      refusal = spec + ": no element of the scene file " + sceneFile + " is named " + quoted(name) +
                (first ? "" : " below the names before it") + ".";
      return false;
    }
    matches.swap(next);
    first = false;
  }
  if (matches.size() > 1) {
    refusal = spec + ": " + std::to_string(matches.size()) + " elements of the scene file " +
              sceneFile + " are named " + quoted(path) +
              ": name the one meant with the names above it, joined by \"/\".";
    return false;
  }
  TiXmlElement* element = matches.front();
  for (std::size_t e = 0; e < elements.size(); ++e)
    if (elements[e] == element) m_element = e;
  // The attribute and the number in it.
  const std::vector<std::string> attribute =
      split(specification.substr(at + 1, equals - at - 1), '.');
  m_attribute = attribute.front();
  const char* text = element->Attribute(m_attribute.c_str());
  if (m_attribute.empty() || !text) {
    refusal = spec + ": the element " + quoted(path) + " of the scene file " + sceneFile +
              " has no attribute " + quoted(m_attribute) + ".";
    return false;
  }
  const std::vector<std::string> numbers = split(text, ',');
  m_part = 0;
  if (attribute.size() > 2) {
    refusal = spec + ": name one part of the attribute " + quoted(m_attribute) +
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
      refusal = spec + ": the attribute " + quoted(m_attribute) + " of " + quoted(path) +
                " holds " + std::to_string(numbers.size()) + " part" +
                (numbers.size() == 1 ? "" : "s") + " (" + quoted(text) + "): there is no part " +
                quoted(part) + ".";
      return false;
    }
  } else if (numbers.size() > 1) {
    refusal = spec + ": the attribute " + quoted(m_attribute) + " of " + quoted(path) + " holds " +
              std::to_string(numbers.size()) + " numbers (" + quoted(text) +
              "): name the one meant, as in " + m_attribute + ".z.";
    return false;
  }
  m_currentLabel = trimmed(numbers[m_part]);
  if (!number(m_currentLabel, m_current)) {
    refusal = spec + ": the attribute " + quoted(m_attribute) + " of " + quoted(path) + " holds " +
              quoted(text) + ", whose part meant is not a number.";
    return false;
  }
  m_sceneText = sceneText;
  return true;
}

std::string DesignDimension::VariantText(std::size_t index) const {
  TiXmlDocument document;
  document.Parse(m_sceneText.c_str());
  std::vector<TiXmlElement*> elements;
  collect(document.RootElement(), elements);
  TiXmlElement* element = elements.at(m_element);
  std::vector<std::string> numbers = split(element->Attribute(m_attribute.c_str()), ',');
  const std::string& old = numbers[m_part];
  numbers[m_part] = old.substr(0, old.find_first_not_of(" \t\r\n")) + m_labels.at(index);
  std::string value = numbers.front();
  for (std::size_t n = 1; n < numbers.size(); ++n) value += "," + numbers[n];
  element->SetAttribute(m_attribute.c_str(), value.c_str());
  TiXmlPrinter printer;
  printer.SetIndent("\t");
  document.Accept(&printer);
  return printer.Str();
}

}  // namespace populations
