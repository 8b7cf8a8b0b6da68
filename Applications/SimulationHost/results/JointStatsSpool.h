#pragma once
// The joint statistics of a batch's users, kept out of memory as the users end: each user's
// statistics are finalised, their text in the simulation report is appended to a spool
// (TextSpool.h), and their session statistics (without the samples) are folded into running sums
// for the report's average, so that what the spool keeps does not grow with the users. The
// session statistics of each user are kept apart only while the batch has at most
// kUsersKeptOneByOne users with statistics, for the results page that draws each user's joints up
// to that many; the 201st user drops them. The simulation report written from it is byte for byte
// that of a SimulationReport holding every user (SaveToXmlFile): the average is summed in the
// users' order as SimulationReport::ComputeAverage sums it. Raises no numbered message but those
// of finalising and averaging the users (DataUserStats), the latter when the average is asked
// for, as the report raises them.
//
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Body/DataJointStatsSeries.h"
#include "CopyPolicy.h"
#include "Simulation/Reports/SimulationReport.h"
#include "results/Packer.h"
#include "results/TextSpool.h"

class DataUserStats;

namespace host {

// The most users whose session statistics are kept one by one (the results page draws each
// user's joints up to so many users).
constexpr std::size_t kUsersKeptOneByOne = 200;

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
  // The session statistics (no samples) of each user kept one by one (none once there are more
  // than kUsersKeptOneByOne) and their average: what the results page draws.
  const SimulationReport& Summary();
  // Writes the simulation report into the file, with a note after it as a comment (none when
  // empty); false, with the reason, when it cannot.
  bool Write(const std::string& file, std::string& reason, const std::string& note = std::string());

 private:
  // One joint's sums over the users, in the first user's order of joints.
  struct JointSums {
    std::string name;
    double duration = 0.0;
    double sessionStats[DataJointStatsSeries::NumSStats] = {};
  };
  // Folds the user's session statistics into the sums.
  void fold(const DataUserStats& sessions);
  // The average of every user added, as SimulationReport::ComputeAverage makes it; null without
  // users, or when they do not match (the numbered message raised).
  std::unique_ptr<DataUserStats> average() const;

  std::string m_name;
  Packer m_packer;
  TextSpool m_spool;
  // The users' frame, ended once the report is written.
  std::string m_usersEnd;
  bool m_ended = false;
  // The users with statistics added, and the sums of their session statistics.
  std::size_t m_users = 0;
  std::string m_firstUser;
  std::vector<JointSums> m_sums;
  // The first user with fewer joint series than the first user (empty when none), and whether a
  // user's joint series is named otherwise than the first user's at its place.
  std::string m_fewerSeries;
  bool m_namesDiffer = false;
  // The users' session statistics kept one by one, with their average.
  std::unique_ptr<SimulationReport> m_summary;
  bool m_averaged = false;
};

}  // namespace host
