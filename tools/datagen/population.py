"""Samples user models from a population description (Data/Populations/*.json, format in
Data/README.md): ages and sexes by their shares, each capability from its distribution for the
person's age band and sex (correlated normals through a Cholesky factor), the age-related
hearing levels, the impairments by their prevalence, with an anthropometry a stature and a mass
(population_body.py), and with mobility aids the aid a person gets about with
(population_aids.py). Every person is written with the user-model writer of usermodels.py,
starting from the default person, with "person" and "population" elements that say who the
person is and what was drawn.
"""

import json
import math
import random

from . import population_aids, population_body, usermodels
from .common import attrs, num
from .population_checks import (DescriptionError, SEXES, _age_pair, _bands, _fail,  # noqa: F401
                                _fields, _normal_bands, _number)

# Capabilities a description may vary, with the unit the README gives them in.
CAPABILITIES = {"shoulderFlexion": "degrees", "gaitVelocity": "cm/s", "gripStrength": "kg"}
# The unit of each capability's draw in the user model's "population" element, in this order.
DRAW_UNITS = {"shoulderFlexion": "deg", "gaitVelocity": "cm/s", "gripStrength": "kg"}
# Visual impairments set the acuity of both eyes; at most one of them is drawn per person.
VISUAL_IMPAIRMENTS = ("blindness", "lowVision")
# Hand impairments are drawn on their own, by age band and sex.
HAND_IMPAIRMENTS = ("handOsteoarthritis",)
IMPAIRMENTS = VISUAL_IMPAIRMENTS + HAND_IMPAIRMENTS
TOP_FIELDS = {"name", "ages", "demography", "capabilities", "correlations", "hearing",
              "walkingLimitedBelow", "impairments"}
OPTIONAL_FIELDS = {"defaultGrip", "anthropometry", "mobilityAids"}

# The user model whose hands a person with a hand impairment gets.
DEXTERITY_USER = "UserModel10 - Reduced Dexterity.usi"
HAND_TABLES = ("forearm", "wrist", "fingerA", "fingerB", "fingerC", "thumbA", "thumbB", "thumbC")

# The default person walks at 113 steps a minute; cadence hardly changes with age, so a slower
# walker takes shorter steps at the same cadence.
CADENCE = 113.0
# The last age a description may give: every age up to it is checked.
LAST_AGE = 120
# The slowest comfortable walking speed (cm/s) a description may draw.
SLOWEST_WALK = 1.0

IMPAIRMENT_DISABILITY = {
    "blindness": ("Blindness", "b210, b2100, b21000",
                  "Best-corrected acuity of the better eye 20/200 or worse."),
    "lowVision": ("Low vision", "b210, b2100, b21000",
                  "Best-corrected acuity of the better eye worse than 20/40, better than 20/200."),
}
HAND_DISABILITIES = {
    "handOsteoarthritis": [
        ("Symptomatic hand osteoarthritis", "b710, b7101, b28016",
         "Painful, stiff finger and wrist joints with reduced ranges of motion."),
        ("Fine hand use", "d440, d4402", "Slow and imprecise manipulation and pointing."),
    ],
}
HEARING_DISABILITY = ("Age-related hearing loss", "b230, b2300")
WALKING_DISABILITY = ("Limited walking", "b770, d450")


def _cholesky(matrix):
    n = len(matrix)
    low = [[0.0] * n for _ in range(n)]
    for i in range(n):
        for j in range(i + 1):
            s = matrix[i][j] - sum(low[i][k] * low[j][k] for k in range(j))
            if i == j:
                if s <= 1e-12:
                    return None
                low[i][i] = math.sqrt(s)
            else:
                low[i][j] = s / low[j][j]
    return low


