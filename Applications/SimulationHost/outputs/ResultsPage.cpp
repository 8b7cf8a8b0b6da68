#include "outputs/ResultsPage.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <map>
#include <set>
#include <sstream>

#include "Exclusion.h"
#include "Foundation/PrintableText.h"
#include "Groups.h"
#include "PeopleSummary.h"
#include "Simulation/Reports/DesignReport.h"
#include "Simulation/Reports/ScenarioReport.h"
#include "Simulation/Reports/SimulationReport.h"
#include "outputs/BatchAnalysis.h"
#include "outputs/PopulationShares.h"
#include "results/JointStatsSpool.h"

namespace host {

namespace {

const char* const kStyle =
    "body{font-family:'DejaVu Sans',Arial,sans-serif;margin:20px;max-width:1240px;color:#222;"
    "font-size:14px}\n"
    "h1{font-size:22px;margin:0 0 8px}h2{font-size:18px;margin:28px 0 8px;border-bottom:1px solid "
    "#bbb}h3{font-size:15px;margin:16px 0 4px}\n"
    "table{border-collapse:collapse}td,th{padding:1px 6px 1px 0;vertical-align:middle}\n"
    ".facts th{text-align:left;font-weight:normal;color:#555}\n"
    ".note{border:2px solid #c62828;padding:6px 10px;margin:10px 0;max-width:1100px}\n"
    ".bars{width:100%;table-layout:fixed}.bars th.who{text-align:left;font-weight:normal;"
    "width:230px;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}\n"
    ".bars td.track{width:420px}.bars td.value{font-size:13px}\n"
    ".bars tr.group th{text-align:left;padding-top:10px}\n"
    ".shares td.track{width:420px}.share{position:relative;height:14px;background:#e0e0e0}\n"
    ".share .bar{position:absolute;left:0;top:0}.share .bar.none{min-width:0}\n"
    ".whisker{position:absolute;top:2px;height:10px;box-sizing:border-box;border:solid #111;"
    "border-width:0 2px;background:linear-gradient(#111,#111) center/100% 2px no-repeat}\n"
    ".bar{height:14px;min-width:4px}.ok{background:#2e7d32}.fail{background:#c62828}\n"
    ".why{color:#b71c1c}.none{color:#777}.differs{color:#b71c1c;font-weight:normal;"
    "font-size:12px}\n"
    ".heat{table-layout:fixed}.heat td.cell{width:16px;min-width:16px;height:16px;padding:0;"
    "border:1px solid #fff}\n"
    ".heat th.joint{writing-mode:vertical-rl;transform:rotate(180deg);font-weight:normal;"
    "font-size:11px;white-space:nowrap;text-align:left;padding:2px 0;width:18px}\n"
    ".heat th.who{text-align:left;font-weight:normal;max-width:200px;white-space:nowrap;"
    "overflow:hidden;text-overflow:ellipsis}\n"
    ".ramp{display:inline-block;width:160px;height:12px;vertical-align:middle;margin:0 6px}\n"
    ".swatch{display:inline-block;width:12px;height:12px;vertical-align:middle}\n"
    ".exclusion td,.exclusion th{padding:2px 14px 2px 0;text-align:left;font-weight:normal}"
    ".exclusion tr.any th,.exclusion tr.any td{font-weight:bold}\n"
    ".least td{padding-right:18px}.least th{text-align:left;font-weight:normal}\n"
    "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}\n"
    // Printed on A4, the heat maps' 50 joints fit the width of the page.
    "@media print{@page{size:A4;margin:12mm}body{margin:0;max-width:none;font-size:9pt}"
    "h2{break-after:avoid}tr{break-inside:avoid}.bars th.who{width:150px}"
    ".bars td.track{width:40%}.heat td.cell{width:9px;min-width:9px;height:10px}"
    ".heat th.joint{font-size:7px;width:10px}.heat th.who{max-width:120px;font-size:8pt}}\n";

const char* const kDesignColours[] = {"#1565c0", "#ef6c00", "#6a1b9a", "#00838f",
                                      "#8d6e63", "#ad1457", "#558b2f", "#455a64"};

struct Rgb {
  int r, g, b;
};
const Rgb kTorqueLow{247, 251, 255}, kTorqueHigh{8, 48, 107};
const Rgb kComfortLow{178, 24, 43}, kComfortHigh{247, 247, 247};

std::string fixed(double value, int decimals) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::fixed << std::setprecision(decimals) << value;
  return text.str();
}

std::string seconds(double value) { return fixed(value, 2) + " s"; }

// The colour a fraction (clamped to 0..1) of the way from one colour to the other.
std::string blend(Rgb from, Rgb to, double fraction) {
  fraction = std::min(1.0, std::max(0.0, fraction));
  const auto mix = [fraction](int a, int b) {
    return static_cast<int>(std::lround(a + (b - a) * fraction));
  };
  std::ostringstream text;
  text << "#" << std::hex << std::setfill('0') << std::setw(2) << mix(from.r, to.r) << std::setw(2)
       << mix(from.g, to.g) << std::setw(2) << mix(from.b, to.b);
  return text.str();
}

std::string rgb(Rgb colour) { return blend(colour, colour, 0.0); }

// The width of a bar of the value on a scale up to `most`, in percent of its track.
std::string barWidth(double value, double most) {
  return fixed(most > 0.0 ? std::max(0.0, value) / most * 100.0 : 0.0, 1) + "%";
}

std::string head(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
         EscapeHtml(title) + "</title>\n<style>\n" + kStyle + "</style>\n</head>\n<body>\n";
}

const char* const kTail = "</body>\n</html>\n";

// One row of a bar chart: who, the bar (or none), and the value with the reason of a failure.
struct BarRow {
  std::string who;         // the row's head, plain text
  std::string attributes;  // data-* attributes, escaped already
  bool succeeded = false;
  double seconds = -1.0;  // -1: no time
  std::string colour;     // the bar's class ("ok", "fail") or an inline colour ("#...")
  std::string why;        // plain text
  bool ran = true;        // false: the row's user did not run there (no result at all)
};

void barRow(std::ostringstream& page, const BarRow& row, double most) {
  page << "<tr class=\"run\"" << row.attributes << "><th class=\"who\" title=\""
       << EscapeHtml(row.who) << "\">" << EscapeHtml(row.who) << "</th><td class=\"track\">";
  if (row.seconds >= 0.0) {
    const bool inline_colour = !row.colour.empty() && row.colour[0] == '#';
    page << "<div class=\"bar" << (inline_colour ? "" : " " + row.colour)
         << "\" style=\"width:" << barWidth(row.seconds, most)
         << (inline_colour ? ";background:" + row.colour : "") << "\"></div>";
  }
  page << "</td><td class=\"value\">";
  if (!row.ran)
    page << "<span class=\"none\">" << EscapeHtml(row.why) << "</span>";
  else if (row.succeeded)
    page << seconds(row.seconds);
  else if (row.seconds >= 0.0)
    page << "<span class=\"why\">failed in " << seconds(row.seconds) << "</span>";
  else
    page << "<span class=\"why\">failed</span>";
  if (row.ran && !row.why.empty())
    page << "<span class=\"why\">: " << EscapeHtml(row.why) << "</span>";
  page << "</td></tr>\n";
}

std::string dataAttribute(const char* name, const std::string& value) {
  return std::string(" data-") + name + "=\"" + EscapeHtml(value) + "\"";
}

// One row of the joint effort: a group of users (every user first) with its sums per joint.
struct EffortRow {
  std::string name;        // the group, plain text
  std::string who;         // the row's head (the group and its users), plain text
  std::string attributes;  // data-* attributes, escaped already
  const JointEffort::Group* group;
};

// The mean of the group's sums of the joint (by its place); NaN when no user of it gives one.
double meanOf(const std::vector<JointEffort::Sum>& sums, std::size_t joint) {
  return joint < sums.size() ? sums[joint].Mean() : std::nan("");
}

void heatMap(std::ostringstream& page, const std::vector<EffortRow>& rows,
             const std::vector<std::string>& joints,
             std::vector<JointEffort::Sum> JointEffort::Group::*stat, const char* element,
             const std::string& title, const std::string& unit, Rgb low, Rgb high, double lowest,
             double highest) {
  page << "<h3>" << title << "</h3>\n<p class=\"legend\">" << fixed(lowest, 2) << unit
       << "<span class=\"ramp\" style=\"background:linear-gradient(to right," << rgb(low) << ","
       << rgb(high) << ")\"></span>" << fixed(highest, 2) << unit
       << "; a grey cell has no value</p>\n<table class=\"heat\" data-metric=\"" << element
       << "\">\n<tr><th></th>";
  for (const std::string& joint : joints)
    page << "<th class=\"joint\"" << dataAttribute("joint", joint) << ">" << EscapeHtml(joint)
         << "</th>";
  page << "</tr>\n";
  for (const EffortRow& row : rows) {
    page << "<tr" << row.attributes << "><th class=\"who\" title=\"" << EscapeHtml(row.who) << "\">"
         << EscapeHtml(row.who) << "</th>";
    for (std::size_t j = 0; j < joints.size(); ++j) {
      const double value = meanOf(row.group->*stat, j);
      const bool known = std::isfinite(value);
      const std::string colour =
          known ? blend(low, high, highest > lowest ? (value - lowest) / (highest - lowest) : 0.0)
                : "#cccccc";
      page << "<td class=\"cell\" style=\"background:" << colour << "\" title=\""
           << EscapeHtml(row.name + ", " + joints[j] + ": ")
           << (known ? fixed(value, 3) + unit : std::string("no value")) << "\""
           << (known ? dataAttribute("value", ReportNumber(value)) : std::string()) << "></td>";
    }
    page << "</tr>\n";
  }
  page << "</table>\n";
}

// The rows of the joint effort: every user, then each group the bars by group show that the
// users' sums hold, in the bars' order.
std::vector<EffortRow> effortRows(const JointEffort& effort,
                                  const std::vector<populations::PartGroups>& groups) {
  std::vector<EffortRow> rows;
  if (effort.groups.empty() || effort.groups.front().users == 0) return rows;
  const JointEffort::Group& every = effort.groups.front();
  rows.push_back({"every user", "every user (" + std::to_string(every.users) + ")",
                  dataAttribute("grouping", "") + dataAttribute("group", "every user") +
                      dataAttribute("users", std::to_string(every.users)),
                  &every});
  if (groups.empty()) return rows;
  for (const populations::GroupShare& shown : groups.front().groups)
    for (std::size_t g = 1; g < effort.groups.size(); ++g) {
      const JointEffort::Group& group = effort.groups[g];
      if (group.grouping != shown.grouping || group.label != shown.label) continue;
      const std::string name = group.grouping + ": " + group.label;
      rows.push_back({name, name + " (" + std::to_string(group.users) + ")",
                      dataAttribute("grouping", group.grouping) +
                          dataAttribute("group", group.label) +
                          dataAttribute("users", std::to_string(group.users)),
                      &group});
    }
  return rows;
}

// The users' joint effort per group, from the sums the users were folded into as they ended: heat
// maps of groups by joints and each group's three least comfortable joints.
void jointSections(std::ostringstream& page, const JointEffort& effort,
                   const std::vector<populations::PartGroups>& groups) {
  const std::vector<EffortRow> rows = effortRows(effort, groups);
  const std::vector<std::string>& joints = effort.joints;
  page << "<h2>Joint effort</h2>\n";
  if (rows.empty() || joints.empty()) {
    page << "<p class=\"none\">The simulation report holds no joint statistics.</p>\n";
    return;
  }
  page << "<p>Each row averages, over the users of one group (every user, then by sex, age band "
          "or mobility aid; how many in brackets), each joint's statistic over a user's session; "
          "the simulation report holds each user's own. The fifths of stature rank every user and "
          "have no row here.</p>\n";
  double most = 0.0;
  for (const EffortRow& row : rows)
    for (std::size_t j = 0; j < joints.size(); ++j) {
      const double torque = std::fabs(meanOf(row.group->torque, j));
      if (std::isfinite(torque)) most = std::max(most, torque);
    }
  // A map whose every cell is 0 (the kinematic level computes no torque) shows nothing.
  if (most > 0.0)
    heatMap(page, rows, joints, &JointEffort::Group::torque, "SessionMeanTorque",
            "Mean torque of each joint over the users' sessions", " Nm", kTorqueLow, kTorqueHigh,
            0.0, most);
  else
    page << "<p class=\"none\">Every mean torque of this run is 0 Nm: no map of torques is "
            "drawn.</p>\n";
  heatMap(page, rows, joints, &JointEffort::Group::comfort, "SessionComfortFactor",
          "Comfort factor of each joint over the users' sessions (0 at a limit of its range, 1 in "
          "its middle)",
          "", kComfortLow, kComfortHigh, 0.0, 1.0);
  page << "<h2>Least comfortable joints</h2>\n<table class=\"least\">\n";
  for (const EffortRow& row : rows) {
    std::vector<std::pair<double, std::string>> ranked;
    for (std::size_t j = 0; j < joints.size(); ++j) {
      const double comfort = meanOf(row.group->comfort, j);
      if (std::isfinite(comfort)) ranked.emplace_back(comfort, joints[j]);
    }
    // Lowest comfort first; ties in the joints' order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ranked.resize(std::min<std::size_t>(ranked.size(), 3));
    page << "<tr" << row.attributes << "><th class=\"who\">" << EscapeHtml(row.who) << "</th>";
    for (const auto& joint : ranked)
      page << "<td" << dataAttribute("joint", joint.second)
           << dataAttribute("value", ReportNumber(joint.first)) << ">" << EscapeHtml(joint.second)
           << " (" << fixed(joint.first, 2) << ")</td>";
    page << "</tr>\n";
  }
  page << "</table>\n";
}

// A bar of a share on the scale of its users with its 95 % interval as a whisker, then the share
// in words: the cells of one row of a share chart.
void shareCells(std::ostringstream& page, const Share& share) {
  page << "<td class=\"track\"><div class=\"share\"><div class=\"bar ok"
       << (share.successes > 0 ? "" : " none") << "\" style=\"width:" << barWidth(share.share, 1.0)
       << "\"></div><div class=\"whisker\" style=\"left:" << barWidth(share.low, 1.0)
       << ";width:" << barWidth(share.high - share.low, 1.0) << "\"></div></div></td>"
       << "<td class=\"value\">" << populations::ShareText(share) << "</td>";
}

std::string shareAttributes(const Share& share) {
  return dataAttribute("count", std::to_string(share.successes)) +
         dataAttribute("users", std::to_string(share.users)) +
         dataAttribute("share", ReportNumber(share.share)) +
         dataAttribute("low", ReportNumber(share.low)) +
         dataAttribute("high", ReportNumber(share.high));
}

std::string partTitle(const std::string& scenario, const std::string& task,
                      const std::string& name) {
  return task.empty() ? "The whole scenario " + scenario : "Task " + task + ": " + name;
}

// Per part (the scenario as a whole, then each task) a bar of the share of the users who
// succeeded with its 95 % interval as a whisker, then the part's failure groups as bars of their
// share, largest first, with their counts; every bar on the scale of all the batch's users.
void sharesChart(std::ostringstream& page, const std::string& scenario,
                 const BatchAnalysis& analysis) {
  page << "<h2>Share of the users who succeeded</h2>\n<p>Each grey track is all "
       << analysis.users.size()
       << " users: a green bar is the share who succeeded, its whisker the 95 % confidence "
          "interval (Wilson's score method); below it each red bar is a group of users who "
          "failed for one reason, largest first.</p>\n<table class=\"bars shares\">\n";
  for (const PartShares& part : analysis.shares) {
    page << "<tr class=\"group\"><th colspan=\"3\">"
         << EscapeHtml(partTitle(scenario, part.task, part.name)) << "</th></tr>\n"
         << "<tr class=\"share-row\"" << dataAttribute("task", part.task)
         << shareAttributes(part.succeeded) << "><th class=\"who\">succeeded</th>";
    shareCells(page, part.succeeded);
    page << "</tr>\n";
    for (const FailureGroup& group : part.failures)
      page << "<tr class=\"failure-group\"" << dataAttribute("task", part.task)
           << dataAttribute("reason", group.reason)
           << dataAttribute("count", std::to_string(group.count))
           << dataAttribute("share", ReportNumber(group.share))
           << "><th class=\"who\">failed</th><td class=\"track\"><div class=\"share\"><div "
              "class=\"bar fail\" style=\"width:"
           << barWidth(group.share, 1.0) << "\"></div></div></td><td class=\"value\">"
           << group.count << " (" << Percent(group.share) << "): <span class=\"why\">"
           << EscapeHtml(group.reason) << "</span></td></tr>\n";
  }
  page << "</table>\n";
}

// The page counts the users' times in so many spans, at any number of users: the table (--csv)
// and the reports keep each user's.
const int kTimeBins = 20;

// Per part (the scenario as a whole, then each task) the users' simulated times as a histogram of
// kTimeBins even bins from 0 to the longest time: a green bar of the users who succeeded in the
// bin, a red one of those who failed there, on the scale of the fullest bin; then the users who
// have no time there (they never started the task).
void timeHistograms(std::ostringstream& page, const std::string& scenario,
                    const std::vector<std::pair<std::string, std::string>>& tasks,
                    const std::vector<SimulationCascade::UserOutcome>& users, double most) {
  page << "<h2>Time per task</h2>\n<p>The simulated times of all " << users.size()
       << " users, counted in " << kTimeBins
       << " even spans of time: a green bar counts the users who succeeded within the span, a red "
          "one those who failed then; each user's time is in the table (--csv).</p>\n"
          "<table class=\"bars histogram\">\n";
  const double width = most > 0.0 ? most / kTimeBins : 1.0;
  for (std::size_t part = 0; part <= tasks.size(); ++part) {
    const std::string task = part == 0 ? "" : tasks[part - 1].first;
    std::vector<long> ok(kTimeBins, 0), failed(kTimeBins, 0);
    long untimed = 0;
    for (const SimulationCascade::UserOutcome& user : users) {
      bool succeeded = user.state == SimulationCascade::Succeeded;
      double time = user.duration;
      bool there = part == 0;
      for (const SimulationCascade::TaskOutcome& outcome : user.tasks)
        if (part > 0 && outcome.id == task) {
          succeeded = outcome.state == SimulationCascade::Succeeded;
          time = outcome.duration;
          there = true;
        }
      if (!there || time < 0.0) {
        ++untimed;
        continue;
      }
      const int bin = std::min(kTimeBins - 1, static_cast<int>(time / width));
      ++(succeeded ? ok : failed)[static_cast<std::size_t>(bin)];
    }
    long fullest = 1;
    for (int b = 0; b < kTimeBins; ++b)
      fullest =
          std::max(fullest, ok[static_cast<std::size_t>(b)] + failed[static_cast<std::size_t>(b)]);
    page << "<tr class=\"group\"><th colspan=\"3\">"
         << EscapeHtml(partTitle(scenario, task, part == 0 ? "" : tasks[part - 1].second))
         << "</th></tr>\n";
    for (int b = 0; b < kTimeBins; ++b) {
      const long good = ok[static_cast<std::size_t>(b)], bad = failed[static_cast<std::size_t>(b)];
      page << "<tr class=\"time-bin\"" << dataAttribute("task", task)
           << dataAttribute("from", ReportNumber(b * width))
           << dataAttribute("to", ReportNumber((b + 1) * width))
           << dataAttribute("succeeded", std::to_string(good))
           << dataAttribute("failed", std::to_string(bad)) << "><th class=\"who\">"
           << seconds(b * width) << " to " << seconds((b + 1) * width)
           << "</th><td class=\"track\"><div class=\"bar ok\" style=\"display:inline-block;"
              "min-width:0;width:"
           << barWidth(static_cast<double>(good), static_cast<double>(fullest))
           << "\"></div><div class=\"bar fail\" style=\"display:inline-block;min-width:0;width:"
           << barWidth(static_cast<double>(bad), static_cast<double>(fullest))
           << "\"></div></td><td class=\"value\">" << good << " succeeded, " << bad
           << " failed</td></tr>\n";
    }
    if (untimed > 0)
      page << "<tr class=\"time-none\"" << dataAttribute("task", task)
           << dataAttribute("count", std::to_string(untimed))
           << "><th class=\"who\">no time</th><td class=\"track\"></td><td class=\"value\">"
           << untimed << " never started</td></tr>\n";
  }
  page << "</table>\n";
}

// Who the users are: their populations, sexes, and the spread of each measure they give.
void peopleSection(std::ostringstream& page, const populations::PeopleSummary& people) {
  if (people.female + people.male == 0 && people.spreads.empty() && people.populations.empty())
    return;
  page << "<h2>The users</h2>\n<table class=\"facts people\">\n";
  if (people.female + people.male > 0)
    page << "<tr data-measure=\"sex\"" << dataAttribute("female", std::to_string(people.female))
         << dataAttribute("male", std::to_string(people.male)) << "><th>Sex</th><td>"
         << people.female << " women, " << people.male << " men"
         << (people.female + people.male < people.users
                 ? ", " + std::to_string(people.users - people.female - people.male) + " not given"
                 : std::string())
         << "</td></tr>\n";
  for (const populations::Spread& spread : people.spreads) {
    page << "<tr" << dataAttribute("measure", spread.name)
         << dataAttribute("users", std::to_string(spread.users));
    if (spread.users > 0)
      page << dataAttribute("lowest", ReportNumber(spread.lowest))
           << dataAttribute("mean", ReportNumber(spread.mean))
           << dataAttribute("highest", ReportNumber(spread.highest));
    page << "><th>" << EscapeHtml(spread.name) << "</th><td>";
    const std::string unit = spread.unit.empty() ? "" : " " + EscapeHtml(spread.unit);
    if (spread.users > 0)
      page << fixed(spread.lowest, 2) << " to " << fixed(spread.highest, 2) << unit << ", mean "
           << fixed(spread.mean, 2) << unit << " (" << spread.users << " users)";
    std::string counts;
    for (const auto& value : spread.counts)
      counts += (counts.empty() ? "" : ", ") + EscapeHtml(value.first) + " " +
                std::to_string(value.second);
    if (!counts.empty()) page << (spread.users > 0 ? "; " : "") << counts;
    page << "</td></tr>\n";
  }
  page << "</table>\n";
}

// Per part, each group's share who succeeded with its interval: a bar on the scale of the
// group's users.
void groupsChart(std::ostringstream& page, const std::string& scenario,
                 const std::vector<populations::PartGroups>& parts) {
  if (parts.empty() || parts.front().groups.empty()) return;
  const std::vector<populations::GroupShare>& groups = parts.front().groups;
  const bool byAid = std::any_of(
      groups.begin(), groups.end(),
      [](const populations::GroupShare& group) { return group.grouping == "mobility aid"; });
  page << "<h2>Share who succeeded by group</h2>\n<p>Each grey track is the users of one group "
       << (byAid ? "(by sex, age band, fifth of stature or mobility aid; \"not given\" holds the "
                   "users whose model does not say, and \"none\" the users who name no aid): "
                 : "(by sex, age band or fifth of stature; \"not given\" holds the users whose "
                   "model does not say): ")
       << "the green bar is the share of them who succeeded, its whisker the 95 % confidence "
          "interval. The groups of each kind hold every user once.</p>\n"
          "<table class=\"bars groups\">\n";
  for (const populations::PartGroups& part : parts) {
    page << "<tr class=\"group\"><th colspan=\"3\">"
         << EscapeHtml(partTitle(scenario, part.task, part.name)) << "</th></tr>\n";
    for (const populations::GroupShare& group : part.groups) {
      page << "<tr class=\"group-row\"" << dataAttribute("task", part.task)
           << dataAttribute("grouping", group.grouping) << dataAttribute("group", group.label)
           << shareAttributes(group.succeeded) << "><th class=\"who\" title=\""
           << EscapeHtml(group.grouping + ": " + group.label) << "\">"
           << EscapeHtml(group.grouping + ": " + group.label) << "</th>";
      shareCells(page, group.succeeded);
      page << "</tr>\n";
    }
  }
  page << "</table>\n";
}

// One cell of the exclusion table: the users excluded, their share and its interval.
void exclusionCell(std::ostringstream& page, const std::string& task, const std::string& cause,
                   const Share& share) {
  page << "<td" << dataAttribute("task", task) << dataAttribute("capability", cause)
       << shareAttributes(share) << ">" << share.successes << " (" << Percent(share.share) << ", "
       << Percent(share.low) << " to " << Percent(share.high) << ")</td>";
}

// The users excluded per capability and by any (each person once), per part; the users whose run
// ended, whose failure gave no reason, or whose reason names no capability, where there are any.
void exclusionTable(std::ostringstream& page, const std::string& scenario,
                    const std::vector<populations::PartExclusion>& parts) {
  page << "<h2>Users excluded, by capability</h2>\n<p>Each failure is put down to the capability "
          "its reason names; a user stopped by two capabilities counts in both, and once in "
          "\"any capability\". Each cell: users, share of all the users, 95 % confidence "
          "interval.</p>\n<table class=\"exclusion\">\n<tr><th></th>";
  for (const populations::PartExclusion& part : parts)
    page << "<th" << dataAttribute("task", part.task) << ">"
         << EscapeHtml(part.task.empty() ? scenario : part.task) << "</th>";
  page << "</tr>\n";
  for (int c = 0; c < populations::kCapabilities; ++c) {
    const char* name = populations::CauseName(static_cast<populations::Cause>(c));
    page << "<tr><th>" << name << "</th>";
    for (const populations::PartExclusion& part : parts)
      exclusionCell(page, part.task, name, part.byCapability[c]);
    page << "</tr>\n";
  }
  page << "<tr class=\"any\"><th>any capability</th>";
  for (const populations::PartExclusion& part : parts)
    exclusionCell(page, part.task, "any", part.any);
  page << "</tr>\n";
  const auto apart = [&](const char* name, long populations::PartExclusion::*count) {
    if (std::none_of(parts.begin(), parts.end(),
                     [count](const populations::PartExclusion& p) { return p.*count > 0; }))
      return;
    page << "<tr class=\"apart\"><th>" << name << "</th>";
    for (const populations::PartExclusion& part : parts)
      page << "<td" << dataAttribute("task", part.task) << dataAttribute("capability", name)
           << dataAttribute("count", std::to_string(part.*count)) << ">" << part.*count << "</td>";
    page << "</tr>\n";
  };
  apart("run ended", &populations::PartExclusion::runEnded);
  apart("no reason recorded", &populations::PartExclusion::notRecorded);
  apart("reason naming no capability", &populations::PartExclusion::unattributed);
  page << "</table>\n";
  std::set<std::string> unattributed;
  for (const populations::PartExclusion& part : parts)
    unattributed.insert(part.unattributedReasons.begin(), part.unattributedReasons.end());
  if (unattributed.empty()) return;
  page << "<p class=\"none\">Reasons that name no capability:</p>\n<ul class=\"unattributed\">\n";
  for (const std::string& reason : unattributed) page << "<li>" << EscapeHtml(reason) << "</li>\n";
  page << "</ul>\n";
}

}  // namespace

