// The simulation report's XML file: the exact writer and the tolerant reader.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <locale>
#include <sstream>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Body/DataJointStats.h"
#include "Body/DataJointStatsSeries.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"
#include "Human/Model/DataUserStats.h"
#include "Simulation/Reports/SimulationReport.h"

namespace {

// Values per sample in the file: the time and the six statistics.
const int kValuesPerSample = 7;

// The eight session values of a joint, in file order: element, attribute, and which value.
struct SessionLine {
  const char* element;
  const char* attribute;
  int stat;  // a session statistic, or -1 for the session duration
};
const SessionLine kSessionLines[] = {
    {"SessionDuration", "sec", -1},
    {"SessionMeanTorque", "Nm", DataJointStatsSeries::MeanTorque},
    {"SessionAngularImpulse", "NmSec", DataJointStatsSeries::AngularImpulse},
    {"SessionComfortFactor", "c", DataJointStatsSeries::ComfortFactor},
    {"SessionTorqueComfortFactor", "c", DataJointStatsSeries::TorqueComfortFactor},
    {"SessionKineticEnergy", "joules", DataJointStatsSeries::KineticEnergy},
    {"SessionPotentialEnergy", "joules", DataJointStatsSeries::PotentialEnergy},
    {"SessionMechanicalEnergy", "joules", DataJointStatsSeries::MechanicalEnergy},
};

// Names go into attributes escaped, so that any name reads back unchanged.
std::string quoted(const std::string& text) { return "\"" + SimXml::EscapeXmlText(text) + "\""; }

void writeSeries(std::ostream& out, const DataJointStatsSeries& series, unsigned index) {
  const std::string t3 = SimXml::AddTabs(3), t4 = SimXml::AddTabs(4), t5 = SimXml::AddTabs(5);
  out << t3 << "<JointSession idx=\"" << index << "\" jointName=" << quoted(series.GetName())
      << ">\n";
  for (const SessionLine& line : kSessionLines)
    out << t4 << "<" << line.element << " " << line.attribute << "=\""
        << (line.stat < 0 ? series.GetDuration() : series.GetSessionStat(line.stat)) << "\"/>\n";
  const unsigned samples = series.GetNumJointStatStructures();
  out << t4 << "<SessionData numData=\"" << samples << "\" numStatsPerData=\"" << kValuesPerSample
      << "\">\n";
  out << t5
      << "<DataHeader> time, netTorque_Nm, comfortFactor, anticomfortFactor, "
         "kineticEnergy_joules, potentialEnergy_joules, mechanicalEnergy_joules </DataHeader>\n";
  out << t5 << "<Data>\n";
  for (unsigned i = 0; i < samples; ++i) {
    const DataJointStats* sample = series.GetJointStatStructure(i);
    out << SimXml::AddTabs(6) << sample->GetTime();
    for (int s = 0; s < DataJointStats::NumStats; ++s) out << ", " << sample->GetStat(s);
    out << ",\n";
  }
  out << t5 << "</Data>\n" << t4 << "</SessionData>\n" << t3 << "</JointSession>\n";
}

void writeUser(std::ostream& out, const DataUserStats& user) {
  out << "\t<UserStats user=" << quoted(user.GetUsername()) << ">\n";
  out << "\t\t<SimulationDuration sec=\"" << user.GetSessionDuration() << "\"/>\n";
  out << "\t\t<JointSessions numJoints=\"" << user.GetNumJointSeries() << "\">\n";
  for (unsigned j = 0; j < user.GetNumJointSeries(); ++j)
    writeSeries(out, *user.GetJointSeries(j), j);
  out << "\t\t</JointSessions>\n\t</UserStats>\n";
}

// The number in the attribute of the first child element of that name; 0 when either is missing.
double childNumber(xercesc::DOMElement* parent, const char* element, const char* attribute) {
  xercesc::DOMElement* child = SimXml::GetSubElement(parent, element, 0);
  return child ? SimXml::GetDoubleAttribute(child, attribute) : 0.0;
}

// `count` samples of seven numbers from the text of the Data element; values that cannot be read
// stay 0, and so do those after them (the reading stops there). A number that is not finite
// ("inf", "nan", "1e999") reads as 0 with the warning "0891", and the reading goes on.
void readSamples(xercesc::DOMElement* data, const std::string& text, int count,
                 DataJointStatsSeries& series) {
  const char* cursor = text.c_str();
  bool stopped = false;
  for (int i = 0; i < count; ++i) {
    double values[kValuesPerSample] = {0, 0, 0, 0, 0, 0, 0};
    for (int v = 0; v < kValuesPerSample && !stopped; ++v) {
      while (std::isspace(static_cast<unsigned char>(*cursor))) ++cursor;
      char* end = nullptr;
      const double read = std::strtod(cursor, &end);
      if (end == cursor) {
        stopped = true;
        break;
      }
      if (std::isfinite(read)) {
        values[v] = read;
      } else {
        SimXml::WarnNotFiniteNumber(
            SimXml::PlaceOf(data, "") + ", value " + std::to_string(v + 1) + " of sample " +
                std::to_string(i + 1) + " of the joint \"" + series.GetName() + "\"",
            std::string(cursor, static_cast<const char*>(end)), "it reads as 0");
      }
      cursor = end;
      if (*cursor) ++cursor;  // the comma
    }
    DataJointStats* sample = new DataJointStats();
    sample->SetTime(values[0]);
    for (int s = 0; s < DataJointStats::NumStats; ++s) sample->SetStat(s, values[s + 1]);
    series.AddNewStats(sample);
  }
}

// A count of the file, read as "%d" reads it (blanks, a sign and the digits before anything else;
// 0 without digits) but wide: a count beyond an int stays beyond it instead of wrapping into one.
long long readCount(xercesc::DOMElement* element, const char* attribute) {
  return std::strtoll(SimXml::GetElementAttribute(element, attribute).c_str(), nullptr, 10);
}

// One JointSession element into a new series of the user; false when it is malformed.
bool readSeries(xercesc::DOMElement* element, DataUserStats& user) {
  DataJointStatsSeries* series =
      new DataJointStatsSeries(SimXml::GetElementAttribute(element, "jointName"));
  user.AddJointStatsSeries(series);
  for (const SessionLine& line : kSessionLines) {
    const double value = childNumber(element, line.element, line.attribute);
    if (line.stat < 0)
      series->SetDuration(value);
    else
      series->SetSessionStat(line.stat, value);
  }
  xercesc::DOMElement* data = SimXml::GetSubElement(element, "SessionData", 0);
  if (!data) return false;
  const long long count = readCount(data, "numData");
  // The width counts as its integer part (7.9 is 7); compared as a number, so that a width far
  // outside the integers is refused as well.
  const double width = SimXml::GetDoubleAttribute(data, "numStatsPerData");
  if (!(width >= kValuesPerSample && width < kValuesPerSample + 1)) {
    KestrumObject::SimLogWarning("0600: incompatible report xml file parameters");
    return false;
  }
  xercesc::DOMElement* samples = SimXml::GetSubElement(data, "Data", 0);
  if (!samples) return false;
  const std::string text = SimXml::GetElementValue(samples);
  // Every written sample takes more than one character: a larger count is not a report of ours,
  // and would only fill memory with zeros.
  if (count > 0 && (count > INT_MAX || static_cast<unsigned long long>(count) > text.size())) {
    KestrumObject::SimLogWarning("0759: The report announces " + std::to_string(count) +
                                 " samples for the joint \"" + series->GetName() +
                                 "\", more than its data can hold.");
    return false;
  }
  readSamples(samples, text, static_cast<int>(std::max(count, 0LL)), *series);
  return true;
}

}  // namespace