def parse(text, where="description"):
    """The checked description; raises DescriptionError naming the first fault."""
    try:
        d = json.loads(text)
    except ValueError as e:
        _fail(where, "not JSON (%s)" % e)
    except RecursionError:
        _fail(where, "not JSON that can be read (nested too deeply)")
    _fields(d, where, TOP_FIELDS, OPTIONAL_FIELDS)
    if not isinstance(d["name"], str) or not d["name"]:
        _fail("name", "must be a non-empty text")
    # The name goes into every user model's comment, which XML allows no control character (nor
    # a lone surrogate, which no UTF-8 file can hold).
    if any(ord(c) < 0x20 or 0xD800 <= ord(c) <= 0xDFFF or ord(c) in (0x7F, 0xFFFE, 0xFFFF)
           for c in d["name"]):
        _fail("name", "must hold no control character")
    # Nor "--", which ends no XML comment well.
    if "--" in d["name"]:
        _fail("name", "must hold no \"--\" (it goes into an XML comment)")
    ages = _age_pair(d["ages"], "ages")
    if ages[0] < 1:
        _fail("ages", "must start at 1 year or later")
    if ages[1] > LAST_AGE:
        _fail("ages", "must end at %d years or earlier" % LAST_AGE)

    def share_band(band, at):
        _fields(band, at, ("ages", "male", "female"))
        shares = {}
        for sex in SEXES:
            v = _number(band[sex], "%s.%s" % (at, sex))
            if v < 0:
                _fail("%s.%s" % (at, sex), "share %s is negative" % num(v))
            shares[sex] = v
        return shares

    demography = _bands(d["demography"], "demography", ages, share_band)
    total = sum(s["male"] + s["female"] for _, s in demography)
    if abs(total - 1.0) > 1e-3:
        _fail("demography", "shares sum to %s, not 1" % num(total, 6))

    if not isinstance(d["capabilities"], dict):
        _fail("capabilities", "must be an object")
    capabilities = {}
    for name in sorted(d["capabilities"]):
        at = "capabilities.%s" % name
        if name not in CAPABILITIES:
            _fail(at, "unknown capability (known: %s)" % ", ".join(sorted(CAPABILITIES)))
        capabilities[name] = _normal_bands(d["capabilities"][name], at, ages)

    default_grip = None
    if "gripStrength" in capabilities:
        if "defaultGrip" not in d:
            _fail(where, "missing field \"defaultGrip\" (needed by the capability gripStrength)")
        default_grip = _number(d["defaultGrip"], "defaultGrip")
        if default_grip <= 0:
            _fail("defaultGrip", "must be above 0")
        if capabilities["gripStrength"]["min"] <= 0:
            _fail("capabilities.gripStrength.min", "must be above 0")
    elif "defaultGrip" in d:
        _fail("defaultGrip", "given without the capability gripStrength")
    # A user model's walking speed of 0 or less reads as none given (the default user's), and the
    # file keeps one decimal of it.
    if "gaitVelocity" in capabilities and capabilities["gaitVelocity"]["min"] < SLOWEST_WALK:
        _fail("capabilities.gaitVelocity.min", "must be at least %s cm/s" % num(SLOWEST_WALK))

    names = sorted(capabilities)
    corr = [[1.0 if i == j else 0.0 for j in range(len(names))] for i in range(len(names))]
    if not isinstance(d["correlations"], list):
        _fail("correlations", "must be a list")
    for i, c in enumerate(d["correlations"]):
        at = "correlations[%d]" % i
        _fields(c, at, ("between", "r"))
        pair = c["between"]
        if not isinstance(pair, list) or len(pair) != 2 or pair[0] == pair[1]:
            _fail(at + ".between", "must name two different capabilities")
        for p in pair:
            if p not in capabilities:
                _fail(at + ".between", "\"%s\" is not a capability of the description" % p)
        r = _number(c["r"], at + ".r")
        if r < -1 or r > 1:
            _fail(at + ".r", "correlation %s outside [-1, 1]" % num(r))
        a, b = names.index(pair[0]), names.index(pair[1])
        if corr[a][b] != 0.0:
            _fail(at, "the pair is given twice")
        corr[a][b] = corr[b][a] = r
    factor = _cholesky(corr)
    if factor is None:
        _fail("correlations", "the correlation matrix is not positive definite")

    h = d["hearing"]
    _fields(h, "hearing", ("referenceAge", "frequencies", "male", "female", "upperPerMedian",
                           "lowerPerMedian", "impairedAbove"))
    if h["frequencies"] != list(usermodels.FREQUENCIES):
        _fail("hearing.frequencies", "must be %s" % json.dumps(list(usermodels.FREQUENCIES)))
    hearing = {}
    for key in ("referenceAge", "upperPerMedian", "lowerPerMedian", "impairedAbove"):
        hearing[key] = _number(h[key], "hearing." + key)
        if hearing[key] < 0:
            _fail("hearing." + key, "must not be negative")
    for sex in SEXES:
        _fields(h[sex], "hearing." + sex, ("median", "upper", "lower"))
        hearing[sex] = {}
        for key in ("median", "upper", "lower"):
            at = "hearing.%s.%s" % (sex, key)
            values = h[sex][key]
            if not isinstance(values, list) or len(values) != len(usermodels.FREQUENCIES):
                _fail(at, "must hold one value per frequency")
            hearing[sex][key] = [_number(v, "%s[%d]" % (at, i)) for i, v in enumerate(values)]
            if any(v < 0 for v in hearing[sex][key]):
                _fail(at, "values must not be negative")

    walking = _number(d["walkingLimitedBelow"], "walkingLimitedBelow")
    if walking < 0:
        _fail("walkingLimitedBelow", "must not be negative")

    if not isinstance(d["impairments"], dict):
        _fail("impairments", "must be an object")
    impairments = {}
    for name in sorted(d["impairments"]):
        at = "impairments.%s" % name
        if name not in IMPAIRMENTS:
            _fail(at, "unknown impairment (known: %s)" % ", ".join(IMPAIRMENTS))
        imp = d["impairments"][name]

        def prevalence(value, where_value):
            p = _number(value, where_value)
            if p < 0 or p > 1:
                _fail(where_value, "prevalence %s outside [0, 1]" % num(p))
            return p

        if name in HAND_IMPAIRMENTS:
            _fields(imp, at, ("bands", "gripFactor"))
            grip_factor = _number(imp["gripFactor"], at + ".gripFactor")
            if not 0 < grip_factor <= 1:
                _fail(at + ".gripFactor", "must lie in (0, 1]")

            def sex_band(band, where_band):
                _fields(band, where_band, ("ages", "male", "female"))
                return {sex: prevalence(band[sex], "%s.%s" % (where_band, sex)) for sex in SEXES}

            impairments[name] = {"bands": _bands(imp["bands"], at + ".bands", ages, sex_band),
                                 "gripFactor": grip_factor}
            continue
        _fields(imp, at, ("acuity", "bands"))
        acuity = imp["acuity"]
        if not isinstance(acuity, list) or len(acuity) != 2:
            _fail(at + ".acuity", "must be [lowest, highest] in percent")
        lo = _number(acuity[0], at + ".acuity[0]")
        hi = _number(acuity[1], at + ".acuity[1]")
        if not 0 < lo <= hi <= 100:
            _fail(at + ".acuity", "must satisfy 0 < lowest <= highest <= 100")

        def prevalence_band(band, where_band):
            _fields(band, where_band, ("ages", "prevalence"))
            return prevalence(band["prevalence"], where_band + ".prevalence")

        impairments[name] = {"acuity": (lo, hi),
                             "bands": _bands(imp["bands"], at + ".bands", ages,
                                             prevalence_band)}
    for age in range(ages[0], ages[1] + 1):
        total = sum(_in_band(impairments[n]["bands"], age) for n in VISUAL_IMPAIRMENTS
                    if n in impairments)
        if total > 1 + 1e-9:
            _fail("impairments", "visual impairments' prevalences at age %d sum to %s, above 1"
                  % (age, num(total)))

    body = None
    if "anthropometry" in d:
        body = population_body.parse(d["anthropometry"], ages)
    aids = None
    if "mobilityAids" in d:
        aids = population_aids.parse(d["mobilityAids"], ages)

    return {"name": d["name"], "ages": ages, "demography": demography, "body": body,
            "aids": aids,
            "capabilities": capabilities, "names": names, "factor": factor,
            "hearing": hearing, "walkingLimitedBelow": walking, "impairments": impairments,
            "defaultGrip": default_grip}


