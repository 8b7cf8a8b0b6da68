#include "sweep/SweepPage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "Shares.h"
#include "outputs/ResultsPage.h"
#include "outputs/ResultsTable.h"

namespace host {

namespace {

const char* const kStyle =
    "body{font-family:'DejaVu Sans',Arial,sans-serif;margin:20px;max-width:1240px;color:#222;"
    "font-size:14px}h1{font-size:22px}h2{font-size:18px;margin:28px 0 8px;border-bottom:1px "
    "solid #bbb}table{border-collapse:collapse}td,th{padding:2px 14px 2px 0;text-align:left;"
    "font-weight:normal}.facts th{color:#555}.first td{font-weight:bold}\n"
    "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}\n";

// The chart's frame in SVG units: the plot's left, top, width and height.
const double kLeft = 60.0, kTop = 16.0, kWidth = 560.0, kHeight = 220.0;

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// A difference in percentage points, signed ("+12.5").
std::string signedNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%+.1f", value);
  return text;
}

std::string attribute(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + EscapeHtml(value) + "\"";
}

// The curve over the values as given on a linear scale of value (a single value in the middle).
void chart(std::ostringstream& page, const PartCurve& part) {
  const std::vector<populations::CurvePoint>& points = part.curve.points;
  double least = points.front().value, most = points.front().value;
  for (const populations::CurvePoint& point : points) {
    least = std::min(least, point.value);
    most = std::max(most, point.value);
  }
  const auto x = [&](double value) {
    return most > least ? kLeft + (value - least) / (most - least) * kWidth : kLeft + kWidth / 2;
  };
  const auto y = [&](double share) { return kTop + (1.0 - share) * kHeight; };
  // The points from the least value to the most.
  std::vector<const populations::CurvePoint*> sorted;
  for (const populations::CurvePoint& point : points) sorted.push_back(&point);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto* a, const auto* b) { return a->value < b->value; });
  std::string band, line;
  for (const auto* point : sorted)
    band += number(x(point->value)) + "," + number(y(point->accommodated.high)) + " ";
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
    band += number(x((*it)->value)) + "," + number(y((*it)->accommodated.low)) + " ";
  for (const auto* point : sorted)
    line += number(x(point->value)) + "," + number(y(point->accommodated.share)) + " ";
  band.pop_back();
  line.pop_back();
  page << "<svg class=\"curve\" width=\"660\" height=\"280\" viewBox=\"0 0 660 280\""
       << attribute("data-part", part.part) << " role=\"img\">\n"
       << "<rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << kWidth << "\" height=\""
       << kHeight << "\" fill=\"#fafafa\" stroke=\"#999\"/>\n";
  for (int percent = 0; percent <= 100; percent += 25)
    page << "<text x=\"" << kLeft - 6 << "\" y=\"" << number(y(percent / 100.0) + 4)
         << "\" font-size=\"11\" text-anchor=\"end\">" << percent << " %</text>\n";
  page << "<polygon class=\"band\" points=\"" << band
       << "\" fill=\"#a5d6a7\" stroke=\"none\"/>\n<line class=\"target\" x1=\"" << kLeft
       << "\" x2=\"" << kLeft + kWidth << "\" y1=\"" << number(y(part.curve.target)) << "\" y2=\""
       << number(y(part.curve.target))
       << "\" stroke=\"#c62828\" stroke-dasharray=\"6 4\"/>\n<polyline class=\"line\" points=\""
       << line << "\" fill=\"none\" stroke=\"#2e7d32\" stroke-width=\"2\"/>\n";
  for (std::size_t p = 0; p < points.size(); ++p) {
    const populations::CurvePoint& point = points[p];
    const bool first = static_cast<long>(p) == part.curve.runEnd;
    page << "<circle class=\"point" << (first ? " first" : "") << "\" cx=\""
         << number(x(point.value)) << "\" cy=\"" << number(y(point.accommodated.share)) << "\" r=\""
         << (first ? 6 : 4) << "\" fill=\"" << (first ? "#1565c0" : "#2e7d32") << "\""
         << attribute("data-value", point.label)
         << attribute("data-share", ReportNumber(point.accommodated.share))
         << attribute("data-low", ReportNumber(point.accommodated.low))
         << attribute("data-high", ReportNumber(point.accommodated.high)) << "/>\n"
         << "<text x=\"" << number(x(point.value)) << "\" y=\"" << kTop + kHeight + 16
         << "\" font-size=\"11\" text-anchor=\"middle\">" << EscapeHtml(point.label) << "</text>\n";
  }
  page << "</svg>\n";
}

