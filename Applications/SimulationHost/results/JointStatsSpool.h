#pragma once
// The joint statistics of a batch's users, kept out of memory as the users end: each user's
// statistics are finalised, their text in the simulation report is appended to a spool
// (TextSpool.h), and only their session statistics stay in memory, without the samples, for the
// average and for the results page. The simulation report written from it is byte for byte that of
// a SimulationReport holding every user (SaveToXmlFile), so that the host's memory does not grow
// with the samples of its users. Raises no numbered message but those of finalising and
// averaging the users (DataUserStats).
//
// A report to be packed (Packer.h) is packed as the users are added: the spool holds the users'
// text packed, one frame for all of them, and the report's head and its end are frames of their
// own around it, so that writing it only copies what the users left.
#include <cstddef>
#include <memory>
#include <string>

#include "CopyPolicy.h"
#include "Simulation/Reports/SimulationReport.h"
#include "results/Packer.h"
#include "results/TextSpool.h"

class DataUserStats;

namespace host {

class JointStatsSpool {
 public:
  // A spool for the report of that name, written with that packing.
  explicit JointStatsSpool(const std::string& reportName, Packing packing = Packing::None);
  // Its spool is the object's.
  VANTOR_NO_COPY_NO_MOVE(JointStatsSpool);
  ~JointStatsSpool() = default;

  // False, with the reason, when the temporary file could not be made or written.
  bool Ready(std::string& reason) const;
  // Adds the user's statistics, in the batch's order.
  void Add(std::unique_ptr<DataUserStats> user);
  // Adds a user's statistics that Finish finalised: their session statistics and the user's text
  // in the report.
  void AddFinished(std::unique_ptr<DataUserStats> sessions, const std::string& reportXml);
  // Finalises the user's statistics and returns their session statistics alone (without the
  // samples), with the user's text in the simulation report in `reportXml`: what a report needs of
  // the user, as a partial keeps it.
  static std::unique_ptr<DataUserStats> Finish(DataUserStats& user, std::string& reportXml);
  // The users' session statistics (no samples) and their average: what the results page draws.
  const SimulationReport& Summary();
  // Writes the simulation report into the file, with a note after it as a comment (none when
  // empty); false, with the reason, when it cannot.
  bool Write(const std::string& file, std::string& reason, const std::string& note = std::string());

 private:
  std::string m_name;
  Packer m_packer;
  TextSpool m_spool;
  // The users' frame, ended once the report is written.
  std::string m_usersEnd;
  bool m_ended = false;
  SimulationReport m_summary;
  bool m_averaged = false;
};

}  // namespace host
