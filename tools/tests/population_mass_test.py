#!/usr/bin/env python3
"""Checks the mass of the bundled population against the survey it comes from
(Data/Populations/Adults18to85-survey.json): 5,000 people of each age band and sex, drawn as
tools/make_population.py draws them, meet the survey's 50th, 90th and 95th percentiles within
3 kg, where the log-normal the description gave before missed the heavy tail, and the law
meets each published percentile; mass keeps its correlation with stature; a description that
gives mass by mean and standard deviation draws the masses it drew before; and the
description's percentiles are the survey's.
"""
import json
import math
import os
import random
import re
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import population_test as pt  # noqa: E402

sys.path.insert(0, os.path.join(pt.ROOT, "tools"))

from datagen import population, population_body  # noqa: E402

SURVEY = os.path.join(pt.ROOT, "Data", "Populations", "Adults18to85-survey.json")
PEOPLE = 5000
TOLERANCE = 3.0  # kg
# The masses of the first 40 people of seed 7 as the log-normal law drew them before mass could
# be given by percentiles (tools/make_population.py, the bundled description's mass as
# population_test.LOG_NORMAL_MASS gives it).
LOG_NORMAL_SEED_7 = [
    104.0, 71.1, 136.1, 105.4, 98.6, 75.1, 81.8, 87.3, 78.2, 109.1, 79.3, 108.0, 71.8, 87.0,
    76.1, 72.0, 71.0, 70.8, 81.4, 77.2, 85.4, 86.3, 69.3, 104.5, 99.9, 112.2, 70.0, 98.8, 69.1,
    89.6, 73.9, 118.6, 60.0, 90.1, 96.9, 61.6, 52.5, 99.8, 53.3, 143.6]


def load_survey():
    with open(SURVEY, encoding="utf-8") as f:
        return json.load(f)


def percentile(ordered, p):
    """The p-th percentile of sorted values, linear between neighbouring ranks."""
    at = p / 100 * (len(ordered) - 1)
    i = min(int(at), len(ordered) - 2)
    return ordered[i] + (ordered[i + 1] - ordered[i]) * (at - i)


def draw_band(body, ages, sex, count, seed):
    """count (stature, mass) pairs of people of the sex, their ages spread over the band."""
    rng = random.Random("%d %s %d" % (seed, sex, ages[0]))
    span = ages[1] - ages[0] + 1
    return [population_body.draw(body, sex, ages[0] + i % span, rng) for i in range(count)]


def percentile_misses(description, survey, seed):
    """Where 5,000 people of a band and sex miss the survey's 50th, 90th or 95th percentile of
    mass by more than the tolerance."""
    body = population.parse(json.dumps(description))["body"]
    out = []
    for band in survey["mass"]["bands"]:
        for sex in pt.SEXES:
            masses = sorted(m for _, m in draw_band(body, band["ages"], sex, PEOPLE, seed))
            for p in ("50", "90", "95"):
                published = band[sex]["percentiles"][p]
                got = percentile(masses, int(p))
                if abs(got - published) > TOLERANCE:
                    out.append("%s %s, %sth percentile: %.1f kg, survey %.1f kg"
                               % (sex, band["ages"], p, got, published))
    return out


def ranks(values):
    order = sorted(range(len(values)), key=lambda i: values[i])
    out = [0.0] * len(values)
    for rank, i in enumerate(order):
        out[i] = float(rank)
    return out


def pearson(xs, ys):
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    cov = sum((x - mx) * (y - my) for x, y in zip(xs, ys))
    return cov / math.sqrt(sum((x - mx) ** 2 for x in xs) * sum((y - my) ** 2 for y in ys))


