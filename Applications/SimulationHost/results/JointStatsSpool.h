#pragma once
// The joint statistics of a batch's users, kept out of memory as the users end: each user's
// statistics are finalised, their text in the simulation report is appended to a spool
// (TextSpool.h), and their session statistics (without the samples) are folded into running sums:
// for the report's average, and per group of users (JointEffort) for the results page, so that
// what the spool keeps does not grow with the users. The simulation report written from it is byte
// for byte that of a SimulationReport holding every user (SaveToXmlFile): the average is summed in
// the users' order as SimulationReport::ComputeAverage sums it. Raises no numbered message but
// those of finalising and averaging the users (DataUserStats), the latter when the average is
// asked for, as the report raises them.
//
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Body/DataJointStatsSeries.h"
#include "CopyPolicy.h"
#include "Human/UserModel/UserModelPerson.h"
#include "Simulation/Reports/SimulationReport.h"
#include "results/Packer.h"
#include "results/TextSpool.h"

class DataUserStats;

namespace host {

// The users' session statistics that the results page draws, averaged per group of users: the
// mean torque and the comfort factor of each joint over a user's session.
struct JointEffort {
  // A sum over the users whose series of a joint has a finite value.
  struct Sum {
    long users = 0;
    double total = 0.0;
    // The users' mean; NaN without users.
    double Mean() const;
  };
  // One group's sums per joint (in the order of `joints`; shorter where its users give none of
  // the joints after).
  struct Group {
    std::string grouping;  // "sex", "age band", "mobility aid"; empty for every user
    std::string label;     // as populations::UserGroupings labels it
    long users = 0;        // the users with statistics
    std::vector<Sum> torque, comfort;
  };
  // The joints in the order the users' series first give them.
  std::vector<std::string> joints;
  // Every user first, then each group of sex, age band and mobility aid in the order a user first
  // falls in it (a fifth of stature ranks every user, so no user's falls in one as it ends).
  std::vector<Group> groups;
};

class JointStatsSpool {
 public:
  // A spool for the report of that name, written with that packing.
  explicit JointStatsSpool(const std::string& reportName, Packing packing = Packing::None);
  // Its spool is the object's.
  VANTOR_NO_COPY_NO_MOVE(JointStatsSpool);
  ~JointStatsSpool() = default;

  // False, with the reason, when the temporary file could not be made or written.
  bool Ready(std::string& reason) const;
  // Adds the user's statistics, in the batch's order, with the person the user was simulated as.
  void Add(std::unique_ptr<DataUserStats> user, const UserModelPerson& person);
  // Adds a user's statistics that Finish finalised: their session statistics and the user's text
  // in the report.
  void AddFinished(std::unique_ptr<DataUserStats> sessions, const std::string& reportXml,
                   const UserModelPerson& person);
  // Finalises the user's statistics and returns their session statistics alone (without the
  // samples), with the user's text in the simulation report in `reportXml`: what a report needs of
  // the user, as a partial keeps it.
  static std::unique_ptr<DataUserStats> Finish(DataUserStats& user, std::string& reportXml);
  // The users' effort per group, summed as they were added: what the results page draws.
  const JointEffort& Effort() const { return m_effort; }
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
  // Folds the user's session statistics into the sums of every user and of the person's groups.
  void foldEffort(const DataUserStats& sessions, const UserModelPerson& person);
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
  // The sums per group, with each joint's place in them.
  JointEffort m_effort;
  std::map<std::string, std::size_t> m_jointPlaces;
};

}  // namespace host
