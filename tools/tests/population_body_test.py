#!/usr/bin/env python3
"""Checks the body sizes tools/make_population.py draws and the user model's "person" and
"population" elements it writes: the elements agree with the file's comment and with the values
of the file, the population's name is escaped, body sizes leave the person's other draws as they
were and stay within their bounds, and descriptions whose anthropometry cannot be used are
refused before anything is written. Whether the stature and mass of a population match their
description is checked with the rest of the population (population_test.py).
"""
import json
import math
import os
import re
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import population_test as pt  # noqa: E402

COMMENT = re.compile(r"^Person([0-9]+) of the population (.*): (man|woman), ([0-9]+) years"
                     r"(?:, ([0-9]+\.[0-9]{3}) m, ([0-9]+\.[0-9]) kg)?\. ")
DRAWS = [("shoulderFlexion", "deg"), ("gaitVelocity", "cm/s"), ("gripStrength", "kg"),
         ("hearingLevel", "dB"), ("visualAcuity", "%"), ("impairment", None)]
IMPAIRMENTS = {"Blindness": "blindness", "Low vision": "lowVision",
               "Symptomatic hand osteoarthritis": "handOsteoarthritis"}


def generate(tmp, description, count, seed, key):
    path = pt.write_json(tmp, description, key + ".json")
    folder = os.path.join(tmp, key)
    result = pt.run([path, count, folder, "--seed", seed])
    assert result.returncode == 0, result.stderr
    return folder


def element_faults(description, people, count, seed):
    """Where a person's "person" and "population" elements disagree with the comment or the
    rest of the file."""
    out = []
    for q in people:
        def fault(text, q=q):
            out.append("%s: %s" % (q["file"], text))

        if q["order"][:3] != ["person", "population", "capabilityModel"]:
            fault("elements in the order %s" % q["order"])
            continue
        person, population = q["person"], q["population"]
        m = COMMENT.match(q["comment"])
        if not m:
            fault("comment %r" % q["comment"][:120])
            continue
        if (person.get("sex"), person.get("age")) != (q["sex"], str(q["age"])) \
                or m.group(3) != ("woman" if q["sex"] == "female" else "man") \
                or m.group(4) != str(q["age"]):
            fault("person %s against the name and comment %r" % (person.attrib, m.group(0)))
        stature, mass = person.find("stature"), person.find("mass")
        if (stature.get("unit"), mass.get("unit")) != ("m", "kg") \
                or (stature.get("value"), mass.get("value")) != (m.group(5), m.group(6)):
            fault("stature %s, mass %s against the comment %r"
                  % (stature.attrib, mass.attrib, m.group(0)))
        expected = {"name": description["name"], "size": str(count), "seed": str(seed),
                    "index": str(q["number"])}
        if population.attrib != expected or m.group(2) != description["name"]:
            fault("population %s, expected %s" % (population.attrib, expected))
        draws = [(e.get("name"), e.get("value"), e.get("unit")) for e in population]
        if [(n, u) for n, _, u in draws] != DRAWS:
            fault("draws %s" % draws)
            continue
        values = {n: v for n, v, _ in draws}
        grip = re.search(r" gripStrength ([0-9.]+) kg\.", q["comment"]).group(1)
        impairments = sorted(IMPAIRMENTS[d[0]] for d in q["disabilities"] if d[0] in IMPAIRMENTS)
        written = [] if values["impairment"] == "none" else values["impairment"].split("+")
        pta = -sum(q["ears"][0][1:5]) / 4
        if float(values["shoulderFlexion"]) != q["shoulders"][0] \
                or float(values["gaitVelocity"]) != q["gait"]["velocity"] \
                or float(values["gripStrength"]) != float(grip) \
                or abs(float(values["hearingLevel"]) - pta) > 0.0501 \
                or float(values["visualAcuity"]) != q["eyes"]["left"] \
                or sorted(written) != impairments:
            fault("draws %s against the file (grip %s, PTA %.3f, impairments %s)"
                  % (values, grip, pta, impairments))
    return out


