#!/usr/bin/env python3
"""Checks tools/make_population.py against its descriptions: a generated population, read back
from the written user-model files, matches the description it was drawn from (shares of ages and
sexes, each capability's mean and spread per age band and sex, the stated correlations, the
impairments' prevalence per age band, the hearing levels, stature and mass per age band and their
correlation), every person is coherent, the same seed writes the same bytes, and descriptions,
counts and folders it cannot use are refused before anything is written.

Tolerances are about four standard errors, so a correct generator fails a check very rarely
(the seeds are fixed, so a run repeats exactly).
"""
import copy
import json
import math
import os
import re
import resource
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "make_population.py")
BUNDLED = os.path.join(ROOT, "Data", "Populations", "Adults18to85.json")
PYTHON = os.environ.get("PYTHON", sys.executable)
SEXES = ("male", "female")
DEXTERITY_USER = os.path.join(ROOT, "Data", "UserModels", "UserModel10 - Reduced Dexterity.usi")
DEFAULT_USER = os.path.join(ROOT, "Data", "UserModels", "UserModel6 - Default.usi")
# The default user's forces and torques, by element of the file.
DEFAULT_FORCES = {"pullForce": 330, "pushForce": 300, "inForce": 170, "outForce": 150,
                  "hip/flexionTorque": 140, "hip/extensionTorque": 200,
                  "knee/flexionForce": 350, "knee/extensionForce": 600}
NAME = re.compile(r"^Person([0-9]+) - (Man|Woman) ([0-9]+)\.usi$")


def run(args):
    return subprocess.run([PYTHON, SCRIPT] + [str(a) for a in args], capture_output=True,
                          text=True)


def load_bundled():
    with open(BUNDLED, encoding="utf-8") as f:
        return json.load(f)


def write_json(folder, data, name="description.json"):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f)
    return path


def band_of(bands, age):
    for band in bands:
        if band["ages"][0] <= age <= band["ages"][1]:
            return band
    raise AssertionError("age %d in no band" % age)


def hand_values(root):
    """The right arm's ranges of motion below the elbow as (path, value) pairs, and the
    dexterity and pointing parameters: what a hand impairment changes."""
    arm = root.find("capabilityModel/motor/upperLimb[@leftRight='right']")
    out = []
    for part in ("forearm", "wrist", "hand"):
        for e in arm.find(part).iter():
            if e.get("maxValue") is not None:
                out.append((part + "/" + e.tag, e.get("maxValue")))
    dexterity = root.find("capabilityModel/dexterity")
    out += [(e.tag, (e.text or "").strip() + repr(sorted(e.attrib.items())))
            for e in dexterity.iter()]
    return out


def read_people(folder):
    """Every user model of the folder as a dict of the values the checks need."""
    people = []
    for name in sorted(os.listdir(folder)):
        m = NAME.match(name)
        assert m, "unexpected file %s" % name
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            text = f.read()
        root = ET.fromstring(text)
        motor = root.find("capabilityModel/motor")
        gait = motor.find("gait")
        g = {e.tag: float(e.get("value")) for e in gait if e.get("value") is not None}
        shoulders = [float(u.find("shoulder/flexion").get("maxValue"))
                     for u in motor.findall("upperLimb")]
        eyes = {e.get("leftRight"): float(e.find("visualAcuity").text)
                for e in root.findall("capabilityModel/vision/eye")}
        hearing = root.find("capabilityModel/hearing")
        ears = [[float(hearing.find("%s/hearingThreshold%d" % (ear, k)).get("value"))
                 for k in range(1, 7)] for ear in ("leftEar", "rightEar")]
        disabilities = [(d.get("name"), d.get("typesICF"))
                        for d in root.findall("disabilityModel/disability")]
        forces = {}
        for limb in ("upperLimb", "lowerLimb"):
            for side in ("left", "right"):
                base = motor.find("%s[@leftRight='%s']" % (limb, side))
                for path in DEFAULT_FORCES:
                    e = base.find(path)
                    if e is not None:
                        forces.setdefault(path, []).append(float(e.get("maxValue")))
        people.append({"file": name, "number": int(m.group(1)),
                       "sex": "female" if m.group(2) == "Woman" else "male",
                       "age": int(m.group(3)), "gait": g, "shoulders": shoulders,
                       "eyes": eyes, "ears": ears, "disabilities": disabilities,
                       "forces": forces, "hands": hand_values(root),
                       "comment": text.split("<!-- ", 1)[1].split("\n", 1)[0],
                       "person": root.find("person"), "population": root.find("population"),
                       "order": [e.tag for e in root]})
        q = people[-1]
        for key in ("stature", "mass"):
            e = q["person"].find(key) if q["person"] is not None else None
            q[key] = float(e.get("value")) if e is not None else None
        aid = q["person"].find("mobilityAid") if q["person"] is not None else None
        q["aid"] = aid.get("value") if aid is not None else None
    return people


def phi(z):
    return math.exp(-0.5 * z * z) / math.sqrt(2 * math.pi)