def _in_band(bands, age):
    for (lo, hi), value in bands:
        if lo <= age <= hi:
            return value
    raise ValueError(age)


def hearing_levels(hearing, sex, age, z):
    """Hearing levels (dB HL) at the six frequencies of a person at the standard normal deviate z:
    the median a * (age - reference)^2, plus z times the spread above the median
    (upper + upperPerMedian * median) or below it (lower + lowerPerMedian * median); never below
    0, since the hearing filter only attenuates."""
    years = max(0.0, age - hearing["referenceAge"])
    h = hearing[sex]
    out = []
    for a, up, low in zip(h["median"], h["upper"], h["lower"]):
        median = a * years * years
        if z >= 0:
            level = median + z * (up + hearing["upperPerMedian"] * median)
        else:
            level = median + z * (low + hearing["lowerPerMedian"] * median)
        out.append(max(0.0, level))
    return out


def draw(description, rng):
    """One person's draws: a dict of age, sex, capability values and impairment."""
    cells = [(band, sex, shares[sex]) for band, shares in description["demography"]
             for sex in SEXES]
    u = rng.random() * sum(c[2] for c in cells)
    band, sex = cells[-1][0], cells[-1][1]
    for cell in cells:
        if u < cell[2]:
            band, sex = cell[0], cell[1]
            break
        u -= cell[2]
    age = rng.randint(band[0], band[1])
    z = [rng.gauss(0.0, 1.0) for _ in description["names"]]
    factor = description["factor"]
    values = {}
    for i, name in enumerate(description["names"]):
        x = sum(factor[i][k] * z[k] for k in range(i + 1))
        c = description["capabilities"][name]
        mean, sd = _in_band(c["bands"], age)[sex]
        values[name] = round(min(c["max"], max(c["min"], mean + sd * x)), 1)
    deviate = rng.gauss(0.0, 1.0)
    hearing = hearing_levels(description["hearing"], sex, age, deviate)
    u = rng.random()
    impairment, acuity = None, 100.0
    for name in VISUAL_IMPAIRMENTS:
        if name not in description["impairments"]:
            continue
        imp = description["impairments"][name]
        p = _in_band(imp["bands"], age)
        if u < p:
            impairment = name
            lo, hi = imp["acuity"]
            acuity = round(10 ** rng.uniform(math.log10(lo), math.log10(hi)), 1)
            break
        u -= p
    hands = [name for name in HAND_IMPAIRMENTS if name in description["impairments"]
             and rng.random() < _in_band(description["impairments"][name]["bands"], age)[sex]]
    return {"age": age, "sex": sex, "values": values, "impairment": impairment,
            "acuity": acuity, "hands": hands,
            "hearing": [round(v, 1) for v in hearing], "hearingDeviate": deviate}


