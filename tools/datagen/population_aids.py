"""Mobility aids of a sampled population: the description's optional "mobilityAids" (the share of
the people of each age band, and of each sex where a source gives it, who get about with each
aid), checked, and one person's aid drawn from it.

A person gets at most one aid: the one a user model names. The draw takes one number of its own
stream per person whatever the person's age, so that a description with or without aids draws
every other value of a seed alike.
"""

from .common import num
from .population_checks import SEXES, _bands, _fail, _fields, _number

# The aids a description may give, as the user model names them, in the order they are drawn.
AIDS = ("cane", "walker", "manual wheelchair", "powered wheelchair")
FIELDS = ("bands",)


def _share(value, where):
    """{"male": p, "female": p} of a share given as one number (both sexes) or per sex."""
    if isinstance(value, dict):
        _fields(value, where, SEXES)
        pairs = [(sex, value[sex], "%s.%s" % (where, sex)) for sex in SEXES]
    else:
        pairs = [(sex, value, where) for sex in SEXES]
    out = {}
    for sex, v, at in pairs:
        p = _number(v, at)
        if p < 0 or p > 1:
            _fail(at, "share %s outside [0, 1]" % num(p))
        out[sex] = p
    return out


def parse(value, ages, where="mobilityAids"):
    """The checked aids of a description whose ages are ages: per age band, per sex, each aid's
    share."""
    _fields(value, where, FIELDS)

    def band(b, at):
        _fields(b, at, ("ages",) + AIDS)
        shares = {aid: _share(b[aid], "%s.%s" % (at, aid)) for aid in AIDS}
        for sex in SEXES:
            total = sum(shares[aid][sex] for aid in AIDS)
            if total > 1 + 1e-9:
                _fail(at, "the aids' shares of %s people sum to %s, above 1" % (sex, num(total)))
        return shares

    return {"bands": _bands(value["bands"], where + ".bands", ages, band)}


def shares(aids, sex, age):
    """Each aid's share of the people of the sex and age, in the order of AIDS."""
    for (lo, hi), value in aids["bands"]:
        if lo <= age <= hi:
            return [value[aid][sex] for aid in AIDS]
    raise ValueError(age)


def draw(aids, sex, age, rng):
    """The aid of a person of the sex and age, or None; one number of rng."""
    u = rng.random()
    for aid, share in zip(AIDS, shares(aids, sex, age)):
        if u < share:
            return aid
        u -= share
    return None