def Phi(z):
    return 0.5 * (1 + math.erf(z / math.sqrt(2)))


def clipped_moments(mean, sd, lo, hi):
    """Mean and standard deviation of a normal variable clipped to [lo, hi]."""
    if sd == 0:
        return min(hi, max(lo, mean)), 0.0
    a, b = (lo - mean) / sd, (hi - mean) / sd
    pa, pb = Phi(a), Phi(b)
    inside = pb - pa
    m1 = lo * pa + hi * (1 - pb) + mean * inside + sd * (phi(a) - phi(b))
    m2 = (lo * lo * pa + hi * hi * (1 - pb) + (mean * mean + sd * sd) * inside
          + 2 * mean * sd * (phi(a) - phi(b)) + sd * sd * (a * phi(a) - b * phi(b)))
    return m1, math.sqrt(max(0.0, m2 - m1 * m1))


def has_hand_osteoarthritis(person):
    return any(d[0] == "Symptomatic hand osteoarthritis" for d in person["disabilities"])


def capability_values(person, description):
    values = {"shoulderFlexion": person["shoulders"][0],
              "gaitVelocity": person["gait"]["velocity"]}
    if "gripStrength" in description["capabilities"]:
        # The grip behind the forces: the largest force (the least rounded) against the
        # default user's, times the default user's grip, without the hand impairment's loss.
        factor = person["forces"]["knee/extensionForce"][0] / 600.0
        if has_hand_osteoarthritis(person):
            factor /= description["impairments"]["handOsteoarthritis"]["gripFactor"]
        values["gripStrength"] = factor * description["defaultGrip"]
    return values


def mismatches(description, people):
    """The checks of a population against a description, as a list of failed checks (empty when
    the population matches)."""
    failed = []
    n = len(people)

    def check(ok, text):
        if not ok:
            failed.append(text)

    # Shares of ages and sexes.
    for band in description["demography"]:
        for sex in SEXES:
            p = band[sex]
            k = sum(1 for q in people if q["sex"] == sex
                    and band["ages"][0] <= q["age"] <= band["ages"][1])
            se = math.sqrt(p * (1 - p) / n)
            check(abs(k / n - p) <= 4 * se + 1e-9,
                  "share of %s %s: %.4f, described %.4f" % (sex, band["ages"], k / n, p))
    check(all(description["ages"][0] <= q["age"] <= description["ages"][1] for q in people),
          "ages outside the description")

    # Each capability's mean and spread per age band and sex.
    for name, cap in sorted(description["capabilities"].items()):
        for band in cap["bands"]:
            for sex in SEXES:
                values = [capability_values(q, description)[name] for q in people if q["sex"] == sex
                          and band["ages"][0] <= q["age"] <= band["ages"][1]]
                if len(values) < 10:
                    continue
                mean, sd = clipped_moments(band[sex]["mean"], band[sex]["sd"], cap["min"],
                                           cap["max"])
                k = len(values)
                got = sum(values) / k
                spread = math.sqrt(sum((v - got) ** 2 for v in values) / (k - 1))
                # 0.05: the files hold one decimal.
                check(abs(got - mean) <= 4 * sd / math.sqrt(k) + 0.05,
                      "%s mean of %s %s: %.2f, described %.2f" % (name, sex, band["ages"],
                                                                 got, mean))
                check(abs(spread - sd) <= 4 * sd / math.sqrt(2 * (k - 1)) + 0.05,
                      "%s SD of %s %s: %.2f, described %.2f" % (name, sex, band["ages"],
                                                               spread, sd))

    # Stated correlations, on the values standardised within their band and sex (Fisher z).
    for c in description["correlations"]:
        a, b = c["between"]
        za, zb = [], []
        for q in people:
            values = capability_values(q, description)
            pair = []
            for name in (a, b):
                cell = band_of(description["capabilities"][name]["bands"], q["age"])[q["sex"]]
                pair.append((values[name] - cell["mean"]) / cell["sd"] if cell["sd"] else None)
            if None not in pair:
                za.append(pair[0])
                zb.append(pair[1])
        k = len(za)
        ma, mb = sum(za) / k, sum(zb) / k
        cov = sum((x - ma) * (y - mb) for x, y in zip(za, zb))
        r = cov / math.sqrt(sum((x - ma) ** 2 for x in za) * sum((y - mb) ** 2 for y in zb))
        check(abs(math.atanh(r) - math.atanh(c["r"])) <= 4 / math.sqrt(k - 3),
              "correlation of %s and %s: %.3f, described %.3f" % (a, b, r, c["r"]))

    # Prevalence of the impairments per age band.
    hands = description["impairments"].get("handOsteoarthritis")
    for band in hands["bands"] if hands else []:
        for sex in SEXES:
            group = [q for q in people if q["sex"] == sex
                     and band["ages"][0] <= q["age"] <= band["ages"][1]]
            if not group:
                continue
            p = band[sex]
            k = sum(1 for q in group if has_hand_osteoarthritis(q))
            se = math.sqrt(p * (1 - p) / len(group))
            check(abs(k / len(group) - p) <= 4 * se + 1.0 / len(group),
                  "handOsteoarthritis prevalence of %s at %s: %d of %d, described %.4f"
                  % (sex, band["ages"], k, len(group), p))

    titles = {"blindness": "Blindness", "lowVision": "Low vision"}
    for name, imp in sorted(description["impairments"].items()):
        if name not in titles:
            continue
        for band in imp["bands"]:
            group = [q for q in people if band["ages"][0] <= q["age"] <= band["ages"][1]]
            if not group:
                continue
            p = band["prevalence"]
            k = sum(1 for q in group if any(d[0] == titles[name] for d in q["disabilities"]))
            se = math.sqrt(p * (1 - p) / len(group))
            check(abs(k / len(group) - p) <= 4 * se + 1.0 / len(group),
                  "%s prevalence at %s: %d of %d, described %.4f" % (name, band["ages"], k,
                                                                    len(group), p))
        lo, hi = imp["acuity"]
        for q in people:
            if any(d[0] == titles[name] for d in q["disabilities"]):
                check(lo - 0.05 <= q["eyes"]["left"] <= hi + 0.05,
                      "%s: acuity %s outside %s" % (q["file"], q["eyes"]["left"], imp["acuity"]))

    # Age-related hearing levels: per sex and frequency, half the people above the median of
    # their age and a tenth above its 90th percentile (levels are held at 0 and above, which
    # only moves people below the median).
    h = description["hearing"]
    for sex in SEXES:
        group = [q for q in people if q["sex"] == sex]
        if not group:
            continue
        for f, frequency in enumerate(h["frequencies"]):
            above = [0, 0]
            for q in group:
                years = max(0, q["age"] - h["referenceAge"])
                median = h[sex]["median"][f] * years * years
                tenth = median + 1.2816 * (h[sex]["upper"][f] + h["upperPerMedian"] * median)
                level = -q["ears"][0][f]
                above[0] += level > median + 0.05
                above[1] += level > tenth + 0.05
            for share, count in ((0.5, above[0]), (0.1, above[1])):
                se = math.sqrt(share * (1 - share) / len(group))
                check(abs(count / len(group) - share) <= 4 * se,
                      "hearing at %d Hz of %s: %.3f above the %d%% fractile, described %.3f"
                      % (frequency, sex, count / len(group), round(100 * (1 - share)), share))
    failed += body_mismatches(description, people)
    failed += aid_mismatches(description, people)
    return failed