// Where the users fail: each user counted at the hardest value that still accommodates them (of
// the values the user is accommodated at, the one the fewest users are), as bars in the order of
// the values, one more for the users no value accommodates, and the value that ends the run of
// values reaching the target share from the side the curve rises to marked by a dashed line.
// Drawn from one count per value.
void limits(std::ostringstream& page, const PartCurve& part) {
  const std::vector<populations::Variant>& variants = part.variants;
  const std::vector<populations::CurvePoint>& points = part.curve.points;
  if (variants.empty() || variants.size() != points.size()) return;
  std::vector<std::size_t> hardest(variants.size());
  for (std::size_t v = 0; v < hardest.size(); ++v) hardest[v] = v;
  std::stable_sort(hardest.begin(), hardest.end(), [&](std::size_t a, std::size_t b) {
    return points[a].accommodated.share < points[b].accommodated.share;
  });
  std::vector<std::size_t> count(variants.size() + 1, 0);
  for (std::size_t u = 0; u < variants.front().succeeded.size(); ++u) {
    std::size_t at = variants.size();
    for (std::size_t v : hardest)
      if (u < variants[v].succeeded.size() && variants[v].succeeded[u]) {
        at = v;
        break;
      }
    ++count[at];
  }
  // The slots from the least value to the most, and "none" beyond the hardest end.
  std::vector<std::size_t> slots(variants.size());
  for (std::size_t v = 0; v < slots.size(); ++v) slots[v] = v;
  std::stable_sort(slots.begin(), slots.end(),
                   [&](std::size_t a, std::size_t b) { return points[a].value < points[b].value; });
  const bool harderUp = static_cast<std::size_t>(part.curve.risingEnd) != slots.back();
  slots.insert(harderUp ? slots.end() : slots.begin(), variants.size());
  std::size_t most = 1;
  for (std::size_t c : count) most = std::max(most, c);
  const double slot = kWidth / static_cast<double>(slots.size());
  page << "<svg class=\"limits\" width=\"660\" height=\"280\" viewBox=\"0 0 660 280\""
       << attribute("data-part", part.part) << " role=\"img\">\n"
       << "<rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << kWidth << "\" height=\""
       << kHeight << "\" fill=\"#fafafa\" stroke=\"#999\"/>\n"
       << "<text x=\"" << kLeft - 6 << "\" y=\"" << kTop + 4
       << "\" font-size=\"11\" text-anchor=\"end\">" << most << "</text>\n"
       << "<text x=\"" << kLeft - 6 << "\" y=\"" << kTop + kHeight + 4
       << "\" font-size=\"11\" text-anchor=\"end\">0</text>\n";
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::size_t v = slots[i];
    const bool none = v == variants.size();
    const double height = kHeight * static_cast<double>(count[v]) / static_cast<double>(most);
    const double x = kLeft + slot * static_cast<double>(i);
    const std::string label = none ? "none" : points[v].label;
    page << "<rect class=\"limit" << (none ? " none" : "") << "\" x=\"" << number(x + slot * 0.15)
         << "\" y=\"" << number(kTop + kHeight - height) << "\" width=\"" << number(slot * 0.7)
         << "\" height=\"" << number(height) << "\" fill=\"" << (none ? "#9e9e9e" : "#5c6bc0")
         << "\"" << attribute("data-value", label)
         << attribute("data-users", std::to_string(count[v])) << "/>\n"
         << "<text x=\"" << number(x + slot / 2) << "\" y=\"" << kTop + kHeight + 16
         << "\" font-size=\"11\" text-anchor=\"middle\">" << EscapeHtml(label) << "</text>\n";
    // The line on the easier side of the value: the bars beyond it are the users it accommodates.
    if (static_cast<long>(v) == part.curve.runEnd) {
      const double at = harderUp ? x + 2 : x + slot - 2;
      page << "<line class=\"target\" x1=\"" << number(at) << "\" x2=\"" << number(at) << "\" y1=\""
           << kTop << "\" y2=\"" << kTop + kHeight
           << "\" stroke=\"#c62828\" stroke-dasharray=\"6 4\" stroke-width=\"2\"/>\n"
           << "<text x=\"" << number(at + (harderUp ? 4 : -4)) << "\" y=\"" << kTop + 12
           << "\" font-size=\"11\" fill=\"#c62828\" text-anchor=\"" << (harderUp ? "start" : "end")
           << "\">" << TargetText(part.curve.target) << "</text>\n";
    }
  }
  page << "</svg>\n";
}

}  // namespace

