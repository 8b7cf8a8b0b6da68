/*
 * Turns the users' successes in several design reports into accommodation curves, then words those
 * curves for the terminal or as CSV. VariantCurvesOf gathers one list of successes per report for
 * each scenario and hands the lists to populations::CurveOf. PrintVariantCurves and CurveTable
 * take the resulting PartCurves and work out the paired differences from the lists kept beside
 * each curve, so variants and points must stay in the same order. RelabelledReport stands apart
 * from that path and only copies a report under a new name. No state is kept between calls.
 */
#include "sweep/VariantCurves.h"

#include <iomanip>
#include <set>
#include <sstream>

#include "Shares.h"
#include "Simulation/Reports/DesignReport.h"
#include "Simulation/Reports/DesignReporter.h"
#include "Simulation/Reports/ScenarioReport.h"
#include "Variants.h"
#include "outputs/ResultsTable.h"

namespace host {

namespace {

// A difference of shares in percentage points, signed, one decimal ("+12.5 points").
std::string points(double difference) {
  std::ostringstream text;
  // The sign is shown for zero too, so no change reads "+0.0 points".
  text << std::showpos << std::fixed << std::setprecision(1) << difference * 100.0 << " points";
  return text.str();
}

}  // namespace

// The copy is made with new and handed to the caller as a bare pointer; the source is left as it
// was.
DesignReport* RelabelledReport(const DesignReport& source, const std::string& name) {
  DesignReport* copy = new DesignReport(name);
  for (unsigned s = 0; s < source.GetNumScenarios(); ++s) {
    const ScenarioReport* scenario = source.GetScenarioReport(s);
    ScenarioReport* target =
        new ScenarioReport(scenario->GetScenarioName(), scenario->GetScenarioDescription());
    for (const std::string& vum : scenario->GetVUMList()) {
      // What GetDurationResult returns is not looked at: if it leaves the duration untouched, -1
      // is copied. Success is copied on its own, not derived from the duration.
      double duration = -1.0;
      scenario->GetDurationResult(vum, duration);
      target->AddDurationResult(vum, duration, scenario->HasSucceeded(vum));
    }
    copy->AddScenarioReport(target);
  }
  return copy;
}

std::string TargetText(double target) {
  std::ostringstream text;
  // The stream's default format keeps six significant digits and drops trailing zeros, which also
  // hides the rounding of the product.
  text << target * 100.0 << " %";
  return text.str();
}

std::vector<std::string> ReachingLines(const populations::AccommodationCurve& curve,
                                       const VariantWording& wording) {
  const std::string share = TargetText(curve.target);
  std::string reaching;
  for (const populations::CurvePoint& point : curve.points)
    if (point.reaches) reaching += (reaching.empty() ? "" : ", ") + point.label;
  // Leaving here also guards the indexing below: past this line the curve has at least one point.
  if (reaching.empty()) return {wording.none + " " + share};
  std::vector<std::string> lines = {wording.reaching + " " + share + ": " + reaching};
  if (wording.along.empty()) return lines;
  const std::string& rising = curve.points[static_cast<std::size_t>(curve.risingEnd)].label;
  // A negative runEnd means that the rising end itself misses the target. Otherwise it is an index
  // into the points and may lie before risingEnd: with labels 1.4, 1.5, 1.6, risingEnd 2 and
  // runEnd 1, the run goes from 1.6 to 1.5.
  if (curve.runEnd < 0)
    lines.push_back(rising + ", where the curve rises to, does not accommodate " + share);
  else
    lines.push_back("the run of them from " + rising + ", where the curve rises to, ends at " +
                    curve.points[static_cast<std::size_t>(curve.runEnd)].label);
  if (!curve.monotone)
    lines.push_back("the curve is not monotone: its share falls and rises again along " +
                    wording.along);
  return lines;
}

std::vector<PartCurve> VariantCurvesOf(const DesignReporter& reporter,
                                       const std::vector<std::string>& labels,
                                       const std::vector<double>& values, double target) {
  std::vector<PartCurve> curves;
  for (const std::string& scenario : reporter.GetScenarioList()) {
    // One set of users, walked in the same order for every report, makes entry i of each succeeded
    // list the same user; the paired differences depend on that.
    const std::set<std::string> users = reporter.GetVUMList(scenario);
    PartCurve part;
    part.part = scenario;
    for (unsigned d = 0; d < reporter.GetNumReports(); ++d) {
      // Labels and values are indexed without a check, so each needs at least as many entries as
      // the reporter has reports.
      part.variants.push_back({labels[d], values[d], {}});
      for (const std::string& vum : users)
        part.variants.back().succeeded.push_back(
            reporter.GetReport(d)->HasSucceeded(scenario, vum));
    }
    part.curve = populations::CurveOf(part.variants, target);
    curves.push_back(std::move(part));
  }
  return curves;
}

std::string CurveTable(const std::vector<PartCurve>& curves, bool againstPrevious) {
  std::string table;
  const auto addRow = [&table](const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) table += (i ? "," : "") + CsvField(fields[i]);
    table += "\r\n";
  };
  addRow({"scenario", "task", "value", "users", "accommodated", "share", "ci_low", "ci_high",
          "against", "difference", "difference_low", "difference_high"});
  for (const PartCurve& part : curves) {
    // Only the first slash splits the name: "a/b/c" gives scenario "a" and task "b/c". Without a
    // slash, substr takes the whole name and the task stays empty.
    const std::size_t slash = part.part.find('/');
    const std::string scenario = part.part.substr(0, slash);
    const std::string task =
        slash == std::string::npos ? std::string() : part.part.substr(slash + 1);
    for (std::size_t d = 0; d < part.curve.points.size(); ++d) {
      const populations::Share& share = part.curve.points[d].accommodated;
      std::vector<std::string> fields = {scenario,
                                         task,
                                         part.curve.points[d].label,
                                         std::to_string(share.users),
                                         std::to_string(share.successes),
                                         ReportNumber(share.share),
                                         ReportNumber(share.low),
                                         ReportNumber(share.high)};
      if (d > 0) {
        // For the fourth variant (d = 3) the other is the third (2) when comparing with the
        // previous one, else the first (0).
        const std::size_t other = againstPrevious ? d - 1 : 0;
        const populations::PairedDifference paired = populations::PairedDifferenceOf(
            part.variants[d].succeeded, part.variants[other].succeeded);
        fields.insert(fields.end(), {part.variants[other].label, ReportNumber(paired.difference),
                                     ReportNumber(paired.low), ReportNumber(paired.high)});
      }
      // The first variant's row has 8 fields so far; padding it with 4 empty ones keeps it as wide
      // as the header.
      fields.resize(12);
      addRow(fields);
    }
  }
  return table;
}

