#!/usr/bin/python3
"""The validation of the suite's answers against published data (docs/validation.md).

    validation.py --build BUILD [--people N] [--jobs J] [--reach] [--page PAGE]

Computes the rows of the validation page and prints them as rows of its table:
- the population's stature and mass percentiles (5, 50, 95) by sex and age band, over 20,000
  people drawn from the bundled description (seed 1), beside the survey's;
- the share accommodated at each of the nine wall-shelf heights of the design sweep, over the
  first N people of seed 1 who stand without a mobility aid (N = 100 unless --people), run by
  BUILD's vantor-sim at level 1 in J worker processes (--jobs, 2 unless given), beside the share
  the handbook's grip-reach ratio gives for the same people and the same demand.
With --reach it also runs the reach rows, the test program's ValidationReach cases (grip reach,
reach lost with age, the wheelchair user's reach), and takes their rows. With --page it writes
all the rows into the page's two tables (held rows, rows not yet held), between the page's
markers, and leaves the rest of the page as it was.

Each row states the tolerance it is held to. The status is 1 when a held row lies outside it (or
a run fails), 0 otherwise. The sweep's files go to a private temporary folder, removed on every
ending. The published figures and tolerances of these rows are written once, below; the reach
rows' in the test program (CommonFiles/Kestrum/tests/Motion/ValidationReachTest.cpp).
"""
import argparse
import csv
import json
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))

from datagen import population  # noqa: E402

DESCRIPTION = os.path.join(SOURCE, "Data", "Populations", "Adults18to85.json")
# The survey's percentiles of stature (m) and mass (kg) by sex and age band, where the population
# data keeps them: {"stature"|"mass": {"male"|"female": {"20-29": {"5": v, "50": v, "95": v}}}}.
SURVEY = os.path.join(SOURCE, "Data", "Populations", "Adults18to85-survey.json")
PEOPLE = 20000
SEED = 1
Z = 1.959963984540054

# Percentile rows: held within the percentile's sampling error (below) plus this model tolerance.
MODEL_TOLERANCE = {"stature": 0.01, "mass": 3.0}
# Percentiles: mass is drawn through the survey's percentiles; stature is drawn normal through the
# 10th and 90th, so its 5th and 95th may stand off the survey's by what its tails depart from a
# normal law (up to 2.3 cm in the report's bands).
PERCENTILE_TOLERANCE = {"stature": 0.025, "mass": 3.0}
UNITS = {"stature": "m", "mass": "kg"}

# Shelf rows. The heights of the README's sweep (the shelf's board, its posAbs.z, the jar moved
# with it); the jar's grasp point lies 8.5 cm above the board (the jar's middle), and the palm must
# come within 3 cm of it before the hand closes on the jar.
SHELVES = [2.2, 2.1, 2.0, 1.9, 1.8, 1.7, 1.6, 1.5, 1.4]
POINT_ABOVE_SHELF = 0.085
ALLOWANCE = 0.03
# The handbook's vertical grip reach as a ratio of stature (standing, flat-footed).
GRIP_RATIO = 1.175
# Held within the paired difference's sampling error plus this model tolerance (share, 0 to 1).
SHELF_MODEL_TOLERANCE = 0.10
SCENE = "Data/SceneModels/Kitchen.xml"
SCENARIO = "Data/Scenarios/ReachHighShelf.xml"


def percentile(sorted_values, p):
    """The p-th percentile (0-100) by linear interpolation between order statistics."""
    n = len(sorted_values)
    at = (n - 1) * p / 100.0
    low = int(math.floor(at))
    high = min(low + 1, n - 1)
    return sorted_values[low] + (sorted_values[high] - sorted_values[low]) * (at - low)


def percentile_error(sorted_values, p):
    """Half the width of the percentile's distribution-free 95 % interval: the order statistics
    at ranks n p -+ 1.96 sqrt(n p (1 - p))."""
    n = len(sorted_values)
    q = p / 100.0
    spread = Z * math.sqrt(n * q * (1 - q))
    low = sorted_values[max(0, int(math.floor(n * q - spread)))]
    high = sorted_values[min(n - 1, int(math.ceil(n * q + spread)))]
    return (high - low) / 2.0


