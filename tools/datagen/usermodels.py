"""Writes the user models under Data/UserModels/: one unimpaired adult (the default of every
simulation) and users for batch runs, each a coherent person.

Units in the files (see Data/README.md): ranges of motion in degrees (magnitudes in the named
direction), forces in newtons, torques in newton-metres, gait lengths in metres, velocity in
centimetres per second, vision values in percent (100 = unimpaired), hearing thresholds as the
attenuation in decibels that the hearing filter applies (0 = unimpaired, minus the hearing level
of the audiogram), dexterity parameters as the interface-use simulation reads them, Fitts' law
coefficients in seconds and seconds per bit.
"""

import copy

from . import joints
from .common import num, attrs, xml_escape

FREQUENCIES = (250, 500, 1000, 2000, 4000, 8000)

# ACT-R parameters of the cognitive model runner with their default values (ACT-R 6).
ACTR_DEFAULTS = [
    ("sound-decay-time", "3"), ("tone-detect-delay", "0.05"), ("tone-recode-delay", "0.285"),
    ("motor-burst-time", "0.05"), ("motor-feature-prep-time", "0.05"), ("min-fitts-time", "0.1"),
    ("motor-initiation-time", "0.5"), ("vpft", "nil"), ("mas", "nil"), ("blc", "0"),
    ("ans", "nil"), ("process-cursor", "nil"), ("alpha", "0.2"), ("dat", "0.05"), ("egs", "0"),
    ("ga", "1"), ("act", "nil"), ("bll", "nil"), ("mp", "nil"), ("rt", "0"), ("ut", "nil"),
    ("visual-attention-latency", "0.085"), ("lf", "1"), ("syllable-rate", "0.15"),
]


def iso7029_male(age):
    """Median age-related hearing level (dB) of men at the six frequencies, ISO 7029 (2000):
    alpha * (age - 18)^2."""
    alpha = {250: 0.0030, 500: 0.0035, 1000: 0.0040, 2000: 0.0070, 4000: 0.0160, 8000: 0.0220}
    return [alpha[f] * (age - 18) ** 2 for f in FREQUENCIES]


def _scaled_rom(factor_by_table, extra=None):
    rom = copy.deepcopy(joints.ROM)
    for table, factor in factor_by_table.items():
        for k in rom[table]:
            rom[table][k] = round(rom[table][k] * factor)
    for table, values in (extra or {}).items():
        rom[table].update(values)
    return rom


UNIMPAIRED_EYE = {"acuity": 100, "contrast": 100, "glare": 100, "spectral": (100, 100, 100),
                  "count": 0, "area": (0, 0), "size": (0, 0), "opacity": (0, 0)}

# Static strengths of an adult man (arm forces standing, hip torques, knee forces at the ankle);
# only their ratios to the default user model's values change the joints' strength.
STRENGTH = {"pull": 330, "push": 300, "in": 170, "out": 150, "hipFlexion": 140,
            "hipExtension": 200, "kneeFlexion": 350, "kneeExtension": 600}


def _person(**kw):
    p = {
        "rom": copy.deepcopy(joints.ROM), "strength": dict(STRENGTH), "strength_factor": {},
        "gait": {"stepLength": 0.73, "stepWidth": 0.08, "strideLength": 1.46, "gaitCycle": 1.06,
                 "cadence": 113, "velocity": 137, "doubleSupport": 24, "stepAsymmetry": 1.0,
                 "weightShift": 0.04, "footContact": 1},
        "eyes": {"left": dict(UNIMPAIRED_EYE), "right": dict(UNIMPAIRED_EYE)},
        "hearing": {"layout": "leftRight", "left": [0] * 6, "right": [0] * 6,
                    "resonance": (2700, 2700)},
        "htf": {"tau": 0.1, "wN": 0.35, "wZ": 4, "wP": 0.05, "csi": 0.7, "rms": 0.5},
        "fitts": (0.1, 0.15),
        "actr": {},
        "disabilities": [],
    }
    p.update(kw)
    return p


