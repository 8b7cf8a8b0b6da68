#pragma once
// Who ran a design report: the batch writes, after the scenario reports, each user's name with a
// key of the person its user model describes (UserModelPerson: sex, age, body size, mobility aid,
// population and draws), where any user gives a person:
//
//   <Users>
//     <User VUM="Person0001 - Woman 34" person="5e0c8a41"/>
//     <User VUM="UserModel6 - Default"/>        <!-- a user model without a person -->
//   </Users>
//
// The design report's readers pass over the element. A comparison of design reports (vantor-sim
// --compare) pairs users by name only where the reports were run by the same users: the same
// names, and where two reports record persons, the same person under each name. Raises no
// numbered message.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Human/UserModel/UserModelPerson.h"

namespace host {

// Eight hexadecimal digits of the CRC-32 of every value of the person; empty for a user model
// that gives no person.
std::string PersonKey(const UserModelPerson& person);

// The element for the users (name, person key) in the batch's order, each line starting with a
// tab; empty when no user has a key.
std::string ReportedUsersXml(const std::vector<std::pair<std::string, std::string>>& users);
// One user's line of that element (name, person key), for a writer that writes the element a
// user at a time between "\t<Users>\n" and "\t</Users>\n".
std::string ReportedUserXml(const std::string& name, const std::string& key);

// The key of each user the report at `path` records (an empty key for a user without a person);
// false when the report records none (no such element, or a file that does not parse).
bool ReadReportedUsers(const std::string& path, std::map<std::string, std::string>& keys);

// One design report of a comparison: its column label, the users its results name, and the keys
// it records (`recorded` false where it records none).
struct ReportUsers {
  std::string label;
  std::vector<std::string> names;  // sorted, each once
  bool recorded = false;
  std::map<std::string, std::string> keys;
};
// Why the reports were not run by the same users ("second.xml holds 2 users that first.xml does
// not: ...", "the user \"a\" is another person in second.xml than in first.xml"); empty when
// they were, as far as the reports tell.
std::string OtherUsers(const std::vector<ReportUsers>& reports);

}  // namespace host
