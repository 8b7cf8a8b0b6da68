#pragma once
// The joint statistics of several virtual users, one DataUserStats per simulation session, with
// an average user, saved to and read from an XML report. A host adds each user's statistics after
// a run, finalises the report and saves it; a viewer loads a saved report and lists its users,
// joints and metrics.
//
// Ownership: the report owns its users (the average among them, as the last user once computed)
// and deletes them; it is not copied implicitly (both copies would delete the same users); the
// constructor taking a pointer makes a deep copy.
//
// Numbered messages: LoadFromXmlFile warns with "0598" (a report without a name, the load goes
// on), "0599" (the user count differs from the UserStats elements), "0600: incompatible report
// xml file parameters" (a sample width other than 7), "0759" (more samples announced than the
// sample text can hold) and "0897" (a joint count other than that of the user's joint sessions;
// counts are read wide, so that none beyond an int wraps into another); SaveToXmlFile warns with
// "0758" when the file cannot be written; GenerateDummyData is fatal "0588" without a current
// simulation that has a human model.
// Finalize raises the averaging messages of DataUserStats.
#include <cstddef>
#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

#include "CopyPolicy.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class DataUserStats;

class SimulationReport {
 public:
  explicit SimulationReport(const char* name);
  // A report with no name and no average holding a deep copy of each user of the other report,
  // in order; users named "Average" are left out when withoutAverage is true.
  SimulationReport(SimulationReport* other, bool withoutAverage);
  // Owns its users and their average: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(SimulationReport);
  ~SimulationReport();

  // Appends the user; the report owns it from now on.
  void AddUserStats(DataUserStats* user);
  unsigned GetNumUserStats() const { return static_cast<unsigned>(m_users.size()); }
  // The user at that position (below GetNumUserStats).
  DataUserStats* GetUserStats(const unsigned int& index) const { return m_users.at(index); }
  const std::string& GetName() const { return m_name; }
  // The user named "Average", or null.
  DataUserStats* GetAverageUserStats() const { return m_average; }

  // Closes every user's session statistics, then replaces the average by a new one.
  void Finalize();
  // Replaces the average by the average of the other users (none for a report without users).
  void ComputeAverage() { computeAverageStats(); }

  // The user names in order, "Average" included.
  std::vector<std::string> GetUserList() const;
  // The joint names of the first user's series; empty without users.
  std::vector<std::string> GetJointList() const;
  // The names of the six sampled statistics.
  static std::vector<std::string> GetMetricsList();

  // Writes every user, the average included, as the XML report; false (and "0758") when the file
  // cannot be opened or the text did not reach it (a full disk), errno then telling why.
  bool SaveToXmlFile(const char* path) const;
  // The text SaveToXmlFile writes before the users of a report of that name and user count (the
  // average included), the text of one user, and the text after the users: a writer that streams
  // its users one at a time writes the file of the report byte for byte.
  static std::string XmlHead(const std::string& name, std::size_t numUsers);
  static std::string UserXml(const DataUserStats& user);
  static const char* XmlTail();
  // Replaces the report by the one in the file. False for a file that cannot be parsed or a
  // malformed report; users read before the fault stay.
  bool LoadFromXmlFile(const char* path);
  // Fills the report with `count` users "User_1" ... of Gaussian test curves over the current
  // human's active joints, 500 samples each, and finalises it.
  void GenerateDummyData(unsigned int count);

 private:
  void clear();
  void computeAverageStats();
  // One UserStats element; false when it is malformed.
  bool readUser(XERCES_CPP_NAMESPACE::DOMElement* element);

  std::string m_name;
  std::vector<DataUserStats*> m_users;
  DataUserStats* m_average = nullptr;
};
