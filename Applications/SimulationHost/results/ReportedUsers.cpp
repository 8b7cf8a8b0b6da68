#include "results/ReportedUsers.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Foundation/SimXml.h"

namespace host {

namespace {

// The first few of the names, quoted and joined ("\"a\", \"b\" and 3 more").
std::string someOf(const std::vector<std::string>& names) {
  const std::size_t shown = std::min<std::size_t>(names.size(), 3);
  std::string text;
  for (std::size_t n = 0; n < shown; ++n)
    text += std::string(n ? ", " : "") + "\"" + names[n] + "\"";
  if (names.size() > shown) text += " and " + std::to_string(names.size() - shown) + " more";
  return text;
}

// The users one report names that another does not.
std::string missing(const ReportUsers& holder, const ReportUsers& other) {
  std::vector<std::string> only;
  std::set_difference(holder.names.begin(), holder.names.end(), other.names.begin(),
                      other.names.end(), std::back_inserter(only));
  if (only.empty()) return std::string();
  return holder.label + " holds " + std::to_string(only.size()) +
         (only.size() == 1 ? " user" : " users") + " that " + other.label + " does not (" +
         someOf(only) + ")";
}

}  // namespace

std::string PersonKey(const UserModelPerson& person) {
  const UserModelPerson::Values& values = person.GetValues();
  if (!values.given) return std::string();
  char number[64];
  std::string text = values.sex + '\n' + std::to_string(values.age) + '\n';
  for (double measure : {values.stature, values.mass}) {
    std::snprintf(number, sizeof number, "%a\n", measure);
    text += number;
  }
  text += values.population + '\n' + std::to_string(values.populationSize) + '\n' +
          (values.hasPopulationSeed ? std::to_string(values.populationSeed) : "-") + '\n' +
          std::to_string(values.populationIndex) + '\n';
  for (const UserModelPerson::Draw& draw : values.draws)
    text += draw.name + '\n' + draw.value + '\n' + draw.unit + '\n';
  // An aid other than none; a person without one keeps the key of the time before aids.
  if (!values.mobilityAid.empty() && values.mobilityAid != "none")
    text += "mobility aid\n" + values.mobilityAid + '\n';
  const uLong crc =
      crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()), text.size());
  std::snprintf(number, sizeof number, "%08lx", static_cast<unsigned long>(crc));
  return number;
}

std::string ReportedUsersXml(const std::vector<std::pair<std::string, std::string>>& users) {
  if (std::none_of(users.begin(), users.end(),
                   [](const std::pair<std::string, std::string>& u) { return !u.second.empty(); }))
    return std::string();
  std::string text = "\t<Users>\n";
  for (const auto& user : users) text += ReportedUserXml(user.first, user.second);
  return text + "\t</Users>\n";
}

std::string ReportedUserXml(const std::string& name, const std::string& key) {
  std::string text = "\t\t<User VUM=\"" + SimXml::EscapeXmlText(name) + "\"";
  if (!key.empty()) text += " person=\"" + key + "\"";
  return text + "/>\n";
}

bool ReadReportedUsers(const std::string& path, std::map<std::string, std::string>& keys) {
  keys.clear();
  SimXml::InitializeXml();
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, path, 0);
  const std::vector<xercesc::DOMElement*> lists = SimXml::GetSubElements(root, "Users");
  if (lists.empty()) return false;
  for (xercesc::DOMElement* list : lists)
    for (xercesc::DOMElement* user : SimXml::GetSubElements(list, "User"))
      keys[SimXml::GetElementAttribute(user, "VUM")] = SimXml::GetElementAttribute(user, "person");
  return true;
}

std::string OtherUsers(const std::vector<ReportUsers>& reports) {
  for (std::size_t r = 1; r < reports.size(); ++r) {
    const ReportUsers& first = reports.front();
    const ReportUsers& other = reports[r];
    std::string why = missing(other, first);
    if (why.empty()) why = missing(first, other);
    if (!why.empty()) return why;
  }
  // The same names: the same persons under them, where two reports record them.
  for (std::size_t r = 0; r < reports.size(); ++r)
    for (std::size_t s = r + 1; s < reports.size(); ++s) {
      if (!reports[r].recorded || !reports[s].recorded) continue;
      for (const std::string& name : reports[r].names) {
        const auto a = reports[r].keys.find(name), b = reports[s].keys.find(name);
        const std::string first = a == reports[r].keys.end() ? "?" : a->second;
        const std::string second = b == reports[s].keys.end() ? "?" : b->second;
        if (first != second)
          return "the user \"" + name + "\" is another person in " + reports[s].label +
                 " than in " + reports[r].label +
                 " (another population, or one drawn with another seed)";
      }
    }
  return std::string();
}

}  // namespace host