std::string EscapeHtml(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  // Bytes of another encoding and control characters as the terminal shows them: the page is
  // UTF-8 throughout.
  for (char c : PrintableText(text)) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string BatchPage(const BatchFacts& facts, const JointEffort& effort,
                      const std::vector<SimulationCascade::UserOutcome>& users,
                      const BatchAnalysis& analysis) {
  const std::string scenario = SimulationCascade::UserName(facts.scenario);
  std::ostringstream page;
  page << head("Batch results: " + scenario) << "<h1>Batch results: " << EscapeHtml(scenario)
       << "</h1>\n<table class=\"facts\">\n";
  const populations::PeopleSummary& people = analysis.people;
  const std::pair<const char*, std::string> rows[] = {
      {"Population", populations::PopulationsText(people)},
      {"Scene", facts.scene},
      {"Scenario", facts.scenario},
      {"Design", facts.designName},
      {"Simulation level", std::to_string(facts.level)},
      {"Collision avoidance", facts.avoidance ? "on" : "off"},
      {"Seed", std::to_string(facts.seed)}};
  for (const auto& row : rows)
    if (!row.second.empty() || std::string(row.first) != "Population")
      page << "<tr><th>" << row.first << "</th><td>" << EscapeHtml(row.second) << "</td></tr>\n";
  page << "</table>\n";
  if (!facts.note.empty()) page << "<p class=\"note\">" << EscapeHtml(facts.note) << "</p>\n";
  const long succeeded =
      std::count_if(users.begin(), users.end(), [](const SimulationCascade::UserOutcome& user) {
        return user.state == SimulationCascade::Succeeded;
      });
  page << "<p><strong>" << succeeded << " of " << users.size()
       << " users succeeded.</strong></p>\n";
  sharesChart(page, scenario, analysis);
  peopleSection(page, people);

  // The tasks in the order they first appear, each with its name.
  std::vector<std::pair<std::string, std::string>> tasks;
  double most = 0.0;
  for (const SimulationCascade::UserOutcome& user : users) {
    most = std::max(most, user.duration);
    for (const SimulationCascade::TaskOutcome& task : user.tasks) {
      most = std::max(most, task.duration);
      if (std::none_of(tasks.begin(), tasks.end(),
                       [&](const auto& known) { return known.first == task.id; }))
        tasks.emplace_back(task.id, task.name);
    }
  }
  timeHistograms(page, scenario, tasks, users, most);
  jointSections(page, effort, analysis.groups);
  groupsChart(page, scenario, analysis.groups);
  exclusionTable(page, scenario, analysis.exclusion);
  page << kTail;
  return page.str();
}

std::string ComparisonPage(const std::vector<ComparedDesign>& designs) {
  std::ostringstream page;
  page << head("Design comparison") << "<h1>Design comparison</h1>\n<table class=\"facts\">\n";
  std::set<std::string> scenarios;
  for (std::size_t d = 0; d < designs.size(); ++d) {
    page << "<tr><th><span class=\"swatch\" style=\"background:"
         << kDesignColours[d % (sizeof kDesignColours / sizeof *kDesignColours)] << "\"></span> "
         << EscapeHtml(designs[d].label) << "</th><td>" << EscapeHtml(designs[d].path)
         << " (design " << EscapeHtml(designs[d].design) << ")</td></tr>\n";
    for (unsigned s = 0; s < designs[d].report->GetNumScenarios(); ++s)
      scenarios.insert(designs[d].report->GetScenarioReport(s)->GetScenarioName());
  }
  page << "</table>\n<p>Per scenario, each user's simulated time in each design; the users whose "
          "success differs between the designs come first.</p>\n";
  for (const std::string& scenario : scenarios) {
    // Every user of the scenario in any design; those whose success differs first.
    std::set<std::string> all;
    double most = 0.0;
    for (const ComparedDesign& design : designs)
      if (const ScenarioReport* report = design.report->GetScenarioReport(scenario))
        for (const std::string& vum : report->GetVUMList()) {
          all.insert(vum);
          double duration = -1.0;
          if (report->HasSucceeded(vum) && report->GetDurationResult(vum, duration))
            most = std::max(most, duration);
        }
    const auto differs = [&](const std::string& vum) {
      std::set<int> outcomes;
      for (const ComparedDesign& design : designs) {
        const ScenarioReport* report = design.report->GetScenarioReport(scenario);
        double unused = -1.0;
        outcomes.insert(!report || !report->GetDurationResult(vum, unused) ? -1
                        : report->HasSucceeded(vum)                        ? 1
                                                                           : 0);
      }
      return outcomes.size() > 1;
    };
    std::vector<std::string> ordered(all.begin(), all.end());
    std::stable_partition(ordered.begin(), ordered.end(), differs);
    std::string description;
    for (const ComparedDesign& design : designs)
      if (description.empty()) description = design.report->GetScenarioDescription(scenario);
    page << "<h2>Scenario " << EscapeHtml(scenario)
         << (description.empty() ? std::string() : ": " + EscapeHtml(description))
         << "</h2>\n<table class=\"bars\">\n";
    for (const std::string& vum : ordered) {
      page << "<tr class=\"group\"" << dataAttribute("user", vum) << "><th colspan=\"3\">"
           << EscapeHtml(vum)
           << (differs(vum) ? " <span class=\"differs\">(success differs)</span>" : "")
           << "</th></tr>\n";
      for (std::size_t d = 0; d < designs.size(); ++d) {
        const ScenarioReport* report = designs[d].report->GetScenarioReport(scenario);
        double duration = -1.0;
        const bool present = report && report->GetDurationResult(vum, duration);
        BarRow row;
        row.who = designs[d].label;
        row.succeeded = present && report->HasSucceeded(vum);
        row.seconds = row.succeeded ? duration : -1.0;
        row.colour = kDesignColours[d % (sizeof kDesignColours / sizeof *kDesignColours)];
        row.ran = present;
        row.why = present ? "" : "not run in this design";
        row.attributes = dataAttribute("user", vum) + dataAttribute("design", designs[d].label) +
                         dataAttribute("result", row.succeeded ? "succeeded"
                                                 : present     ? "failed"
                                                               : "not run") +
                         dataAttribute("seconds", row.succeeded ? ReportNumber(duration) : "");
        barRow(page, row, most);
      }
    }
    page << "</table>\n";
  }
  page << kTail;
  return page.str();
}

}  // namespace host