def log_normal(mean, sd):
    """Mean and standard deviation of the logarithm of a log-normal variable."""
    sigma2 = math.log(1 + (sd / mean) ** 2)
    return math.log(mean) - sigma2 / 2, math.sqrt(sigma2)


# The mass the bundled description drew before it gave the survey's percentiles: log-normal
# through each band's 10th and 90th percentiles, as (mean, sd) per band, men then women. A
# description that gives mass this way draws as it did.
LOG_NORMAL_MASS = [((77.0, 19.8), (69.1, 21.6)), ((86.8, 22.0), (74.8, 21.0)),
                   ((91.4, 19.8), (80.9, 23.4)), ((95.3, 22.0), (80.4, 22.0)),
                   ((92.1, 20.5), (81.6, 21.2)), ((89.2, 18.6), (77.5, 19.4)),
                   ((87.7, 18.1), (73.8, 16.5)), ((81.7, 14.6), (67.9, 14.6))]


def log_normal_mass(d):
    """The description d with its mass log-normal, as LOG_NORMAL_MASS gives it."""
    for band, cells in zip(d["anthropometry"]["mass"]["bands"], LOG_NORMAL_MASS):
        for sex, (mean, sd) in zip(SEXES, cells):
            band[sex] = {"mean": mean, "sd": sd}
    return d


def inverse_normal(p):
    """The standard normal deviate below which lies the share p (bisection of Phi)."""
    lo, hi = -10.0, 10.0
    for _ in range(100):
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if Phi(mid) < p else (lo, mid)
    return (lo + hi) / 2


def percentile_deviate(percentiles, mass):
    """The standard normal deviate of a mass under a law given by percentiles: ln(mass) linear in
    the deviate between neighbouring percentiles, and beyond the outermost ones on the slope from
    the median."""
    knots = sorted((inverse_normal(int(p) / 100), math.log(v)) for p, v in percentiles.items())
    y, median = math.log(mass), math.log(percentiles["50"])
    for (za, ya), (zb, yb) in zip(knots, knots[1:]):
        if ya <= y <= yb:
            return za + (zb - za) * (y - ya) / (yb - ya)
    z0, y0 = knots[0] if y < knots[0][1] else knots[-1]
    return z0 + (y - y0) * z0 / (y0 - median)


