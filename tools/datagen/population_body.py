"""Body size of a sampled population: the description's "anthropometry" (stature and mass by age
band and sex, and their correlation by sex), checked, and one person's stature and mass drawn from
it.

Stature is normal; mass is log-normal with the described mean and standard deviation (mass is
skewed to the right). The correlation is that of the two standard normal deviates, stature's and
the logarithm of mass's, as in a bivariate log-normal model of height and weight. Both values are
clipped to the description's bounds.
"""

import math

from .common import num
from .population_checks import SEXES, _fail, _fields, _normal_bands, _number

# The ranges the simulation accepts in a user model; a description's bounds must lie within them.
STATURE_RANGE = (0.5, 2.75)  # m
MASS_RANGE = (2.0, 650.0)  # kg
FIELDS = ("stature", "mass", "correlation")


def _measure(value, where, ages, unit, accepted):
    out = _normal_bands(value, where, ages, positive=True)
    if out["min"] < accepted[0] or out["max"] > accepted[1]:
        _fail(where, "min and max must lie within %s to %s %s" % (num(accepted[0]),
                                                                 num(accepted[1]), unit))
    return out


def parse(value, ages, where="anthropometry"):
    """The checked anthropometry of a description whose ages are ages."""
    _fields(value, where, FIELDS)
    stature = _measure(value["stature"], where + ".stature", ages, "m", STATURE_RANGE)
    mass = _measure(value["mass"], where + ".mass", ages, "kg", MASS_RANGE)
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
    mu, sigma = log_normal(*_cell(body["mass"], sex, age))
    mass = min(body["mass"]["max"], max(body["mass"]["min"], math.exp(mu + sigma * z_mass)))
    return round(stature, 3), round(mass, 1)
