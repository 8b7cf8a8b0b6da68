#!/usr/bin/env python3
"""Checks the mobility aids tools/make_population.py draws: a population of 5,000 holds each aid
in the share its description gives per age band (and per sex, where a description gives one),
each aid user's file names the aid in its "person" element and nobody else's does, the aids leave
every other draw of a seed as it was, and descriptions whose aids cannot be used are refused
before anything is written.
"""
import copy
import os
import re
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import population_body_test as pbt  # noqa: E402
import population_test as pt  # noqa: E402

AID_LINE = re.compile(r'    <mobilityAid value="[a-z ]+"/>\n')


def aid_faults(people):
    """Where an aid is written other than as the last child of the person, or is no aid."""
    out = []
    for q in people:
        children = [e.tag for e in q["person"]]
        if "mobilityAid" in children and (children.count("mobilityAid") != 1
                                          or children[-1] != "mobilityAid"):
            out.append("%s: person's children %s" % (q["file"], children))
        if q["aid"] is not None and q["aid"] not in pt.AIDS:
            out.append("%s: aid %r" % (q["file"], q["aid"]))
    return out


def _aids(d):
    return d["mobilityAids"]["bands"]


class AidShares(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.description = pt.load_bundled()
        cls.people = pt.read_people(pbt.generate(cls.tmp.name, cls.description, 5000, 7,
                                                 "bundled"))

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_population_of_5000_matches_the_aid_shares_per_age_band(self):
        self.assertEqual(pt.aid_mismatches(self.description, self.people), [])
        self.assertEqual(aid_faults(self.people), [])
        # Every aid is drawn, and the young and the old are told apart.
        drawn = {q["aid"] for q in self.people}
        self.assertEqual(drawn, set(pt.AIDS) | {None})
        self.assertFalse(any(q["aid"] in ("cane", "walker") for q in self.people
                             if q["age"] < 50))

    def test_checks_notice_a_bent_share(self):
        bends = [
            ("cane", lambda d: _aids(d)[1].update(cane=0.07), "cane share of [50, 84]"),
            ("walker", lambda d: _aids(d)[1].update(walker=0.08), "walker share of [50, 84]"),
            ("manual wheelchair", lambda d: _aids(d)[1].update(**{"manual wheelchair": 0.06}),
             "manual wheelchair share of [50, 84]"),
            ("oldest", lambda d: _aids(d)[2].update(cane=0.6), "cane share of [85, 85]"),
            ("young", lambda d: _aids(d)[0].update(walker=0.02), "walker share of [18, 49]"),
            ("one sex", lambda d: _aids(d)[1].update(cane={"male": 0.096, "female": 0.14}),
             "cane share of female [50, 84]"),
            ("no aids", lambda d: d.pop("mobilityAids"), "aids drawn without mobilityAids"),
        ]
        for label, bend, expected in bends:
            with self.subTest(bend=label):
                bent = copy.deepcopy(self.description)
                bend(bent)
                failed = pt.aid_mismatches(bent, self.people)
                self.assertTrue(any(expected in f for f in failed), failed[:5])

    def test_shares_by_sex(self):
        d = pt.load_bundled()
        _aids(d)[1].update(cane={"male": 0, "female": 0.3},
                           walker={"male": 0.2, "female": 0.05})
        with tempfile.TemporaryDirectory() as tmp:
            people = pt.read_people(pbt.generate(tmp, d, 1500, 4, "sexes"))
        self.assertEqual(pt.aid_mismatches(d, people), [])
        self.assertFalse(any(q["aid"] == "cane" for q in people
                             if q["sex"] == "male" and 50 <= q["age"] <= 84))


class AidsLeaveTheOtherDraws(unittest.TestCase):
    def test_every_other_draw_of_a_seed_is_unchanged(self):
        # The same seed with and without aids: the files differ by the aid users' one line.
        plain = pt.load_bundled()
        del plain["mobilityAids"]
        with tempfile.TemporaryDirectory() as tmp:
            with_aids = pbt.generate(tmp, pt.load_bundled(), 300, 2, "aids")
            without = pbt.generate(tmp, plain, 300, 2, "plain")
            names = sorted(os.listdir(without))
            self.assertEqual(sorted(os.listdir(with_aids)), names)
            users = 0
            for name in names:
                with open(os.path.join(with_aids, name), encoding="utf-8") as f:
                    aided = f.read()
                with open(os.path.join(without, name), encoding="utf-8") as f:
                    text = f.read()
                self.assertNotIn("mobilityAid", text)
                lines = AID_LINE.findall(aided)
                self.assertLessEqual(len(lines), 1, name)
                users += len(lines)
                self.assertEqual(AID_LINE.sub("", aided), text, name)
        self.assertGreater(users, 10)


class AidRefusals(unittest.TestCase):
    def test_aids_it_cannot_use(self):
        cases = [
            ("not an object", lambda d: d.update(mobilityAids=[]),
             "mobilityAids: must be an object"),
            ("unknown field", lambda d: d["mobilityAids"].update(crutches=1),
             "mobilityAids: unknown field \"crutches\""),
            ("unknown aid", lambda d: _aids(d)[0].update(scooter=0.01),
             "mobilityAids.bands[0]: unknown field \"scooter\""),
            ("aid missing", lambda d: _aids(d)[1].pop("walker"),
             "mobilityAids.bands[1]: missing field \"walker\""),
            ("share above 1", lambda d: _aids(d)[2].update(cane=1.5),
             "mobilityAids.bands[2].cane: share 1.5 outside [0, 1]"),
            ("share below 0", lambda d: _aids(d)[0].update(walker=-0.01),
             "mobilityAids.bands[0].walker: share -0.01 outside [0, 1]"),
            ("share not a number", lambda d: _aids(d)[1].update(cane="0.1"),
             "mobilityAids.bands[1].cane: must be a number, not \"0.1\""),
            ("a sex missing", lambda d: _aids(d)[1].update(cane={"male": 0.1}),
             "mobilityAids.bands[1].cane: missing field \"female\""),
            ("share of a sex above 1", lambda d: _aids(d)[1].update(
                cane={"male": 0.1, "female": 2}),
             "mobilityAids.bands[1].cane.female: share 2 outside [0, 1]"),
            ("shares above 1", lambda d: _aids(d)[2].update(cane=0.6, walker=0.5),
             "mobilityAids.bands[2]: the aids' shares of male people sum to 1.17, above 1"),
            ("bands leave a gap", lambda d: _aids(d)[1].update(ages=[51, 84]),
             "mobilityAids.bands[1].ages: leaves ages 50 to 50 uncovered"),
            ("bands end early", lambda d: _aids(d).pop(),
             "mobilityAids.bands: bands end at 84"),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            for i, (label, bend, message) in enumerate(cases):
                with self.subTest(case=label):
                    d = pt.load_bundled()
                    bend(d)
                    path = pt.write_json(tmp, d, "case%d.json" % i)
                    folder = os.path.join(tmp, "out%d" % i)
                    result = pt.run([path, 5, folder])
                    self.assertEqual(result.returncode, 2, result.stderr)
                    self.assertIn(message, result.stderr)
                    self.assertFalse(os.path.exists(folder))


if __name__ == "__main__":
    unittest.main(verbosity=2)