std::string SimulationReport::XmlHead(const std::string& name, std::size_t numUsers) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<SimulationReport name=" << quoted(name) << " numUsers=\"" << numUsers << "\">\n";
  return out.str();
}

std::string SimulationReport::UserXml(const DataUserStats& user) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  writeUser(out, user);
  return out.str();
}

const char* SimulationReport::XmlTail() { return "</SimulationReport>\n"; }

bool SimulationReport::SaveToXmlFile(const char* path) const {
  errno = 0;
  std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (out) {
    out.imbue(std::locale::classic());
    out << XmlHead(m_name, m_users.size());
    for (const DataUserStats* user : m_users) writeUser(out, *user);
    out << XmlTail();
    // Checked after closing: a full disk shows only when the buffered text is written out.
    out.close();
  }
  if (!out) {
    const int error = errno;
    KestrumObject::SimLogWarning(std::string("0758: The simulation report \"") + path +
                                 "\" cannot be written" +
                                 (error ? std::string(": ") + std::strerror(error) : "") + ".");
    errno = error;
    return false;
  }
  return true;
}

bool SimulationReport::readUser(xercesc::DOMElement* element) {
  const std::string name = SimXml::GetElementAttribute(element, "user");
  DataUserStats* user = new DataUserStats(name);
  AddUserStats(user);
  if (name == "Average") m_average = user;
  user->SetSessionDuration(childNumber(element, "SimulationDuration", "sec"));
  xercesc::DOMElement* sessions = SimXml::GetSubElement(element, "JointSessions", 0);
  if (!sessions) return false;
  const long long joints = readCount(sessions, "numJoints");
  if (joints == 0) return false;
  // A user is saved with the count of its joint sessions: any other count (a negative one, one
  // beyond an int, one that leaves sessions out) is not a report of ours.
  const unsigned found = SimXml::GetNumSubElements(sessions, "JointSession");
  if (joints != found) {
    KestrumObject::SimLogWarning("0897: The user \"" + name + "\" of the report announces " +
                                 SimXml::GetElementAttribute(sessions, "numJoints") +
                                 " joint sessions and holds " + std::to_string(found) + ".");
    return false;
  }
  for (xercesc::DOMElement* session : SimXml::GetSubElements(sessions, "JointSession"))
    if (!readSeries(session, *user)) return false;
  return true;
}

bool SimulationReport::LoadFromXmlFile(const char* path) {
  m_name.clear();
  clear();
  SimXml::InitializeXml();
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, path, 0);
  if (!root) return false;
  const std::string name = SimXml::GetElementAttribute(root, "name");
  if (name.empty()) KestrumObject::SimLogWarning("0598");
  m_name = name;
  const long long users = readCount(root, "numUsers");
  if (users == 0) return false;
  const unsigned found = SimXml::GetNumSubElements(root, "UserStats");
  if (users != found) {
    KestrumObject::SimLogWarning("0599");
    return false;
  }
  for (xercesc::DOMElement* user : SimXml::GetSubElements(root, "UserStats"))
    if (!readUser(user)) return false;
  return true;
}
