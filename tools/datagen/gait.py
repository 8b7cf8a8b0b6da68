"""Normal level walking: joint angles over one gait cycle.

The curves pass through the characteristic values of adult free-speed walking described by
Perry and Burnfield ("Gait Analysis: Normal and Pathological Function") and by Winter ("The
Biomechanics and Motor Control of Human Gait: Normal, Elderly and Pathological", 1991) in the
sagittal plane, and by Kadaba, Ramakrishnan and Wootten (1990) for hip ab-/adduction. Angles are
degrees in the clinical convention: hip and knee flexion, ankle dorsiflexion and hip adduction
positive. The cycle starts at the left heel strike; the right leg runs half a cycle later.
Left toe-off is at 62 % of the cycle, right heel strike at 50 % and right toe-off at 12 %.

Clinical hip flexion is measured against the pelvis, which walks tilted forward by about 10
degrees (Perry); the model's pelvis stays upright, so the hip input is the clinical angle less
that tilt. With it both feet meet the floor together at the contact events.

Clinical hip adduction is likewise measured against the pelvis, which drops by about 4 degrees on
the swing side through loading response and mid-stance and rises back by the opposite heel strike
(pelvic obliquity: Kadaba, Ramakrishnan and Wootten 1990; Perry and Burnfield). Most of the stance
hip's adduction is that drop. The model's pelvis stays level, so the adduction input is the
clinical angle less the obliquity of that side: applied whole to a level pelvis, the 7 degrees of
loading response would carry the pelvis past the stance foot and sway it about 17 cm from side to
side, where level walking sways it about 4-5 cm (Saunders, Inman and Eberhart 1953, "The major
determinants in normal and pathological gait").
"""

# (percent of the cycle, angle) at the characteristic events; 100 % repeats 0 %.
HIP_FLEXION = [(0, 30), (10, 28), (20, 19), (30, 9), (40, -1), (50, -8), (55, -10), (60, -6),
               (65, 2), (70, 12), (75, 20), (80, 27), (85, 31), (90, 32), (95, 31), (100, 30)]
KNEE_FLEXION = [(0, 5), (5, 12), (12, 18), (16, 19), (22, 15), (30, 8), (40, 4), (45, 5),
                (50, 9), (55, 18), (60, 33), (62, 38), (66, 48), (70, 57), (73, 61), (76, 60),
                (80, 53), (85, 39), (90, 22), (94, 9), (97, 4), (100, 5)]
ANKLE_DORSIFLEXION = [(0, 0), (3, -3), (7, -5), (12, -2), (20, 3), (30, 6), (40, 9), (46, 10),
                      (50, 8), (55, 1), (60, -11), (63, -16), (66, -14), (70, -8), (75, -2),
                      (80, 1), (85, 1), (90, 0), (95, -1), (100, 0)]
HIP_ADDUCTION = [(0, 2), (10, 7), (20, 6), (30, 5), (40, 3), (50, 1), (57, -3), (63, -6),
                 (68, -7), (75, -5), (85, -2), (93, 0), (100, 2)]

# Pelvic obliquity of the left side, positive while it stands higher than the right (the right
# side drops in the left leg's loading response); the right side runs half a cycle later.
PELVIC_OBLIQUITY = [(0, 0), (10, 4), (20, 4), (30, 3), (40, 1), (50, 0), (60, -4), (70, -4),
                    (80, -3), (90, -1), (100, 0)]

LEFT_TOE_OFF = 0.62
RIGHT_HEEL_STRIKE = 0.50
RIGHT_TOE_OFF = 0.12


def _tangents(xs, ys):
    """Monotone-preserving slopes (Fritsch and Carlson) of a periodic sample list whose last
    point repeats the first."""
    n = len(xs)
    d = [(ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) for i in range(n - 1)]
    m = [0.0] * n
    for i in range(n):
        left = d[i - 1] if i > 0 else d[-1]
        right = d[i] if i < n - 1 else d[0]
        if left * right <= 0.0:
            m[i] = 0.0
        else:
            m[i] = 2.0 / (1.0 / left + 1.0 / right)
    return m


def evaluate(points, percent):
    """The curve at a percentage of the cycle (any real number; the cycle repeats)."""
    xs = [float(p[0]) for p in points]
    ys = [float(p[1]) for p in points]
    m = _tangents(xs, ys)
    x = percent % 100.0
    for i in range(len(xs) - 1):
        if xs[i] <= x <= xs[i + 1]:
            h = xs[i + 1] - xs[i]
            t = (x - xs[i]) / h
            h00 = 2 * t ** 3 - 3 * t ** 2 + 1
            h10 = t ** 3 - 2 * t ** 2 + t
            h01 = -2 * t ** 3 + 3 * t ** 2
            h11 = t ** 3 - t ** 2
            return h00 * ys[i] + h10 * h * m[i] + h01 * ys[i + 1] + h11 * h * m[i + 1]
    return ys[0]


PELVIC_TILT = 10.0

# (input, curve, delay in percent of the cycle, offset in degrees, pelvis curve subtracted or
# None)
INPUTS = [
    ("LeftHipFlexion", HIP_FLEXION, 0.0, -PELVIC_TILT, None),
    ("LeftKneeFlexion", KNEE_FLEXION, 0.0, 0.0, None),
    ("LeftAnkleDorsiflexion", ANKLE_DORSIFLEXION, 0.0, 0.0, None),
    ("LeftHipAdduction", HIP_ADDUCTION, 0.0, 0.0, PELVIC_OBLIQUITY),
    ("RightHipFlexion", HIP_FLEXION, 50.0, -PELVIC_TILT, None),
    ("RightKneeFlexion", KNEE_FLEXION, 50.0, 0.0, None),
    ("RightAnkleDorsiflexion", ANKLE_DORSIFLEXION, 50.0, 0.0, None),
    ("RightHipAdduction", HIP_ADDUCTION, 50.0, 0.0, PELVIC_OBLIQUITY),
]


def angle(curve, percent, offset=0.0, pelvis=None):
    """An input's model angle at a percentage of its own leg's cycle: the clinical curve plus the
    offset, less the pelvis curve where the model's pelvis does not take that movement."""
    value = evaluate(curve, percent) + offset
    if pelvis is not None:
        value -= evaluate(pelvis, percent)
    return value


def samples(count=101):
    """count samples at t = k / count (the times at which a cycle of count frames is built):
    list of (t, [(input name, degrees), ...])."""
    out = []
    for k in range(count):
        t = k / count
        values = [(name, angle(curve, 100.0 * t - delay, offset, pelvis))
                  for name, curve, delay, offset, pelvis in INPUTS]
        out.append((t, values))
    return out
