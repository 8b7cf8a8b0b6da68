#pragma once
// Design variants run by the same users, as the terminal gives them: per scenario (and task) of
// the design reports, the share of the users every report holds that each variant accommodates
// with its 95 % Wilson interval, the variants that accommodate the target share (or that none
// does), for variants along a dimension the one that ends their run from the side the curve rises
// to and whether the curve is not monotone (populations::CurveOf), and the paired difference of
// each variant from the first or from the one before it, with its 95 % interval
// (populations::PairedDifferenceOf). Raises no numbered message.
#include <ostream>
#include <string>
#include <vector>

#include "Variants.h"

class DesignReport;
class DesignReporter;

namespace host {

// How the lines name the variants: a comparison of design reports names designs, a sweep
// values ("Accommodated at each value of wallShelf@posAbs.z").
struct VariantWording {
  std::string heading;           // the first line, without its end
  std::string none;              // "no design accommodates" (the target share follows)
  std::string reaching;          // "designs that accommodate" (the target share and labels follow)
  std::string afterLabel;        // between a variant's label and its share (" ", ": ")
  std::string in;                // "in", "at": "1 succeed only in b.xml"
  bool againstPrevious = false;  // each variant against the one before it, else the first
  // Variants along a dimension ("the values", "the scene files in their order"): the run from the
  // side the curve rises to and a curve that is not monotone are said; empty for designs that
  // have no order.
  std::string along;
};

// One scenario's (or task's) curve over the variants, and each variant's users' results.
struct PartCurve {
  std::string part;
  std::vector<populations::Variant> variants;
  populations::AccommodationCurve curve;
};
// The variants are the reporter's reports in order, `labels` naming them and `values` giving
// their values; per scenario of the reports, over the users every report holds.
std::vector<PartCurve> VariantCurvesOf(const DesignReporter& reporter,
                                       const std::vector<std::string>& labels,
                                       const std::vector<double>& values, double target);
void PrintVariantCurves(const std::vector<PartCurve>& curves, const VariantWording& wording,
                        std::ostream& out);
// What the curve says of the target, a line each without its indent or end: the variants that
// accommodate it ("values that accommodate 95 %: 1.7, 1.6") or that none does; along a dimension,
// where the run of them from the side the curve rises to ends ("the run of them from 1.4, where
// the curve rises to, ends at 1.7"), and that the curve is not monotone where it is not.
std::vector<std::string> ReachingLines(const populations::AccommodationCurve& curve,
                                       const VariantWording& wording);

// The curves as a table for spreadsheets (CSV as ResultsTable.h writes it, one header row):
//
//   scenario,task,value,users,accommodated,share,ci_low,ci_high,against,difference,
//   difference_low,difference_high
//
// One row per part (the scenario as a whole, an empty task, then each task) and variant, in the
// variants' order: the variant's label as the curve gives it, the users the curve counts and those
// it accommodates, their share (0 to 1) with its 95 % Wilson band, then the variant's paired
// difference (a difference of shares, -1 to 1) with its 95 % interval from the variant the lines
// compare it with (the one before it, or the first), named in `against`: empty on the first
// variant's rows. Numbers are written as the design report writes them.
std::string CurveTable(const std::vector<PartCurve>& curves, bool againstPrevious);

// A copy of the report under another design name, its scenarios and results copied, so that
// reports of one design name (two runs of one scene) can be read side by side.
DesignReport* RelabelledReport(const DesignReport& source, const std::string& name);

// A share as a percentage without needless decimals ("95 %", "97.5 %").
std::string TargetText(double target);

}  // namespace host