def pure_tone_average(levels):
    """The mean hearing level at 500 Hz to 4 kHz of the six levels (250 Hz to 8 kHz)."""
    return sum(levels[1:5]) / 4.0


def _attenuation(level):
    # The reader takes exactly -1 for "no value"; a loss of 1 dB is written as 1.1 dB.
    value = -level if level > 0 else 0.0
    return -1.1 if value == -1.0 else value


def _dexterity_user():
    for name, _, p in usermodels.PEOPLE:
        if name == DEXTERITY_USER:
            return p
    raise LookupError(DEXTERITY_USER)


def strength_factor(description, draws):
    """The factor of every arm force and leg torque against the default user's: the person's grip
    over the default user's, times what a hand impairment leaves of the grip."""
    factor = 1.0
    if "gripStrength" in draws["values"]:
        factor = draws["values"]["gripStrength"] / description["defaultGrip"]
    for name in draws.get("hands", ()):
        factor *= description["impairments"][name]["gripFactor"]
    return factor


def person(description, draws):
    """The user-model person of usermodels.py for the draws."""
    p = usermodels._person()
    v = draws["values"]
    factor = strength_factor(description, draws)
    if factor != 1.0:
        p["strength_factor"] = {"arm": factor, "leg": factor}
    if draws.get("hands"):
        # The hands, finger dexterity, pointing and motor timing of the reduced-dexterity user.
        hands = _dexterity_user()
        for table in HAND_TABLES:
            p["rom"][table] = dict(hands["rom"][table])
        p["htf"] = dict(hands["htf"])
        p["fitts"] = hands["fitts"]
        p["actr"] = dict(hands["actr"])
    if "shoulderFlexion" in v:
        p["rom"]["shoulder"]["Flexion"] = v["shoulderFlexion"]
    if "gaitVelocity" in v:
        step = round(v["gaitVelocity"] / 100.0 * 120.0 / CADENCE / 2.0, 3)
        p["gait"].update({"velocity": v["gaitVelocity"], "stepLength": step,
                          "strideLength": round(2 * step, 3), "cadence": CADENCE,
                          "gaitCycle": round(120.0 / CADENCE, 2)})
    levels = draws["hearing"]
    thresholds = [_attenuation(level) for level in levels]
    p["hearing"] = {"layout": "leftRight", "left": list(thresholds), "right": list(thresholds),
                    "resonance": (2700, 2700)}
    disabilities = []
    if draws["impairment"]:
        for side in ("left", "right"):
            p["eyes"][side] = dict(usermodels.UNIMPAIRED_EYE, acuity=draws["acuity"])
        title, codes, details = IMPAIRMENT_DISABILITY[draws["impairment"]]
        disabilities.append((title, codes, False,
                             "%s Visual acuity %s %% on both eyes." % (details,
                                                                      num(draws["acuity"]))))
    for name in draws.get("hands", ()):
        for title, codes, details in HAND_DISABILITIES[name]:
            disabilities.append((title, codes, True, details))
    pta = pure_tone_average(levels)
    if pta > description["hearing"]["impairedAbove"]:
        title, codes = HEARING_DISABILITY
        disabilities.append((title, codes, True,
                             "Pure-tone average of %s dB HL on both ears (0.5 to 4 kHz)."
                             % num(pta, 1)))
    velocity = v.get("gaitVelocity")
    if velocity is not None and velocity < description["walkingLimitedBelow"]:
        title, codes = WALKING_DISABILITY
        disabilities.append((title, codes, False,
                             "Comfortable walking speed %s cm/s, below the %s cm/s of walking in"
                             " the community." % (num(velocity, 1),
                                                  num(description["walkingLimitedBelow"]))))
    p["disabilities"] = disabilities
    return p