void PrintVariantCurves(const std::vector<PartCurve>& curves, const VariantWording& wording,
                        std::ostream& out) {
  out << wording.heading << "\n";
  for (const PartCurve& part : curves) {
    const populations::AccommodationCurve& curve = part.curve;
    const std::vector<populations::Variant>& variants = part.variants;
    const std::string share = TargetText(curve.target);
    std::string line = "  " + part.part + ":";
    // The first point is told by its address, so the loop must go by reference: a copy would never
    // match and the line would start with "; ".
    for (const populations::CurvePoint& point : curve.points)
      line += (&point == &curve.points.front() ? " " : "; ") + point.label + wording.afterLabel +
              populations::ShareText(point.accommodated);
    out << line << "\n";
    for (const std::string& said : ReachingLines(curve, wording)) out << "    " << said << "\n";
    for (std::size_t d = 1; d < variants.size(); ++d) {
      const std::size_t other = wording.againstPrevious ? d - 1 : 0;
      // The order of the arguments matters: firstOnly is printed below with the label of variant d
      // and secondOnly with that of the other.
      const populations::PairedDifference paired =
          populations::PairedDifferenceOf(variants[d].succeeded, variants[other].succeeded);
      out << "    " << variants[d].label << " against " << variants[other].label << ": "
          << points(paired.difference) << " (" << points(paired.low) << " to "
          << points(paired.high) << "); " << paired.firstOnly << " succeed only " << wording.in
          << " " << variants[d].label << ", " << paired.secondOnly << " only " << wording.in << " "
          << variants[other].label << "\n";
    }
  }
}

}  // namespace host