class PersonAndPopulationElements(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.description = pt.load_bundled()
        cls.folder = generate(cls.tmp.name, cls.description, 400, 5, "bundled")
        cls.people = pt.read_people(cls.folder)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_elements_agree_with_the_comment_and_the_file(self):
        self.assertEqual(element_faults(self.description, self.people, 400, 5), [])
        # The checks see a fault: a person whose elements were swapped with the next one's.
        swapped = [dict(self.people[0], person=self.people[1]["person"],
                        population=self.people[1]["population"])]
        self.assertNotEqual(element_faults(self.description, swapped, 400, 5), [])
        # The population holds the impairments the checks compare.
        self.assertTrue(any(q["population"][5].get("value") != "none" for q in self.people))

    def test_the_population_name_is_escaped(self):
        d = pt.load_bundled()
        d["name"] = "Adults <18 & \"over\"> 'all'"
        with tempfile.TemporaryDirectory() as tmp:
            folder = generate(tmp, d, 3, 1, "named")
            for name in sorted(os.listdir(folder)):
                root = ET.parse(os.path.join(folder, name)).getroot()
                self.assertEqual(root.find("population").get("name"), d["name"])

    def test_body_sizes_leave_the_other_draws_as_they_were(self):
        # Without mobility aids, which the person element holds too.
        bodied_description = pt.load_bundled()
        del bodied_description["mobilityAids"]
        plain = pt.load_bundled()
        del plain["anthropometry"]
        del plain["mobilityAids"]
        with tempfile.TemporaryDirectory() as tmp:
            with_body = generate(tmp, bodied_description, 40, 3, "body")
            without = generate(tmp, plain, 40, 3, "plain")
            self.assertEqual(sorted(os.listdir(with_body)), sorted(os.listdir(without)))
            for name in sorted(os.listdir(without)):
                with open(os.path.join(with_body, name), encoding="utf-8") as f:
                    bodied = f.read()
                with open(os.path.join(without, name), encoding="utf-8") as f:
                    text = f.read()
                # Without an anthropometry the person has a sex and an age only.
                root = ET.fromstring(text)
                self.assertEqual(list(root.find("person")), [])
                self.assertEqual(sorted(root.find("person").attrib), ["age", "sex"])
                stripped = re.sub(r", [0-9.]+ m, [0-9.]+ kg\.", ".", bodied, count=1)
                stripped = re.sub(r"    <(stature|mass) [^\n]*\n", "", stripped)
                self.assertEqual(stripped, text, name)

    def test_stature_and_mass_stay_within_their_bounds(self):
        d = pt.load_bundled()
        d["anthropometry"]["stature"].update(min=1.65, max=1.7)
        d["anthropometry"]["mass"].update(min=70, max=80)
        with tempfile.TemporaryDirectory() as tmp:
            people = pt.read_people(generate(tmp, d, 200, 2, "narrow"))
        statures = [q["stature"] for q in people]
        masses = [q["mass"] for q in people]
        self.assertTrue(all(1.65 <= v <= 1.7 for v in statures), statures)
        self.assertTrue(all(70 <= v <= 80 for v in masses), masses)
        # Clipped, not drawn again: many lie on the bounds.
        self.assertGreater(statures.count(1.7), 20)
        self.assertGreater(masses.count(80.0), 20)


def _anthropometry(d):
    return d["anthropometry"]


def percentiles(d, band, sex):
    return d["anthropometry"]["mass"]["bands"][band][sex]["percentiles"]


class BodyRefusals(unittest.TestCase):
    def test_anthropometries_it_cannot_use(self):
        def bands(d, key):
            return _anthropometry(d)[key]["bands"]

        cases = [
            ("not an object", lambda d: d.update(anthropometry=[]),
             "anthropometry: must be an object"),
            ("stature missing", lambda d: _anthropometry(d).pop("stature"),
             "anthropometry: missing field \"stature\""),
            ("unknown field", lambda d: _anthropometry(d).update(waist=1),
             "anthropometry: unknown field \"waist\""),
            ("unknown field of a sex", lambda d: bands(d, "mass")[0]["male"].update(median=70),
             "anthropometry.mass.bands[0].male: unknown field \"median\""),
            # Mass by percentiles: a whole percentile from 1 to 99 each, rising, about a median.
            ("percentiles beside a mean", lambda d: bands(d, "mass")[1]["male"].update(mean=80),
             "anthropometry.mass.bands[1].male: unknown field \"mean\""),
            ("percentiles not an object", lambda d: bands(d, "mass")[1]["female"]
             .update(percentiles=[50, 70]),
             "anthropometry.mass.bands[1].female.percentiles: must be an object"),
            ("percentile 0", lambda d: percentiles(d, 2, "male").update({"0": 40.0}),
             "anthropometry.mass.bands[2].male.percentiles: \"0\" is not a percentile"),
            ("percentile 100", lambda d: percentiles(d, 2, "male").update({"100": 300.0}),
             "\"100\" is not a percentile (a whole number from 1 to 99)"),
            ("percentile not whole", lambda d: percentiles(d, 2, "male").update({"97.5": 150.0}),
             "\"97.5\" is not a percentile"),
            ("percentile written 05", lambda d: percentiles(d, 2, "male").update({"05": 60.0}),
             "\"05\" is not a percentile"),
            ("percentile not a number", lambda d: percentiles(d, 3, "female").update({"90": "x"}),
             "anthropometry.mass.bands[3].female.percentiles.90: must be a number, not \"x\""),
            ("percentile of 0 kg", lambda d: percentiles(d, 3, "female").update({"5": 0}),
             "anthropometry.mass.bands[3].female.percentiles.5: must be above 0"),
            ("no median", lambda d: percentiles(d, 4, "male").pop("50"),
             "anthropometry.mass.bands[4].male.percentiles: missing field \"50\" (the median)"),
            ("nothing above the median", lambda d: [percentiles(d, 4, "female").pop(p)
                                                    for p in ("75", "85", "90", "95")],
             "percentiles: needs a percentile below the median and one above it"),
            ("percentiles not rising", lambda d: percentiles(d, 5, "male").update({"95": 113.0}),
             "anthropometry.mass.bands[5].male.percentiles.95: 113 is not above the 90th "
             "percentile, 114"),
            ("two percentiles alike", lambda d: percentiles(d, 5, "female").update({"15": 55.5}),
             "percentiles.15: 55.5 is not above the 10th percentile, 55.5"),
            ("percentiles falling at the bottom", lambda d: percentiles(d, 6, "male")
             .update({"1": 61.0, "2": 60.0}),
             "percentiles.2: 60 is not above the 1st percentile, 61"),
            ("SD below 0", lambda d: bands(d, "stature")[0]["male"].update(sd=-0.01),
             "anthropometry.stature.bands[0].male.sd: standard deviation -0.01 below 0"),
            ("mean of 0", lambda d: bands(pt.log_normal_mass(d), "mass")[3]["female"]
             .update(mean=0),
             "anthropometry.mass.bands[3].female.mean: must be above 0"),
            ("mean not a number", lambda d: bands(pt.log_normal_mass(d), "mass")[1]["male"]
             .update(mean="80"),
             "anthropometry.mass.bands[1].male.mean: must be a number, not \"80\""),
            ("SD not finite", lambda d: bands(d, "stature")[2]["female"].update(sd=math.nan),
             "anthropometry.stature.bands[2].female.sd: must be a number, not NaN"),
            ("correlation above 1", lambda d: _anthropometry(d)["correlation"].update(male=1.2),
             "anthropometry.correlation.male: correlation 1.2 outside [-1, 1]"),
            ("correlation below -1", lambda d: _anthropometry(d)["correlation"]
             .update(female=-1.01), "correlation -1.01 outside [-1, 1]"),
            ("correlation of one sex", lambda d: _anthropometry(d)["correlation"].pop("female"),
             "anthropometry.correlation: missing field \"female\""),
            ("correlation not per sex", lambda d: _anthropometry(d).update(correlation=0.4),
             "anthropometry.correlation: must be an object"),
            ("bands overlap", lambda d: bands(d, "stature")[1].update(ages=[19, 29]),
             "anthropometry.stature.bands[1].ages: overlaps the band before"),
            ("bands leave a gap", lambda d: bands(d, "mass")[2].update(ages=[31, 39]),
             "anthropometry.mass.bands[2].ages: leaves ages 30 to 30 uncovered"),
            ("bands end early", lambda d: bands(d, "stature")[7].update(ages=[80, 84]),
             "anthropometry.stature.bands: bands end at 84"),
            ("min above max", lambda d: _anthropometry(d)["stature"].update(min=2.3),
             "anthropometry.stature: min 2.3 above max 2.2"),
            # The simulation refuses a body outside these ranges: the bounds keep within them.
            ("stature bound below the human range", lambda d: _anthropometry(d)["stature"]
             .update(min=0.4), "anthropometry.stature: min and max must lie within 0.5 to 2.75 m"),
            ("mass bound above the human range", lambda d: _anthropometry(d)["mass"]
             .update(max=700), "anthropometry.mass: min and max must lie within 2 to 650 kg"),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            for i, (label, bend, message) in enumerate(cases):
                with self.subTest(case=label):
                    d = pt.load_bundled()
                    bend(d)
                    path = os.path.join(tmp, "case%d.json" % i)
                    with open(path, "w", encoding="utf-8") as f:
                        json.dump(d, f)
                    folder = os.path.join(tmp, "out%d" % i)
                    result = pt.run([path, 5, folder])
                    self.assertEqual(result.returncode, 2, result.stderr)
                    self.assertEqual(result.stdout, "")
                    self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                    self.assertIn(message, result.stderr)
                    self.assertFalse(os.path.exists(folder))


if __name__ == "__main__":
    unittest.main(verbosity=2)