def comment(description, index_text, draws):
    sex = "woman" if draws["sex"] == "female" else "man"
    size = ""
    if "stature" in draws:
        size = ", %.3f m, %.1f kg" % (draws["stature"], draws["mass"])
    parts = ["%s of the population %s: %s, %d years%s." % (index_text, description["name"],
                                                               sex, draws["age"], size)]
    for name in description["names"]:
        parts.append("%s %s %s." % (name, num(draws["values"][name], 1), CAPABILITIES[name]))
    if "gaitVelocity" in draws["values"]:
        step = round(draws["values"]["gaitVelocity"] / 100.0 * 120.0 / CADENCE / 2.0, 3)
        parts.append("Step length %s m at %s steps/min." % (num(step), num(CADENCE)))
    parts.append("Hearing levels %s dB HL at 250 Hz to 8 kHz on both ears (standard deviate %s)."
                 % ("/".join(num(v, 1) for v in draws["hearing"]),
                    num(draws["hearingDeviate"], 2)))
    impairments = []
    if draws["impairment"]:
        impairments.append("%s, visual acuity %s %% on both eyes"
                           % (draws["impairment"], num(draws["acuity"])))
    impairments += draws["hands"]
    parts.append("Impairment: %s." % ("; ".join(impairments) if impairments else "none"))
    factor = strength_factor(description, draws)
    if factor != 1.0:
        parts.append("Forces and torques %s times the default user's." % num(factor, 3))
    return " ".join(parts)


