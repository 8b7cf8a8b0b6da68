"""Body size of a sampled population: the description's "anthropometry" (stature and mass by age
band and sex, and their correlation by sex), checked, and one person's stature and mass drawn from
it.

Stature is normal. Mass is skewed to the right: it is log-normal with the described mean and
standard deviation, or, where a band gives the percentiles of mass a survey measured, its
logarithm is a piecewise-linear function of a standard normal deviate through those percentiles
(each percentile is met exactly, and beyond the outermost one on either side the logarithm goes on
with the slope it has from the median to that percentile). The correlation is that of the two
standard normal deviates, stature's and mass's, as in a bivariate log-normal model of height and
weight. Both values are clipped to the description's bounds.
"""

import math
from statistics import NormalDist

from .common import num
from .population_checks import SEXES, _fail, _fields, _mean_and_sd, _normal_bands, _number

# The ranges the simulation accepts in a user model; a description's bounds must lie within them.
STATURE_RANGE = (0.5, 2.75)  # m
MASS_RANGE = (2.0, 650.0)  # kg
FIELDS = ("stature", "mass", "correlation")


class Percentiles:
    """A law of mass given by percentiles: ln(mass) is linear in the standard normal deviate z
    between the z of two neighbouring percentiles."""

    def __init__(self, values):
        # values: {percentile: kg}, checked (the median among them, rising with the percentile).
        self.knots = [(NormalDist().inv_cdf(p / 100.0), math.log(v))
                      for p, v in sorted(values.items())]
        self.median = math.log(values[50])

    def mass(self, z):
        """The mass at the standard normal deviate z."""
        first, last = self.knots[0], self.knots[-1]
        if z <= first[0] or z >= last[0]:
            z0, y0 = first if z <= first[0] else last
            return math.exp(y0 + (y0 - self.median) / z0 * (z - z0))
        for (za, ya), (zb, yb) in zip(self.knots, self.knots[1:]):
            if z <= zb:
                return math.exp(ya + (yb - ya) * (z - za) / (zb - za))
        raise AssertionError(z)


def _ordinal(n):
    return "%d%s" % (n, "th" if 10 <= n % 100 <= 13 else {1: "st", 2: "nd", 3: "rd"}.get(n % 10,
                                                                                       "th"))


def _percentiles(value, where):
    """The checked "percentiles" of one sex of one band: {percentile: value}."""
    if not isinstance(value, dict):
        _fail(where, "must be an object")
    out = {}
    for key in value:
        if not (key.isdigit() and key == str(int(key)) and 1 <= int(key) <= 99):
            _fail(where, "\"%s\" is not a percentile (a whole number from 1 to 99)" % key)
        v = _number(value[key], "%s.%s" % (where, key))
        if v <= 0:
            _fail("%s.%s" % (where, key), "must be above 0")
        out[int(key)] = v
    if 50 not in out:
        _fail(where, "missing field \"50\" (the median)")
    if min(out) >= 50 or max(out) <= 50:
        _fail(where, "needs a percentile below the median and one above it")
    ordered = sorted(out.items())
    for (p, v), (q, w) in zip(ordered, ordered[1:]):
        if w <= v:
            _fail("%s.%d" % (where, q), "%s is not above the %s percentile, %s"
                  % (num(w), _ordinal(p), num(v)))
    return Percentiles(out)


def _mass_cell(value, where):
    """One sex of one band of mass: {"mean", "sd"} (log-normal) or {"percentiles"}."""
    if isinstance(value, dict) and "percentiles" in value:
        _fields(value, where, ("percentiles",))
        return _percentiles(value["percentiles"], where + ".percentiles")
    return _mean_and_sd(value, where, positive=True)


def _measure(value, where, ages, unit, accepted, cell=None):
    out = _normal_bands(value, where, ages, positive=True, cell=cell)
    if out["min"] < accepted[0] or out["max"] > accepted[1]:
        _fail(where, "min and max must lie within %s to %s %s" % (num(accepted[0]),
                                                                 num(accepted[1]), unit))
    return out


def parse(value, ages, where="anthropometry"):
    """The checked anthropometry of a description whose ages are ages."""
    _fields(value, where, FIELDS)
    stature = _measure(value["stature"], where + ".stature", ages, "m", STATURE_RANGE)
    mass = _measure(value["mass"], where + ".mass", ages, "kg", MASS_RANGE, _mass_cell)
    at = where + ".correlation"
    _fields(value["correlation"], at, SEXES)
    correlation = {}
    for sex in SEXES:
        r = _number(value["correlation"][sex], "%s.%s" % (at, sex))
        if r < -1 or r > 1:
            _fail("%s.%s" % (at, sex), "correlation %s outside [-1, 1]" % num(r))
        correlation[sex] = r
    return {"stature": stature, "mass": mass, "correlation": correlation}


def _cell(measure, sex, age):
    for (lo, hi), value in measure["bands"]:
        if lo <= age <= hi:
            return value[sex]
    raise ValueError(age)


def log_normal(mean, sd):
    """The mean and standard deviation of the logarithm of a log-normal variable of the given
    mean and standard deviation."""
    sigma2 = math.log(1.0 + (sd / mean) ** 2)
    return math.log(mean) - 0.5 * sigma2, math.sqrt(sigma2)


def draw(body, sex, age, rng):
    """(stature in m rounded to mm, mass in kg rounded to 0.1 kg) of a person of the sex and age,
    from two standard normal deviates of rng."""
    z1 = rng.gauss(0.0, 1.0)
    z2 = rng.gauss(0.0, 1.0)
    r = body["correlation"][sex]
    z_mass = r * z1 + math.sqrt(max(0.0, 1.0 - r * r)) * z2
    mean, sd = _cell(body["stature"], sex, age)
    stature = min(body["stature"]["max"], max(body["stature"]["min"], mean + sd * z1))
    law = _cell(body["mass"], sex, age)
    if isinstance(law, Percentiles):
        drawn = law.mass(z_mass)
    else:
        mu, sigma = log_normal(*law)
        drawn = math.exp(mu + sigma * z_mass)
    mass = min(body["mass"]["max"], max(body["mass"]["min"], drawn))
    return round(stature, 3), round(mass, 1)