def body_mismatches(description, people):
    """The checks of stature and mass against the description's anthropometry: per age band and
    sex the mean and standard deviation of each (mass log-normal), or, for mass given by
    percentiles, the share of people below each percentile; per sex the correlation of the
    standard normal deviates of stature and mass; each within four standard errors."""
    failed = []
    body = description.get("anthropometry")
    if not body:
        return failed
    deviates = {sex: ([], []) for sex in SEXES}
    for i, band in enumerate(body["stature"]["bands"]):
        for sex in SEXES:
            group = [q for q in people if q["sex"] == sex
                     and band["ages"][0] <= q["age"] <= band["ages"][1]]
            if len(group) < 10:
                continue
            k = len(group)
            cells = {"stature": band[sex], "mass": body["mass"]["bands"][i][sex]}
            keys = [("stature", 0.0005, 3.0)]
            percentiles = cells["mass"].get("percentiles")
            if percentiles:
                for p, value in percentiles.items():
                    share = int(p) / 100
                    below = (sum(1 for q in group if q["mass"] < value)
                             + 0.5 * sum(1 for q in group if q["mass"] == value)) / k
                    if abs(below - share) > 4 * math.sqrt(share * (1 - share) / k) + 1.0 / k:
                        failed.append("mass %sth percentile of %s %s: %.4f below %s"
                                      % (p, sex, band["ages"], below, value))
            else:
                mu, sigma = log_normal(cells["mass"]["mean"], cells["mass"]["sd"])
                # The excess kurtosis of the log-normal widens the standard error of its SD.
                kurtosis = (math.exp(4 * sigma ** 2) + 2 * math.exp(3 * sigma ** 2)
                            + 3 * math.exp(2 * sigma ** 2) - 3)
                keys.append(("mass", 0.05, kurtosis))
            for key, rounding, kurt in keys:
                mean, sd = cells[key]["mean"], cells[key]["sd"]
                values = [q[key] for q in group]
                got = sum(values) / k
                spread = math.sqrt(sum((v - got) ** 2 for v in values) / (k - 1))
                if abs(got - mean) > 4 * sd / math.sqrt(k) + rounding:
                    failed.append("%s mean of %s %s: %.4f, described %.4f"
                                  % (key, sex, band["ages"], got, mean))
                if abs(spread - sd) > 4 * sd * math.sqrt((kurt - 1) / (4 * k)) + rounding:
                    failed.append("%s SD of %s %s: %.4f, described %.4f"
                                  % (key, sex, band["ages"], spread, sd))
            for q in group:
                deviates[sex][0].append((q["stature"] - cells["stature"]["mean"])
                                        / cells["stature"]["sd"])
                deviates[sex][1].append(percentile_deviate(percentiles, q["mass"]) if percentiles
                                        else (math.log(q["mass"]) - mu) / sigma)
    for sex in SEXES:
        za, zb = deviates[sex]
        k = len(za)
        if k < 10:
            continue
        ma, mb = sum(za) / k, sum(zb) / k
        cov = sum((x - ma) * (y - mb) for x, y in zip(za, zb))
        r = cov / math.sqrt(sum((x - ma) ** 2 for x in za) * sum((y - mb) ** 2 for y in zb))
        described = body["correlation"][sex]
        # Fisher's z of the correlation has the standard error 1 / sqrt(k - 3).
        if abs(math.atanh(r) - math.atanh(described)) > 4 / math.sqrt(k - 3):
            failed.append("stature and mass correlation of %s: %.3f, described %.3f"
                          % (sex, r, described))
    return failed


AIDS = ("cane", "walker", "manual wheelchair", "powered wheelchair")


def aid_share(band, aid, sex):
    value = band[aid]
    return value[sex] if isinstance(value, dict) else value


def aid_mismatches(description, people):
    """The checks of the mobility aids against the description's shares: per age band, and per
    age band and sex, each aid's share within four standard errors (and one person). The share
    expected of a band is that of its people's sexes as drawn."""
    failed = []
    aids = description.get("mobilityAids")
    if not aids:
        if any(q["aid"] for q in people):
            failed.append("aids drawn without mobilityAids in the description")
        return failed
    for band in aids["bands"]:
        lo, hi = band["ages"]
        group = [q for q in people if lo <= q["age"] <= hi]
        for sex in (None,) + SEXES:
            members = [q for q in group if sex is None or q["sex"] == sex]
            n = len(members)
            if n == 0:
                continue
            for aid in AIDS:
                shares = [aid_share(band, aid, q["sex"]) for q in members]
                expected = sum(shares) / n
                se = math.sqrt(sum(p * (1 - p) for p in shares)) / n
                k = sum(1 for q in members if q["aid"] == aid)
                if abs(k / n - expected) > 4 * se + 1.0 / n:
                    failed.append("%s share of %s%s: %d of %d, described %.4f"
                                  % (aid, sex + " " if sex else "", band["ages"], k, n,
                                     expected))
    return failed


