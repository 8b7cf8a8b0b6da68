#include "SweepPage.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "ResultsPage.h"
#include "ResultsTable.h"
#include "Shares.h"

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
    const bool first = static_cast<long>(p) == part.curve.firstReaching;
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

}  // namespace

std::string SweepPage(const std::string& name, const std::string& scene,
                      const std::string& scenario, const std::vector<PartCurve>& curves) {
  std::ostringstream page;
  page
      << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
      << "Design sweep: " << EscapeHtml(name) << "</title>\n<style>\n"
      << kStyle << "</style>\n</head>\n<body>\n<h1>Design sweep: " << EscapeHtml(name)
      << "</h1>\n<table class=\"facts\"><tr><th>Scene</th><td>" << EscapeHtml(scene)
      << "</td></tr><tr><th>Scenario</th><td>" << EscapeHtml(scenario)
      << "</td></tr></table>\n<p>The share of the users accommodated at each value, the shaded "
         "band its 95 % confidence interval (Wilson's score method); the dashed line is the "
         "target share, the blue point the first value, in the order given, that reaches it.</p>\n";
  for (const PartCurve& part : curves) {
    if (part.curve.points.empty()) continue;
    page << "<h2>" << EscapeHtml(part.part) << "</h2>\n";
    chart(page, part);
    page << "<table class=\"points\"><tr><th>" << EscapeHtml(name)
         << "</th><th>accommodated</th><th>against the value before</th></tr>\n";
    for (std::size_t p = 0; p < part.curve.points.size(); ++p) {
      const populations::CurvePoint& point = part.curve.points[p];
      page << "<tr" << (static_cast<long>(p) == part.curve.firstReaching ? " class=\"first\"" : "")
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
    page << "</table>\n<p>"
         << (part.curve.firstReaching < 0
                 ? "No value accommodates " + TargetText(part.curve.target) + "."
                 : "First value to accommodate " + TargetText(part.curve.target) + ": " +
                       EscapeHtml(
                           part.curve.points[static_cast<std::size_t>(part.curve.firstReaching)]
                               .label) +
                       ".")
         << "</p>\n";
  }
  page << "</body>\n</html>\n";
  return page.str();
}

}  // namespace host
