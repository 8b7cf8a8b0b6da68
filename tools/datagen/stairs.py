"""Stair walking: joint angles over one gait cycle going up and going down a flight of stairs.

The curves pass through the typical sagittal joint angles of adult stair walking reported in the
published literature: B. J. McFadyen and D. A. Winter, "An integrated biomechanical analysis of
normal stair ascent and descent" (J. Biomech. 21, 1988; a stair of 22 cm rise and 28 cm going);
R. Riener, M. Rabuffetti and C. Frigo, "Stair ascent and descent at different inclinations" (Gait
Posture 15, 2002; inclinations of 24, 30 and 42 degrees, joint ranges growing with the
inclination); E. Protopapadaki et al., "Hip, knee, ankle kinematics and kinetics during stair
ascent and descent in healthy young individuals" (Clin. Biomech. 22, 2007). Published facts used:

- ascent: hip flexion about 60 degrees at foot contact and 65 to 70 degrees in late swing, near 5
  to 10 degrees at the end of stance; knee flexion about 60 degrees at contact, 5 to 10 degrees in
  late stance and 90 to 95 degrees in swing; ankle dorsiflexion up to about 15 degrees in early
  stance and plantar flexion of about 15 to 20 degrees at push-off; toe-off near 64 % of the cycle;
- descent: hip flexion 10 to 20 degrees in stance and up to about 40 degrees in swing; knee
  flexion about 10 degrees at contact, rising through stance to about 90 degrees in swing; ankle
  plantar flexion of about 25 degrees at contact and dorsiflexion of about 20 degrees in late
  stance (kept below the model's 20-degree limit at every inclination); toe-off near 62 % of
  the cycle;
- steeper stairs need larger hip and knee flexion: the ranges at 24 and 42 degrees lie roughly
  10 % below and above those at 30 degrees.

Angles are degrees in the clinical convention of gait.py (hip and knee flexion, ankle
dorsiflexion and hip adduction positive); the cycle starts at the left foot contact, the right leg
runs half a cycle later, and the hip inputs carry the same pelvic-tilt offset as level walking and
its adduction less the pelvic obliquity (scaled like that of level walking).
"""

from . import gait

# In mid-stance (15 to 35 % of the cycle) the stance foot stands flat on its tread under the
# upright pelvis: hip flexion - knee flexion + ankle dorsiflexion equals the pelvic-tilt offset.
ASCENT = {
    "hip": [(0, 60), (8, 55), (15, 45), (20, 40), (25, 33), (30, 27), (35, 22), (45, 13), (55, 8),
            (62, 10), (68, 22), (74, 40), (80, 58), (85, 66), (90, 67), (95, 64), (100, 60)],
    "knee": [(0, 60), (8, 58), (15, 50), (20, 42), (25, 33), (30, 26), (35, 18), (45, 10),
             (55, 10), (62, 22), (68, 50), (73, 80), (77, 92), (80, 95), (85, 90), (90, 80),
             (95, 68), (100, 60)],
    "ankle": [(0, 5), (8, 12), (15, 15), (20, 12), (25, 10), (30, 9), (35, 6), (45, 4), (55, -5),
              (62, -18), (66, -15), (72, -2), (80, 10), (88, 12), (95, 9), (100, 5)],
    "toe_off": 0.64,
}
DESCENT = {
    "hip": [(0, 20), (8, 22), (15, 24), (20, 25), (25, 26), (30, 28), (35, 32), (45, 28),
            (55, 16), (62, 16), (70, 30), (78, 38), (85, 35), (90, 28), (95, 22), (100, 20)],
    "knee": [(0, 10), (8, 20), (15, 25), (20, 28), (25, 30), (30, 33), (35, 38), (45, 52),
             (55, 75), (62, 88), (68, 95), (74, 88), (82, 65), (88, 40), (94, 20), (100, 10)],
    "ankle": [(0, -25), (5, -12), (10, 3), (15, 11), (20, 13), (25, 14), (30, 15), (35, 16),
              (45, 17), (52, 15), (58, 8), (64, 0), (70, -12), (78, -20), (88, -28), (95, -28),
              (100, -25)],
    "toe_off": 0.62,
}

# Hip ab-/adduction on stairs keeps the pattern of level walking with a smaller range.
ADDUCTION_SCALE = 0.8

# (cycle name, direction, flexion scale): the 38-degree stair of McFadyen and Winter, then the
# 24, 30 and 42-degree inclinations of Riener and co-workers, the 30-degree one as reference.
STYLES = [
    ("stairAscend_Sestrani", ASCENT, 1.08),
    ("stairDescend_Sestrani", DESCENT, 1.08),
    ("stairAscentMin_Trumov", ASCENT, 0.9),
    ("stairAscentNormal_Trumov", ASCENT, 1.0),
    ("stairAscentMax_Trumov", ASCENT, 1.12),
    ("stairDescentMin_Trumov", DESCENT, 0.9),
    ("stairDescentNormal_Trumov", DESCENT, 1.0),
    ("stairDescentMax_Trumov", DESCENT, 1.12),
]


def swing_times(kind):
    """(leftStart, leftEnd, rightStart, rightEnd): toe-off to contact of each leg."""
    toe_off = kind["toe_off"]
    return (toe_off, 1.0, toe_off - 0.5, 0.5)


def samples(kind, scale, count=101):
    """count samples at t = k / count: list of (t, [(input name, degrees), ...])."""
    out = []
    for k in range(count):
        t = k / count
        values = []
        for side, delay in (("Left", 0.0), ("Right", 50.0)):
            x = 100.0 * t - delay
            values += [
                (side + "HipFlexion", scale * gait.evaluate(kind["hip"], x) - gait.PELVIC_TILT),
                (side + "KneeFlexion", scale * gait.evaluate(kind["knee"], x)),
                (side + "AnkleDorsiflexion", scale * gait.evaluate(kind["ankle"], x)),
                (side + "HipAdduction",
                 ADDUCTION_SCALE * gait.angle(gait.HIP_ADDUCTION, x, 0.0, gait.PELVIC_OBLIQUITY)),
            ]
        out.append((t, sorted(values, key=lambda v: _ORDER.index(v[0]))))
    return out


_ORDER = [entry[0] for entry in gait.INPUTS]
