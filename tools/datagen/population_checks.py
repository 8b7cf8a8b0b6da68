"""The checks a population description's reader shares between its parts (population.py and
population_body.py): fields, numbers, age pairs and age bands, each refusal naming where the
fault lies.
"""

import json
import math

from .common import num

SEXES = ("male", "female")


class DescriptionError(Exception):
    pass


def _fail(where, message):
    raise DescriptionError("%s: %s" % (where, message))


def _number(value, where):
    if isinstance(value, bool) or not isinstance(value, (int, float)) or not math.isfinite(value):
        _fail(where, "must be a number, not %s" % json.dumps(value))
    return float(value)


def _fields(obj, where, required, optional=()):
    if not isinstance(obj, dict):
        _fail(where, "must be an object")
    for key in obj:
        if key not in required and key not in optional:
            _fail(where, "unknown field \"%s\"" % key)
    for key in required:
        if key not in obj:
            _fail(where, "missing field \"%s\"" % key)


def _age_pair(value, where):
    if (not isinstance(value, list) or len(value) != 2
            or not all(isinstance(v, int) and not isinstance(v, bool) for v in value)):
        _fail(where, "must be two whole years [first, last]")
    if value[0] > value[1]:
        _fail(where, "first year %d after last year %d" % (value[0], value[1]))
    return value


def _bands(bands, where, ages, check):
    """Age bands in order, covering the description's ages without gap or overlap."""
    if not isinstance(bands, list) or not bands:
        _fail(where, "must be a non-empty list of age bands")
    expected = ages[0]
    out = []
    for i, band in enumerate(bands):
        at = "%s[%d]" % (where, i)
        if not isinstance(band, dict) or "ages" not in band:
            _fail(at, "missing field \"ages\"")
        lo, hi = _age_pair(band["ages"], at + ".ages")
        if lo < expected:
            _fail(at + ".ages", "overlaps the band before (starts at %d, expected %d)"
                  % (lo, expected))
        if lo > expected:
            _fail(at + ".ages", "leaves ages %d to %d uncovered" % (expected, lo - 1))
        expected = hi + 1
        out.append(((lo, hi), check(band, at)))
    if expected - 1 != ages[1]:
        _fail(where, "bands end at %d, the description's ages at %d" % (expected - 1, ages[1]))
    return out


def _mean_and_sd(value, where, positive=False):
    """(mean, sd) of one sex in one age band; positive: the mean must be above 0."""
    _fields(value, where, ("mean", "sd"))
    mean = _number(value["mean"], where + ".mean")
    sd = _number(value["sd"], where + ".sd")
    if positive and mean <= 0:
        _fail(where + ".mean", "must be above 0")
    if sd < 0:
        _fail(where + ".sd", "standard deviation %s below 0" % num(sd))
    return mean, sd


def _normal_bands(value, where, ages, positive=False, cell=None):
    """{"min", "max", "bands"} of a quantity drawn by age band and sex from a mean and a standard
    deviation; positive: the means must be above 0. cell, when given, reads one sex of one band
    (its value and where it is) in place of the mean and standard deviation."""
    _fields(value, where, ("min", "max", "bands"))
    lo, hi = _number(value["min"], where + ".min"), _number(value["max"], where + ".max")
    if lo > hi:
        _fail(where, "min %s above max %s" % (num(lo), num(hi)))
    if cell is None:
        def cell(v, at):
            return _mean_and_sd(v, at, positive)

    def band(b, at):
        _fields(b, at, ("ages", "male", "female"))
        return {sex: cell(b[sex], "%s.%s" % (at, sex)) for sex in SEXES}

    return {"min": lo, "max": hi, "bands": _bands(value["bands"], where + ".bands", ages, band)}