class MassAgainstTheSurvey(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.survey = load_survey()

    def test_5000_people_match_each_band_s_50th_90th_and_95th_percentiles(self):
        for seed in (1, 2):
            with self.subTest(seed=seed):
                self.assertEqual(percentile_misses(pt.load_bundled(), self.survey, seed), [])
        # The log-normal through the 10th and 90th percentiles misses the heavy tail: the men of
        # 30 to 39 among others.
        misses = percentile_misses(pt.log_normal_mass(pt.load_bundled()), self.survey, 1)
        self.assertTrue(any(m.startswith("male [30, 39], 95th") for m in misses), misses)

    def test_the_law_meets_every_published_percentile(self):
        # Whatever the seed: 5,000 people put the 95th percentile within about 1.7 kg (one
        # standard error, at the steepest tail), the law itself within the rounding.
        body = population.parse(json.dumps(pt.load_bundled()))["body"]
        for (ages, cells), band in zip(body["mass"]["bands"], self.survey["mass"]["bands"]):
            for sex in pt.SEXES:
                for p, published in band[sex]["percentiles"].items():
                    z = pt.inverse_normal(int(p) / 100)
                    self.assertAlmostEqual(cells[sex].mass(z), published, delta=0.001,
                                           msg="%s %s %sth" % (sex, list(ages), p))

    def test_the_description_gives_the_survey_s_percentiles(self):
        bundled = pt.load_bundled()["anthropometry"]["mass"]["bands"]
        survey = self.survey["mass"]["bands"]
        self.assertEqual([b["ages"] for b in bundled], [b["ages"] for b in survey])
        for mine, theirs in zip(bundled, survey):
            for sex in pt.SEXES:
                self.assertEqual(mine[sex]["percentiles"], theirs[sex]["percentiles"],
                                 "%s %s" % (sex, mine["ages"]))
        # The survey's stature beside it, from the same report: the description's means are its
        # means, and each band has the 5th, 50th and 95th percentiles but the 95th at 80 and
        # older, which the report does not give.
        statures = pt.load_bundled()["anthropometry"]["stature"]["bands"]
        self.assertEqual([b["ages"] for b in statures],
                         [b["ages"] for b in self.survey["stature"]["bands"]])
        for mine, theirs in zip(statures, self.survey["stature"]["bands"]):
            for sex in pt.SEXES:
                self.assertEqual(mine[sex]["mean"], theirs[sex]["mean"])
                missing = [p for p in ("5", "50", "95") if theirs[sex]["percentiles"][p] is None]
                self.assertEqual(missing, ["95"] if mine["ages"] == [80, 85] else [])

    def test_mass_keeps_its_correlation_with_stature(self):
        # Stature and mass are monotone in two normal deviates of correlation r, so their rank
        # correlation is Spearman's of the bivariate normal, 6 / pi * asin(r / 2), whatever the
        # law of mass.
        body = population.parse(json.dumps(pt.load_bundled()))["body"]
        for sex in pt.SEXES:
            with self.subTest(sex=sex):
                pairs = draw_band(body, [30, 39], sex, 20000, 3)
                rho = pearson(ranks([s for s, _ in pairs]), ranks([m for _, m in pairs]))
                r = body["correlation"][sex]
                expected = 6 / math.pi * math.asin(r / 2)
                # Fisher's z of Spearman's rho has a standard error of about sqrt(1.06 / (n - 3)).
                self.assertLess(abs(math.atanh(rho) - math.atanh(expected)),
                                4 * math.sqrt(1.06 / (len(pairs) - 3)), (rho, expected))

    def test_a_mass_given_by_mean_and_sd_draws_as_before(self):
        with tempfile.TemporaryDirectory() as tmp:
            lognormal = pt.write_json(tmp, pt.log_normal_mass(pt.load_bundled()), "lognormal.json")
            bundled = pt.write_json(tmp, pt.load_bundled(), "bundled.json")
            folders = {}
            for key, path in (("lognormal", lognormal), ("bundled", bundled)):
                folders[key] = os.path.join(tmp, key)
                result = pt.run([path, 40, folders[key], "--seed", 7])
                self.assertEqual(result.returncode, 0, result.stderr)
            people = pt.read_people(folders["lognormal"])
            self.assertEqual([q["mass"] for q in people], LOG_NORMAL_SEED_7)
            # The percentiles move the masses alone: every other byte of each file is the same.
            mass = re.compile(r"(<mass value=\"|, [0-9.]+ m, )[0-9.]+")
            names = sorted(os.listdir(folders["lognormal"]))
            self.assertEqual(names, sorted(os.listdir(folders["bundled"])))
            moved = 0
            for name in names:
                texts = []
                for key in ("lognormal", "bundled"):
                    with open(os.path.join(folders[key], name), encoding="utf-8") as f:
                        texts.append(f.read())
                self.assertEqual(mass.sub(r"\1", texts[0]), mass.sub(r"\1", texts[1]), name)
                moved += texts[0] != texts[1]
            self.assertGreater(moved, 30)


if __name__ == "__main__":
    unittest.main(verbosity=2)