def impairment_text(draws):
    """The person's impairments as one value: "none" or their names joined by "+"."""
    names = ([draws["impairment"]] if draws["impairment"] else []) + list(draws["hands"])
    return "+".join(names) if names else "none"


def elements(description, count, seed, index, draws):
    """The user model's "person" and "population" elements: who the person is (sex, age and, with
    an anthropometry, stature and mass; the mobility aid of a person drawn with one) and what the
    population drew for them."""
    out = ["  <person%s>\n" % attrs([("sex", draws["sex"]), ("age", draws["age"])])]
    if "stature" in draws:
        out.append("    <stature%s/>\n" % attrs([("value", "%.3f" % draws["stature"]),
                                                ("unit", "m")]))
        out.append("    <mass%s/>\n" % attrs([("value", "%.1f" % draws["mass"]), ("unit", "kg")]))
    if draws.get("aid"):
        out.append("    <mobilityAid%s/>\n" % attrs([("value", draws["aid"])]))
    out.append("  </person>\n")
    out.append("  <population%s>\n" % attrs([("name", description["name"]), ("size", count),
                                             ("seed", seed), ("index", index)]))
    rows = [(name, "%.1f" % draws["values"][name], unit) for name, unit in DRAW_UNITS.items()
            if name in draws["values"]]
    rows.append(("hearingLevel", "%.1f" % pure_tone_average(draws["hearing"]), "dB"))
    rows.append(("visualAcuity", num(draws["acuity"], 1), "%"))
    rows.append(("impairment", impairment_text(draws), None))
    for name, value, unit in rows:
        pairs = [("name", name), ("value", value)] + ([("unit", unit)] if unit else [])
        out.append("    <draw%s/>\n" % attrs(pairs))
    out.append("  </population>\n")
    return "".join(out)


def file_name(index, width, draws):
    sex = "Woman" if draws["sex"] == "female" else "Man"
    return "Person%0*d - %s %d.usi" % (width, index, sex, draws["age"])


def generate(description, count, seed):
    """The (file name, text) of count people drawn with the seed, one after the other."""
    rng = random.Random(seed)
    # Stature and mass come from a stream of their own, so that the other draws of a seed are
    # those they were before the description had body sizes.
    body_rng = random.Random("%d body" % seed)
    # So do the mobility aids: every other draw of a seed is the same with or without them.
    aid_rng = random.Random("%d aid" % seed)
    width = max(4, len(str(count)))
    for i in range(1, count + 1):
        draws = draw(description, rng)
        if description["body"]:
            draws["stature"], draws["mass"] = population_body.draw(
                description["body"], draws["sex"], draws["age"], body_rng)
        if description["aids"]:
            draws["aid"] = population_aids.draw(description["aids"], draws["sex"], draws["age"],
                                                aid_rng)
        text = usermodels.build(comment(description, "Person%0*d" % (width, i), draws),
                                person(description, draws),
                                generator="tools/make_population.py (seed %d)" % seed,
                                head=elements(description, count, seed, i, draws))
        yield file_name(i, width, draws), text