std::string SweepPage(const std::string& name, const std::string& scene,
                      const std::string& scenario, const std::vector<PartCurve>& curves) {
  std::ostringstream page;
  page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
       << "Design sweep: " << EscapeHtml(name) << "</title>\n<style>\n"
       << kStyle << "</style>\n</head>\n<body>\n<h1>Design sweep: " << EscapeHtml(name)
       << "</h1>\n<table class=\"facts\"><tr><th>Scene</th><td>" << EscapeHtml(scene)
       << "</td></tr><tr><th>Scenario</th><td>" << EscapeHtml(scenario)
       << "</td></tr></table>\n<p>The share of the users accommodated at each value, the shaded "
          "band its 95 % confidence interval (Wilson's score method); the dashed line is the "
          "target share, the blue point the value that ends the run of values reaching it from "
          "the side the curve rises to.</p>\n";
  for (const PartCurve& part : curves) {
    if (part.curve.points.empty()) continue;
    page << "<h2>" << EscapeHtml(part.part) << "</h2>\n";
    chart(page, part);
    page << "<p>Where the users fail: each user at the hardest value that still accommodates them "
            "(of the values the user is accommodated at, the one the fewest users are), "
            "&ldquo;none&rdquo; the users no value accommodates. The dashed line stands before "
            "the value that ends the run of values accommodating "
         << TargetText(part.curve.target)
         << ": the bars beyond it, that value's and the harder ones', are the users it "
            "accommodates.</p>\n";
    limits(page, part);
    page << "<table class=\"points\"><tr><th>" << EscapeHtml(name)
         << "</th><th>accommodated</th><th>against the value before</th></tr>\n";
    for (std::size_t p = 0; p < part.curve.points.size(); ++p) {
      const populations::CurvePoint& point = part.curve.points[p];
      page << "<tr" << (static_cast<long>(p) == part.curve.runEnd ? " class=\"first\"" : "")
           << "><td>" << EscapeHtml(point.label) << "</td><td>"
           << populations::ShareText(point.accommodated) << "</td><td>";
      if (p > 0) {
        const populations::PairedDifference paired = populations::PairedDifferenceOf(
            part.variants[p].succeeded, part.variants[p - 1].succeeded);
        page << signedNumber(paired.difference * 100.0) << " points ("
             << signedNumber(paired.low * 100.0) << " to " << signedNumber(paired.high * 100.0)
             << ")";
      }
      page << "</td></tr>\n";
    }
    page << "</table>\n";
    const VariantWording wording{
        "", "no value accommodates", "values that accommodate", "", "", true, "the values"};
    for (std::string said : ReachingLines(part.curve, wording)) {
      said[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(said[0])));
      page << "<p class=\"reaching\">" << EscapeHtml(said) << ".</p>\n";
    }
  }
  page << "</body>\n</html>\n";
  return page.str();
}

}  // namespace host