def wilson(share, n):
    """Wilson's 95 % score interval of a share of n."""
    centre = (share + Z * Z / (2 * n)) / (1 + Z * Z / n)
    half = Z / (1 + Z * Z / n) * math.sqrt(share * (1 - share) / n + Z * Z / (4 * n * n))
    return max(0.0, centre - half), min(1.0, centre + half)


def people(description_text, count, seed):
    """(sex, age, stature, mass, aid, file name, text) of the people a seed draws."""
    description = population.parse(description_text)
    for name, text in population.generate(description, count, seed):
        person = re.search(r'<person sex="(\w+)" age="(\d+)"', text)
        stature = re.search(r'<stature value="([0-9.]+)"', text)
        mass = re.search(r'<mass value="([0-9.]+)"', text)
        aid = re.search(r'<mobilityAid value="([^"]+)"', text)
        yield (person.group(1), int(person.group(2)), float(stature.group(1)),
               float(mass.group(1)), aid.group(1) if aid else None, name, text)


def survey_percentiles():
    """The survey's percentiles by quantity, sex and band ("20-29"), each a map from the
    percentile ("5") to its value or None where the survey gives none; None without the file."""
    try:
        with open(SURVEY, encoding="utf-8") as f:
            survey = json.load(f)
    except FileNotFoundError:
        return None
    table = {}
    for quantity in ("stature", "mass"):
        for entry in survey.get(quantity, {}).get("bands", []):
            key = "%d-%d" % tuple(entry["ages"])
            for sex in ("male", "female"):
                table.setdefault(quantity, {}).setdefault(sex, {})[key] = \
                    entry[sex]["percentiles"]
    return table


def figure(value, unit):
    return "%.3f" % value if unit == "m" else "%.1f" % value


def population_rows(description_text):
    bands = [tuple(b["ages"]) for b in
             json.loads(description_text)["anthropometry"]["stature"]["bands"]]
    values = {}
    for sex, age, stature, mass, _aid, _name, _text in people(description_text, PEOPLE, SEED):
        band = next(b for b in bands if b[0] <= age <= b[1])
        group = values.setdefault((sex, band), {"stature": [], "mass": []})
        group["stature"].append(stature)
        group["mass"].append(mass)
    survey = survey_percentiles()
    survey_means = {}
    try:
        with open(SURVEY, encoding="utf-8") as f:
            for quantity, table in json.load(f).items():
                if isinstance(table, dict) and "bands" in table:
                    for entry in table["bands"]:
                        for sex in ("male", "female"):
                            survey_means.setdefault(quantity, {}).setdefault(sex, {})[
                                "%d-%d" % tuple(entry["ages"])] = entry[sex]["mean"]
    except FileNotFoundError:
        pass
    rows = []
    # The survey's means, which the description holds as published, beside the drawn means: held
    # within 1.96 standard errors of the drawn mean plus the model tolerance.
    anthropometry = json.loads(description_text)["anthropometry"]
    for quantity in ("stature", "mass"):
        unit = UNITS[quantity]
        for sex, who in (("male", "men"), ("female", "women")):
            for entry in anthropometry[quantity]["bands"]:
                band = tuple(entry["ages"])
                drawn = values.get((sex, band), {quantity: []})[quantity]
                n = len(drawn)
                mean = sum(drawn) / n
                sd = math.sqrt(sum((v - mean) ** 2 for v in drawn) / (n - 1))
                tolerance = Z * sd / math.sqrt(n) + MODEL_TOLERANCE[quantity]
                # The survey's published mean: the description holds it beside a mean and SD;
                # a band drawn through percentiles leaves it to the survey's file.
                wanted = entry[sex].get("mean")
                if wanted is None:
                    wanted = survey_means[quantity][sex]["%d-%d" % band]
                within = abs(mean - wanted) <= tolerance
                rows.append((["%s mean, %s %d-%d (%d drawn)" % (quantity.capitalize(), who,
                                                                band[0], band[1], n),
                              "%s %s" % (figure(mean, unit), unit),
                              "%s %s" % (figure(wanted, unit), unit),
                              "± %s %s" % (figure(tolerance, unit), unit), "[4]",
                              "held, within" if within else "held, OUTSIDE"], within, True))
    for quantity in ("stature", "mass"):
        unit = UNITS[quantity]
        for sex, who in (("male", "men"), ("female", "women")):
            for band in bands:
                drawn = sorted(values.get((sex, band), {quantity: []})[quantity])
                label = "%s P5 / P50 / P95, %s %d-%d (%d drawn)" % (
                    quantity.capitalize(), who, band[0], band[1], len(drawn))
                simulated = [percentile(drawn, p) for p in (5, 50, 95)]
                tolerance = [percentile_error(drawn, p) + PERCENTILE_TOLERANCE[quantity]
                             for p in (5, 50, 95)]
                key = "%d-%d" % band
                published = None
                if survey:
                    published = survey.get(quantity, {}).get(sex, {}).get(key)
                cells = [label, " / ".join(figure(v, unit) for v in simulated) + " " + unit]
                if published and any(published.get(str(p)) is not None for p in (5, 50, 95)):
                    # A percentile the survey does not give (the 95th of stature at 80 and
                    # older) is shown as "-" and not compared.
                    wanted = [published.get(str(p)) for p in (5, 50, 95)]
                    within = all(w is None or abs(s - w) <= t
                                 for s, w, t in zip(simulated, wanted, tolerance))
                    cells += [" / ".join("-" if v is None else figure(v, unit) for v in wanted)
                              + " " + unit,
                              "± " + " / ".join(figure(t, unit) for t in tolerance) + " " + unit,
                              "[4]", "held, within" if within else "held, OUTSIDE"]
                    rows.append((cells, within, True))
                else:
                    cells += ["-",
                              "± " + " / ".join(figure(t, unit) for t in tolerance) + " " + unit,
                              "[4]",
                              "not held: the survey's percentiles are not in the population "
                              "data yet"]
                    rows.append((cells, True, False))
    return rows