def incoherences(people):
    """What makes a person inconsistent with himself or the reader's ranges."""
    out = []
    default_hands = hand_values(ET.parse(DEFAULT_USER).getroot())
    dexterity_hands = hand_values(ET.parse(DEXTERITY_USER).getroot())
    for q in people:
        # Every force and torque is the default user's times one factor (rounded to whole
        # newtons or newton-metres), alike on both sides.
        factor = q["forces"]["knee/extensionForce"][0] / 600.0
        for path, default in DEFAULT_FORCES.items():
            values = q["forces"][path]
            if len(values) != 2 or values[0] != values[1] or values[0] <= 0 \
                    or abs(values[0] - default * factor) > 0.5 + default * 0.5 / 600:
                out.append("%s: %s %s against the factor %.4f" % (q["file"], path, values,
                                                                  factor))
        expected = dexterity_hands if has_hand_osteoarthritis(q) else default_hands
        if q["hands"] != expected:
            out.append("%s: hands %s with disabilities %s" % (q["file"], q["hands"][:4],
                                                             q["disabilities"]))
        g = q["gait"]
        if abs(g["strideLength"] - 2 * g["stepLength"]) > 0.0015:
            out.append("%s: stride %s is not twice the step %s" % (q["file"], g["strideLength"],
                                                                   g["stepLength"]))
        if abs(g["stepLength"] * g["cadence"] / 60 * 100 - g["velocity"]) > 0.2:
            out.append("%s: step %s at %s steps/min is not %s cm/s"
                       % (q["file"], g["stepLength"], g["cadence"], g["velocity"]))
        if abs(g["gaitCycle"] - 120 / g["cadence"]) > 0.006:
            out.append("%s: cycle %s does not match cadence %s" % (q["file"], g["gaitCycle"],
                                                                   g["cadence"]))
        if q["shoulders"][0] != q["shoulders"][1] or not 0 <= q["shoulders"][0] <= 180:
            out.append("%s: shoulders %s" % (q["file"], q["shoulders"]))
        if q["eyes"]["left"] != q["eyes"]["right"] or not 0 < q["eyes"]["left"] <= 100:
            out.append("%s: eyes %s" % (q["file"], q["eyes"]))
        if q["ears"][0] != q["ears"][1] or any(v > 0 or v == -1 for v in q["ears"][0]):
            out.append("%s: ears %s" % (q["file"], q["ears"]))
        impaired = q["eyes"]["left"] < 100
        visual = [d for d in q["disabilities"] if d[1].startswith("b210")]
        if impaired != bool(visual):
            out.append("%s: acuity %s with disabilities %s" % (q["file"], q["eyes"]["left"],
                                                               q["disabilities"]))
        walking = any(d[1] == "b770, d450" for d in q["disabilities"])
        if walking != (g["velocity"] < 80):
            out.append("%s: walks at %s with disabilities %s" % (q["file"], g["velocity"],
                                                                 q["disabilities"]))
        pta = -sum(q["ears"][0][1:5]) / 4
        heard = any(d[1].startswith("b230") for d in q["disabilities"])
        # The file's levels are rounded to 0.1 dB, which moves their average by 0.05 at most.
        if heard != (pta > 25) and abs(pta - 25) > 0.06:
            out.append("%s: hearing %s with disabilities %s" % (q["file"], q["ears"][0],
                                                                q["disabilities"]))
    return out


def correlated_description():
    """The bundled description with a wider shoulder spread, correlations between three
    capabilities and a log-normal mass."""
    d = log_normal_mass(load_bundled())
    for band in d["capabilities"]["shoulderFlexion"]["bands"]:
        for sex in SEXES:
            band[sex]["mean"] -= 20
            band[sex]["sd"] = 10
    d["correlations"] = [{"between": ["gaitVelocity", "shoulderFlexion"], "r": 0.6},
                         {"between": ["gaitVelocity", "gripStrength"], "r": 0.4}]
    return d


def scale_mass(d, band, sex, factor, lowest):
    """Multiplies the mass percentiles from the lowest on of one band and sex by factor."""
    percentiles = d["anthropometry"]["mass"]["bands"][band][sex]["percentiles"]
    for p in percentiles:
        if int(p) >= lowest:
            percentiles[p] = round(percentiles[p] * factor, 1)