PEOPLE = [
    ("UserModel6 - Default.usi",
     "Unimpaired adult man, 35 years, 1.75 m, 75 kg: the standard man of the humanoid. Normal"
     " ranges of motion (AAOS), normal strength, normal free-speed gait (Perry), normal vision"
     " and hearing, no disability.",
     _person()),
    ("UserModel7 - Older Adult.usi",
     "Older man, 75 years: ranges of motion about a fifth smaller, strength about two thirds of a"
     " young man's, slower gait with shorter steps (Winter 1991, elderly walkers), mild loss of"
     " acuity and contrast with a yellowed lens, age-related hearing loss (ISO 7029 median for"
     " 75-year-old men), slower pointing and cognitive-motor timing.",
     _person(
         rom=_scaled_rom({"neck": 0.75, "spine": 0.75, "shoulder": 0.85, "elbow": 0.95,
                          "forearm": 0.9, "wrist": 0.85, "hip": 0.8, "knee": 0.92,
                          "ankle": 0.75, "fingerA": 0.9, "fingerB": 0.9, "fingerC": 0.9,
                          "thumbA": 0.9, "thumbB": 0.9, "thumbC": 0.9},
                         {"hip": {"Extension": 15}}),
         strength_factor={"arm": 0.65, "leg": 0.6},
         gait={"stepLength": 0.61, "stepWidth": 0.09, "strideLength": 1.22, "gaitCycle": 1.13,
               "cadence": 106, "velocity": 108, "doubleSupport": 30, "stepAsymmetry": 1.0,
               "weightShift": 0.05, "footContact": 1},
         eyes={side: {"acuity": 60, "contrast": 70, "glare": 80, "spectral": (100, 100, 85),
                      "count": 0, "area": (0, 0), "size": (0, 0), "opacity": (0, 0)}
               for side in ("left", "right")},
         hearing={"layout": "ear", "left": [-round(v) for v in iso7029_male(75)],
                  "right": [-round(v) for v in iso7029_male(75)], "resonance": (2600, 2600)},
         htf={"tau": 0.15, "wN": 0.3, "wZ": 5, "wP": 0.08, "csi": 0.6, "rms": 0.8},
         fitts=(0.2, 0.21),
         actr={"motor-burst-time": "0.06", "motor-feature-prep-time": "0.07",
               "min-fitts-time": "0.13", "visual-attention-latency": "0.11", "dat": "0.065",
               "lf": "1.3", "syllable-rate": "0.18", "tone-detect-delay": "0.07"},
         disabilities=[
             ("Reduced joint mobility", "b710, b7101", True,
              "Stiffer joints of the neck, trunk, shoulders, hips and ankles."),
             ("Reduced muscle power", "b730, b7302", True,
              "Strength of the arms about two thirds and of the legs about three fifths of a"
              " young adult's."),
             ("Slower gait", "b770, d450", True, "Shorter steps and slower free walking speed."),
             ("Presbycusis", "b230, b2300", True,
              "Age-related high-frequency hearing loss on both ears."),
             ("Presbyopic and ageing eyes", "b210, b2100, b21022", True,
              "Mildly reduced acuity and contrast sensitivity, more glare, yellowed lens."),
         ])),
    ("UserModel8 - Low Vision.usi",
     "Man, 42 years, with juvenile macular dystrophy: central scotomas on both eyes, acuity"
     " about 0.1 (20/200), reduced contrast sensitivity and strong glare sensitivity; otherwise"
     " unimpaired. Reads and finds screen targets slowly.",
     _person(
         eyes={"left": {"acuity": 10, "contrast": 35, "glare": 55, "spectral": (100, 100, 100),
                        "count": 300, "area": (0, 15), "size": (25, 45), "opacity": (70, 95)},
               "right": {"acuity": 12, "contrast": 40, "glare": 60,
                         "spectral": (100, 100, 100), "count": 200, "area": (0, 12),
                         "size": (25, 40), "opacity": (65, 90)}},
         htf={"tau": 0.12, "wN": 0.3, "wZ": 6, "wP": 0.1, "csi": 0.6, "rms": 0.7},
         fitts=(0.25, 0.2),
         actr={"visual-attention-latency": "0.15", "syllable-rate": "0.2"},
         disabilities=[
             ("Macular dystrophy", "b2100, b2101, b21022, b21020", False,
              "Central scotomas on both eyes; visual acuity 0.1 left and 0.12 right; reduced"
              " contrast sensitivity; light sensitivity."),
             ("Reading difficulties", "d166", False, "Reads only large print, slowly."),
         ])),
    ("UserModel9 - Hearing Loss.usi",
     "Man, 55 years, with bilateral noise-induced sensorineural hearing loss (notch at 4 kHz,"
     " left ear worse) and tinnitus; otherwise unimpaired.",
     _person(
         hearing={"layout": "ear", "left": [-10, -10, -15, -35, -65, -45],
                  "right": [-5, -10, -10, -30, -55, -40], "resonance": (2700, 2700)},
         actr={"tone-detect-delay": "0.1", "tone-recode-delay": "0.35", "sound-decay-time": "2"},
         disabilities=[
             ("Noise-induced hearing loss", "b230, b2300, b2301, b2302", False,
              "Bilateral sensorineural loss, worst at 4 kHz (65 dB left, 55 dB right)."),
             ("Tinnitus", "b2400", False, "Constant ringing on both ears."),
         ])),
    ("UserModel10 - Reduced Dexterity.usi",
     "Man, 50 years, with rheumatoid arthritis of both hands and wrists: stiff, painful finger"
     " and wrist joints, weak grip and slow, less precise pointing; otherwise unimpaired.",
     _person(
         rom=_scaled_rom({"wrist": 0.5, "fingerA": 0.5, "fingerB": 0.55, "fingerC": 0.5,
                          "thumbA": 0.6, "thumbB": 0.6, "thumbC": 0.6, "forearm": 0.8},
                         {"fingerA": {"HyperExtension": 10}, "fingerC": {"HyperExtension": 0},
                          "thumbC": {"HyperExtension": 5}}),
         strength_factor={"arm": 0.6, "leg": 1.0},
         htf={"tau": 0.2, "wN": 0.25, "wZ": 7, "wP": 0.12, "csi": 0.45, "rms": 1.5},
         fitts=(0.3, 0.28),
         actr={"motor-burst-time": "0.08", "motor-feature-prep-time": "0.08",
               "min-fitts-time": "0.15", "motor-initiation-time": "0.6"},
         disabilities=[
             ("Rheumatoid arthritis of the hands", "b710, b7101, b28016", False,
              "Swollen, stiff finger and wrist joints with reduced ranges of motion and pain on"
              " movement."),
             ("Reduced grip strength", "b730, b7300", False,
              "Grip and arm forces about 60 % of normal."),
             ("Fine hand use", "d440, d4402", False,
              "Slow and imprecise manipulation and pointing."),
         ])),
    ("UserModel11 - Wheelchair User.usi",
     "Man, 40 years, 1.75 m, with paraplegia after a lower thoracic spinal cord injury: no use of"
     " the legs, full use of the arms and trunk; gets about in a manual wheelchair, which he"
     " pushes himself. Otherwise unimpaired.",
     _person(
         head='  <person sex="male" age="40">\n    <mobilityAid value="manual wheelchair"/>\n'
              "  </person>\n",
         disabilities=[
             ("Paraplegia", "b7303, b7353", False,
              "No power or control of the muscles of the legs after a spinal cord injury at the"
              " lower thoracic level."),
             ("Moving around using equipment", "d465", False,
              "Moves in a manual wheelchair; does not walk or stand."),
         ])),
]