def shelf_rows(description_text, host, run_folder, count, jobs, folder):
    """The sweep by the host in its run folder over the first count unaided people."""
    users = os.path.join(folder, "people")
    os.mkdir(users)
    statures = {}
    for _sex, _age, stature, _mass, aid, name, text in people(description_text, 10 * count, SEED):
        if aid is None and len(statures) < count:
            with open(os.path.join(users, name), "w", encoding="utf-8") as f:
                f.write(text)
            statures[os.path.splitext(name)[0]] = stature
    table = os.path.join(folder, "sweep.csv")
    # The handbook's reach is flat-footed: the scenario's reach runs without its rise on the toes
    # (no param2), its task model read where the scenario's own lies.
    with open(os.path.join(SOURCE, SCENARIO), encoding="utf-8") as f:
        scenario = f.read()
    model = re.search(r'taskModelUsi="([^"]+)"', scenario).group(1)
    scenario = scenario.replace(
        'taskModelUsi="%s"' % model,
        'taskModelUsi="%s"' % os.path.join(SOURCE, os.path.dirname(SCENARIO), model))
    scenario = re.sub(r'(<result type="MoveEndEffectorsToPoiSet"[^>]*?) param2="[^"]*"', r"\1",
                      scenario)
    flat = os.path.join(folder, "ReachHighShelfFlatFooted.xml")
    with open(flat, "w", encoding="utf-8") as f:
        f.write(scenario)
    command = [host, "--batch", SCENE, flat, users, "--level", "1", "--jobs", str(jobs),
               "--vary", "wallShelf+jar@posAbs.z=" + ",".join("%g" % z for z in SHELVES),
               "--report", os.path.join(folder, "SimulationReport.xml"),
               "--design", os.path.join(folder, "DesignReport.xml"), "--csv", table]
    run = subprocess.run(command, cwd=run_folder, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        sys.stdout.write(run.stdout)
        raise RuntimeError("the sweep ended with status %d" % run.returncode)
    rows = []
    for z in SHELVES:
        variant = os.path.join(folder, "sweep-%g.csv" % z)
        succeeded = {}
        with open(variant, newline="", encoding="utf-8") as f:
            for row in csv.DictReader(f):
                if row["user"] and not row["task"]:
                    succeeded[row["user"]] = row["result"] == "succeeded"
        names = sorted(statures)
        missing = [n for n in names if n not in succeeded]
        if missing:
            raise RuntimeError("%s has no row of %s" % (variant, missing[0]))
        demand = z + POINT_ABOVE_SHELF - ALLOWANCE
        handbook = {n: GRIP_RATIO * statures[n] >= demand for n in names}
        n = len(names)
        sim = sum(succeeded[m] for m in names) / n
        book = sum(handbook[m] for m in names) / n
        discordant = sum(succeeded[m] != handbook[m] for m in names) / n
        paired = Z * math.sqrt(max(0.0, discordant - (sim - book) ** 2) / n)
        tolerance = paired + SHELF_MODEL_TOLERANCE
        within = abs(sim - book) <= tolerance + 1e-12
        low, high = wilson(sim, n)
        cells = ["Share accommodated, shelf at %.2f m (%d people; the simulated share's 95 %% "
                 "band %.1f-%.1f %%)" % (z, n, 100 * low, 100 * high),
                 "%.1f %%" % (100 * sim), "%.1f %%" % (100 * book),
                 "± %.1f points" % (100 * tolerance), "[5]",
                 "held, within" if within else "held, OUTSIDE"]
        rows.append((cells, within, True))
    return rows


def reach_rows(tests, folder):
    run = subprocess.run([tests, "--gtest_filter=ValidationReach.*"], cwd=folder,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    rows = []
    for line in run.stdout.splitlines():
        if line.startswith("| "):
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            status = cells[-1]
            rows.append((cells, "OUTSIDE" not in status or status.startswith("not held"),
                         not status.startswith("not held")))
    if run.returncode != 0:
        sys.stdout.write(run.stdout)
    return rows, run.returncode == 0


def write_page(page, rows):
    with open(page, encoding="utf-8") as f:
        text = f.read()
    for marker, wanted in (("held", True), ("not-held", False)):
        lines = ["| " + " | ".join(cells) + " |" for cells, _ok, held in rows if held == wanted]
        begin, end = "<!-- %s rows -->\n" % marker, "<!-- end of %s rows -->" % marker
        start = text.index(begin) + len(begin)
        stop = text.index(end)
        header = ("| Quantity | Simulated | Published | Tolerance | Source | Held |\n"
                  "|---|---|---|---|---|---|\n")
        text = text[:start] + header + "\n".join(lines) + "\n" + text[stop:]
    with open(page, "w", encoding="utf-8") as f:
        f.write(text)


def _positive(text):
    try:
        value = int(text)
    except ValueError:
        value = 0
    if value < 1:
        raise argparse.ArgumentTypeError("a whole number of at least 1, not \"%s\"" % text)
    return value


def main(argv):
    parser = argparse.ArgumentParser(prog="validation.py",
                                     description="Computes the rows of docs/validation.md.")
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--people", type=_positive, default=100,
                        help="people of the shelf sweep (default 100)")
    parser.add_argument("--jobs", type=_positive, default=2, help="the sweep's workers (default 2)")
    parser.add_argument("--reach", action="store_true",
                        help="also run the reach rows of the test program")
    parser.add_argument("--page", help="write the rows into this page's tables")
    args = parser.parse_args(argv)
    build = os.path.abspath(args.build)
    host = os.path.join(build, "Applications", "SimulationHost", "vantor-sim")
    with open(DESCRIPTION, encoding="utf-8") as f:
        description_text = f.read()

    folder = tempfile.mkdtemp(prefix="validation-")
    # A signal that ends the run removes the folder too; one started ignored stays ignored.
    for number in (signal.SIGTERM, signal.SIGHUP):
        if signal.getsignal(number) != signal.SIG_IGN:
            signal.signal(number, lambda s, _f: sys.exit(128 + s))
    ok = True
    rows = []
    try:
        if args.reach:
            tests = os.path.join(build, "CommonFiles", "Kestrum", "KestrumMotionTests")
            reach, passed = reach_rows(tests, os.path.join(build, "testrun",
                                                            "KestrumMotionTests"))
            rows += reach
            ok = ok and passed
        rows += population_rows(description_text)
        rows += shelf_rows(description_text, host, os.path.join(build, "run"), args.people,
                           args.jobs, folder)
    except (RuntimeError, OSError) as e:
        print("FAILED: %s" % e)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for cells, within, held in rows:
        print("| " + " | ".join(cells) + " |")
        ok = ok and within
    if args.page:
        write_page(args.page, rows)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