class Population(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.populations = {}
        for key, description in (("bundled", load_bundled()),
                                 ("correlated", correlated_description())):
            path = write_json(cls.tmp.name, description, key + ".json")
            folder = os.path.join(cls.tmp.name, key)
            result = run([path, 2000, folder, "--seed", 11])
            assert result.returncode == 0, result.stderr
            cls.populations[key] = (description, read_people(folder))

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_population_matches_its_description(self):
        for key, (description, people) in self.populations.items():
            with self.subTest(description=key):
                self.assertEqual(len(people), 2000)
                self.assertEqual([q["number"] for q in people], list(range(1, 2001)))
                self.assertEqual(mismatches(description, people), [])

    def test_checks_notice_a_bent_figure(self):
        # The same population against descriptions with one figure changed: the checks have
        # the power to see each change.
        description, people = self.populations["bundled"]
        bends = [
            ("gait mean", lambda d: d["capabilities"]["gaitVelocity"]["bands"][2]["male"]
             .update(mean=125.0), "gaitVelocity mean of male [40, 49]"),
            ("gait SD", lambda d: d["capabilities"]["gaitVelocity"]["bands"][5]["female"]
             .update(sd=40.0), "gaitVelocity SD of female [70, 79]"),
            ("shoulder", lambda d: d["capabilities"]["shoulderFlexion"]["bands"][4]["male"]
             .update(mean=155.7), "shoulderFlexion mean of male [60, 69]"),
            ("share", lambda d: d["demography"][3].update(female=0.17),
             "share of female [65, 85]"),
            ("prevalence", lambda d: d["impairments"]["lowVision"]["bands"][4]
             .update(prevalence=0.02), "lowVision prevalence at [80, 85]"),
            ("grip mean", lambda d: d["capabilities"]["gripStrength"]["bands"][3]["female"]
             .update(mean=30.0), "gripStrength mean of female [50, 59]"),
            ("grip SD", lambda d: d["capabilities"]["gripStrength"]["bands"][1]["male"]
             .update(sd=14.0), "gripStrength SD of male [30, 39]"),
            ("grip of the default user", lambda d: d.update(defaultGrip=40),
             "gripStrength mean of male [18, 29]"),
            ("hand prevalence", lambda d: d["impairments"]["handOsteoarthritis"]["bands"][1]
             .update(female=0.11), "handOsteoarthritis prevalence of female at [40, 70]"),
            ("hand prevalence young", lambda d: d["impairments"]["handOsteoarthritis"]
             ["bands"][0].update(male=0.05), "handOsteoarthritis prevalence of male at [18, 39]"),
            ("hearing median", lambda d: d["hearing"]["male"]["median"].__setitem__(4, 0.0120),
             "hearing at 4000 Hz of male"),
            ("hearing spread", lambda d: d["hearing"]["female"]["upper"].__setitem__(2, 9.0),
             "hearing at 1000 Hz of female"),
            ("stature mean", lambda d: d["anthropometry"]["stature"]["bands"][2]["male"]
             .update(mean=1.80), "stature mean of male [30, 39]"),
            ("stature SD", lambda d: d["anthropometry"]["stature"]["bands"][5]["female"]
             .update(sd=0.05), "stature SD of female [60, 69]"),
            ("mass a fifth heavier", lambda d: scale_mass(d, 2, "female", 1.2, 0),
             "mass 50th percentile of female [30, 39]"),
            ("mass upper half narrower", lambda d: scale_mass(d, 5, "male", 0.85, 75),
             "mass 75th percentile of male [60, 69]"),
            ("correlation", lambda d: d["anthropometry"]["correlation"].update(female=0.5),
             "stature and mass correlation of female"),
        ]
        for label, bend, expected in bends:
            with self.subTest(bend=label):
                bent = copy.deepcopy(description)
                bend(bent)
                failed = mismatches(bent, people)
                self.assertTrue(any(expected in f for f in failed), failed[:5])
        # The log-normal mass of the correlated description.
        description, people = self.populations["correlated"]
        for label, bend, expected in [
                ("mass mean", lambda d: d["anthropometry"]["mass"]["bands"][1]["female"]
                 .update(mean=84.0), "mass mean of female [20, 29]"),
                ("mass SD", lambda d: d["anthropometry"]["mass"]["bands"][4]["male"]
                 .update(sd=12.0), "mass SD of male [50, 59]")]:
            with self.subTest(bend=label):
                bent = copy.deepcopy(description)
                bend(bent)
                failed = mismatches(bent, people)
                self.assertTrue(any(expected in f for f in failed), failed[:5])

    def test_every_person_is_coherent(self):
        for key, (_, people) in self.populations.items():
            with self.subTest(description=key):
                self.assertEqual(incoherences(people), [])
                # Names tell the people apart and the width follows N.
                self.assertTrue(all(q["file"].startswith("Person%04d - " % q["number"])
                                    for q in people))


class Reproduction(unittest.TestCase):
    def test_same_seed_same_bytes_other_seed_other_files(self):
        with tempfile.TemporaryDirectory() as tmp:
            def generate(folder, seed):
                result = run([BUNDLED, 30, os.path.join(tmp, folder), "--seed", seed])
                self.assertEqual(result.returncode, 0, result.stderr)
                out = {}
                for name in sorted(os.listdir(os.path.join(tmp, folder))):
                    with open(os.path.join(tmp, folder, name), "rb") as f:
                        out[name] = f.read()
                return out

            first, again, other = generate("a", 5), generate("b", 5), generate("c", 6)
            self.assertEqual(first, again)
            # Files of the mode a plain write gives.
            umask = os.umask(0)
            os.umask(umask)
            for name in first:
                self.assertEqual(os.stat(os.path.join(tmp, "a", name)).st_mode & 0o777,
                                 0o666 & ~umask, name)
            self.assertEqual(len(other), 30)
            self.assertNotEqual(list(first.values()), list(other.values()))

    def test_name_width_follows_the_count(self):
        with tempfile.TemporaryDirectory() as tmp:
            for count, width in ((3, 4), (12000, 5)):
                folder = os.path.join(tmp, str(count))
                self.assertEqual(run([BUNDLED, count, folder]).returncode, 0)
                names = sorted(os.listdir(folder))
                self.assertEqual(len(names), count)
                self.assertTrue(names[0].startswith("Person" + "1".zfill(width) + " - "))
                self.assertTrue(names[-1].startswith("Person" + str(count).zfill(width)))


def _drop(d, *path):
    for key in path[:-1]:
        d = d[key]
    del d[path[-1]]


class Refusals(unittest.TestCase):
    def refused(self, args, message, folder):
        result = run(args)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(message, result.stderr)
        self.assertEqual(result.stdout, "")
        if os.path.isdir(folder):
            self.assertLessEqual(len(os.listdir(folder)), 1)  # at most what the case put there
        return result

    def test_descriptions_it_cannot_use(self):
        def bands(d, name):
            return d["capabilities"][name]["bands"]

        cases = [
            ("missing field", lambda d: _drop(d, "hearing"), "missing field \"hearing\""),
            ("negative walking limit", lambda d: d.update(walkingLimitedBelow=-5),
             "walkingLimitedBelow: must not be negative"),
            ("unknown field", lambda d: d.update(extra=1), "unknown field \"extra\""),
            # The name goes into every user model's comment: only what XML text may hold.
            ("control character in the name", lambda d: d.update(name="Adults\u001f"),
             "name: must hold no control character"),
            ("lone surrogate in the name", lambda d: d.update(name="Adults \ud800"),
             "name: must hold no control character"),
            # An XML comment may hold no "--".
            ("dashes in the name", lambda d: d.update(name="Adults --- all of them"),
             "name: must hold no \"--\""),
            # Every age is checked: an age range without bound would not end.
            ("ages without bound", lambda d: d.update(ages=[18, 10 ** 9]),
             "ages: must end at 120 years or earlier"),
            # A user model's walking speed of 0 or less is read as the default user's.
            ("walking speed down to 0", lambda d: d["capabilities"]["gaitVelocity"]
             .update(min=0), "capabilities.gaitVelocity.min: must be at least 1 cm/s"),
            ("negative walking speed", lambda d: d["capabilities"]["gaitVelocity"]
             .update(min=-20), "capabilities.gaitVelocity.min: must be at least 1 cm/s"),
            ("negative share", lambda d: d["demography"][0].update(male=-0.01),
             "demography[0].male: share -0.01 is negative"),
            ("shares not 1", lambda d: d["demography"][1].update(male=0.3),
             "shares sum to"),
            ("share not a number", lambda d: d["demography"][1].update(male="0.25"),
             "must be a number"),
            ("SD below 0", lambda d: bands(d, "gaitVelocity")[0]["male"].update(sd=-1),
             "standard deviation -1 below 0"),
            ("unknown capability", lambda d: d["capabilities"].update(
                height=d["capabilities"]["gaitVelocity"]),
             "height: unknown capability"),
            ("grip without the default grip", lambda d: _drop(d, "defaultGrip"),
             "missing field \"defaultGrip\""),
            ("default grip without grip", lambda d: _drop(d, "capabilities", "gripStrength"),
             "defaultGrip: given without the capability gripStrength"),
            ("default grip 0", lambda d: d.update(defaultGrip=0), "defaultGrip: must be above 0"),
            ("grip clipped at 0", lambda d: d["capabilities"]["gripStrength"].update(min=0),
             "gripStrength.min: must be above 0"),
            ("hand prevalence above 1", lambda d: d["impairments"]["handOsteoarthritis"]
             ["bands"][2].update(female=1.2), "bands[2].female: prevalence 1.2 outside"),
            ("hand prevalence without a sex", lambda d: _drop(
                d["impairments"]["handOsteoarthritis"]["bands"][1], "male"),
             "missing field \"male\""),
            ("hand grip factor above 1", lambda d: d["impairments"]["handOsteoarthritis"]
             .update(gripFactor=1.1), "gripFactor: must lie in (0, 1]"),
            ("hand bands with a gap", lambda d: d["impairments"]["handOsteoarthritis"]["bands"]
             [2].update(ages=[72, 85]), "leaves ages 71 to 71 uncovered"),
            ("correlation above 1", lambda d: d.update(correlations=[
                {"between": ["gaitVelocity", "shoulderFlexion"], "r": 1.2}]), "outside [-1, 1]"),
            ("not positive definite", lambda d: d.update(correlations=[
                {"between": ["gaitVelocity", "shoulderFlexion"], "r": -1}]),
             "not positive definite"),
            ("correlation of an unknown", lambda d: d.update(correlations=[
                {"between": ["gaitVelocity", "height"], "r": 0.2}]), "\"height\" is not"),
            ("prevalence above 1", lambda d: d["impairments"]["lowVision"]["bands"][0]
             .update(prevalence=1.5), "prevalence 1.5 outside [0, 1]"),
            ("prevalence below 0", lambda d: d["impairments"]["blindness"]["bands"][2]
             .update(prevalence=-0.1), "outside [0, 1]"),
            ("unknown impairment", lambda d: d["impairments"].update(
                deafness=d["impairments"]["lowVision"]), "deafness: unknown impairment"),
            ("bands overlap", lambda d: bands(d, "gaitVelocity")[1].update(ages=[29, 39]),
             "overlaps the band before"),
            ("bands leave a gap", lambda d: bands(d, "shoulderFlexion")[1].update(ages=[31, 39]),
             "leaves ages 30 to 30 uncovered"),
            ("bands end early", lambda d: d["demography"][3].update(ages=[65, 80]),
             "bands end at 80"),
            ("mean missing", lambda d: _drop(bands(d, "gaitVelocity")[0]["female"], "mean"),
             "missing field \"mean\""),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            for i, (label, bend, message) in enumerate(cases):
                with self.subTest(case=label):
                    d = load_bundled()
                    bend(d)
                    path = write_json(tmp, d, "case%d.json" % i)
                    folder = os.path.join(tmp, "out%d" % i)
                    self.refused([path, 5, folder], message, folder)
                    self.assertFalse(os.path.exists(folder))
            broken = os.path.join(tmp, "broken.json")
            with open(broken, "w") as f:
                f.write("{\"name\": ")
            self.refused([broken, 5, os.path.join(tmp, "x")], "not JSON", os.path.join(tmp, "x"))
            self.assertFalse(os.path.exists(os.path.join(tmp, "x")))
            # Nesting deeper than the JSON reader's recursion is refused like any other fault.
            deep = os.path.join(tmp, "deep.json")
            with open(deep, "w") as f:
                f.write("[" * 100000 + "]" * 100000)
            result = self.refused([deep, 5, os.path.join(tmp, "z")], "not JSON",
                                  os.path.join(tmp, "z"))
            self.assertNotIn("Traceback", result.stderr)
            self.assertFalse(os.path.exists(os.path.join(tmp, "z")))
            self.refused([os.path.join(tmp, "missing.json"), 5, os.path.join(tmp, "y")],
                         "cannot read the description", os.path.join(tmp, "y"))

    def test_bad_counts_and_folders(self):
        with tempfile.TemporaryDirectory() as tmp:
            folder = os.path.join(tmp, "out")
            # At most 100,000 users: a count without bound fills the disk.
            for count in ("0", "-3", "2.5", "ten", "", "100001", "1000000000"):
                with self.subTest(count=count):
                    self.refused([BUNDLED, count, folder], "N must be a whole number", folder)
                    self.assertFalse(os.path.exists(folder))
            self.refused([BUNDLED, 5, folder, "--seed", "x"], "seed must be a whole number",
                         folder)
            os.makedirs(folder)
            with open(os.path.join(folder, "notes.txt"), "w") as f:
                f.write("mine")
            self.refused([BUNDLED, 5, folder], "is not empty", folder)
            self.assertEqual(os.listdir(folder), ["notes.txt"])
            # An earlier run's files are refused too: a smaller run would leave some behind.
            earlier = os.path.join(tmp, "earlier")
            self.assertEqual(run([BUNDLED, 3, earlier]).returncode, 0)
            result = run([BUNDLED, 2, earlier])
            self.assertNotEqual(result.returncode, 0)
            self.assertEqual(len(os.listdir(earlier)), 3)
            plain = os.path.join(tmp, "plain")
            with open(plain, "w") as f:
                f.write("x")
            self.refused([BUNDLED, 5, plain], "is not a folder", plain)

    def test_a_file_that_cannot_be_written_is_removed(self):
        # Each file is larger than the process may write (as on a full disk, the write fails
        # part-way): the run ends with one line naming the file, and no partial or temporary
        # file stays behind.
        def small_files():
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

        with tempfile.TemporaryDirectory() as tmp:
            folder = os.path.join(tmp, "out")
            result = subprocess.run([PYTHON, SCRIPT, BUNDLED, "3", folder],
                                    capture_output=True, text=True, preexec_fn=small_files)
            self.assertEqual(result.returncode, 1, result.stderr)
            self.assertEqual(result.stdout, "")
            self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
            self.assertRegex(result.stderr, r"^make_population\.py: cannot write \"[^\n]*/out/"
                             r"Person0001 - (Man|Woman) [0-9]+\.usi\": File too large")
            self.assertEqual(os.listdir(folder), [])

    def test_usage_on_help(self):
        result = run(["-h"])
        self.assertEqual(result.returncode, 0)
        self.assertIn("DESCRIPTION N FOLDER", result.stdout.replace("[-h] ", ""))
        self.assertIn("--seed", result.stdout)


def load_tests(loader, tests, pattern):
    """The checks of body sizes and of the person's elements (population_body_test.py), of the
    mass against the survey (population_mass_test.py) and of the mobility aids
    (population_aids_test.py) run with these."""
    import population_aids_test
    import population_body_test
    import population_mass_test
    tests.addTests(loader.loadTestsFromModule(population_body_test))
    tests.addTests(loader.loadTestsFromModule(population_mass_test))
    tests.addTests(loader.loadTestsFromModule(population_aids_test))
    return tests


if __name__ == "__main__":
    unittest.main(verbosity=2)