def _motor(p):
    r = p["rom"]
    out = ["    <motor>\n"]

    def row(indent, tag, value):
        out.append("%s<%s%s/>\n" % (" " * indent, tag, attrs([("maxValue", num(value))])))

    for element, table in (("neck", "neck"), ("spinalColumn", "spine")):
        out.append("      <%s>\n" % element)
        for tag, key in (("flexion", "Flexion"), ("extension", "Extension"),
                         ("leftLateralFlexion", "LateralBending"),
                         ("rightLateralFlexion", "LateralBending"),
                         ("leftLateralRotation", "Rotation"),
                         ("rightLateralRotation", "Rotation")):
            row(8, tag, r[table][key])
        out.append("      </%s>\n" % element)
    arm = p["strength_factor"].get("arm", 1.0)
    leg = p["strength_factor"].get("leg", 1.0)
    s = p["strength"]
    for side in ("left", "right"):
        out.append('      <upperLimb%s>\n' % attrs([("leftRight", side)]))
        out.append("        <shoulder>\n")
        for tag in ("flexion", "extension", "abduction", "adduction", "internalRotation",
                    "externalRotation"):
            row(10, tag, r["shoulder"][tag[0].upper() + tag[1:]])
        out.append("        </shoulder>\n        <elbow>\n")
        row(10, "flexion", r["elbow"]["Flexion"])
        row(10, "hyperExtension", r["elbow"]["HyperExtension"])
        out.append("        </elbow>\n        <forearm>\n")
        row(10, "pronation", r["forearm"]["Pronation"])
        row(10, "supination", r["forearm"]["Supination"])
        out.append("        </forearm>\n        <wrist>\n")
        for tag in ("flexion", "extension", "radialDeviation", "ulnarDeviation"):
            row(10, tag, r["wrist"][tag[0].upper() + tag[1:]])
        out.append("        </wrist>\n        <hand>\n")
        out.append('          <finger%s>\n' % attrs([("fingerID", "thumb")]))
        row(12, "flexionA", r["thumbA"]["Flexion"])
        row(12, "adductionA", r["thumbA"]["Adduction"])
        row(12, "abductionA", r["thumbA"]["Abduction"])
        row(12, "flexionB", r["thumbB"]["Flexion"])
        row(12, "flexionC", r["thumbC"]["Flexion"])
        row(12, "hyperExtensionC", r["thumbC"]["HyperExtension"])
        out.append("          </finger>\n")
        for finger in ("index finger", "middle finger", "ring finger", "baby finger"):
            out.append('          <finger%s>\n' % attrs([("fingerID", finger)]))
            for seg in "ABC":
                row(12, "flexion" + seg, r["finger" + seg]["Flexion"])
                row(12, "hyperExtension" + seg, r["finger" + seg]["HyperExtension"])
            out.append("          </finger>\n")
        out.append("        </hand>\n")
        for tag, key in (("pullForce", "pull"), ("pushForce", "push"), ("inForce", "in"),
                         ("outForce", "out")):
            row(8, tag, round(s[key] * arm))
        out.append("      </upperLimb>\n")
    for side in ("left", "right"):
        out.append('      <lowerLimb%s>\n' % attrs([("leftRight", side)]))
        out.append("        <hip>\n")
        for tag in ("flexion", "extension", "abduction", "adduction", "internalRotation",
                    "externalRotation"):
            row(10, tag, r["hip"][tag[0].upper() + tag[1:]])
        row(10, "flexionTorque", round(s["hipFlexion"] * leg))
        row(10, "extensionTorque", round(s["hipExtension"] * leg))
        out.append("        </hip>\n        <knee>\n")
        row(10, "flexion", r["knee"]["Flexion"])
        row(10, "hyperExtension", r["knee"]["HyperExtension"])
        row(10, "flexionForce", round(s["kneeFlexion"] * leg))
        row(10, "extensionForce", round(s["kneeExtension"] * leg))
        out.append("        </knee>\n        <ankle>\n")
        row(10, "plantarFlexion", r["ankle"]["PlantarFlexion"])
        row(10, "dorsiFlexion", r["ankle"]["DorsiFlexion"])
        row(10, "inversion", r["ankle"]["Inversion"])
        row(10, "eversion", r["ankle"]["Eversion"])
        out.append("        </ankle>\n      </lowerLimb>\n")
    out.append("      <gait>\n")
    g = p["gait"]
    for tag in ("stepLength", "stepWidth", "strideLength", "gaitCycle", "cadence", "velocity",
                "doubleSupport", "stepAsymmetry", "weightShift"):
        out.append("        <%s%s/>\n" % (tag, attrs([("value", num(g[tag]))])))
    out.append("        <footContact>%s</footContact>\n" % num(g["footContact"]))
    out.append("      </gait>\n    </motor>\n")
    return out


def _vision(p):
    out = ["    <vision>\n"]
    for side in ("left", "right"):
        e = p["eyes"][side]
        out.append('      <eye%s>\n' % attrs([("leftRight", side)]))
        out.append("        <visualAcuity>%s</visualAcuity>\n" % num(e["acuity"]))
        out.append("        <contrastSensitivity>%s</contrastSensitivity>\n" % num(e["contrast"]))
        out.append("        <glareSensitivity>%s</glareSensitivity>\n" % num(e["glare"]))
        lo, mid, sh = e["spectral"]
        out.append("        <spectralSensitivity%s/>\n" % attrs([
            ("longValue", num(lo)), ("middleValue", num(mid)), ("shortValue", num(sh))]))
        out.append("        <blindSpotCount>%s</blindSpotCount>\n" % num(e["count"]))
        for tag, key in (("blindSpotArea", "area"), ("blindSpotSize", "size"),
                         ("blindSpotOpacity", "opacity")):
            out.append("        <%s%s/>\n" % (tag, attrs([("minValue", num(e[key][0])),
                                                        ("maxValue", num(e[key][1]))])))
        out.append("      </eye>\n")
    out.append("    </vision>\n")
    return out


def _ear(tag, extra, thresholds, resonance):
    out = ["      <%s%s>\n" % (tag, attrs(extra))]
    for i, (f, v) in enumerate(zip(FREQUENCIES, thresholds)):
        out.append("        <hearingThreshold%d%s/>\n" % (i + 1, attrs([("value", num(v)),
                                                                     ("frequency", f)])))
    out.append("        <resonanceFrequency>%s</resonanceFrequency>\n" % num(resonance))
    out.append("      </%s>\n" % tag)
    return out


def _hearing(p):
    h = p["hearing"]
    out = ["    <hearing>\n"]
    if h["layout"] == "leftRight":
        out += _ear("leftEar", [], h["left"], h["resonance"][0])
        out += _ear("rightEar", [], h["right"], h["resonance"][1])
    else:
        out += _ear("ear", [("leftRight", "left")], h["left"], h["resonance"][0])
        out += _ear("ear", [("leftRight", "right")], h["right"], h["resonance"][1])
    out.append("    </hearing>\n")
    return out


def _dexterity(p):
    out = ["    <dexterity>\n      <humanTransferFunction>\n"]
    for tag in ("tau", "wN", "wZ", "wP", "csi", "rms"):
        out.append("        <%s%s/>\n" % (tag, attrs([("value", num(p["htf"][tag]))])))
    out.append("      </humanTransferFunction>\n      <fittslaw>\n")
    out.append("        <A%s/>\n" % attrs([("value", num(p["fitts"][0]))]))
    out.append("        <B%s/>\n" % attrs([("value", num(p["fitts"][1]))]))
    out.append("      </fittslaw>\n    </dexterity>\n")
    return out


def _actr(p):
    out = ["  <ACT-RModel>\n"]
    for name, default in ACTR_DEFAULTS:
        out.append('    <ACT-RParameter%s>\n' % attrs([("name", name)]))
        out.append('      <default%s/>\n' % attrs([("value", default)]))
        out.append('      <overlay%s/>\n' % attrs([("value", p["actr"].get(name, "nil"))]))
        out.append("    </ACT-RParameter>\n")
    out.append("  </ACT-RModel>\n")
    return out


def _disabilities(p):
    if not p["disabilities"]:
        return ["  <disabilityModel/>\n"]
    out = ["  <disabilityModel>\n"]
    for name, icf, age, details in p["disabilities"]:
        out.append('    <disability%s>\n' % attrs([("name", name), ("typesICF", icf),
                                                   ("ageRelated", "true" if age else "false")]))
        out.append("      <disabilityDetails>%s</disabilityDetails>\n" % xml_escape(details))
        out.append("    </disability>\n")
    out.append("  </disabilityModel>\n")
    return out


def build(description, person, generator="tools/make_usermodels.py", head=""):
    """The user-model file; head is the text of the elements before "capabilityModel" (none for
    the bundled users)."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n',
           "<!-- %s\n     Generated by %s; units in Data/README.md. -->\n"
           % (xml_escape(description).replace("--", "-"), generator),
           "<uiModel>\n", head, "  <capabilityModel>\n"]
    out += _motor(person)
    out += _vision(person)
    out += _hearing(person)
    out += _dexterity(person)
    out.append("  </capabilityModel>\n")
    out += _actr(person)
    out += _disabilities(person)
    out.append("</uiModel>\n")
    return "".join(out)


def files():
    return {"UserModels/" + name: build(desc, person, head=person.get("head", ""))
            for name, desc, person in PEOPLE}
